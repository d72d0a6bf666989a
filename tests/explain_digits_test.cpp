// The explanations' quick ways against the plain ones they stand in for: the
// shortest digits from the value's rounding interval against reading every
// candidate back, the error in units in the last place from exact operands
// against the reduced fraction, and the shortened exact decimal from its
// leading and trailing digits against the whole text shortened. Every pattern of the narrow
// formats, and random patterns of the wide ones with their edges weighted.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>

#include "../engine/ExplainDigits.h"

using namespace floatformats;

namespace {

struct FormatCase {
    const char* name;
    TFloatFormat format;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << c.name;
}

std::string NameOf(const testing::TestParamInfo<FormatCase>& param) {
    return param.param.name;
}

// The value every finite nonzero pattern reads back as: its canonical one.
std::optional<TPattern> Canonical(const TPattern& pattern) {
    if (!pattern.isFinite())
        return std::nullopt;
    const std::optional<TPattern> canonical = CanonicalPattern(pattern);
    if (!canonical || canonical->valueClass() == vcZero)
        return std::nullopt;
    return canonical;
}

void ExpectSameShortestDigits(const TPattern& pattern) {
    const std::optional<TPattern> canonical = Canonical(pattern);
    if (!canonical)
        return;
    EXPECT_EQ(detail::ShortestDigits(*canonical), detail::ShortestDigitsBySearch(*canonical))
        << canonical->hex();
}

class EveryPattern : public testing::TestWithParam<FormatCase> {};

TEST_P(EveryPattern, ShortestDigitsAreTheSearchsDigits) {
    const TFormatLayout layout = FieldLayout(GetParam().format);
    ASSERT_LE(layout.bits, 16u);
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << layout.bits); ++bits)
        ExpectSameShortestDigits(TPattern(GetParam().format, bits));
}

TEST_P(EveryPattern, ShortenedExactDecimalsShortenTheExactDecimals) {
    const TFormatLayout layout = FieldLayout(GetParam().format);
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << layout.bits); ++bits) {
        const TPattern pattern(GetParam().format, bits);
        EXPECT_EQ(ShortenedExactDecimal(pattern), ShortenedDecimal(ExactDecimal(pattern)))
            << pattern.hex();
    }
}

INSTANTIATE_TEST_SUITE_P(NarrowFormats, EveryPattern,
                         testing::Values(FormatCase{"half", ffHalf},
                                         FormatCase{"bfloat16", ffBFloat16},
                                         FormatCase{"E5M2", ffE5M2}, FormatCase{"E4M3", ffE4M3},
                                         FormatCase{"E4M3FNUZ", ffE4M3Fnuz},
                                         FormatCase{"E5M2FNUZ", ffE5M2Fnuz},
                                         FormatCase{"E2M3", ffE2M3}, FormatCase{"E3M2", ffE3M2},
                                         FormatCase{"E2M1", ffE2M1}, FormatCase{"E8M0", ffE8M0},
                                         FormatCase{"e2m0finite", FormatShape(2, 0, enFinite)},
                                         FormatCase{"e3m1fn", FormatShape(3, 1, enFn)},
                                         FormatCase{"e6m9fnuz", FormatShape(6, 9, enFnuz)},
                                         FormatCase{"e4m11", FormatShape(4, 11)},
                                         FormatCase{"e5m10finite", FormatShape(5, 10, enFinite)}),
                         NameOf);

// A random pattern of the format: random fields, with the exponent at or
// next to either end, and the coefficient all zeros, all ones or one, about
// as often as anywhere else.
TPattern RandomPattern(TFloatFormat format, std::mt19937_64& random) {
    const TFormatLayout layout = FieldLayout(format);
    const auto coefBits = static_cast<int>(layout.coefBits());
    const auto expBits = static_cast<int>(layout.exponentBits());
    const std::uint64_t maxBiased = layout.maxBiased();
    std::uint64_t biased = random() & maxBiased;
    switch (random() % 4) {
        case 0:
            biased = random() % 3;
            break;
        case 1:
            biased = maxBiased - random() % 3;
            break;
        default:
            break;
    }
    std::uint64_t low = random();
    std::uint64_t high = random();
    switch (random() % 5) {
        case 0:
            low = high = 0;
            break;
        case 1:
            low = high = ~std::uint64_t{0};
            break;
        case 2:
            low = 1;
            high = 0;
            break;
        default:
            break;
    }
    // The coefficient below the exponent, the sign above it.
    if (coefBits < 64) {
        low &= (std::uint64_t{1} << coefBits) - 1;
        high = 0;
    } else if (coefBits < 128) {
        high &= (std::uint64_t{1} << (coefBits - 64)) - 1;
    }
    const int signAt = coefBits + expBits;  // 128 for binary128 and its shapes at most
    std::uint64_t fields[2] = {low, high};
    const auto put = [&fields](std::uint64_t value, int at) {
        if (at < 64) {
            fields[0] |= value << at;
            if (at > 0)
                fields[1] |= value >> (64 - at);
        } else {
            fields[1] |= value << (at - 64);
        }
    };
    put(biased, coefBits);
    if (layout.hasSign() && signAt < 128)
        put(random() & 1, signAt);
    return TPattern(format, fields[0], fields[1]);
}

class RandomPatterns : public testing::TestWithParam<FormatCase> {};

TEST_P(RandomPatterns, ShortestDigitsAreTheSearchsDigits) {
    std::mt19937_64 random(20270105);
    for (int i = 0; i < 50000; ++i)
        ExpectSameShortestDigits(RandomPattern(GetParam().format, random));
    // The ends of the range: the smallest subnormal, the smallest normal,
    // the largest value, and their neighbours.
    const TPattern smallest(GetParam().format, 1);
    for (const std::optional<TPattern>& edge :
         {std::optional(smallest), NextUp(smallest), NextUp(*NextUp(smallest))})
        ExpectSameShortestDigits(*edge);
}

// Every pattern, the extended format's unnormals and pseudo-denormals too,
// with a no-break space in the count of digits left out.
TEST_P(RandomPatterns, ShortenedExactDecimalsShortenTheExactDecimals) {
    std::mt19937_64 random(20270105);
    for (int i = 0; i < 20000; ++i) {
        const TPattern pattern = RandomPattern(GetParam().format, random);
        EXPECT_EQ(ShortenedExactDecimal(pattern, "\u00A0"),
                  ShortenedDecimal(ExactDecimal(pattern), "\u00A0"))
            << pattern.hex();
    }
}

// The wide formats, which take the slow search otherwise: extended,
// binary128, and shapes with a significand wider than 64 bits.
INSTANTIATE_TEST_SUITE_P(WideFormats, RandomPatterns,
                         testing::Values(FormatCase{"extended", ffExtended},
                                         FormatCase{"binary128", ffBinary128},
                                         FormatCase{"e11m80", FormatShape(11, 80)},
                                         FormatCase{"e14m100fn", FormatShape(14, 100, enFn)},
                                         FormatCase{"e8m70finite", FormatShape(8, 70, enFinite)},
                                         FormatCase{"e13m64fnuz", FormatShape(13, 64, enFnuz)},
                                         FormatCase{"e5m40", FormatShape(5, 40)}),
                         NameOf);

// A random decimal text of 1 to 40 digits (now and then several hundred),
// with an exponent across the range of the widest formats.
std::string RandomText(std::mt19937_64& random) {
    const auto count =
        static_cast<std::size_t>(random() % 8 == 0 ? 200 + random() % 400 : 1 + random() % 40);
    std::string text = random() % 2 == 0 ? "-" : "";
    text += static_cast<char>('1' + random() % 9);
    text += '.';
    for (std::size_t i = 1; i < count; ++i)
        text += static_cast<char>('0' + random() % 10);
    const int exponent = static_cast<int>(random() % 9931) - 4965;
    return text + "e" + std::to_string(exponent);
}

class ErrorInUlpsCases : public testing::TestWithParam<FormatCase> {};

// Halfway between two nonzero decimals of the same sign: both as digits at
// the smaller scale, (a + b) * 5 at one place more.
TDecimal Halfway(const TDecimal& a, const TDecimal& b) {
    const std::int64_t scale = std::min(a.scale, b.scale);
    const auto atScale = [scale](const TDecimal& d) {
        return d.digits + std::string(static_cast<std::size_t>(d.scale - scale), '0');
    };
    const std::string x = atScale(a);
    const std::string y = atScale(b);
    // The sum times 5, least significant digit first.
    std::string sum;
    int carry = 0;
    for (std::size_t k = 0; k < std::max(x.size(), y.size()) || carry > 0; ++k) {
        const int digit = (k < x.size() ? x[x.size() - 1 - k] - '0' : 0) +
                          (k < y.size() ? y[y.size() - 1 - k] - '0' : 0) + carry;
        sum += static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    std::string times5;
    for (std::size_t k = 0; k < sum.size() || carry > 0; ++k) {
        const int digit = (k < sum.size() ? sum[k] - '0' : 0) * 5 + carry;
        times5 += static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    const std::size_t zeros = times5.find_first_not_of('0');
    TDecimal half = a;
    half.digits.assign(times5.rbegin(), times5.rend() - static_cast<std::ptrdiff_t>(zeros));
    half.scale = scale - 1 + static_cast<std::int64_t>(zeros);
    return half;
}

// The text's error against its stored value, both neighbours, the x87 way's
// stored value and a random one; against a
// stored value's exact decimal (an error of 0), its midpoint with the next
// value (a half) and a decimal just past that midpoint.
TEST_P(ErrorInUlpsCases, AreTheReducedFractions) {
    const TFloatFormat format = GetParam().format;
    std::mt19937_64 random(20270105);
    const auto expectSame = [](const TDecimal& decimal, const TPattern& stored) {
        EXPECT_EQ(ErrorInUlps(decimal, stored), detail::ErrorInUlpsByFraction(decimal, stored))
            << decimal.digits << "e" << decimal.scale << " against " << stored.hex();
    };
    for (int i = 0; i < 1500; ++i) {
        const std::string text = RandomText(random);
        const TConversion c = Convert(text, format, TOptions{}.withPath(paDirect));
        if (c.failure != fkNone || !c.hasDecimal)
            continue;
        SCOPED_TRACE(text);
        // Rounded once, the x87 way (whose error in binary128 reaches 2^48
        // units), and against a random value (any number of units).
        const TConversion x87 = Convert(text, format);
        for (const std::optional<TPattern>& stored :
             {std::optional(c.stored), NextDown(c.stored), NextUp(c.stored),
              std::optional(x87.stored), std::optional(RandomPattern(format, random))}) {
            if (stored && stored->isFinite())
                expectSame(c.decimal, *stored);
        }
    }
    for (int i = 0; i < 1500; ++i) {
        const TPattern stored = RandomPattern(format, random);
        if (!stored.isFinite() || !CanonicalPattern(stored))
            continue;
        const TConversion exact = Convert(ExactDecimal(stored), format);
        if (exact.hasDecimal)
            expectSame(exact.decimal, stored);
        const std::optional<TPattern> up = NextUp(stored);
        if (!up || !up->isFinite() || !exact.hasDecimal)
            continue;
        const TConversion next = Convert(ExactDecimal(*up), format);
        if (!next.hasDecimal)
            continue;
        if (exact.decimal.digits.empty() || next.decimal.digits.empty() ||
            exact.decimal.negative != next.decimal.negative)
            continue;
        const TDecimal half = Halfway(exact.decimal, next.decimal);
        expectSame(half, stored);
        expectSame(half, *up);
        // Just past halfway: a half that must not read as one.
        TDecimal past = half;
        past.digits += std::string(40, '0') + "1";
        past.scale -= 41;
        expectSame(past, stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ErrorInUlpsCases,
                         testing::Values(FormatCase{"single", ffSingle},
                                         FormatCase{"double", ffDouble}, FormatCase{"half", ffHalf},
                                         FormatCase{"E4M3", ffE4M3}, FormatCase{"E8M0", ffE8M0},
                                         FormatCase{"E2M1", ffE2M1},
                                         FormatCase{"extended", ffExtended},
                                         FormatCase{"binary128", ffBinary128},
                                         FormatCase{"e11m80", FormatShape(11, 80)}),
                         NameOf);

// Extended patterns the x87 never writes, as stored values: their value
// against the last place of their canonical pattern.
TEST(ErrorInUlpsOfUnnormals, AreTheReducedFractions) {
    std::mt19937_64 random(20270105);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t exponent = random() % 4 == 0 ? random() % 3 : random() % 0x7FFF;
        const std::uint64_t significand = (random() >> (random() % 64)) & ~(std::uint64_t{1} << 63);
        const TPattern stored(ffExtended, significand, exponent | ((random() & 1) << 15));
        const std::string text = RandomText(random);
        const TConversion c = Convert(text, ffExtended);
        if (!stored.isFinite() || !c.hasDecimal)
            continue;
        EXPECT_EQ(ErrorInUlps(c.decimal, stored), detail::ErrorInUlpsByFraction(c.decimal, stored))
            << text << " against " << stored.hex();
    }
}

}  // namespace
