// The quick roundings of a decimal: to the extended format in any of the
// four directions (the x87 way's first step), or truncated to 64 bits with a
// sticky rest (rounding once), from a 128-bit table of powers of five. See
// FastPath.cpp for the method and its proof. Internal to the engine: not
// installed.
#pragma once

#include <array>
#include <cassert>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>

#include "Binary.h"
#include "Bits.h"
#include "Scan.h"
#include "Uint128.h"

namespace floatformats::detail {

// The powers of ten the table covers: with at most 19 digits, anything
// outside them is beyond the extended range or below its normal range.
inline constexpr std::int64_t kFastMinExponent10 = -4950;
inline constexpr std::int64_t kFastMaxExponent10 = 4932;

// Within these powers of ten every result is decided exactly (a tie too):
// FastExtended always answers there.
inline constexpr std::int64_t kExactMinExponent10 = -27;
inline constexpr std::int64_t kExactMaxExponent10 = 55;

// The scan of the short decimal (-1)^negative * digits * 10^exponent10,
// digits < 10^19, as the scanners would give it.
inline TScan ShortDecimal(bool negative, std::uint64_t digits, std::int64_t exponent10) {
    TScan scan;
    scan.negative = negative;
    scan.leading = digits;
    scan.exponent10 = exponent10;
    scan.scale = exponent10;
    return scan;
}

// Whether the hardware rounds to nearest now: a tiny addend vanishes both
// ways only then (it rounds 1 + tiny up, or 1 - tiny down, otherwise).
inline bool HardwareRoundsToNearest() {
    static volatile float tiny = std::numeric_limits<float>::min();
    const float t = tiny;
    return t + 1.0f == 1.0f - t;
}

// 10^0 .. 10^(N - 1), each exact in T.
template <typename T, std::size_t N>
inline constexpr std::array<T, N> kExactTens = [] {
    std::array<T, N> tens{};
    T power = 1;
    for (T& entry : tens) {
        entry = power;
        power *= 10;
    }
    return tens;
}();

// digits * 10^exponent10 with the given sign, rounded to nearest in float or
// double by one multiplication or division of two values exact in the type
// (Clinger's fast path): IEEE arithmetic rounds that one result correctly.
// False when an operand would not be exact, when the hardware does not round
// to nearest now, or when it evaluates in a wider precision than the type
// (the x87's FLT_EVAL_METHOD 2 would round twice).
template <typename T>
inline bool NearestByOneOperation(bool negative, std::uint64_t digits, std::int64_t exponent10,
                                  T& value) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    // 10^22 = 2^22 * 5^22 and 5^22 < 2^53; 10^10 = 2^10 * 5^10 and 5^10 < 2^24.
    constexpr int kLargestExactTen = std::is_same_v<T, float> ? 10 : 22;
    constexpr std::uint64_t kLargestExactDigits = std::uint64_t{1}
                                                  << std::numeric_limits<T>::digits;
    constexpr auto& tens = kExactTens<T, kLargestExactTen + 1>;
    if (digits > kLargestExactDigits || exponent10 < -kLargestExactTen ||
        exponent10 > kLargestExactTen || !HardwareRoundsToNearest())
        return false;
    T v = static_cast<T>(digits);
    v = exponent10 < 0 ? v / tens[static_cast<std::size_t>(-exponent10)]
                       : v * tens[static_cast<std::size_t>(exponent10)];
    value = negative ? -v : v;
    return true;
#else
    (void)negative, (void)digits, (void)exponent10, (void)value;
    return false;
#endif
}

// The most significant digits a long text's exact comparison reads (see
// FastPath.cpp): a longer one that needs it goes to the exact path.
inline constexpr std::size_t kExactDigits = 1000;

// One row of the table: 5^q lies in [value, value + 4) * 2^(floorLog2 - 127),
// value being the 128-bit integer with its top bit set; exact for 0 <= q <= 55.
struct TPowerOfFive {
    TUint128 value;
    int floorLog2 = 0;  // floor(log2(5^q))
};

// The row of 5^q, for kFastMinExponent10 <= q <= kFastMaxExponent10.
TPowerOfFive PowerOfFive(std::int64_t q);

// ------------------------------------------------------------------------
// The quick roundings, inline: in a quick lane they are a few dozen
// instructions, and a call with its result in memory would add a third.
// The rare parts are out of line in FastPath.cpp, beside the method and its
// proof, whose steps the comments below name. They take the scan by value:
// a scan that is never passed by address stays in registers in the lane
// that made it, which measured a tenth faster.
namespace fast {

#include "FastPathPowers.inc"

static_assert(kMinPower10 == kFastMinExponent10 && kMaxPower10 == kFastMaxExponent10);
static_assert(kNearMinPower10 <= kExactMinExponent10 && kNearMaxPower10 >= kExactMaxExponent10);

// base^0 .. base^(N - 1).
template <std::size_t N>
constexpr std::array<std::uint64_t, N> Powers(std::uint64_t base) {
    std::array<std::uint64_t, N> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}

// 10^q for 0 <= q <= 19, and the largest d for which d * 10^q fits 64 bits:
// such values are integers that need no table product.
constexpr auto kTens = Powers<20>(10);
constexpr auto kLargestTimesTen = [] {
    std::array<std::uint64_t, 20> largest{};
    for (std::size_t q = 0; q < largest.size(); ++q)
        largest[q] = ~std::uint64_t{0} / kTens[q];
    return largest;
}();

// Sets integer to digits * 10^exponent10 exactly, when that is an integer
// below 2^64; false otherwise.
inline bool SmallInteger(std::uint64_t digits, std::int64_t exponent10, std::uint64_t& integer) {
    if (exponent10 < 0 || exponent10 >= static_cast<std::int64_t>(kTens.size()) ||
        digits > kLargestTimesTen[static_cast<std::size_t>(exponent10)])
        return false;
    integer = digits * kTens[static_cast<std::size_t>(exponent10)];
    return true;
}

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// floor(log2(5^q)) over the table's range (checked by its generator).
constexpr int FloorLog2OfFive(int q) {
    return static_cast<int>((q * kLog2Of5Fixed) >> kLog2Of5Shift);
}

// T of step 1 for 5^q outside the near rows (out of line: rare).
TUint128 FarRow(int q);

// T of step 1 for 5^q.
[[gnu::always_inline]] inline TUint128 TableRow(int q) {
    if (__builtin_expect(q < kNearMinPower10 || q > kNearMaxPower10, 0))
        return FarRow(q);
    const std::uint64_t* row = kNearPowersOfFive[q - kNearMinPower10];
    return {row[0], row[1]};
}

// Step 3: how many ulps the truncated significand goes up (0 or 1), from its
// fraction F and the error bound E of (2); ambiguous when F and F + E lie on
// two sides of the rounding boundary. Combined without branches where the
// decisions depend on the digits, which makes them unpredictable.
struct Decision {
    unsigned increments;
    bool ambiguous;
};

[[gnu::always_inline]] inline Decision Decide(const TUint128& fraction, const TUint128& error,
                                              std::uint64_t sig, bool exact, bool away,
                                              TRounding rounding) {
    const bool atLeastHalf = (fraction.high & kTopBit) != 0;
    const bool isHalf = (fraction.high == kTopBit) & (fraction.low == 0);
    const bool anyFraction = (fraction.high | fraction.low) != 0;
    // F + E, and whether it passes H and 2^128.
    const TUint128 reach = fraction + error;
    const bool reachCarried = reach < fraction;
    const bool reachPastHalf =
        reachCarried | (reach.high > kTopBit) | ((reach.high == kTopBit) & (reach.low != 0));
    const bool reachPastOne = reachCarried & ((reach.high | reach.low) != 0);

    Decision decision{0, false};
    if (rounding == rdNearest) {
        decision.increments =
            exact ? (atLeastHalf & !isHalf) | (isHalf & ((sig & 1) != 0)) : atLeastHalf;
        decision.ambiguous = !exact & !atLeastHalf & reachPastHalf;
    } else {
        decision.increments = away & (!exact | anyFraction);
        decision.ambiguous = !exact & reachPastOne;
    }
    return decision;
}

// The truncated product of (1) and (2): v ~ sig * 2^x, with the fraction F
// of an ulp below sig and the bound E on its error.
struct Product {
    std::uint64_t sig;
    TUint128 fraction;
    TUint128 error;
    std::int64_t x;
    bool exact;  // F* = F
};

// Step 2: the short product.
[[gnu::always_inline]] inline Product ShortProduct(std::uint64_t digits, int q) {
    const int z = detail::CountLeadingZeros(digits);
    const std::uint64_t w = digits << z;
    const TUint128 t = TableRow(q);

    // P = w * T in three words p2:p1:p0.
    const TUint128 high = Multiply(w, t.high);
    const TUint128 low = Multiply(w, t.low);
    const std::uint64_t p0 = low.low;
    const std::uint64_t p1 = low.high + high.low;
    const std::uint64_t p2 = high.high + (p1 < low.high ? 1 : 0);

    // sig, the fraction F and the error bound E = 4w * 2^(128 - s) of (2),
    // shifted by one bit when P has 191 bits (without a branch: which one it
    // is varies at random).
    const int narrow = static_cast<int>(1 - (p2 >> 63));  // s = 128 - narrow
    static_assert(kRowErrorLog2 == 2);
    return {(p2 << narrow) | (p1 >> 63 >> (1 - narrow)),
            {(p1 << narrow) | (p0 >> 63 >> (1 - narrow)), p0 << narrow},
            {w >> 61 >> (1 - narrow), w << 2 << narrow},
            (128 - narrow) + (FloorLog2OfFive(q) - 127) + q - z,
            q >= 0 && q <= kExactMaxExponent10};
}

// The long decimal's digits D = leading * 10^t + trailing (below 10^38).
inline TUint128 LongDigits(const TScan& decimal) {
    return Multiply(decimal.leading, kTens[static_cast<std::size_t>(decimal.trailingCount)]) +
           TUint128{0, decimal.trailing};
}

// Step 2': the long product, of D = LongDigits and the rest (inexact when a
// nonzero digit follows them).
Product LongProduct(TUint128 digits, bool inexact, int q);

// Step 4: the ulps to add to sig when the truncated product could not
// decide, by comparing the decimal exactly with the midpoint (to nearest) or
// the next value (directed) after sig * 2^x; nothing where the exact path
// must decide.
std::optional<unsigned> ResolveExactly(TScan decimal, std::uint64_t sig, std::int64_t x,
                                       TRounding rounding, bool away);

// Step 4 for the truncation: where the decimal lies against the next value
// (sig + 1) * 2^x: -1 below, 0 on it, 1 above.
std::optional<int> SideOfNextValue(TScan decimal, std::uint64_t sig, std::int64_t x);

// Steps 3 and 4 for the extended format, from the product of step 2.
[[gnu::always_inline]] inline bool RoundProduct(const TScan& decimal, const Product& product,
                                                TRounding rounding, TExtended& result) {
    std::uint64_t sig = product.sig;
    std::int64_t x = product.x;
    if (x + TExtended::kFractionBits + TExtended::kBias < 1)
        return false;  // subnormal, or it might be
    if (x + TExtended::kFractionBits + TExtended::kBias == TExtended::kMaxExponent &&
        sig == ~std::uint64_t{0})
        return false;  // at or past the largest finite value

    // Only the rare ambiguity branches (see Decide).
    const bool away = AwayFromZero(rounding, decimal.negative);
    const Decision decision =
        Decide(product.fraction, product.error, sig, product.exact, away, rounding);
    unsigned increments = decision.increments;
    if (decision.ambiguous) {
        const std::optional<unsigned> resolved = ResolveExactly(decimal, sig, x, rounding, away);
        if (!resolved)
            return false;
        for (increments = *resolved; increments > 1; --increments) {
            if (++sig == 0) {
                sig = kTopBit;
                ++x;
            }
        }
    }

    // One ulp at most is left; a loop here would mispredict on every other
    // text.
    sig += increments;
    if (sig < increments) {  // carried out of 64 bits: a power of two
        sig = kTopBit;
        ++x;
    }
    const std::int64_t biased = x + TExtended::kFractionBits + TExtended::kBias;
    if (biased > TExtended::kMaxExponent)
        return false;
    result.exponent = static_cast<std::uint16_t>(biased);
    result.significand = sig;
    return true;
}

// The rounding to the extended format (the x87 way's first step).
[[gnu::always_inline]] inline bool RoundToExtended(const TScan& decimal, TRounding rounding,
                                                   TExtended& result) {
    assert(decimal.leading < kTens[19]);
    assert(decimal.trailingCount <= 19 && decimal.trailing < kTens[19]);
    result = TExtended{};
    result.negative = decimal.negative;
    if (decimal.leading == 0)
        return true;
    const bool isShort = decimal.isShort();
    if (isShort) {
        if (std::uint64_t integer = 0; SmallInteger(decimal.leading, decimal.exponent10, integer)) {
            const int z = detail::CountLeadingZeros(integer);  // exact in every direction
            result.exponent =
                static_cast<std::uint16_t>(TExtended::kFractionBits - z + TExtended::kBias);
            result.significand = integer << z;
            return true;
        }
    }
    if (decimal.exponent10 < kMinPower10 || decimal.exponent10 > kMaxPower10)
        return false;
    const int q = static_cast<int>(decimal.exponent10);
    // Each product with its own copy of the rest, so that the short one stays
    // in registers.
    if (isShort)
        return RoundProduct(decimal, ShortProduct(decimal.leading, q), rounding, result);
    return RoundProduct(decimal, LongProduct(LongDigits(decimal), decimal.inexact, q), rounding,
                        result);
}

// The truncation, from the product of step 2 (see Truncate).
[[gnu::always_inline]] inline bool TruncateProduct(const TScan& decimal, const Product& product,
                                                   int precision, TBinary& result) {
    result = TBinary{decimal.negative, product.sig, product.x,
                     !product.exact || (product.fraction.high | product.fraction.low) != 0};
    // F + E can pass 2^128 only when F's top word is within E's of all ones
    // (E < 2^72); Decide tells exactly.
    const bool nearCarry = product.fraction.high >= ~std::uint64_t{0} - product.error.high - 1;
    if (!product.exact && nearCarry &&
        Decide(product.fraction, product.error, product.sig, false, false, rdTowardZero)
            .ambiguous) {
        // v lies within E of the next value (sig + 1) * 2^x, on either side.
        // Unless that is a value or a midpoint of the narrower format (its
        // last 63 - precision bits zero), no rounding boundary of the format
        // lies between the two truncations, and sig with a rest rounds as
        // either does: a long text just below a double, as printed from one
        // (1.00000000000000011102230246251565404236316680908203124, about
        // 1 + 2^-53, lies that close to a 64-bit value).
        const std::uint64_t boundaryBits = (std::uint64_t{1} << (63 - precision)) - 1;
        if (((product.sig + 1) & boundaryBits) != 0)
            return true;
        const std::optional<int> side = SideOfNextValue(decimal, product.sig, product.x);
        if (!side)
            return false;
        result.sticky = *side != 0;
        if (*side >= 0 && ++result.significand == 0) {  // v reaches the next value
            result.significand = kTopBit;
            ++result.exponent;
        }
    }
    return true;
}

// v truncated to 64 bits, with a sticky rest, to be rounded to `precision`
// bits (< 64): the directed decision of Decide toward zero, which is
// ambiguous only when F + E passes 2^128. When F* > F >= 0, a value that is
// not ambiguous always has a rest.
[[gnu::always_inline]] inline bool Truncate(const TScan& decimal, int precision, TBinary& result) {
    assert(decimal.leading < kTens[19]);
    assert(decimal.trailingCount <= 19 && decimal.trailing < kTens[19]);
    assert(precision > 0 && precision < 64);
    if (decimal.leading == 0) {
        result = TBinary{decimal.negative, 0, 0, false};
        return true;
    }
    const bool isShort = decimal.isShort();
    if (isShort) {
        if (std::uint64_t integer = 0; SmallInteger(decimal.leading, decimal.exponent10, integer)) {
            const int z = detail::CountLeadingZeros(integer);
            result = TBinary{decimal.negative, integer << z, -z, false};
            return true;
        }
    }
    if (decimal.exponent10 < kMinPower10 || decimal.exponent10 > kMaxPower10)
        return false;
    const int q = static_cast<int>(decimal.exponent10);
    if (isShort)
        return TruncateProduct(decimal, ShortProduct(decimal.leading, q), precision, result);
    return TruncateProduct(decimal, LongProduct(LongDigits(decimal), decimal.inexact, q), precision,
                           result);
}

}  // namespace fast

// The decimal of a scan (see TScan: its sign, leading and trailing digits,
// exponent10 and whether a nonzero rest follows), rounded to the extended
// format in `rounding` (directed modes apply to the signed value), when that
// can be decided quickly: the x87 way's first step. False, and `result` left
// undefined, when the caller must take the exact (MPFR) path: the result would be subnormal or
// beyond the extended range (a value past the largest finite one gives
// nothing in every direction), or a short decimal lies too close to a
// rounding boundary for the table to tell (about one value in 2^60, and
// never within kExact*Exponent10), or a long one's exact comparison would
// take more than kExactDigits digits.
// (A result through a reference, not a std::optional: in a quick lane the
// optional is kept in memory and read back, which measured slower.)
[[gnu::always_inline]] inline bool FastExtended(const TScan& decimal, TRounding rounding,
                                                TExtended& result) {
    return fast::RoundToExtended(decimal, rounding, result);
}

// The decimal of a scan truncated toward zero to a 64-bit significand with
// its top bit set, for rounding once: significand * 2^exponent, plus a rest
// below its last bit when sticky is set. The exponent is not limited, so
// RoundToFormat rounds the result correctly to a format of `precision` bits
// (fewer than 64), subnormals and overflow included (the rest lies below
// every such format's last place). Exactly the truncated value for a
// precision of 63; for fewer, a value just below the next 64-bit one may come
// as its truncation with a rest where that rounds the same. False when the
// exponent is outside the table, or as FastExtended.
[[gnu::always_inline]] inline bool FastTruncated(const TScan& decimal, int precision,
                                                 TBinary& result) {
    return fast::Truncate(decimal, precision, result);
}

}  // namespace floatformats::detail
