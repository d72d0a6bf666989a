// Bit counts and the byte order, for the engine's own sources, which are
// C++17: what C++20's <bit> has, on the compilers the engine builds with
// (GCC and Clang, MinGW and emscripten's included). Internal to the engine:
// not installed.
#pragma once

#include <cstdint>

namespace floatformats::detail {

// The number of zero bits above the highest one bit: 64 for 0.
constexpr int CountLeadingZeros(std::uint64_t x) {
    return x == 0 ? 64 : __builtin_clzll(x);
}

// The number of zero bits below the lowest one bit: 64 for 0.
constexpr int CountTrailingZeros(std::uint64_t x) {
    return x == 0 ? 64 : __builtin_ctzll(x);
}

// Whether the machine stores the least significant byte of a word first.
inline constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace floatformats::detail
