// A stored bit pattern of one format, and what its fields say.
//
// Examples:
//   TPattern(ffSingle, 0x3F800000)            1: sign 0, exponent 127, fraction 0, normal
//   TPattern(ffDouble, 0x8000000000000000)    -0: class zero, negative
//   TPattern(ffSingle, 0x00000001)            the smallest subnormal single
//   TPattern(ffSingle, 0x7FC00001)            quiet NaN, payload 1
//   TPattern(ffHalf, 0x7C00)                  +infinity
//   TPattern(ffE4M3, 0x7F)                    NaN (E4M3's only NaN: S.1111.111)
//   TPattern(ffE4M3, 0x7E)                    448, normal: E4M3 has no infinities
//   TPattern(ffE4M3Fnuz, 0x80)                NaN (the sign bit alone; no negative zero)
//   TPattern(ffE2M1, 0x7)                     6, the largest E2M1: 4 bits, written 0x7
//   TPattern(ffE8M0, 0x00)                    2^-127, normal: E8M0 has no sign and no zero
//   TPattern(ffExtended, 0x8000000000000000, 0x3FFF)   1 (J = 1 stored)
//   TPattern(ffExtended, 0xA000000000000000, 0x7FFF)   signalling NaN (bit 62 clear)
//   TPattern(ffExtended, 0x0000000000000001, 0x0001)   unnormal: J = 0 with E > 0
//
// The pattern is held as two 64-bit words, low and high; bits above the
// format's width are always zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <floatformats/FloatFormat.h>

namespace floatformats {

// The stored bytes of a number, least significant byte first.
using TStoredBytes = std::vector<std::uint8_t>;

// What a pattern encodes. The sign is apart: a negative zero is vcZero with
// negative() true.
enum TValueClass {
    vcZero,
    vcSubnormal,
    vcNormal,
    vcInfinity,
    vcQuietNaN,
    vcSignalingNaN,
    // Extended only: encodings the x87 refuses as operands, and the
    // denormal with J set that it accepts.
    vcPseudoInfinity,  // E all ones, J = 0, fraction 0
    vcPseudoNaN,       // E all ones, J = 0, fraction not 0
    vcUnnormal,        // E neither 0 nor all ones, J = 0
    vcPseudoDenormal,  // E = 0, J = 1
};

class TPattern {
public:
    // A zero of single, and a zero of the format.
    constexpr TPattern() : format_(ffSingle) {}
    constexpr explicit TPattern(TFloatFormat format) : format_(detail::ValidFormat(format)) {}
    // The pattern's low and high 64 bits; bits beyond the width are dropped.
    TPattern(TFloatFormat format, std::uint64_t low, std::uint64_t high = 0)
        : TPattern(FieldLayout(detail::ValidFormat(format)), low, high) {}
    // The same for the format of a layout, which saves making it again.
    TPattern(const TFormatLayout& layout, std::uint64_t low, std::uint64_t high = 0)
        : format_(layout.format), low_(low), high_(high) {
        const std::size_t width = layout.bits;
        if (width <= 64) {
            high_ = 0;
            if (width < 64)
                low_ &= (std::uint64_t{1} << width) - 1;
        } else if (width < 128) {
            high_ &= (std::uint64_t{1} << (width - 64)) - 1;
        }
    }

    // The stored bytes, least significant first. Throws std::invalid_argument
    // when their count does not match the format.
    static TPattern FromBytes(TFloatFormat format, const TStoredBytes& bytes);

    TFloatFormat format() const { return format_; }
    // The format's layout, made for the call (FormatLayout): keep it, not a
    // pointer into it. FieldLayout(format()) is the quicker one where the
    // name is not needed.
    TFormatLayout layout() const { return FormatLayout(format_); }
    std::uint64_t low() const { return low_; }
    std::uint64_t high() const { return high_; }

    // Bit i, counted from 0 at the least significant end.
    bool bit(std::size_t i) const;
    bool negative() const;
    // The exponent field as an unsigned number.
    unsigned biasedExponent() const;
    // The coefficient field (with J for the extended format): its low 64
    // bits, and the bits above them (binary128 only).
    std::uint64_t coefficientLow() const;
    std::uint64_t coefficientHigh() const;
    TValueClass valueClass() const;
    bool isFinite() const;
    bool isNaN() const;

    TStoredBytes bytes() const;
    // "0x" and upper-case hexadecimal digits, most significant first.
    std::string hex() const;
    // '0' and '1' characters, most significant first.
    std::string bitString() const;

    friend bool operator==(const TPattern& a, const TPattern& b) {
        return a.format_ == b.format_ && a.low_ == b.low_ && a.high_ == b.high_;
    }
    friend bool operator!=(const TPattern& a, const TPattern& b) { return !(a == b); }

private:
    // Where the fields lie, without the name: made from the format alone.
    constexpr TFormatLayout fields() const { return FieldLayout(format_); }

    TFloatFormat format_;
    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
};

}  // namespace floatformats
