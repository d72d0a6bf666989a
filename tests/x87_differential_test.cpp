// Random valid texts of varied shape must convert exactly as the x87 unit
// converts them (see X87Reference.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>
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
            const char* name = FormatLayout(format).name;
            const x87::Result expected = x87::Convert(text, format, rounding);
            const TConversion actual = Convert(text, format, options);
            if (expected.failure != actual.failure ||
                (expected.failure != fkBeyondExtended && expected.pattern != actual.stored)) {
                report(rounding, name,
                       "engine " + std::string(FailureKindName(actual.failure)) + " " +
                           actual.stored.hex() + ", x87 " + FailureKindName(expected.failure) +
                           " " + expected.pattern.hex());
            }
            if (format == ffDouble && expected.failure != fkBeyondExtended &&
                actual.intermediate != x87::Extended(text, rounding))
                report(rounding, name, "the extended value differs from strtold");
            if (format == ffSingle || format == ffDouble || format == ffBinary128) {
                const TPattern direct = x87::Direct(text, format, rounding);
                if (direct != actual.direct)
                    report(rounding, name,
                           "direct " + actual.direct.hex() + ", glibc " + direct.hex());
            }
            const TFromCharsResult fromChars =
                FromChars(text.data(), text.data() + text.size(), format, options);
            if (fromChars.failure != actual.failure || fromChars.pattern != actual.stored)
                report(rounding, name, "FromChars differs from Convert");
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
            if (direct.pattern != actual.direct ||
                (direct.failure == fkOverflow) != actual.directOverflows ||
                (direct.failure != fkNone && direct.failure != fkOverflow))
                report(rounding, name,
                       "FromChars rounding once gives " + direct.pattern.hex() + " " +
                           FailureKindName(direct.failure) + ", the direct result " +
                           actual.direct.hex());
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

}  // namespace
