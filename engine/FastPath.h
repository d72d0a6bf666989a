// The quick roundings of a decimal: to the extended format in any of the
// four directions (the x87 way's first step), or truncated to 64 bits with a
// sticky rest (rounding once), from a 128-bit table of powers of five. See
// FastPath.cpp for the method and its proof. Internal to the engine: not
// installed.
#pragma once

#include <array>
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

// The decimal of a scan (see TScan: its sign, leading and trailing digits,
// exponent10 and whether a nonzero rest follows), rounded to the extended
// format in `rounding` (directed modes apply to the signed value), when that
// can be decided quickly; std::nullopt when the caller must take the exact
// (MPFR) path: the result would be subnormal or beyond the extended range (a
// value past the largest finite one gives nothing in every direction), or a
// short decimal lies too close to a rounding boundary for the table to tell
// (about one value in 2^60, and never within kExact*Exponent10), or a long
// one's exact comparison would take more than kExactDigits digits.
std::optional<TExtended> FastExtended(const TScan& decimal, TRounding rounding);

// The decimal of a scan truncated toward zero to a 64-bit significand with
// its top bit set: significand * 2^exponent, plus a rest below its last bit
// when sticky is set. The exponent is not limited, so RoundToFormat rounds
// the result correctly to a format of `precision` bits (fewer than 64),
// subnormals and overflow included (the rest lies below every such format's
// last place). Exactly the truncated value for a precision of 63; for fewer,
// a value just below the next 64-bit one may come as its truncation with a
// rest where that rounds the same. std::nullopt when the exponent is outside
// the table, or as FastExtended.
std::optional<TBinary> FastTruncated(const TScan& decimal, int precision);

// The decimal of a scan, by the path: truncated to 64 bits with a sticky
// rest (FastTruncated) to be rounded once to `precision` bits, or rounded to the extended format
// (FastExtended) to be narrowed the x87 way. Either rounds to a format of
// fewer than 64 bits as the value does; std::nullopt where the quick path
// leaves the value to the exact one.
std::optional<TBinary> FastBinary(TPath path, const TScan& decimal, TRounding rounding,
                                  int precision);

// The same rounded to single or double, as the word of its pattern, in one
// call: FastBinary, then the common case of RoundToFormat. False where either
// leaves the value to the general code (subnormal, the top binade or beyond,
// or too close to call).
template <TFloatFormat kFormat>
bool FastWord(TPath path, const TScan& decimal, TRounding rounding, std::uint64_t& word);
extern template bool FastWord<ffSingle>(TPath, const TScan&, TRounding, std::uint64_t&);
extern template bool FastWord<ffDouble>(TPath, const TScan&, TRounding, std::uint64_t&);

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

}  // namespace floatformats::detail
