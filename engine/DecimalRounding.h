// Rounding an exact decimal, for the engine's own sources: the conversion's
// straight rounding, without a text to read (ExactPath.cpp defines it).
#pragma once

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

#include <array>
#include <cstdint>

#include "Binary.h"
#include "Bits.h"

namespace floatformats::detail {

// The decimal rounded once, straight to the format, as a text of that value
// rounds (with paDirect); on overflow the masked response, and overflow set.
// Explain reads candidate shortest texts back with it.
TRounded RoundDecimalStraight(const TDecimal& decimal, TFloatFormat format, TRounding rounding);

// For 5^k, k = 0 to 27 (the powers of five below 2^64): its inverse modulo
// 2^64, and the largest n with n * 5^k < 2^64.
struct TFivePower {
    std::uint64_t inverse = 0;
    std::uint64_t limit = 0;
};
inline constexpr std::array<TFivePower, 28> kFivePowers = [] {
    std::array<TFivePower, 28> table{};
    std::uint64_t power = 1;
    for (TFivePower& row : table) {
        std::uint64_t inverse = power;  // right in 3 bits; each step doubles that
        for (int i = 0; i < 5; ++i)
            inverse *= 2 - power * inverse;
        row = {inverse, ~std::uint64_t{0} / power};
        power *= 5;
    }
    return table;
}();

// Whether digits * 10^exponent10 has at most 64 significant bits, so that
// the extended format holds it exactly where it is normal: the quick first
// rounding's inexact flag, without a division. Below 10^-27 or above 10^27
// no 64-bit digits do: 5^28 > 2^64.
inline bool ShortDecimalIsExact(std::uint64_t digits, std::int64_t exponent10) {
    if (digits == 0)
        return true;
    if (exponent10 < -27 || exponent10 > 27)
        return false;
    const TFivePower& five =
        kFivePowers[static_cast<std::size_t>(exponent10 < 0 ? -exponent10 : exponent10)];
    // digits / 5^k: exact when 5^k divides digits, which multiplying by the
    // inverse tells (the product is at most the limit exactly then).
    if (exponent10 < 0)
        return digits * five.inverse <= five.limit;
    // digits * 5^k: the odd part of digits times 5^k must fit 64 bits.
    return (digits >> detail::CountTrailingZeros(digits)) <= five.limit;
}

}  // namespace floatformats::detail
