// The quick roundings of a decimal to the extended format, and its truncation
// to 64 bits.
//
// The method is the one of the fast parsers: Clinger's ("How to read floating
// point numbers accurately", 1990) for integers that are exact; otherwise a
// product by a truncated power of five with its error bounded, as in Lemire's
// "Number parsing at a gigabyte per second" (2021), widened to a 64-bit
// significand and to the directed roundings; and, where the bound leaves the
// side of a rounding boundary open, an exact comparison of the decimal with
// that boundary in integers, as in Mushtak and Lemire's "Fast number parsing
// without fallback" (2023), which shows how seldom that is.
//
// Step 1, the table. 5^q = (T + f) * 2^e5 with T a 128-bit integer
// (2^127 <= T < 2^128), 0 <= f < 4 and e5 = floor(log2(5^q)) - 127. T is the
// first 128 bits of 5^q, truncated (f < 1), for -64 <= q <= 63 and every 28th
// power; between those, the product of a row and an exact 5^r (r < 28) cut to
// its first 128 bits (f < 4, checked for every q by FastPathPowers.py). For
// 0 <= q <= 55, T is exact: f = 0.
//
// Step 2, the short product (at most 19 digits, v = d * 10^q = d * 5^q * 2^q,
// 0 < d < 10^19). Let w = d * 2^z be d shifted so that its top bit is bit 63
// (z leading zeros). Then
//
//     v = Z * 2^(e5 + q - z),   Z = w * (T + f),
//
// and the 192-bit integer P = w * T, exact from two 64 x 64-bit products, is
// the truncated product:
//
//     P <= Z < P + 4w,   and P = Z exactly when f = 0 (0 <= q <= 55).     (1)
//
// Since 2^63 <= w < 2^64 and 2^127 <= T < 2^128, 2^190 <= P < 2^192. Let s be
// 128 when P has 192 bits and 127 when it has 191. The candidate significand
// is sig = floor(P / 2^s), 64 bits with bit 63 set, and the rest is scaled to
// a 128-bit fraction F = (P mod 2^s) * 2^(128 - s) of one unit in its last
// place (ulp). By (1) the true fraction F* = (Z - sig * 2^s) * 2^(128 - s) obeys
//
//     F <= F* < F + E,   E = 4w * 2^(128 - s) <= 2^67,                     (2)
//
// and F < F* when f > 0. F* may reach 2^128 or more: then the true truncated
// significand is sig + 1 (a carry out of the fraction).
//
// Step 2', the long product (more than 19 digits: v = (D + rest) * 10^q with
// D = leading * 10^t + trailing, t <= 19 trailing digits, 10^19 <= D < 10^38,
// and 0 <= rest < 1, rest > 0 only when digits past the 38th are cut off, so
// that then D >= 10^37). W = D * 2^z has its top bit at 127 (z <= 5 when
// rest > 0), and P = W * T has 255 or 256 bits, from four 64 x 64-bit
// products. With Z = (W + rest * 2^z) * (T + f),
//
//     Z - P = W f + rest 2^z (T + f) < 2^130 + 2^(z + 128) + 2^(z + 2).
//
// P's lowest word is dropped: P' = floor(P / 2^64), and sig and F are taken
// from P' as in step 2 (s = 128 or 127 bits below sig). In units of F the
// error is then below 2 * (1 + (Z - P) / 2^64) < 2^67 + 2^70 + 8 <= 2^71 =: E,
// and F = F* only when f = 0, rest = 0 and the dropped word is zero.
//
// Step 3, the decision, from F and E alone.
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
// When F* = F is known exactly nothing is ambiguous: F compared with H
// decides, F == H being a tie (to even), and F == 0 an exact value.
//
// Step 4, the ambiguity: v is compared exactly with the boundary B = c * 2^y
// (the midpoint, c = 2 sig + 1, or the next value, c = sig + 1), which tells
// the side. A short decimal with -27 <= q < 0 (5^-q fits 63 bits) does it in
// 128-bit integers:
//     v <=> B  <=>  d * 2^(q - y) <=> c * 5^-q,
// both sides below 2^128. For a long decimal GMP's integers compare its
// digits N * 10^e (up to kExactDigits of them) with c * 2^y, each side times
// the powers of 2 and 5 that clear the other's denominators. Every other short
// decimal gives std::nullopt, and nothing is lost there: for q > 55 or
// q < -27 no such decimal is a value of the format or a midpoint between two
// of them (which are dyadic with at most 65 significant bits), because the
// odd part of d * 5^q has more than 65 bits (5^28 > 2^65), and for q < -27 v
// is not dyadic at all (5^28 > 10^19 > d cannot divide out). So the fallback
// is taken exactly when the interval (2) holds a boundary, which for a random
// d has probability E / 2^127 or E / 2^128: about 2^-60 (2^-56 for long ones).
//
// Truncation (FastTruncated), for rounding once to a narrower format: sig is
// the value truncated to 64 bits when F* < 2^128, which (2) guarantees when
// F + E <= 2^128; the rest F* is then non-zero unless F* = F = 0. A narrower
// format's last place and midpoints lie at or above sig's last bit, so sig
// and "is there a rest" round exactly like v. F + E > 2^128 is the directed
// case's ambiguity above and is resolved the same way.
//
// After rounding, sig + 1 may carry out of 64 bits (a value just below a power
// of two rounding up to it): then the significand is 2^63 and the exponent one
// more. Results that would be subnormal (the quantum differs there) or beyond
// the extended range are std::nullopt, and so is a value at least as large as
// the largest finite one, whose rounding depends on how the caller treats an
// overflow.
#include "FastPath.h"
#include "Bits.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

#include "Multiprecision.h"

namespace floatformats::detail::fast {
namespace {

// 5^m for 0 <= m <= 27 (5^27 < 2^63): the exact comparison's, and the far
// table's steps.
constexpr auto kSmallFives = Powers<28>(5);
static_assert(-kExactMinExponent10 < static_cast<std::int64_t>(kSmallFives.size()));
static_assert(kFarStep <= static_cast<int>(kSmallFives.size()));
static_assert(kSmallFives[27] < (std::uint64_t{1} << 63));

// Where v lies against the boundary c * 2^y, for v = digits * 10^q with
// -27 <= q < 0: -1 below, 0 on it, 1 above. cFives = c * 5^-q < 2^128.
// Nothing when the shift is out of the range the proof allows.
std::optional<int> CompareExactly(std::uint64_t digits, int q, std::int64_t y,
                                  const TUint128& cFives) {
    // v = digits / (5^-q * 2^-q), so v <=> c * 2^y  <=>  digits * 2^t <=> c * 5^-q
    // with t = q - y. A boundary next to v has y <= log2(v) - 63 <
    // 1 + q log2(10) (digits < 2^64), so t > -1 - q (log2(10) - 1) > 1.
    const std::int64_t t = q - y;
    if (t <= 0)
        return std::nullopt;
    if (BitLength(digits) + t > 128)
        return 1;
    const TUint128 shifted = ShiftLeft({0, digits}, static_cast<int>(t));
    if (shifted == cFives)
        return 0;
    return shifted < cFives ? -1 : 1;
}

// Where a long decimal lies against c * 2^y, by its digits in GMP integers:
// N * 10^e <=> c * 2^y, N the digits (the first 38 when nothing follows them,
// else all of them). Nothing past kExactDigits digits.
std::optional<int> CompareDigits(const TScan& decimal, const TUint128& c, std::int64_t y) {
    MpzValue n, b;
    std::int64_t e = 0;
    if (!decimal.inexact) {
        SetUint128(n.get(), LongDigits(decimal));
        e = decimal.exponent10;
    } else {
        if (decimal.intDigits.size() + decimal.fracDigits.size() > kExactDigits)
            return std::nullopt;
        std::string digits(decimal.intDigits);
        digits += decimal.fracDigits;
        mpz_set_str(n.get(), digits.c_str(), 10);
        e = decimal.scale;
    }
    SetUint128(b.get(), c);
    // N * 5^e * 2^(e - y) <=> c, the negative powers moved to the other side.
    MpzValue five;
    mpz_ui_pow_ui(five.get(), 5, static_cast<unsigned long>(e < 0 ? -e : e));
    mpz_mul(e < 0 ? b.get() : n.get(), e < 0 ? b.get() : n.get(), five.get());
    const std::int64_t twos = e - y;
    if (twos >= 0)
        mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(twos));
    else
        mpz_mul_2exp(b.get(), b.get(), static_cast<mp_bitcnt_t>(-twos));
    const int side = mpz_cmp(n.get(), b.get());
    return side < 0 ? -1 : side > 0 ? 1 : 0;
}

// Step 4: where the decimal lies against the boundary after sig * 2^x: the
// midpoint (sig + 1/2) * 2^x when `midpoint`, else the next value
// (sig + 1) * 2^x. -1 below, 0 on it, 1 above; nothing for a short decimal
// outside -27 <= q < 0.
std::optional<int> SideOfBoundary(const TScan& decimal, std::uint64_t sig, std::int64_t x,
                                  bool midpoint) {
    // c = 2 sig + 1 at 2^(x - 1), or sig + 1 at 2^x.
    const TUint128 c =
        midpoint ? TUint128{sig >> 63, (sig << 1) | 1} : TUint128{0, sig} + TUint128{0, 1};
    const std::int64_t y = midpoint ? x - 1 : x;
    if (!decimal.isShort())
        return CompareDigits(decimal, c, y);
    const std::int64_t q = decimal.exponent10;
    if (q < kExactMinExponent10 || q >= 0)
        return std::nullopt;  // the fallback: MPFR decides
    const std::uint64_t five = kSmallFives[static_cast<std::size_t>(-q)];
    // c * 5^-q < 2^128: c < 2^65 and 5^27 < 2^63.
    const TUint128 cFives = Multiply(c.low, five) + (c.high != 0 ? TUint128{five, 0} : TUint128{});
    return CompareExactly(decimal.leading, static_cast<int>(q), y, cFives);
}

}  // namespace

// T of step 1 for 5^q outside the near rows: a far row times 5^r cut to 128
// bits.
TUint128 FarRow(int q) {
    const int offset = q - kMinPower10;
    const std::uint64_t* row = kFarPowersOfFive[offset / kFarStep];
    const std::uint64_t five = kSmallFives[static_cast<std::size_t>(offset % kFarStep)];
    // row * 5^r in three words m2:m1:m0, at most 191 bits; m2 > 0 unless r = 0.
    const TUint128 high = Multiply(row[0], five);
    const TUint128 low = Multiply(row[1], five);
    const std::uint64_t m1 = high.low + low.high;
    const std::uint64_t m2 = high.high + (m1 < low.high ? 1 : 0);
    if (m2 == 0)
        return {row[0], row[1]};
    const int z = detail::CountLeadingZeros(m2);
    // The first 128 bits: (m2:m1:m0 << z) >> 64.
    return {(m2 << z) | (m1 >> 1 >> (63 - z)), (m1 << z) | (low.low >> 1 >> (63 - z))};
}

// The ulps to add to sig when the truncated product could not decide: the
// decimal compared exactly with the midpoint (to nearest) or the next value
// (directed) after sig * 2^x.
std::optional<int> SideOfNextValue(TScan decimal, std::uint64_t sig, std::int64_t x) {
    return SideOfBoundary(decimal, sig, x, false);
}

std::optional<unsigned> ResolveExactly(TScan decimal, std::uint64_t sig, std::int64_t x,
                                       TRounding rounding, bool away) {
    const std::optional<int> compared = SideOfBoundary(decimal, sig, x, rounding == rdNearest);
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

// Step 2': the long product, of D = leading * 10^t + trailing and the rest.
Product LongProduct(TUint128 digits, bool inexact, int q) {
    // D >= 10^19 > 2^63: at least 64 bits, so W below has its top bit set
    // (when D < 2^64, digits.high is 0 and z is 64).
    assert(digits.high != 0 || (digits.low >> 63) != 0);
    const int z = detail::CountLeadingZeros(digits.high);
    assert(!inexact || z <= 5);  // D >= 10^37 > 2^122
    const TUint128 w = ShiftLeft(digits, z);
    const TUint128 t = TableRow(q);

    // P = W * T in four words p3:p2:p1:p0.
    const TUint128 hh = Multiply(w.high, t.high);
    const TUint128 hl = Multiply(w.high, t.low);
    const TUint128 lh = Multiply(w.low, t.high);
    const TUint128 ll = Multiply(w.low, t.low);
    const std::uint64_t p0 = ll.low;
    const TUint128 middle = TUint128{0, ll.high} + TUint128{0, hl.low} + TUint128{0, lh.low};
    const std::uint64_t p1 = middle.low;
    const TUint128 upper = TUint128{hh.high, hh.low} + TUint128{0, hl.high} + TUint128{0, lh.high} +
                           TUint128{0, middle.high};
    const std::uint64_t p2 = upper.low;
    const std::uint64_t p3 = upper.high;

    // sig and F from P' = p3:p2:p1, E = 2^71.
    const int narrow = static_cast<int>(1 - (p3 >> 63));  // s = 128 - narrow bits of P'
    return {(p3 << narrow) | (p2 >> 63 >> (1 - narrow)),
            {(p2 << narrow) | (p1 >> 63 >> (1 - narrow)), p1 << narrow},
            {std::uint64_t{1} << 7, 0},
            (192 - narrow) + (FloorLog2OfFive(q) - 127) + q - z,
            q >= 0 && q <= kExactMaxExponent10 && !inexact && p0 == 0};
}

}  // namespace floatformats::detail::fast

namespace floatformats::detail {

TPowerOfFive PowerOfFive(std::int64_t q) {
    assert(q >= fast::kMinPower10 && q <= fast::kMaxPower10);
    return {fast::TableRow(static_cast<int>(q)), fast::FloorLog2OfFive(static_cast<int>(q))};
}

}  // namespace floatformats::detail