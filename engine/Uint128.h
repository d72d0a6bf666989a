// The engine's one 128-bit unsigned integer: two 64-bit words, portable to
// compilers without a 128-bit type, and the few operations the fast path and
// the pattern code need. Internal to the engine: not installed.
#pragma once

#include <cstdint>

#if !defined(FPE_PORTABLE_MULTIPLY) && !defined(__SIZEOF_INT128__) && defined(_MSC_VER) && \
    defined(_M_X64)
#include <intrin.h>
#endif

#include "Bits.h"

namespace floatformats::detail {

struct TUint128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend constexpr bool operator==(const TUint128& a, const TUint128& b) {
        return a.high == b.high && a.low == b.low;
    }
    friend constexpr bool operator!=(const TUint128& a, const TUint128& b) { return !(a == b); }
    // Bitwise, not short-circuit, here and in the sum's carry: the quick
    // roundings compare and add digits-dependent words, and a branch on them
    // mispredicts about every other text.
    friend constexpr bool operator<(const TUint128& a, const TUint128& b) {
        return (a.high < b.high) | ((a.high == b.high) & (a.low < b.low));
    }
    friend constexpr TUint128 operator|(const TUint128& a, const TUint128& b) {
        return {a.high | b.high, a.low | b.low};
    }
    // Modulo 2^128.
    friend constexpr TUint128 operator+(const TUint128& a, const TUint128& b) {
        const std::uint64_t lowSum = a.low + b.low;
        return {a.high + b.high + static_cast<std::uint64_t>(lowSum < a.low), lowSum};
    }
};

// x * 2^n, bits past 128 dropped; n <= 0 leaves x.
constexpr TUint128 ShiftLeft(const TUint128& x, int n) {
    if (n <= 0)
        return x;
    if (n >= 128)
        return {};
    if (n >= 64)
        return {x.low << (n - 64), 0};
    return {(x.high << n) | (x.low >> (64 - n)), x.low << n};
}

// floor(x / 2^n); n <= 0 leaves x.
constexpr TUint128 ShiftRight(const TUint128& x, int n) {
    if (n <= 0)
        return x;
    if (n >= 128)
        return {};
    if (n >= 64)
        return {0, x.high >> (n - 64)};
    return {x.high >> n, (x.low >> n) | (x.high << (64 - n))};
}

// The number of bits of x: 0 for 0.
constexpr int BitLength(std::uint64_t x) {
    return 64 - detail::CountLeadingZeros(x);
}

constexpr int BitLength(const TUint128& x) {
    return x.high != 0 ? 64 + BitLength(x.high) : BitLength(x.low);
}

// a * b exactly, from four 32 x 32-bit products: correct on every compiler.
constexpr TUint128 MultiplyPortable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & kHalf;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & kHalf;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;
    // Below 3 * 2^32: no overflow.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & kHalf)};
}

// a * b exactly, by the compiler's 128-bit multiply where it has one, else
// MultiplyPortable. Building with FPE_PORTABLE_MULTIPLY defined (the CMake
// option of that name) takes MultiplyPortable everywhere.
inline TUint128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(FPE_PORTABLE_MULTIPLY)
    return MultiplyPortable(a, b);
#elif defined(__SIZEOF_INT128__)
    __extension__ using Native = unsigned __int128;
    const Native product = static_cast<Native>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#elif defined(_MSC_VER) && defined(_M_X64)
    TUint128 product;
    product.low = _umul128(a, b, &product.high);
    return product;
#else
    return MultiplyPortable(a, b);
#endif
}

}  // namespace floatformats::detail
