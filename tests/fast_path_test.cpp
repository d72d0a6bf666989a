// The quick first rounding (engine/FastPath.h) against two references, in all
// four rounding directions: MPFR, exactly, everywhere; and the x87 unit itself
// (glibc strtold under fesetround), where long double is the x87 format.
// Every answer FastExtended gives must be the correctly rounded extended value.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "../engine/FastPath.h"
#include "../engine/Scan.h"
#include "X87Reference.h"

using namespace floatformats;

namespace floatformats {
void PrintTo(const TExtended& value, std::ostream* out) {
    char text[64];
    std::snprintf(text, sizeof text, "%c exponent %u significand 0x%016llx",
                  value.negative ? '-' : '+', static_cast<unsigned>(value.exponent),
                  static_cast<unsigned long long>(value.significand));
    *out << text;
}
}  // namespace floatformats

namespace {

constexpr std::uint64_t kTenTo18 = 1000000000000000000u;
constexpr std::uint64_t kTenTo19 = 10000000000000000000u;
constexpr TRounding kRoundings[] = {rdNearest, rdTowardZero, rdDown, rdUp};

const char* Name(TRounding rounding) {
    switch (rounding) {
        case rdNearest:
            return "nearest";
        case rdTowardZero:
            return "toward zero";
        case rdDown:
            return "down";
        case rdUp:
            return "up";
    }
    return "?";
}

// A short decimal: (-1)^negative * digits * 10^exponent10.
struct Decimal {
    bool negative = false;
    std::uint64_t digits = 1;
    std::int64_t exponent10 = 0;
};

// The quick roundings of a scan, nothing where they leave it to the exact path.
std::optional<TExtended> FastExtended(const detail::TScan& scan, TRounding rounding) {
    TExtended result;
    if (!detail::FastExtended(scan, rounding, result))
        return std::nullopt;
    return result;
}

std::optional<detail::TBinary> FastTruncated(const detail::TScan& scan, int precision) {
    detail::TBinary result;
    if (!detail::FastTruncated(scan, precision, result))
        return std::nullopt;
    return result;
}

std::optional<TExtended> FastExtended(bool negative, std::uint64_t digits, std::int64_t exponent10,
                                      TRounding rounding) {
    return FastExtended(detail::ShortDecimal(negative, digits, exponent10), rounding);
}

std::optional<detail::TBinary> FastTruncated(const Decimal& d) {
    return FastTruncated(detail::ShortDecimal(d.negative, d.digits, d.exponent10), 63);
}

std::string Text(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text += std::to_string(d.digits);
    text += 'e';
    text += std::to_string(d.exponent10);
    return text;
}

// ---------------------------------------------------------------- GMP help

class Mpz {
public:
    Mpz() { mpz_init(value_); }
    ~Mpz() { mpz_clear(value_); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    mpz_ptr get() { return value_; }

private:
    mpz_t value_;
};

void SetU64(mpz_ptr z, std::uint64_t value) {
    mpz_import(z, 1, -1, sizeof value, 0, 0, &value);
}

std::uint64_t GetU64(mpz_ptr z) {
    std::uint64_t value = 0;
    if (mpz_sgn(z) != 0)
        mpz_export(&value, nullptr, -1, sizeof value, 0, 0, z);
    return value;
}

// z = 2^twos * 10^tens as the fraction num / den (both exponents any sign).
void PowerFraction(mpz_ptr num, mpz_ptr den, std::int64_t twos, std::int64_t tens) {
    mpz_set_ui(num, 1);
    mpz_set_ui(den, 1);
    Mpz ten;
    mpz_ui_pow_ui(ten.get(), 10, static_cast<unsigned long>(tens < 0 ? -tens : tens));
    mpz_mul(tens < 0 ? den : num, tens < 0 ? den : num, ten.get());
    if (twos >= 0)
        mpz_mul_2exp(num, num, static_cast<mp_bitcnt_t>(twos));
    else
        mpz_mul_2exp(den, den, static_cast<mp_bitcnt_t>(-twos));
}

// ---------------------------------------------------------------- references

// The normal extended value MPFR rounds the decimal to, or nothing when the
// result is subnormal or beyond the extended range.
std::optional<TExtended> MpfrExtended(const std::string& text, bool negative, TRounding rounding) {
    static const mpfr_rnd_t kModes[] = {MPFR_RNDN, MPFR_RNDZ, MPFR_RNDD, MPFR_RNDU};
    const mpfr_rnd_t mode = kModes[rounding];
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    // Significand in [1/2, 1): the largest finite value is below 2^16384, the
    // smallest subnormal is 2^-16445 = 0.5 * 2^-16444.
    mpfr_set_emin(3 - TExtended::kBias - TExtended::kPrecision);
    mpfr_set_emax(TExtended::kBias + 1);
    mpfr_clear_flags();
    mpfr_t x;
    mpfr_init2(x, TExtended::kPrecision);
    int inexact = mpfr_strtofr(x, text.c_str(), nullptr, 10, mode);
    inexact = mpfr_check_range(x, inexact, mode);
    mpfr_subnormalize(x, inexact, mode);
    std::optional<TExtended> result;
    // Normal: at least 2^-16382 = 0.5 * 2^-16381, and no overflow.
    if (!mpfr_overflow_p() && mpfr_number_p(x) && !mpfr_zero_p(x) &&
        mpfr_get_exp(x) >= 2 - TExtended::kBias) {
        mpz_t z;
        mpz_init(z);
        const mpfr_exp_t e = mpfr_get_z_2exp(z, x);  // |x| = z * 2^e, z of 64 bits
        mpz_abs(z, z);
        TExtended value;
        value.negative = negative;
        value.significand = GetU64(z);
        value.exponent = static_cast<std::uint16_t>(e + 63 + TExtended::kBias);
        mpz_clear(z);
        if (value.exponent <= TExtended::kMaxExponent)
            result = value;
    }
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

std::optional<TExtended> MpfrExtended(const Decimal& d, TRounding rounding) {
    return MpfrExtended(Text(d), d.negative, rounding);
}

// What strtold gives under the same rounding direction; nothing when it says
// the result is out of range or subnormal.
std::optional<TExtended> X87Extended(const std::string& text, TRounding rounding) {
    errno = 0;
    const TExtended value = x87::Extended(text, rounding);
    const bool range = errno == ERANGE;
    if (range || value.exponent == 0 || value.exponent > TExtended::kMaxExponent)
        return std::nullopt;
    return value;
}

enum class Reference { Mpfr, X87 };

std::string ReferenceName(const testing::TestParamInfo<Reference>& info) {
    return info.param == Reference::Mpfr ? "Mpfr" : "X87";
}

// Counts of one run of comparisons.
struct Tally {
    int compared = 0;             // a normal reference value, compared
    int fallbacks = 0;            // of those, FastExtended left to the caller
    int truncationFallbacks = 0;  // decimals FastTruncated left to the caller
    int wrong = 0;
};

// The tests below, each against one reference.
class FastPathTest : public testing::TestWithParam<Reference> {
protected:
    void SetUp() override {
        if (GetParam() == Reference::X87 && !x87::kLongDoubleIsX87)
            GTEST_SKIP() << "long double is not the x87 80-bit format on this machine";
        // These texts sit on purpose next to rounding boundaries, where only a
        // correctly rounded strtold in every direction (glibc's) can judge;
        // Windows' runtime misses some near powers of two.
        if (GetParam() == Reference::X87 && !x87::kReadsInEveryDirection)
            GTEST_SKIP() << "this C library's strtold is no exact reference; MPFR's is";
    }

    std::optional<TExtended> Expected(const Decimal& d, TRounding rounding,
                                      const std::string& text) const {
        return GetParam() == Reference::Mpfr ? MpfrExtended(d, rounding)
                                             : X87Extended(text, rounding);
    }

    // One decimal in one direction; `text` is how the reference reads it
    // (the same value, possibly written otherwise).
    void Check(const Decimal& d, TRounding rounding, Tally& tally, const std::string& text) {
        const std::optional<TExtended> fast =
            FastExtended(d.negative, d.digits, d.exponent10, rounding);
        CheckTruncated(d, tally, text);
        const std::optional<TExtended> expected = Expected(d, rounding, text);
        if (!expected) {
            // Subnormal or beyond the range: FastExtended must leave it.
            if (fast) {
                ++tally.wrong;
                ADD_FAILURE() << Text(d) << " " << Name(rounding)
                              << ": an answer where the reference has no normal value: "
                              << testing::PrintToString(*fast);
            }
            return;
        }
        ++tally.compared;
        if (!fast) {
            ++tally.fallbacks;
            if (d.exponent10 >= detail::kExactMinExponent10 &&
                d.exponent10 <= detail::kExactMaxExponent10) {
                ++tally.wrong;
                ADD_FAILURE() << Text(d) << " " << Name(rounding)
                              << ": no answer, where every normal value is decided exactly";
            }
            return;
        }
        if (*fast != *expected) {
            ++tally.wrong;
            ADD_FAILURE() << Text(d) << " " << Name(rounding) << ": fast "
                          << testing::PrintToString(*fast) << ", reference "
                          << testing::PrintToString(*expected);
        }
    }

    // The truncation (FastTruncated) of the same decimal: its 64 bits are
    // the value rounded toward zero, and its rest is set exactly when
    // rounding away from zero gives another value.
    void CheckTruncated(const Decimal& d, Tally& tally, const std::string& text) {
        const std::optional<detail::TBinary> truncated = FastTruncated(d);
        const std::optional<TExtended> towardZero = Expected(d, rdTowardZero, text);
        const std::optional<TExtended> away = Expected(d, d.negative ? rdDown : rdUp, text);
        if (!truncated)
            ++tally.truncationFallbacks;
        if (!truncated || !towardZero || !away) {
            if (!truncated && d.exponent10 >= detail::kExactMinExponent10 &&
                d.exponent10 <= detail::kExactMaxExponent10) {
                ++tally.wrong;
                ADD_FAILURE() << Text(d) << ": no truncation, where every value is decided";
            }
            return;
        }
        const detail::TBinary expected = detail::BinaryOf(*towardZero);
        if (truncated->negative != d.negative || truncated->significand != expected.significand ||
            truncated->exponent != expected.exponent ||
            truncated->sticky != (*towardZero != *away)) {
            ++tally.wrong;
            ADD_FAILURE() << Text(d) << ": truncated to " << std::hex << truncated->significand
                          << std::dec << " * 2^" << truncated->exponent
                          << (truncated->sticky ? " and a rest" : "") << ", reference "
                          << testing::PrintToString(*towardZero) << " / "
                          << testing::PrintToString(*away);
        }
    }

    void Check(const Decimal& d, TRounding rounding, Tally& tally) {
        Check(d, rounding, tally, Text(d));
    }

    void CheckAllDirections(const Decimal& d, Tally& tally) {
        for (TRounding rounding : kRoundings)
            Check(d, rounding, tally);
    }

    static void Report(const char* what, const Tally& tally) {
        std::printf(
            "  %s: %d compared, %d left to the exact path (%.3g%%), %d truncations left,"
            " %d wrong\n",
            what, tally.compared, tally.fallbacks,
            tally.compared ? 100.0 * tally.fallbacks / tally.compared : 0.0,
            tally.truncationFallbacks, tally.wrong);
    }
};

INSTANTIATE_TEST_SUITE_P(References, FastPathTest, testing::Values(Reference::Mpfr, Reference::X87),
                         ReferenceName);

// ---------------------------------------------------------------- fixed rows

struct Row {
    Decimal decimal;
    TRounding rounding;
    std::optional<TExtended> expected;  // nothing: FastExtended must leave it
};

TExtended Ext(bool negative, std::uint16_t exponent, std::uint64_t significand) {
    TExtended value;
    value.negative = negative;
    value.exponent = exponent;
    value.significand = significand;
    return value;
}

constexpr std::uint64_t kOne = 0x8000000000000000u;

// Hand-checked values: the powers of two that a decimal just below rounds up
// to (a carry out of the significand into the exponent), ties, exact values,
// and the range ends.
const Row kRows[] = {
    // 5902958103587056517e2 = 2^69 - 12, within half an ulp (32) of 2^69.
    {{false, 5902958103587056517u, 2}, rdNearest, Ext(false, 16383 + 69, kOne)},
    {{false, 5902958103587056517u, 2}, rdUp, Ext(false, 16383 + 69, kOne)},
    {{false, 5902958103587056517u, 2}, rdDown, Ext(false, 16383 + 68, ~0ull)},
    {{true, 5902958103587056517u, 2}, rdDown, Ext(true, 16383 + 69, kOne)},
    {{true, 5902958103587056517u, 2}, rdTowardZero, Ext(true, 16383 + 68, ~0ull)},
    // 3868562622766813359e7 = 2^85 - 597632, half an ulp being 2^20.
    {{false, 3868562622766813359u, 7}, rdNearest, Ext(false, 16383 + 85, kOne)},
    {{true, 3868562622766813359u, 7}, rdNearest, Ext(true, 16383 + 85, kOne)},
    {{false, 3868562622766813359u, 7}, rdTowardZero, Ext(false, 16383 + 84, ~0ull)},
    // 0.1 = 0xCCCCCCCCCCCCCCCC|CCC... * 2^-67.
    {{false, 1, -1}, rdNearest, Ext(false, 16379, 0xCCCCCCCCCCCCCCCDu)},
    {{false, 1, -1}, rdTowardZero, Ext(false, 16379, 0xCCCCCCCCCCCCCCCCu)},
    {{false, 1, -1}, rdDown, Ext(false, 16379, 0xCCCCCCCCCCCCCCCCu)},
    {{true, 1, -1}, rdDown, Ext(true, 16379, 0xCCCCCCCCCCCCCCCDu)},
    {{true, 1, -1}, rdUp, Ext(true, 16379, 0xCCCCCCCCCCCCCCCCu)},
    // Exact values with a negative power of ten: 0.5, 1.5, 0.125.
    {{false, 5, -1}, rdUp, Ext(false, 16382, kOne)},
    {{false, 5, -1}, rdDown, Ext(false, 16382, kOne)},
    {{true, 15, -1}, rdTowardZero, Ext(true, 16383, 0xC000000000000000u)},
    {{false, 125, -3}, rdNearest, Ext(false, 16380, kOne)},
    // 2^64 + 4, a value of the format (its ulp is 2 there).
    {{false, 1844674407370955162u, 1}, rdNearest, Ext(false, 16383 + 64, 0x8000000000000002u)},
    // Ties: 3 * 5^27 and 13 * 5^26 are odd and have 65 bits, so 3e27 and
    // 13e26 lie halfway between two values: the even one is above for the
    // first, below for the second.
    {{false, 3, 27}, rdNearest, Ext(false, 16383 + 91, 0x9B18AB5DF7180B6Cu)},
    {{false, 3, 27}, rdUp, Ext(false, 16383 + 91, 0x9B18AB5DF7180B6Cu)},
    {{false, 3, 27}, rdDown, Ext(false, 16383 + 91, 0x9B18AB5DF7180B6Bu)},
    {{true, 3, 27}, rdDown, Ext(true, 16383 + 91, 0x9B18AB5DF7180B6Cu)},
    {{false, 13, 26}, rdNearest, Ext(false, 16383 + 90, 0x866AB6A6C514D6B2u)},
    {{true, 13, 26}, rdNearest, Ext(true, 16383 + 90, 0x866AB6A6C514D6B2u)},
    {{false, 13, 26}, rdUp, Ext(false, 16383 + 90, 0x866AB6A6C514D6B3u)},
    // The largest finite value and beyond; the smallest normal one and below.
    {{false, 1189731495357231765u, 4914}, rdNearest, Ext(false, 32766, ~0ull)},
    {{false, 1189731495357231765u, 4914}, rdDown, Ext(false, 32766, 0xFFFFFFFFFFFFFFFEu)},
    {{false, 1189731495357231766u, 4914}, rdNearest, std::nullopt},
    {{false, 1189731495357231766u, 4914}, rdDown, std::nullopt},
    {{false, 2, 4932}, rdNearest, std::nullopt},
    {{false, 1, 4933}, rdNearest, std::nullopt},
    {{false, 3362103143112093507u, -4950}, rdNearest, Ext(false, 1, 0x8000000000000002u)},
    {{false, 3362103143112093506u, -4950}, rdNearest, std::nullopt},
    {{false, 1, -4940}, rdNearest, std::nullopt},
    {{false, 1, -4951}, rdNearest, std::nullopt},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << Text(row.decimal) << " " << Name(row.rounding);
}

class FastPathRows : public testing::TestWithParam<Row> {};

TEST_P(FastPathRows, GivesTheCheckedValue) {
    const Row& row = GetParam();
    const Decimal& d = row.decimal;
    EXPECT_EQ(FastExtended(d.negative, d.digits, d.exponent10, row.rounding), row.expected)
        << Text(d) << " " << Name(row.rounding);
    if (row.expected) {
        EXPECT_EQ(MpfrExtended(d, row.rounding), row.expected) << "the row itself is wrong";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FastPathRows, testing::ValuesIn(kRows));

// ---------------------------------------------------------------- the parts

// The 64 x 64-bit multiply both ways: MultiplyPortable, which a build with
// FPE_PORTABLE_MULTIPLY uses everywhere, and Multiply, this build's own.
TEST(FastPathParts, PortableMultiplyIsExact) {
    struct Pair {
        std::uint64_t a, b;
    };
    std::vector<Pair> pairs = {{0, 0},
                               {0, ~0ull},
                               {1, ~0ull},
                               {~0ull, ~0ull},
                               {0xFFFFFFFFu, 0xFFFFFFFFu},
                               {0x100000000u, 0x100000000u},
                               {0xFFFFFFFF00000000u, 0xFFFFFFFFu},
                               {kOne, 2},
                               {kOne, kOne}};
    std::mt19937_64 rng(1);
    for (int i = 0; i < 20000; ++i) {
        // Random words, often with long runs of ones or zeros in a half.
        std::uint64_t a = rng(), b = rng();
        if (i % 3 == 1)
            a |= 0xFFFFFFFFu;
        if (i % 5 == 2)
            b &= 0xFFFFFFFF00000000u;
        pairs.push_back({a, b});
    }
    Mpz za, zb, product, high, low;
    for (const Pair& p : pairs) {
        SetU64(za.get(), p.a);
        SetU64(zb.get(), p.b);
        mpz_mul(product.get(), za.get(), zb.get());
        mpz_tdiv_q_2exp(high.get(), product.get(), 64);
        mpz_tdiv_r_2exp(low.get(), product.get(), 64);
        const detail::TUint128 expected{GetU64(high.get()), GetU64(low.get())};
        ASSERT_EQ(detail::MultiplyPortable(p.a, p.b), expected) << p.a << " * " << p.b;
        ASSERT_EQ(detail::Multiply(p.a, p.b), expected) << p.a << " * " << p.b;
    }
}

// Every row the table gives is the first 128 bits of 5^q, within 4 below
// (exactly, truncated, where 5^q has at most 128 bits), and the exponent
// formula is floor(log2(5^q)).
TEST(FastPathParts, TableHoldsTruncatedPowersOfFive) {
    Mpz five, num, row;
    for (std::int64_t q = detail::kFastMinExponent10; q <= detail::kFastMaxExponent10; ++q) {
        mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(q < 0 ? -q : q));
        const auto bits = static_cast<std::int64_t>(mpz_sizeinbase(five.get(), 2));
        // floor(log2(5^q)): bits - 1 for q >= 0; -bits for q < 0 (5^-q is no power of two).
        const std::int64_t floorLog2 = q >= 0 ? bits - 1 : -bits;
        if (q >= 0) {  // 5^q * 2^(127 - floorLog2)
            if (127 - floorLog2 >= 0)
                mpz_mul_2exp(row.get(), five.get(), static_cast<mp_bitcnt_t>(127 - floorLog2));
            else
                mpz_tdiv_q_2exp(row.get(), five.get(), static_cast<mp_bitcnt_t>(floorLog2 - 127));
        } else {  // 2^(127 - floorLog2) / 5^-q
            mpz_set_ui(num.get(), 1);
            mpz_mul_2exp(num.get(), num.get(), static_cast<mp_bitcnt_t>(127 - floorLog2));
            mpz_tdiv_q(row.get(), num.get(), five.get());
        }
        const detail::TPowerOfFive entry = detail::PowerOfFive(q);
        ASSERT_EQ(entry.floorLog2, floorLog2) << "5^" << q;
        // row - 3 <= entry <= row, row being the truncated 5^q * 2^(127 - floorLog2).
        Mpz value, below;
        SetU64(value.get(), entry.value.high);
        mpz_mul_2exp(value.get(), value.get(), 64);
        SetU64(num.get(), entry.value.low);
        mpz_add(value.get(), value.get(), num.get());
        mpz_sub(below.get(), row.get(), value.get());
        ASSERT_GE(mpz_sgn(below.get()), 0) << "5^" << q;
        ASSERT_LE(mpz_cmp_ui(below.get(), q >= 0 && q <= 55 ? 0 : 3), 0) << "5^" << q;
        ASSERT_EQ(entry.value.high >> 63, 1u) << "5^" << q;
    }
}

// ---------------------------------------------------------------- random texts

std::uint64_t RandomDigits(std::mt19937_64& rng, int count) {
    std::uint64_t digits = std::uniform_int_distribution<std::uint64_t>(1, 9)(rng);
    for (int i = 1; i < count; ++i)
        digits = digits * 10 + std::uniform_int_distribution<std::uint64_t>(0, 9)(rng);
    return digits;
}

int Pick(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// Random texts of 1 to 19 digits (often exactly 19), at powers of ten over the
// whole range of the table, in every direction.
TEST_P(FastPathTest, AgreesOnRandomTexts) {
    std::mt19937_64 rng(20261214);
    Tally tally;
    for (int i = 0; i < 30000 && tally.wrong < 10; ++i) {
        const int count = Pick(rng, 0, 2) == 0 ? 19 : Pick(rng, 1, 19);
        Decimal d;
        d.negative = Pick(rng, 0, 1) == 1;
        d.digits = RandomDigits(rng, count);
        // The decimal magnitude over the normal range, now and then the
        // small powers of ten that most texts have.
        const int magnitude = Pick(rng, 0, 3) == 0 ? Pick(rng, -30, 30) : Pick(rng, -4932, 4932);
        d.exponent10 = std::max<std::int64_t>(
            detail::kFastMinExponent10,
            std::min<std::int64_t>(detail::kFastMaxExponent10, magnitude - (count - 1)));
        Check(d, kRoundings[i % 4], tally);
    }
    Report("random texts", tally);
    EXPECT_EQ(tally.wrong, 0);
    // A fallback takes a value within about 2^-127 of a rounding boundary.
    EXPECT_LE(tally.fallbacks, tally.compared / 1000);
}

// The borders of 19 digits: the smallest and largest 19-digit numbers and
// their neighbours, and the 20-digit texts of the same value (a final zero or
// a leading zero added), read by the reference as written.
TEST_P(FastPathTest, AgreesAtTheNineteenDigitBorder) {
    std::mt19937_64 rng(19);
    Tally tally;
    const std::uint64_t borders[] = {
        kTenTo18, kTenTo18 + 1, kTenTo19 - 1, kTenTo19 - 2,
        kOne - 1, kOne,         kOne + 1,     9223372036854775807u - 4};
    for (int i = 0; i < 4000 && tally.wrong < 10; ++i) {
        Decimal d;
        d.negative = (i & 1) != 0;
        d.digits = i < 400 ? borders[i % 8] : RandomDigits(rng, 19);
        d.exponent10 = Pick(rng, -4950, 4913);
        const TRounding rounding = kRoundings[(i / 2) % 4];
        Check(d, rounding, tally);
        // The same value as 20 digits, as a caller reduces them.
        const std::string sign = d.negative ? "-" : "";
        Check(d, rounding, tally,
              sign + std::to_string(d.digits) + "0e" + std::to_string(d.exponent10 - 1));
        Check(d, rounding, tally,
              sign + "0" + std::to_string(d.digits) + "e" + std::to_string(d.exponent10));
    }
    Report("19-digit border", tally);
    EXPECT_EQ(tally.wrong, 0);
}

// ---------------------------------------------------------------- halfway cases

// Exact midpoints between neighbouring extended values that have at most 19
// digits: u * 2^c with u odd of 65 bits, written d * 10^k. That needs 5^k to
// divide u, so 1 <= k <= 27 (5^28 > 2^65); then u = 5^k * r with r odd and
// d = r * 2^(c - k). With them, d - 1 and d + 1.
TEST_P(FastPathTest, AgreesOnExactMidpoints) {
    std::mt19937_64 rng(65);
    Tally tally;
    int midpoints = 0;
    Mpz low, high, five, r, d;
    for (int k = 1; k <= 27; ++k) {
        mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(k));
        // 2^64 <= 5^k * r < 2^65
        mpz_set_ui(low.get(), 1);
        mpz_mul_2exp(low.get(), low.get(), 64);
        mpz_cdiv_q(low.get(), low.get(), five.get());
        mpz_set_ui(high.get(), 1);
        mpz_mul_2exp(high.get(), high.get(), 65);
        mpz_sub_ui(high.get(), high.get(), 1);
        mpz_fdiv_q(high.get(), high.get(), five.get());
        const std::uint64_t rLow = GetU64(low.get()) | 1;
        const std::uint64_t rHigh = GetU64(high.get());
        for (int j = 0; j < 40; ++j) {
            std::uint64_t rr =
                j == 0 ? rLow : std::uniform_int_distribution<std::uint64_t>(rLow, rHigh)(rng);
            rr |= 1;
            if (rr > rHigh)
                rr -= 2;
            if (rr < rLow || rr >= kTenTo19)
                continue;
            std::uint64_t digits = rr;
            while (digits < kTenTo19 / 2 && Pick(rng, 0, 2) != 0)
                digits *= 2;
            ++midpoints;
            for (std::uint64_t near : {digits, digits - 1, digits + 1}) {
                if (near >= kTenTo19)
                    continue;
                Decimal dec{Pick(rng, 0, 1) == 1, near, k};
                CheckAllDirections(dec, tally);
            }
        }
    }
    Report("exact midpoints and their neighbours", tally);
    EXPECT_GT(midpoints, 500);
    EXPECT_EQ(tally.wrong, 0);
}

// At every power of ten of the table: a midpoint u * 2^c (u odd, 65 bits)
// whose value has 19 digits before the point at that power, and the four
// 19-digit decimals nearest it (it has more digits itself there).
TEST_P(FastPathTest, AgreesNearMidpointsAtEveryPowerOfTen) {
    std::mt19937_64 rng(2026);
    Tally tally;
    Mpz num, den, d, u;
    for (std::int64_t k = detail::kFastMinExponent10; k <= detail::kFastMaxExponent10; ++k) {
        const std::uint64_t odd = rng() | 1;
        SetU64(u.get(), odd);
        mpz_setbit(u.get(), 64);  // 65 bits
        // u * 2^c ~ 10^(k + 18.5): c ~ (k + 18.5) * log2(10) - 64.5
        const auto c = static_cast<std::int64_t>(
            std::floor((static_cast<double>(k) + 18.5) * 3.321928094887362 - 64.5));
        PowerFraction(num.get(), den.get(), c, -k);  // 2^c / 10^k
        mpz_mul(num.get(), num.get(), u.get());
        mpz_fdiv_q(d.get(), num.get(), den.get());
        if (mpz_sizeinbase(d.get(), 2) > 64)
            continue;
        const std::uint64_t below = GetU64(d.get());
        if (below < 2 || below >= kTenTo19 - 2)
            continue;
        const bool negative = (k & 1) != 0;
        for (std::uint64_t near : {below - 1, below, below + 1, below + 2}) {
            Check({negative, near, k}, kRoundings[static_cast<std::size_t>(near % 4)], tally);
        }
    }
    Report("near midpoints", tally);
    EXPECT_GT(tally.compared, 30000);
    EXPECT_EQ(tally.wrong, 0);
}

// ---------------------------------------------------------------- carries

// d * 10^k just below 2^n, and just above: rounding up to 2^n carries out of
// the significand into the exponent. For every power of two of the normal
// range, with d of 19 digits; the direction and sign vary with n.
TEST_P(FastPathTest, RoundsUpToEveryPowerOfTwo) {
    Tally tally;
    int carries = 0;
    Mpz num, den, d, rest;
    for (std::int64_t n = 1 - TExtended::kBias; n <= TExtended::kBias; ++n) {
        // 2^n / 10^k in [10^18, 10^19)
        const std::int64_t k =
            static_cast<std::int64_t>(std::floor(static_cast<double>(n) * 0.30102999566398120)) -
            18;
        PowerFraction(num.get(), den.get(), n, -k);
        mpz_fdiv_qr(d.get(), rest.get(), num.get(), den.get());
        const std::uint64_t below = GetU64(d.get());
        const bool negative = (n & 1) != 0;
        const TRounding rounding = kRoundings[static_cast<std::size_t>((n >> 1) & 3)];
        // below * 10^k <= 2^n < (below + 1) * 10^k. Away from zero and to
        // nearest, below rounds up to 2^n when it lies within an ulp (half an
        // ulp) of it: at some of the powers, as close as 19 digits come.
        const TRounding away = negative ? rdDown : rdUp;
        for (TRounding r : {rdNearest, away})
            Check({negative, below, k}, r, tally);
        if (rounding != rdNearest && rounding != away)
            Check({negative, below, k}, rounding, tally);
        Check({negative, below + 1, k}, rounding, tally);
        // Count the decimals strictly below 2^n that rounded up to it.
        const TExtended power =
            Ext(negative, static_cast<std::uint16_t>(n + TExtended::kBias), kOne);
        if (mpz_sgn(rest.get()) != 0) {
            for (TRounding r : {rdNearest, away})
                carries += FastExtended(negative, below, k, r) == power ? 1 : 0;
        }
    }
    Report("next to powers of two", tally);
    std::printf("  %d times a decimal below a power of two rounded up to it\n", carries);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GT(carries, 8000);
}

// The same edge with random digit counts, offsets and directions.
TEST_P(FastPathTest, RoundsUpToRandomPowersOfTwo) {
    std::mt19937_64 rng(69);
    Tally tally;
    Mpz num, den, d;
    for (int i = 0; i < 20000 && tally.wrong < 10; ++i) {
        const std::int64_t n = Pick(rng, 1 - TExtended::kBias, TExtended::kBias);
        const int count = Pick(rng, 0, 1) == 0 ? 19 : Pick(rng, 1, 19);
        const std::int64_t k =
            static_cast<std::int64_t>(std::floor(static_cast<double>(n) * 0.30102999566398120)) -
            (count - 1);
        PowerFraction(num.get(), den.get(), n, -k);
        mpz_fdiv_q(d.get(), num.get(), den.get());
        const std::uint64_t below = GetU64(d.get());
        const std::uint64_t near = below + static_cast<std::uint64_t>(Pick(rng, 0, 3)) - 1;
        if (near == 0 || near >= kTenTo19)
            continue;
        Check({Pick(rng, 0, 1) == 1, near, k}, kRoundings[Pick(rng, 0, 3)], tally);
    }
    Report("random powers of two", tally);
    EXPECT_EQ(tally.wrong, 0);
}

// ---------------------------------------------------------------- the fallback

// Decimals closest to a rounding boundary: d * 10^k within about 2^-127 of
// h * 2^c, h < 2^65, a midpoint when h is odd and a value of the format when
// it is even. d is a denominator of a continued-fraction convergent of
// 10^k / 2^c (so |d * 10^k / 2^c - h| < 1 / d'), or a semiconvergent. The
// truncated product cannot always decide these: FastExtended must fall back
// for some, and be right for all the others.
TEST_P(FastPathTest, HardCasesFallBackOrAreRight) {
    Tally tally;
    constexpr int kFixedBits = 256;  // 10^k / 2^c to 2^-256: plenty for denominators < 2^64
    Mpz num, den, a, tmp, p0, q0, p1, q1, p2, q2;
    for (std::int64_t k = detail::kFastMinExponent10; k <= detail::kFastMaxExponent10; ++k) {
        const auto c0 =
            static_cast<std::int64_t>(std::floor(static_cast<double>(k) * 3.321928094887362));
        for (std::int64_t c = c0 - 1; c <= c0; ++c) {
            // x = floor(10^k / 2^c * 2^256) / 2^256, as num / den.
            PowerFraction(num.get(), den.get(), kFixedBits - c, k);
            mpz_fdiv_q(num.get(), num.get(), den.get());
            mpz_set_ui(den.get(), 1);
            mpz_mul_2exp(den.get(), den.get(), kFixedBits);
            // Convergents p/q: q1 the latest, q0 the one before.
            mpz_set_ui(p0.get(), 0);
            mpz_set_ui(q0.get(), 1);
            mpz_set_ui(p1.get(), 1);
            mpz_set_ui(q1.get(), 0);
            std::vector<std::uint64_t> candidates;
            while (mpz_sgn(den.get()) != 0) {
                mpz_fdiv_qr(a.get(), tmp.get(), num.get(), den.get());
                mpz_swap(num.get(), den.get());
                mpz_swap(den.get(), tmp.get());
                // q2 = a q1 + q0
                mpz_mul(q2.get(), a.get(), q1.get());
                mpz_add(q2.get(), q2.get(), q0.get());
                if (mpz_sizeinbase(q2.get(), 2) > 64 || GetU64(q2.get()) >= kTenTo19) {
                    // The largest semiconvergent t q1 + q0 below 10^19.
                    SetU64(tmp.get(), kTenTo19 - 1);
                    mpz_sub(tmp.get(), tmp.get(), q0.get());
                    mpz_fdiv_q(tmp.get(), tmp.get(), q1.get());
                    mpz_mul(tmp.get(), tmp.get(), q1.get());
                    mpz_add(tmp.get(), tmp.get(), q0.get());
                    candidates.push_back(GetU64(tmp.get()));
                    break;
                }
                mpz_mul(p2.get(), a.get(), p1.get());
                mpz_add(p2.get(), p2.get(), p0.get());
                mpz_swap(p0.get(), p1.get());
                mpz_swap(p1.get(), p2.get());
                mpz_swap(q0.get(), q1.get());
                mpz_swap(q1.get(), q2.get());
                candidates.push_back(GetU64(q1.get()));
            }
            // The last three convergents and the semiconvergent.
            const std::size_t first = candidates.size() > 4 ? candidates.size() - 4 : 0;
            for (std::size_t i = first; i < candidates.size(); ++i) {
                if (candidates[i] == 0 || candidates[i] >= kTenTo19)
                    continue;
                const bool negative = ((k + static_cast<std::int64_t>(i)) & 1) != 0;
                for (TRounding rounding : {rdNearest, negative ? rdDown : rdUp})
                    Check({negative, candidates[i], k}, rounding, tally);
            }
        }
    }
    Report("hard cases", tally);
    EXPECT_EQ(tally.wrong, 0);
    // The cases reach the ambiguous band: the fallbacks are exercised.
    EXPECT_GT(tally.fallbacks, 0);
    EXPECT_GT(tally.truncationFallbacks, 0);
}

// ---------------------------------------------------------------- long texts

constexpr mpfr_rnd_t kMpfrModes[] = {MPFR_RNDN, MPFR_RNDZ, MPFR_RNDD, MPFR_RNDU};

// A double as MPFR makes it from x (53 bits, the double's range and
// subnormals), in the mode; x is rounded in place.
double MpfrDouble(mpfr_ptr x, int inexact, mpfr_rnd_t mode) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-1073);  // 2^-1074 = 0.5 * 2^-1073
    mpfr_set_emax(1024);
    inexact = mpfr_check_range(x, inexact, mode);
    mpfr_subnormalize(x, inexact, mode);
    const double value = mpfr_get_d(x, MPFR_RNDN);  // exact now
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return value;
}

// The text rounded once to double by MPFR.
double MpfrOnce(const std::string& text, TRounding rounding) {
    mpfr_t x;
    mpfr_init2(x, 53);
    const mpfr_exp_t emin = mpfr_get_emin();
    mpfr_set_emin(mpfr_get_emin_min());
    const int inexact = mpfr_strtofr(x, text.c_str(), nullptr, 10, kMpfrModes[rounding]);
    mpfr_set_emin(emin);
    const double value = MpfrDouble(x, inexact, kMpfrModes[rounding]);
    mpfr_clear(x);
    return value;
}

// The extended value narrowed to double in the same direction: the x87 way.
double MpfrNarrowed(const TExtended& value, TRounding rounding) {
    mpfr_t x;
    mpfr_init2(x, 64);
    mpfr_set_uj_2exp(x, value.significand, static_cast<intmax_t>(value.exponent) - 16383 - 63,
                     MPFR_RNDN);  // exact
    if (value.negative)
        mpfr_neg(x, x, MPFR_RNDN);
    const int inexact = mpfr_prec_round(x, 53, kMpfrModes[rounding]);
    const double result = MpfrDouble(x, inexact, kMpfrModes[rounding]);
    mpfr_clear(x);
    return result;
}

// The exact decimal digits of odd * 2^twos (odd > 0), as "digits e exponent".
std::string ExactText(mpz_ptr odd, std::int64_t twos, bool negative) {
    Mpz n;
    std::int64_t exponent10 = 0;
    if (twos >= 0) {
        mpz_mul_2exp(n.get(), odd, static_cast<mp_bitcnt_t>(twos));
    } else {  // odd / 2^k = odd * 5^k / 10^k
        mpz_ui_pow_ui(n.get(), 5, static_cast<unsigned long>(-twos));
        mpz_mul(n.get(), n.get(), odd);
        exponent10 = twos;
    }
    std::string digits(mpz_sizeinbase(n.get(), 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, n.get());
    digits.resize(digits.find('\0'));
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent10);
}

// The last digit of a text "digits e exponent" moved by delta (+1 or -1)
// where it is not 9 (or 0); the text itself otherwise.
std::string NudgeLastDigit(std::string text, int delta) {
    const std::size_t e = text.find('e');
    char& last = text[e - 1];
    if ((delta > 0 && last != '9') || (delta < 0 && last != '0'))
        last = static_cast<char>(last + delta);
    return text;
}

// One long text (more than 19 significant digits) in one direction, by both
// paths: the quick roundings against MPFR (FastExtended exactly; FastTruncated
// toward zero with its rest), and FromChars into a double, the x87 way and
// rounded once. Counts the quick path's answers and fallbacks.
struct LongTally {
    int texts = 0;
    int fallbacks = 0;
};

void CheckLong(const std::string& text, TRounding rounding, LongTally& tally) {
    SCOPED_TRACE(text + " " + Name(rounding));
    const detail::TScan scan = detail::ScanWhole(text, TOptions{});
    ASSERT_EQ(scan.failure, fkNone);
    ++tally.texts;
    const std::optional<TExtended> expected = MpfrExtended(text, scan.negative, rounding);
    const std::optional<TExtended> fast = FastExtended(scan, rounding);
    if (fast) {
        EXPECT_EQ(fast, expected);
    } else {
        ++tally.fallbacks;
    }
    const std::optional<detail::TBinary> truncated = FastTruncated(scan, 63);
    const std::optional<TExtended> towardZero = MpfrExtended(text, scan.negative, rdTowardZero);
    const std::optional<TExtended> away =
        MpfrExtended(text, scan.negative, scan.negative ? rdDown : rdUp);
    if (truncated && towardZero && away) {
        const detail::TBinary wanted = detail::BinaryOf(*towardZero);
        EXPECT_EQ(truncated->significand, wanted.significand);
        EXPECT_EQ(truncated->exponent, wanted.exponent);
        EXPECT_EQ(truncated->sticky, *towardZero != *away);
    }
    if (!expected)
        return;  // the double checks below are for normal extended values
    const char* first = text.data();
    const char* last = first + text.size();
    for (TPath path : {paX87, paDirect}) {
        double value = 0;
        const TOptions options = TOptions{}.withSyntax(syC).withRounding(rounding).withPath(path);
        const std::from_chars_result read = FromChars(first, last, value, options);
        EXPECT_EQ(read.ptr, last);
        const double wanted =
            path == paDirect ? MpfrOnce(text, rounding) : MpfrNarrowed(*expected, rounding);
        if (std::isinf(wanted) || std::fabs(wanted) == std::numeric_limits<double>::max())
            continue;  // an overflow, which leaves the value as it was
        EXPECT_EQ(value, wanted) << (path == paDirect ? "rounded once" : "the x87 way");
        TFromCharsResult pattern = FromChars(first, last, ffDouble, options);
        std::uint64_t wantedBits = 0;
        std::memcpy(&wantedBits, &wanted, sizeof wantedBits);
        EXPECT_EQ(pattern.pattern.low(), wantedBits);
    }
}

// Exact midpoints written with all their digits (20 to about 60), beside
// them the same with the last digit one lower and one higher, with zeros
// after it, and with a final 1 after zeros: halfway between two doubles, and
// between two extended values (the x87 way's first rounding), in every
// direction. Ties only digits past the 19th can tell.
TEST(FastPathLong, AgreesOnMidpointsWrittenInFull) {
    std::mt19937_64 rng(2027);
    LongTally tally;
    Mpz odd;
    for (int i = 0; i < 600; ++i) {
        // A double midpoint: 54 significant bits, odd; an extended one: 65.
        const int bits = i % 2 == 0 ? 54 : 65;
        SetU64(odd.get(), rng() | 1);
        mpz_setbit(odd.get(), 63);
        if (bits == 54)
            mpz_tdiv_q_2exp(odd.get(), odd.get(), 10);
        else
            mpz_setbit(odd.get(), 64);
        mpz_setbit(odd.get(), 0);
        // Exponents that give 20 to about 60 digits: small negative powers of
        // two, and large positive ones.
        const std::int64_t twos = i % 3 == 0 ? Pick(rng, 10, 120) : -Pick(rng, 1, 40);
        const bool negative = (i & 4) != 0;
        const std::string exact = ExactText(odd.get(), twos, negative);
        const std::size_t e = exact.find('e');
        const std::string digits = exact.substr(0, e);
        const std::string exponent = exact.substr(e);
        const std::string texts[] = {
            exact, NudgeLastDigit(exact, 1), NudgeLastDigit(exact, -1),
            digits + "000" + "e" + std::to_string(std::stoll(exponent.substr(1)) - 3),
            digits + "0000000000000000000001" + "e" +
                std::to_string(std::stoll(exponent.substr(1)) - 22)};
        for (const std::string& text : texts) {
            for (TRounding rounding : kRoundings)
                CheckLong(text, rounding, tally);
        }
    }
    std::printf("  midpoints in full: %d checked, %d left to the exact path\n", tally.texts,
                tally.fallbacks);
}

// Random texts of 20 to 40 significant digits, written with a point inside
// or before them and an exponent, over the double range and beyond it.
TEST(FastPathLong, AgreesOnRandomLongTexts) {
    std::mt19937_64 rng(4040);
    LongTally tally;
    for (int i = 0; i < 20000; ++i) {
        const int count = Pick(rng, 20, 40);
        std::string digits = std::to_string(Pick(rng, 1, 9));
        for (int k = 1; k < count; ++k)
            digits += static_cast<char>('0' + Pick(rng, 0, 9));
        const int point = Pick(rng, 0, count);
        // Appended piece by piece: GCC 12's -Wrestrict misreads "-" + std::string
        // at -O3.
        std::string text = i % 2 == 0 ? "-" : "";
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
        const int exponent = Pick(rng, 0, 3) == 0 ? Pick(rng, -4950, 4930) : Pick(rng, -320, 300);
        text += 'e';
        text += std::to_string(exponent);
        CheckLong(text, kRoundings[i % 4], tally);
    }
    std::printf("  random long texts: %d checked, %d left to the exact path\n", tally.texts,
                tally.fallbacks);
    // Only values out of the normal range are left (a boundary inside the
    // error interval is about 2^-56 likely).
    EXPECT_LT(tally.fallbacks, tally.texts / 4);
}

// Doubles printed with 20 to 40 digits: values a hair from a double (and so
// from a 64-bit value), which rounding once decides without comparing
// digits unless the double is itself a boundary.
TEST(FastPathLong, AgreesOnDoublesPrintedLong) {
    std::mt19937_64 rng(2040);
    LongTally tally;
    for (int i = 0; i < 4000; ++i) {
        const double value = std::ldexp(static_cast<double>(rng() >> 11), Pick(rng, -120, 80));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", Pick(rng, 20, 40),
                      i % 2 == 0 ? value : -value);
        CheckLong(buffer, kRoundings[i % 4], tally);
    }
    std::printf("  doubles printed long: %d checked, %d left to the exact path\n", tally.texts,
                tally.fallbacks);
}

// The rare branches of the fast path, each with a text that takes it: the
// answer must be MPFR's where the quick path gives one, and there must be
// none where it leaves the text to the exact path.
struct BranchRow {
    const char* branch;
    const char* text;
    TRounding rounding;
    bool quick;  // the quick path answers
};

void PrintTo(const BranchRow& row, std::ostream* out) {
    *out << row.branch << ": " << row.text << " " << Name(row.rounding);
}

const BranchRow kBranchRows[] = {
    // 9223372036854775808.5 = 2^63 + 1/2 is halfway between two extended
    // values; 20 digits, none past them: the product cannot tell, GMP's
    // integers find the tie (to even: down).
    {"long tie, compared in integers", "9223372036854775808.5", rdNearest, true},
    {"long tie, compared in integers", "-9223372036854775808.5", rdNearest, true},
    {"long, on a value of the format", "18446744073709551618", rdUp, true},
    // The same with a nonzero digit past the 38th: all the digits compared.
    {"long, digits past the 38th compared", "9223372036854775808.5000000000000000001", rdNearest,
     true},
    {"long, digits past the 38th compared", "9223372036854775808.49999999999999999999999",
     rdNearest, true},
    {"long, on the next value with a rest", "18446744073709551617.00000000000000000000001",
     rdTowardZero, true},
    // 1 + 2^-53, halfway between 1 and the next double, in full; and one below.
    {"long double midpoint", "1.00000000000000011102230246251565404236316680908203125", rdNearest,
     true},
    {"long double midpoint, one below", "1.00000000000000011102230246251565404236316680908203124",
     rdNearest, true},
    // Just below the 64-bit value 1 + 2^-63: rounding once to double needs
    // no comparison (that value is no double boundary), the extended way does.
    {"long, just below a 64-bit value",
     "1.000000000000000000108420217248550443400745280086994171142578124", rdTowardZero, true},
    // Beyond the extended range and below its normal range: the exact path.
    {"long, beyond the range", "1189731495357231765085759326628007016196.5e4893", rdNearest, false},
    {"long, below the normal range (and the table)",
     "3362103143112093506000000000000000000001e-4971", rdNearest, false},
    // A far row of the table (q = -4950 + 28k exactly, and between two).
    {"far row", "3362103143112093507e-4950", rdNearest, true},
    {"far row times 5^r", "1234567890123456789e-3000", rdDown, true},
    {"far row times 5^r", "9876543210987654321e3000", rdUp, true},
};

class FastPathBranches : public testing::TestWithParam<BranchRow> {};

TEST_P(FastPathBranches, TakesItRight) {
    const BranchRow& row = GetParam();
    const detail::TScan scan = detail::ScanWhole(row.text, TOptions{});
    ASSERT_EQ(scan.failure, fkNone);
    const std::optional<TExtended> fast = FastExtended(scan, row.rounding);
    ASSERT_EQ(fast.has_value(), row.quick);
    if (fast) {
        EXPECT_EQ(fast, MpfrExtended(row.text, scan.negative, row.rounding));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FastPathBranches, testing::ValuesIn(kBranchRows));

// A long text past kExactDigits digits that the product cannot decide goes to
// the exact path: a tie broken only by a final 1 after many zeros.
TEST(FastPathLong, LeavesTooManyDigitsToTheExactPath) {
    const std::string tie = "9223372036854775808.5";
    for (std::size_t zeros : {std::size_t{10}, detail::kExactDigits}) {
        const std::string text = tie + std::string(zeros, '0') + "1";
        const detail::TScan scan = detail::ScanWhole(text, TOptions{});
        const std::optional<TExtended> fast = FastExtended(scan, rdNearest);
        if (zeros < detail::kExactDigits) {
            EXPECT_EQ(fast, MpfrExtended(text, false, rdNearest)) << zeros;
        } else {
            EXPECT_FALSE(fast) << zeros;
        }
    }
}

}  // namespace
