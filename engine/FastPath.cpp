// The quick first rounding of a short decimal to the extended format.
//
// The value is v = d * 10^q = d * 5^q * 2^q with 0 < d < 10^19. Let
// w = d * 2^z be d shifted so that its top bit is bit 63 (z leading zeros),
// and let 5^q = (T + f) * 2^e5, where T is the table's 128-bit integer
// (2^127 <= T < 2^128), 0 <= f < 1 and e5 = floor(log2(5^q)) - 127. Then
//
//     v = Z * 2^(e5 + q - z),   Z = w * (T + f),
//
// and the 192-bit integer P = w * T, computed exactly from two 64 x 64-bit
// products, is the truncated product:
//
//     P <= Z < P + w,   and P = Z exactly when f = 0 (0 <= q <= 55).     (1)
//
// Since 2^63 <= w < 2^64 and 2^127 <= T < 2^128, 2^190 <= P < 2^192. Let s be
// 128 when P has 192 bits and 127 when it has 191. The candidate significand
// is sig = floor(P / 2^s), 64 bits with bit 63 set, and the rest is scaled to
// a 128-bit fraction F = (P mod 2^s) * 2^(128 - s) of one unit in its last
// place (ulp). By (1) the true fraction F* = (Z - sig * 2^s) * 2^(128 - s) obeys
//
//     F <= F* < F + E,   E = w * 2^(128 - s) <= 2^65,                     (2)
//
// and F < F* when f > 0. F* may reach 2^128 or more: then the true truncated
// significand is sig + 1 (a carry out of the fraction).
//
// To nearest: the half of an ulp is H = 2^127.
//   - F >= H: F* > H, so v lies above the midpoint after sig: sig + 1. (If F*
//     carried past 2^128, the new fraction F* - 2^128 < E < H rounds down to
//     the same sig + 1.)
//   - F + E <= H: F* < H: sig.
//   - otherwise F < H < F + E: the midpoint lies in the interval (2) and the
//     truncated product cannot tell on which side v is. Ambiguous.
// Directed (toward zero, or away from it, by sign and direction):
//   - F + E <= 2^128: F* lies strictly inside (0, 2^128), so v is not a
//     value of the format and truncates to sig: sig, or sig + 1 away from zero.
//   - otherwise the next value (sig + 1) * 2^s lies in the interval (2): v may
//     reach it or even pass it. Ambiguous.
// With f = 0 (0 <= q <= 55) F* = F is known exactly and nothing is ambiguous:
// F compared with H decides, F == H being a tie (to even), and F == 0 an exact
// value.
//
// Resolving the ambiguity. For -27 <= q < 0, 5^-q fits 63 bits, and v is
// compared exactly with the boundary B = c * 2^y (the midpoint, c = 2 sig + 1,
// or the next value, c = sig + 1) in 128-bit integers:
//     v <=> B  <=>  d * 2^(q - y) <=> c * 5^-q,
// both sides below 2^128. Everywhere else the answer is std::nullopt, and
// nothing is lost: for q > 55 or q < -27 no such decimal is a value of the
// format or a midpoint between two of them (which are dyadic with at most 65
// significant bits), because the odd part of d * 5^q has more than 65 bits
// (5^28 > 2^65), and for q < -27 v is not dyadic at all (5^28 > 10^19 > d
// cannot divide out). So the fallback is taken exactly when the interval (2)
// holds a boundary, which for a random d has probability E / 2^127 or
// E / 2^128: about 2^-62.
//
// Truncation (FastTruncated), for rounding once to a narrower format: sig is
// the value truncated to 64 bits when F* < 2^128, which (2) guarantees when
// F + E <= 2^128; the rest F* is then non-zero unless f = 0 and F = 0. A
// narrower format's last place and midpoints lie at or above sig's last bit,
// so sig and "is there a rest" round exactly like v. F + E > 2^128 is the
// directed case's ambiguity above and is resolved the same way.
//
// After rounding, sig + 1 may carry out of 64 bits (a value just below a power
// of two rounding up to it): then the significand is 2^63 and the exponent one
// more. Results that would be subnormal (the quantum differs there) or beyond
// the extended range are std::nullopt, and so is a value at least as large as
// the largest finite one, whose rounding depends on how the caller treats an
// overflow.
#include "FastPath.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <optional>

namespace floatformats::detail {
namespace {

#include "FastPathPowers.inc"

static_assert(kMinPower10 == kFastMinExponent10 && kMaxPower10 == kFastMaxExponent10);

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

// 5^m for the exact comparison, 0 <= m <= 27: 5^27 < 2^63.
constexpr auto kSmallFives = Powers<28>(5);
static_assert(-kExactMinExponent10 < static_cast<std::int64_t>(kSmallFives.size()));
static_assert(kSmallFives[27] < (std::uint64_t{1} << 63));

// 10^q for 0 <= q <= 19, and the largest d for which d * 10^q fits 64 bits:
// such values are integers that need no table product.
constexpr auto kTens = Powers<20>(10);
constexpr auto kLargestTimesTen = [] {
    std::array<std::uint64_t, 20> largest{};
    for (std::size_t q = 0; q < largest.size(); ++q)
        largest[q] = ~std::uint64_t{0} / kTens[q];
    return largest;
}();

// digits * 10^exponent10 exactly, when it is an integer below 2^64.
inline std::optional<std::uint64_t> SmallInteger(std::uint64_t digits, std::int64_t exponent10) {
    if (exponent10 < 0 || exponent10 >= static_cast<std::int64_t>(kTens.size()) ||
        digits > kLargestTimesTen[static_cast<std::size_t>(exponent10)])
        return std::nullopt;
    return digits * kTens[static_cast<std::size_t>(exponent10)];
}

// Bits of the extended significand below its integer bit.

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

template <bool kPortable>
inline TUint128 Multiply(std::uint64_t a, std::uint64_t b) {
    if constexpr (kPortable)
        return MultiplyPortable(a, b);
    else
        return detail::Multiply(a, b);
}

// floor(log2(5^q)) over the table's range (checked by its generator).
constexpr int FloorLog2OfFive(int q) {
    return static_cast<int>((q * kLog2Of5Fixed) >> kLog2Of5Shift);
}

// Where v lies against the boundary c * 2^y, for v = digits * 10^q with
// -27 <= q < 0: -1 below, 0 on it, 1 above. cFives = c * 5^-q < 2^128.
// Nothing when the shift is out of the range the proof allows.
std::optional<int> CompareExactly(std::uint64_t digits, int q, std::int64_t y,
                                  const TUint128& cFives) {
    // v = digits / (5^-q * 2^-q), so v <=> c * 2^y  <=>  digits * 2^t <=> c * 5^-q
    // with t = q - y. A boundary next to v has y <= log2(v) - 63 <
    // 1 + q log2(10) (digits < 2^64), so t > -1 - q (log2(10) - 1) > 1.
    const std::int64_t t = q - y;
    const int bits = 64 - std::countl_zero(digits);
    if (t <= 0)
        return std::nullopt;
    if (bits + t > 128)
        return 1;
    TUint128 shifted;
    if (t >= 64) {
        shifted = {digits << (t - 64), 0};
    } else {
        shifted = {digits >> (64 - t), digits << t};
    }
    if (shifted == cFives)
        return 0;
    return shifted < cFives ? -1 : 1;
}

// Where v = digits * 10^q, -27 <= q < 0, lies against the boundary after
// sig * 2^x: the midpoint (sig + 1/2) * 2^x when `midpoint`, else the next
// value (sig + 1) * 2^x. -1 below, 0 on it, 1 above.
template <bool kPortable>
[[gnu::noinline]] std::optional<int> SideOfBoundary(std::uint64_t digits, int q, std::uint64_t sig,
                                                    std::int64_t x, bool midpoint) {
    const std::uint64_t five = kSmallFives[static_cast<std::size_t>(-q)];
    const TUint128 sigFives = Multiply<kPortable>(sig, five);
    TUint128 cFives;
    std::int64_t y = x;
    if (midpoint) {
        // (2 sig + 1) * 5^-q, the midpoint (2 sig + 1) * 2^(x - 1).
        cFives = {(sigFives.high << 1) | (sigFives.low >> 63), sigFives.low << 1};
        y = x - 1;
    } else {
        cFives = sigFives;  // (sig + 1) * 5^-q, the next value (sig + 1) * 2^x
    }
    cFives.low += five;
    cFives.high += cFives.low < five ? 1 : 0;
    return CompareExactly(digits, q, y, cFives);
}

// The ulps to add to sig when the truncated product could not decide, for
// -27 <= q < 0: v compared exactly with the midpoint (to nearest) or the next
// value (directed) after sig * 2^x.
template <bool kPortable>
std::optional<unsigned> ResolveExactly(std::uint64_t digits, int q, std::uint64_t sig,
                                       std::int64_t x, TRounding rounding, bool away) {
    const std::optional<int> compared =
        SideOfBoundary<kPortable>(digits, q, sig, x, rounding == rdNearest);
    if (!compared)
        return std::nullopt;
    const int side = *compared;
    if (rounding == rdNearest)
        return side > 0 || (side == 0 && (sig & 1) != 0) ? 1u : 0u;
    if (side < 0)
        return away ? 1u : 0u;
    if (side == 0)
        return 1u;          // v is the next value itself
    return away ? 2u : 1u;  // v lies just past the next value
}

// How many ulps the truncated significand goes up (0 or 1), from its
// fraction F and the error bound E of (2); ambiguous when F and F + E lie on
// two sides of the rounding boundary. Combined without branches where the
// decisions depend on the digits, which makes them unpredictable.
struct Decision {
    unsigned increments;
    bool ambiguous;
};

Decision Decide(const TUint128& fraction, const TUint128& error, std::uint64_t sig, bool exact,
                bool away, TRounding rounding) {
    const bool atLeastHalf = (fraction.high & kTopBit) != 0;
    const bool isHalf = (fraction.high == kTopBit) & (fraction.low == 0);
    const bool anyFraction = (fraction.high | fraction.low) != 0;
    // F + E, and whether it passes H and 2^128.
    const std::uint64_t reachLow = fraction.low + error.low;
    const std::uint64_t reachHigh = fraction.high + error.high + (reachLow < fraction.low ? 1 : 0);
    const bool reachCarried =
        (reachHigh < fraction.high) | ((reachHigh == fraction.high) & (reachLow < fraction.low));
    const bool reachPastHalf =
        reachCarried | (reachHigh > kTopBit) | ((reachHigh == kTopBit) & (reachLow != 0));
    const bool reachPastOne = reachCarried & ((reachHigh | reachLow) != 0);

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
    bool exact;  // f = 0 in (1): F is the true fraction
};

template <bool kPortable>
[[gnu::always_inline]] inline Product MultiplyByPower(std::uint64_t digits, int q) {
    const int z = std::countl_zero(digits);
    const std::uint64_t w = digits << z;
    const std::uint64_t* row = kPowersOfFive[q - kMinPower10];

    // P = w * T in three words p2:p1:p0.
    const TUint128 high = Multiply<kPortable>(w, row[0]);
    const TUint128 low = Multiply<kPortable>(w, row[1]);
    const std::uint64_t p0 = low.low;
    const std::uint64_t p1 = low.high + high.low;
    const std::uint64_t p2 = high.high + (p1 < low.high ? 1 : 0);

    // sig, the fraction F and the error bound E of (2), shifted by one bit
    // when P has 191 bits (without a branch: which one it is varies at random).
    const int narrow = static_cast<int>(1 - (p2 >> 63));  // s = 128 - narrow
    return {(p2 << narrow) | (p1 >> 63 >> (1 - narrow)),
            {(p1 << narrow) | (p0 >> 63 >> (1 - narrow)), p0 << narrow},
            {w >> 63 >> (1 - narrow), w << narrow},
            (128 - narrow) + (FloorLog2OfFive(q) - 127) + q - z,
            q >= 0 && q <= kExactMaxExponent10};
}

template <bool kPortable>
[[gnu::always_inline]] inline std::optional<TExtended> Convert(bool negative, std::uint64_t digits,
                                                               std::int64_t exponent10,
                                                               TRounding rounding) {
    TExtended result;
    result.negative = negative;
    if (digits == 0)
        return result;
    if (const std::optional<std::uint64_t> integer = SmallInteger(digits, exponent10)) {
        const int z = std::countl_zero(*integer);  // exact in every direction
        result.exponent =
            static_cast<std::uint16_t>(TExtended::kFractionBits - z + TExtended::kBias);
        result.significand = *integer << z;
        return result;
    }
    if (exponent10 < kMinPower10 || exponent10 > kMaxPower10)
        return std::nullopt;
    const int q = static_cast<int>(exponent10);
    const Product product = MultiplyByPower<kPortable>(digits, q);
    std::uint64_t sig = product.sig;
    std::int64_t x = product.x;
    if (x + TExtended::kFractionBits + TExtended::kBias < 1)
        return std::nullopt;  // subnormal, or it might be
    if (x + TExtended::kFractionBits + TExtended::kBias == TExtended::kMaxExponent &&
        sig == ~std::uint64_t{0})
        return std::nullopt;  // at or past the largest finite value (no short decimal is it)

    // Only the rare ambiguity branches (see Decide).
    const bool away = AwayFromZero(rounding, negative);
    const Decision decision =
        Decide(product.fraction, product.error, sig, product.exact, away, rounding);
    unsigned increments = decision.increments;
    if (decision.ambiguous) {
        if (q < kExactMinExponent10 || q > 0)
            return std::nullopt;  // the fallback: MPFR decides
        const std::optional<unsigned> resolved =
            ResolveExactly<kPortable>(digits, q, sig, x, rounding, away);
        if (!resolved)
            return std::nullopt;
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
        return std::nullopt;
    result.exponent = static_cast<std::uint16_t>(biased);
    result.significand = sig;
    return result;
}

// v truncated to 64 bits, with a sticky rest: the directed decision of
// Decide toward zero, which is ambiguous only when F + E passes 2^128. When
// f > 0, F* > F >= 0, so a value that is not ambiguous always has a rest.
template <bool kPortable>
[[gnu::always_inline]] inline std::optional<TBinary> Truncate(bool negative, std::uint64_t digits,
                                                              std::int64_t exponent10) {
    if (digits == 0)
        return TBinary{negative, 0, 0, false};
    if (const std::optional<std::uint64_t> integer = SmallInteger(digits, exponent10)) {
        const int z = std::countl_zero(*integer);
        return TBinary{negative, *integer << z, -z, false};
    }
    if (exponent10 < kMinPower10 || exponent10 > kMaxPower10)
        return std::nullopt;
    const int q = static_cast<int>(exponent10);
    const Product product = MultiplyByPower<kPortable>(digits, q);
    TBinary result{negative, product.sig, product.x,
                   !product.exact || (product.fraction.high | product.fraction.low) != 0};
    // F + E can pass 2^128 only when F's top word is within E's of all ones
    // (E < 2^66); Decide tells exactly.
    const bool nearCarry = product.fraction.high >= ~std::uint64_t{0} - product.error.high - 1;
    if (!product.exact && nearCarry &&
        Decide(product.fraction, product.error, product.sig, false, false, rdTowardZero)
            .ambiguous) {
        if (q < kExactMinExponent10 || q > 0)
            return std::nullopt;  // the fallback: MPFR decides
        const std::optional<int> side =
            SideOfBoundary<kPortable>(digits, q, product.sig, product.x, false);
        if (!side)
            return std::nullopt;
        result.sticky = *side != 0;
        if (*side >= 0 && ++result.significand == 0) {  // v reaches the next value
            result.significand = kTopBit;
            ++result.exponent;
        }
    }
    return result;
}

}  // namespace

std::optional<TExtended> FastExtended(bool negative, std::uint64_t digits, std::int64_t exponent10,
                                      TRounding rounding) {
    return Convert<false>(negative, digits, exponent10, rounding);
}

std::optional<TExtended> FastExtendedPortable(bool negative, std::uint64_t digits,
                                              std::int64_t exponent10, TRounding rounding) {
    return Convert<true>(negative, digits, exponent10, rounding);
}

std::optional<TBinary> FastTruncated(bool negative, std::uint64_t digits, std::int64_t exponent10) {
    return Truncate<false>(negative, digits, exponent10);
}

std::optional<TBinary> FastTruncatedPortable(bool negative, std::uint64_t digits,
                                             std::int64_t exponent10) {
    return Truncate<true>(negative, digits, exponent10);
}

namespace {

[[gnu::always_inline]] inline std::optional<TBinary> ByPath(TPath path, bool negative,
                                                            std::uint64_t digits,
                                                            std::int64_t exponent10,
                                                            TRounding rounding) {
    if (path == paDirect)
        return Truncate<false>(negative, digits, exponent10);
    const std::optional<TExtended> extended =
        Convert<false>(negative, digits, exponent10, rounding);
    if (!extended)
        return std::nullopt;
    return BinaryOf(*extended);
}

}  // namespace

std::optional<TBinary> FastBinary(TPath path, bool negative, std::uint64_t digits,
                                  std::int64_t exponent10, TRounding rounding) {
    return ByPath(path, negative, digits, exponent10, rounding);
}

template <TFloatFormat kFormat>
bool FastWord(TPath path, bool negative, std::uint64_t digits, std::int64_t exponent10,
              TRounding rounding, std::uint64_t& word) {
    constexpr TFormatLayout layout = FormatLayout(kFormat);
    static_assert(layout.precision() < TExtended::kPrecision && !layout.explicitIntegerBit);
    if (digits == 0) {
        word = static_cast<std::uint64_t>(negative) << (layout.bits - 1);
        return true;
    }
    const std::optional<TBinary> value = ByPath(path, negative, digits, exponent10, rounding);
    return value && RoundToWord(*value, layout, rounding, word);
}

template bool FastWord<ffSingle>(TPath, bool, std::uint64_t, std::int64_t, TRounding,
                                 std::uint64_t&);
template bool FastWord<ffDouble>(TPath, bool, std::uint64_t, std::int64_t, TRounding,
                                 std::uint64_t&);

TPowerOfFive PowerOfFive(std::int64_t q) {
    assert(q >= kMinPower10 && q <= kMaxPower10);
    const int index = static_cast<int>(q) - kMinPower10;
    return {{kPowersOfFive[index][0], kPowersOfFive[index][1]},
            FloorLog2OfFive(static_cast<int>(q))};
}

}  // namespace floatformats::detail
