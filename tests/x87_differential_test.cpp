// Random valid texts of varied shape must convert exactly as the x87 unit
// converts them (see X87Reference.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>
#include "../engine/Binary.h"
#include "../engine/FastPath.h"
#include "QuickLaneCheck.h"
#include "X87Reference.h"

using namespace floatformats;

namespace {

// Texts that hit the interesting places: ties of the narrowing step (exact
// integers of 25 to 64 bits), and magnitudes near the edges of the single,
// double and extended ranges.
class TextGenerator {
public:
    explicit TextGenerator(std::uint64_t seed) : rng_(seed) {}

    std::string Next() {
        std::string text(static_cast<std::size_t>(Pick(0, 2)), ' ');
        const int signKind = Pick(0, 2);
        if (signKind == 1)
            text += '-';
        if (signKind == 2)
            text += '+';

        int integerDigits = 0;
        if (Pick(0, 3) == 0) {
            // An exact binary integer, often a tie once narrowed.
            const int bits = Pick(25, 64);
            std::uint64_t value = rng_() | (std::uint64_t{1} << (bits - 1));
            if (bits < 64)
                value &= (std::uint64_t{1} << bits) - 1;
            const std::string digits = std::to_string(value);
            text += digits;
            integerDigits = static_cast<int>(digits.size());
            if (Pick(0, 1) == 0)
                text += ".0";
        } else {
            integerDigits = Pick(0, 15);
            const int fractionDigits = Pick(integerDigits == 0 ? 1 : 0, 30 - integerDigits);
            text += RandomDigits(integerDigits);
            if (fractionDigits > 0 || Pick(0, 3) == 0)
                text += '.';
            text += RandomDigits(fractionDigits);
        }

        if (Pick(0, 9) < 8) {
            // Aim the decimal magnitude at an edge, or anywhere in range.
            static const int kEdges[] = {0, 38, -38, -45, 308, -308, -324, 4932, -4932, -4951};
            const int magnitude =
                Pick(0, 4) == 0 ? Pick(-4999, 4999) : kEdges[Pick(0, 9)] + Pick(-3, 3);
            int exponent = magnitude - integerDigits;
            exponent = std::max(-4999, std::min(4999, exponent));
            text += Pick(0, 1) == 0 ? 'e' : 'E';
            if (exponent < 0) {
                text += '-';
            } else if (Pick(0, 1) == 0) {
                text += '+';
            }
            text += std::to_string(std::abs(exponent));
        }
        text += std::string(static_cast<std::size_t>(Pick(0, 2)), ' ');
        return text;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    std::string RandomDigits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i)
            digits += static_cast<char>('0' + Pick(0, 9));
        return digits;
    }

    std::mt19937_64 rng_;
};

// Compares one text with the machine in every rounding direction: the
// extended value (an error in its last bit would mostly vanish in the
// narrowing step), the stored pattern of every format with a native type,
// the failure, the direct result where glibc reads the format itself, and
// FromChars. Returns the number of disagreements, each reported.
int Disagreements(const std::string& text) {
    int count = 0;
    const auto report = [&count, &text](TRounding rounding, const char* format,
                                        const std::string& what) {
        ++count;
        ADD_FAILURE() << '"' << text << "\" " << format << ", " << RoundingName(rounding).name
                      << ": " << what;
    };
    for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
        if (!x87::Checks(rounding))
            continue;  // this C library reads to nearest only
        const TOptions options = TOptions{}.withRounding(rounding);
        for (const TFloatFormat format : x87::NativeFormats()) {
            const std::string name = FormatLayout(format).name;
            const x87::Result expected = x87::Convert(text, format, rounding);
            const TConversion actual = Convert(text, format, options);
            if (expected.failure != actual.failure ||
                (expected.failure != fkBeyondExtended && expected.pattern != actual.stored)) {
                report(rounding, name.c_str(),
                       "engine " + std::string(FailureKindName(actual.failure)) + " " +
                           actual.stored.hex() + ", x87 " + FailureKindName(expected.failure) +
                           " " + expected.pattern.hex());
            }
            if (x87::kHasFlags && expected.flags != actual.formatFlags)
                report(rounding, name.c_str(),
                       "second step's flags " + FlagNames(actual.formatFlags) + ", x87 " +
                           FlagNames(expected.flags));
            if (format == ffDouble && expected.failure != fkBeyondExtended &&
                actual.intermediate != x87::Extended(text, rounding))
                report(rounding, name.c_str(), "the extended value differs from strtold");
            if (format == ffSingle || format == ffDouble || format == ffBinary128) {
                const TPattern direct = x87::Direct(text, format, rounding);
                if (direct != actual.direct)
                    report(rounding, name.c_str(),
                           "direct " + actual.direct.hex() + ", glibc " + direct.hex());
            }
            const TFromCharsResult fromChars =
                FromChars(text.data(), text.data() + text.size(), format, options);
            if (fromChars.failure != actual.failure || fromChars.pattern != actual.stored ||
                fromChars.flags != actual.flags())
                report(rounding, name.c_str(), "FromChars differs from Convert");
            // Rounded once: the same direct result, by the quick truncation
            // for short texts.
            const TOptions once = options.withPath(paDirect);
            if (format == ffSingle) {  // float and double, both ways
                for (const TOptions& way : {options, once}) {
                    const std::string mismatch = quick_lane_check::NativeMismatch(text, way);
                    if (!mismatch.empty())
                        report(rounding, "native", "FromChars into a type:" + mismatch);
                }
            }
            const TFromCharsResult direct =
                FromChars(text.data(), text.data() + text.size(), format, once);
            if (direct.pattern != actual.direct || direct.flags != actual.directFlags ||
                (direct.failure == fkOverflow) != actual.directOverflows ||
                (direct.failure != fkNone && direct.failure != fkOverflow))
                report(rounding, name.c_str(),
                       "FromChars rounding once gives " + direct.pattern.hex() + " " +
                           FailureKindName(direct.failure) + " " + FlagNames(direct.flags) +
                           ", the direct result " + actual.direct.hex() + " " +
                           FlagNames(actual.directFlags));
        }
    }
    return count;
}

TEST(X87Differential, AgreesWithTheX87Unit) {
    if (!x87::kLongDoubleIsX87) {
        GTEST_SKIP() << "long double is not the x87 80-bit format on this machine";
    }
    TextGenerator generator(20261214);
    int mismatches = 0;
    for (int i = 0; i < 8000 && mismatches < 10; ++i) {
        const std::string text = generator.Next();
        ASSERT_TRUE(x87::InCommonShape(text)) << '"' << text << '"';
        mismatches += Disagreements(text);
    }
}

// Values beyond the extended range that binary128 holds: the x87 way fails,
// with the masked response, while rounding once stores them.
TEST(X87Differential, AgreesBeyondTheExtendedRange) {
    if (!x87::kLongDoubleIsX87) {
        GTEST_SKIP() << "long double is not the x87 80-bit format on this machine";
    }
    int mismatches = 0;
    for (const char* text : {"1.18973149535723176506e4932", "-1.18973149535723176506e4932",
                             "1.1897314953572317650857e4932"})
        mismatches += Disagreements(text);
    EXPECT_EQ(mismatches, 0);
}

// Texts of the shape the integer path takes (up to 19 significant digits,
// powers of ten up to 27 either way) and just beyond it, with the ties of the
// extended format that such texts can be: r * 2^c * 10^k where 5^k * r has 65
// bits and r is odd.
std::string ShortText(std::mt19937_64& rng) {
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    if (pick(0, 3) == 0) {
        const int k = pick(20, 27);
        std::uint64_t five = 1;
        for (int i = 0; i < k; ++i)
            five *= 5;
        // The odd r with 2^64 <= 5^k * r < 2^65.
        const auto low =
            static_cast<std::uint64_t>((static_cast<long double>(1ULL << 63) * 2) / five) + 1;
        std::uint64_t r = low + static_cast<std::uint64_t>(pick(0, 8));
        r |= 1;
        std::uint64_t d = r;
        while (d < 1000000000000000000ULL / 2 && pick(0, 3) != 0)
            d *= 2;
        return std::to_string(d) + "e" + std::to_string(k);
    }
    if (x87::kReadsInEveryDirection && pick(0, 7) == 0) {
        // A power of two of the extended range to 19 or 20 digits: just below
        // it or just above it, where rounding up carries into the exponent.
        // Only where the C library reads such texts correctly (glibc does;
        // Windows' runtime misses some next to powers of two).
        const int n = pick(1 - 16383, 16383);
        char power[64];
        std::snprintf(power, sizeof power, "%.*Le", pick(18, 19), std::ldexp(1.0L, n));
        std::string text = pick(0, 1) == 0 ? "" : "-";
        text += power;  // appended: "-" + string trips GCC 12's false -Wrestrict
        return text;
    }
    const int digits = pick(1, 20);
    std::string text = std::to_string(pick(1, 9));
    for (int i = 1; i < digits; ++i)
        text += static_cast<char>('0' + pick(0, 9));
    const int point = pick(0, digits);
    if (point < digits)  // one char, not ".": a string there gives GCC 12 a false -Wrestrict
        text.insert(static_cast<std::size_t>(point), 1, '.');
    const int scale = pick(-29, 29);
    return (pick(0, 1) == 0 ? "" : "-") + text + "e" + std::to_string(scale + point - digits);
}

TEST(X87Differential, AgreesOnShortTexts) {
    if (!x87::kLongDoubleIsX87) {
        GTEST_SKIP() << "long double is not the x87 80-bit format on this machine";
    }
    std::mt19937_64 rng(20261215);
    int mismatches = 0;
    for (int i = 0; i < 20000 && mismatches < 10; ++i) {
        const std::string text = ShortText(rng);
        ASSERT_TRUE(x87::InCommonShape(text)) << '"' << text << '"';
        mismatches += Disagreements(text);
    }
}

// Extended values at the edges of a format of precision p whose normal
// exponents run from emin to emax: exact values, midpoints and a hair either
// side, the overflow border, the smallest subnormal and half of it, and the
// values just below the smallest normal one, where tininess before and after
// rounding part: 2^emin - 2^(emin-p-1) is a midpoint of the p-bit grid there
// and rounds to nearest (even) up to 2^emin, as 2^emin - 2^(emin-p-2) does;
// tiny before rounding, not after.
std::vector<long double> EdgeValues(int p, int emin, int emax) {
    const auto two = [](int n) { return std::ldexp(1.0L, n); };
    const long double one = 1;
    const long double largest = two(emax + 1) - two(emax + 1 - p);
    const long double smallestNormal = two(emin);
    const long double smallestSubnormal = two(emin - p + 1);
    std::vector<long double> values = {
        0,
        one,
        one + two(-p),
        one + two(-p) + two(-63),
        one + two(-p) - two(-63),
        one + 3 * two(-p),  // a midpoint whose kept part is odd: rounds away to nearest
        largest,
        largest + two(emax - p),
        largest + two(emax - p) - two(emax - 63),
        largest + two(emax - p) + two(emax - 63),
        largest + two(emax - 63),
        two(emax + 1),
        smallestSubnormal,
        smallestSubnormal / 2,
        smallestSubnormal / 2 + two(emin - p - 30),
        3 * smallestSubnormal / 2,
        smallestNormal,
        smallestNormal - smallestSubnormal,
        smallestNormal - smallestSubnormal / 2,
        smallestNormal - two(emin - p - 1),
        smallestNormal - two(emin - p - 2),
        smallestNormal - two(emin - p - 1) - two(emin - 63),
        smallestNormal - two(emin - p - 1) + two(emin - 63),
        smallestNormal + two(emin - 63),
        two(-16445),
        std::numeric_limits<long double>::max()};
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i)
        values.push_back(-values[i]);
    return values;
}

// Encodings beside the finite values: infinities, NaNs quiet and signalling,
// and the encodings the x87 refuses as operands, as (exponent, significand).
std::vector<TExtended> SpecialEncodings() {
    std::vector<TExtended> encodings;
    const std::uint64_t j = std::uint64_t{1} << 63;
    for (const bool negative : {false, true}) {
        for (const auto& [exponent, significand] :
             std::vector<std::pair<std::uint16_t, std::uint64_t>>{
                 {0x7FFF, j},                           // infinity
                 {0x7FFF, j | (j >> 1)},                // the default quiet NaN
                 {0x7FFF, j | (j >> 1) | 0x123456789},  // a quiet NaN with a payload
                 {0x7FFF, j | 1},                       // a signalling NaN
                 {0x7FFF, j | (j >> 2)},                // a signalling NaN, high payload
                 {0x7FFF, 0},                           // pseudo-infinity
                 {0x7FFF, j >> 1},                      // pseudo-NaN
                 {0x3FFF, j >> 1},                      // unnormal
                 {0x0001, 0x1234},                      // unnormal at the bottom
                 {0x0000, j | 5},                       // pseudo-denormal: a valid operand
                 {0x0000, 5},                           // extended subnormal
             })
            encodings.push_back({negative, exponent, significand});
    }
    return encodings;
}

// The second step, the x87's FST: detail::Narrow gives the machine's pattern
// and flags for the edge values of single and double, and for the special
// encodings, in every direction. Half and binary128 go through libgcc, whose
// flags follow the same rules; they are checked on the finite values.
TEST(X87Differential, NarrowsWithTheFlagsOfTheUnit) {
    if (!x87::kLongDoubleIsX87 || !x87::kHasFlags) {
        GTEST_SKIP() << "long double is not the x87 80-bit format, or no flags to read";
    }
    struct Case {
        TFloatFormat format;
        std::vector<TExtended> values;
    };
    std::vector<Case> cases;
    for (const TFloatFormat format : x87::NativeFormats()) {
        const TFormatLayout& layout = FormatLayout(format);
        if (format == ffExtended)
            continue;  // FSTP m80 stores the register as it is
        Case c{format, {}};
        for (const long double value :
             EdgeValues(layout.precision(), 1 - layout.bias(), layout.bias()))
            c.values.push_back(x87::ExtendedOf(value));
        if (format == ffSingle || format == ffDouble) {
            const std::vector<TExtended> specials = SpecialEncodings();
            c.values.insert(c.values.end(), specials.begin(), specials.end());
        }
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        for (const TExtended& value : c.values) {
            for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
                const x87::Narrowed expected =
                    x87::Narrow(x87::LongDoubleOf(value), c.format, rounding);
                const detail::TRounded actual = detail::Narrow(value, c.format, rounding);
                EXPECT_TRUE(actual.pattern == expected.pattern && actual.flags == expected.flags)
                    << FormatLayout(c.format).name << ", " << RoundingName(rounding).name
                    << ", extended " << ToPattern(value).hex() << ": engine "
                    << actual.pattern.hex() << " {" << FlagNames(actual.flags) << "}, x87 "
                    << expected.pattern.hex() << " {" << FlagNames(expected.flags) << "}";
            }
        }
    }
}

// The first step against the unit. strtold's flags say nothing reliable, but
// one x87 multiplication or division of exact operands rounds its exact
// result once, in the direction, to the extended format (precision control
// at 64 bits, the default here), and raises that rounding's flags: the flags
// of a text that holds the same value. So: decimals d * 10^k and d / 10^k
// with 10^k exact (k <= 27), the quick path's texts; and hexadecimal texts of
// a * 2^m times b * 2^n (a and b of up to 64 bits) at the bottom and the top
// of the extended range, where the exact path rounds.
struct FirstStep {
    std::string text;
    long double a;  // the value is a * b, or a / b
    long double b;
    bool divide;
};

std::string Hex128(const detail::TUint128& value) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%llx%016llx", static_cast<unsigned long long>(value.high),
                  static_cast<unsigned long long>(value.low));
    return digits;
}

std::vector<FirstStep> FirstSteps(std::mt19937_64& rng) {
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    std::vector<FirstStep> steps;
    for (int i = 0; i < 1500; ++i) {
        // d: random, or a multiple of a power of five, or a power of two
        // times one (exact quotients and products).
        std::uint64_t d = rng() % 10000000000000000000ULL;
        const int k = pick(0, 27);
        if (pick(0, 2) == 0) {
            std::uint64_t five = 1;
            for (int f = pick(0, k); f > 0; --f)
                five *= 5;
            d = five * (1 + rng() % (~std::uint64_t{0} / five / 2));
        } else if (pick(0, 4) == 0) {
            d = std::uint64_t{1} << pick(0, 62);
        }
        if (d == 0)
            d = 1;
        long double ten = 1;
        for (int t = 0; t < k; ++t)
            ten *= 10;  // exact: 10^27 has 63 significant bits
        const bool divide = pick(0, 1) == 0;
        steps.push_back({std::to_string(d) + (divide ? "e-" : "e") + std::to_string(k),
                         static_cast<long double>(d), ten, divide});
    }
    // Products of all ones: 66 ones round up at 64 bits, 65 ones are a
    // midpoint there, 64 ones are exact. Just below the smallest normal
    // value they part tininess after rounding from tininess before it.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> ones = {
        {(std::uint64_t{1} << 33) - 1, (std::uint64_t{1} << 33) + 1},
        {31 * 8191, 0x8425296B5BDF},  // 2^65 - 1
        {(std::uint64_t{1} << 32) - 1, (std::uint64_t{1} << 32) + 1},
    };
    struct Factors {
        std::uint64_t a;
        std::uint64_t b;
        int top;  // the binary exponent of the product's top bit
    };
    std::vector<Factors> factors;
    for (const int top : {-16383, -16446, 16383})
        for (const auto& [a, b] : ones)
            factors.push_back({a, b, top});
    // Random, across the subnormal range and the smallest normal binade, or
    // at the overflow border.
    for (int i = 0; i < 1500; ++i)
        factors.push_back({rng() | (pick(0, 1) == 0 ? std::uint64_t{1} << 63 : 0),
                           pick(0, 3) == 0 ? std::uint64_t{1} << pick(0, 63) : rng() | 1,
                           pick(0, 3) == 0 ? pick(16380, 16385) : pick(-16450, -16380)});
    for (const auto& [a, b, top] : factors) {
        const detail::TUint128 product = detail::MultiplyPortable(a, b);
        const int lead = product.high != 0 ? 127 - std::countl_zero(product.high)
                                           : 63 - std::countl_zero(product.low);
        const int scale = top - lead;  // a * b * 2^scale has its top bit at 2^top
        const int m = scale / 2;
        const int n = scale - m;
        steps.push_back({"0x" + Hex128(product) + "p" + std::to_string(scale),
                         std::ldexp(static_cast<long double>(a), m),
                         std::ldexp(static_cast<long double>(b), n), false});
    }
    return steps;
}

TEST(X87Differential, FirstStepFlagsAgreeWithTheUnit) {
    if (!x87::kLongDoubleIsX87 || !x87::kHasFlags) {
        GTEST_SKIP() << "long double is not the x87 80-bit format, or no flags to read";
    }
    std::mt19937_64 rng(20261216);
    int mismatches = 0;
    for (const FirstStep& step : FirstSteps(rng)) {
        for (const TRounding rounding : {rdNearest, rdTowardZero, rdDown, rdUp}) {
            const auto [value, flags] = x87::InMode(rounding, [&] {
                volatile long double a = step.a;
                volatile long double b = step.b;
                std::feclearexcept(FE_ALL_EXCEPT);
                const long double result = step.divide ? a / b : a * b;
                return std::pair{result, x87::RaisedFlags()};
            });
            const TOptions options = TOptions{}.withRounding(rounding).withSyntax(syC);
            const TConversion c = Convert(step.text, ffExtended, options);
            const bool beyond = (flags & flOverflow) != 0;
            const TFromCharsResult quick =
                FromChars(step.text.data(), step.text.data() + step.text.size(), ffSingle, options);
            const TConversion single = Convert(step.text, ffSingle, options);
            if (c.extendedFlags != flags || (!beyond && c.intermediate != x87::ExtendedOf(value)) ||
                beyond != (c.failure == fkBeyondExtended) || quick.flags != single.flags() ||
                single.extendedFlags != flags) {
                ADD_FAILURE() << step.text << ", " << RoundingName(rounding).name << ": engine "
                              << ToPattern(c.intermediate).hex() << " {"
                              << FlagNames(c.extendedFlags) << "}, x87 "
                              << x87::PatternOf(value, ffExtended).hex() << " {" << FlagNames(flags)
                              << "}; FromChars to single {" << FlagNames(quick.flags)
                              << "}, Convert {" << FlagNames(single.flags()) << "}";
                if (++mismatches == 10)
                    return;
            }
        }
    }
}

}  // namespace
