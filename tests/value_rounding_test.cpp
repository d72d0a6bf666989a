// Binary values rounded without text (ValueRounding.h) against the text
// path: a double written as its exact C99 hexadecimal float, or an integer
// in decimal, converts the x87 way to the same pattern with the same flags,
// in every format, direction and overflow mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>
#include <floatformats/ValueRounding.h>

using namespace floatformats;

namespace {

std::string HexText(double value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// The values that matter to a format: each finite pattern's value, the
// midpoints between neighbours and a hair either side, the overflow border
// and past it, and the same negated.
std::vector<double> EdgeValues(TFloatFormat format) {
    std::vector<double> values;
    const TFormatLayout& layout = FormatLayout(format);
    if (layout.bits > 16)
        return values;
    std::vector<double> finite;
    for (std::uint64_t word = 0; word < (std::uint64_t{1} << layout.bits); ++word) {
        const TPattern pattern(format, word);
        if (pattern.isFinite() && !pattern.negative())
            finite.push_back(std::stod(ExactDecimal(pattern)));
    }
    std::sort(finite.begin(), finite.end());
    const double step = finite.back() - finite[finite.size() - 2];
    finite.push_back(finite.back() + step);  // the next step up, past the largest
    for (std::size_t i = 0; i < finite.size(); ++i) {
        values.push_back(finite[i]);
        if (i + 1 == finite.size())
            break;
        const double middle = (finite[i] + finite[i + 1]) / 2;
        values.push_back(middle);
        values.push_back(std::nextafter(middle, 0.0));
        values.push_back(std::nextafter(middle, 1e300));
    }
    values.push_back(finite.back() * 4);
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(-values[i]);
    return values;
}

std::vector<double> SpreadValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  0.1,
                                  -1e-310,
                                  4.9e-324,
                                  1e308,
                                  -1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  0x1p-126,
                                  0x1.fffffep-127,
                                  0x1.ffffffffp-127,
                                  0x1p-149,
                                  0x1.8p-150,
                                  65520.0,
                                  65519.99,
                                  3.4028235677973366e38,
                                  0x1.ffffffp127};
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> exponent(-330.0, 310.0);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 300; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(i % 2 == 0 ? value : -value);
    }
    std::normal_distribution<double> normal(0.0, 3.0);
    for (int i = 0; i < 300; ++i)
        values.push_back(normal(random));
    return values;
}

struct Mode {
    TRounding rounding;
    TOverflow overflow;
};

class ValueRoundingTest : public ::testing::TestWithParam<TFloatFormat> {};

TEST_P(ValueRoundingTest, DoublesRoundAsTheirExactTextDoes) {
    const TFloatFormat format = GetParam();
    std::vector<double> values = EdgeValues(format);
    const std::vector<double> spread = SpreadValues();
    values.insert(values.end(), spread.begin(), spread.end());
    for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
        for (const TOverflow overflow : {ovFormat, ovSaturate}) {
            const TOptions options = TOptions{}.withRounding(rounding).withOverflow(overflow);
            const TValueRounding round(format, options);
            for (const double value : values) {
                const std::string text = HexText(value);
                SCOPED_TRACE(text + " " + RoundingName(rounding).name + " " +
                             OverflowTable[overflow].name);
                const TConversion c = Convert(text, format, options.withSyntax(syC));
                const TRoundedValue r = round(value);
                EXPECT_EQ(TPattern(format, r.low, r.high), c.stored) << c.stored.hex();
                EXPECT_EQ(r.flags, c.flags());
                if (std::isfinite(value) && value == static_cast<float>(value)) {
                    const TRoundedValue single = round(static_cast<float>(value));
                    EXPECT_EQ(single.low, r.low);
                    EXPECT_EQ(single.flags, r.flags);
                }
            }
        }
    }
}

TEST_P(ValueRoundingTest, IntegersRoundAsTheirDecimalDoes) {
    const TFloatFormat format = GetParam();
    const std::vector<std::int64_t> signedValues = {0,
                                                    1,
                                                    -1,
                                                    7,
                                                    -465,
                                                    65520,
                                                    (std::int64_t{1} << 53) + 1,
                                                    std::numeric_limits<std::int64_t>::min(),
                                                    std::numeric_limits<std::int64_t>::max()};
    const std::vector<std::uint64_t> unsignedValues = {0, 3, ~std::uint64_t{0},
                                                       (std::uint64_t{1} << 63) + 1};
    for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
        const TOptions options = TOptions{}.withRounding(rounding);
        const TValueRounding round(format, options);
        const auto check = [&](auto value) {
            SCOPED_TRACE(std::to_string(value));
            const TConversion c = Convert(std::to_string(value), format, options);
            const TRoundedValue r = round(value);
            EXPECT_EQ(TPattern(format, r.low, r.high), c.stored);
            EXPECT_EQ(r.flags, c.flags());
        };
        for (const std::int64_t value : signedValues)
            check(value);
        for (const std::uint64_t value : unsignedValues)
            check(value);
    }
}

TEST(ValueRounding, SignallingNaNsRaiseInvalidAndBecomeQuiet) {
    const double signalling = std::numeric_limits<double>::signaling_NaN();
    const TRoundedValue r = TValueRounding(ffSingle)(signalling);
    EXPECT_EQ(r.flags, flInvalid);
    EXPECT_TRUE(TPattern(ffSingle, r.low).valueClass() == vcQuietNaN);
    EXPECT_THROW(TValueRounding(FormatShape(1, 3)), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ValueRoundingTest,
                         ::testing::Values(ffHalf, ffBFloat16, ffSingle, ffDouble, ffExtended,
                                           ffBinary128, ffE5M2, ffE4M3, ffE4M3Fnuz, ffE5M2Fnuz,
                                           ffE2M3, ffE3M2, ffE2M1, ffE8M0,
                                           FormatShape(6, 9, enFnuz), FormatShape(11, 60)));

}  // namespace
