// The two storage formats and their layout table.
//
// Bit positions count from 1 at the leftmost (most significant) character of
// the written bit string, so position 1 is always the sign bit.
#pragma once

#include <array>
#include <cstddef>

namespace floatformats {

// The storage format a number is converted to.
enum TFloatFormat {
    ffSingle,  // IEEE-754 binary32, 4 bytes
    ffDouble,  // IEEE-754 binary64, 8 bytes
};

// The rounding direction of both steps of a conversion, as the x87's
// rounding-control field sets it.
enum TRounding {
    rdNearest,     // to nearest, ties to even (the default)
    rdTowardZero,  // toward zero (truncation)
    rdDown,        // toward minus infinity
    rdUp,          // toward plus infinity
};

// One row of the format table.
struct TFormatLayout {
    TFloatFormat format;
    const char* name;          // "single" or "double"
    std::size_t bytes;         // stored bytes
    std::size_t bits;          // length of the bit string
    std::size_t signPos;       // position of the sign bit
    std::size_t expFirst;      // first exponent position (most significant exponent bit)
    std::size_t expLast;       // last exponent position
    std::size_t coefFirst;     // first coefficient position (the bit worth 2^-1)
    std::size_t coefLast;      // last coefficient position
    const char* exponentText;  // exponent range text shown beside the exponent box
    const char* coefText;      // coefficient range text shown beside the coefficient box
    const char* formulaText;   // the value formula
    const char* largestText;   // the largest finite value, as its shortest decimal text

    constexpr std::size_t exponentBits() const { return expLast - expFirst + 1; }
    constexpr std::size_t coefBits() const { return coefLast - coefFirst + 1; }
    // Significand precision including the hidden integer bit.
    constexpr int precision() const { return static_cast<int>(coefBits()) + 1; }
    // Exponent bias: 127 or 1023.
    constexpr int bias() const { return (1 << (exponentBits() - 1)) - 1; }
};

// The constant format table, indexed by TFloatFormat.
inline constexpr std::array<TFormatLayout, 2> FormatTable{{
    {ffSingle, "single", 4, 32, 1, 2, 9, 10, 32, "E=[E7..E0]", "M=[M1..M23]",
     "value = (-1)^S*(1.M)*2^(E-127)", "3.4028235e38"},
    {ffDouble, "double", 8, 64, 1, 2, 12, 13, 64, "E=[E10..E0]", "M=[M1..M52]",
     "value = (-1)^S*(1.M)*2^(E-1023)", "1.7976931348623157e308"},
}};

// What every row must satisfy: it sits at its format's index, the bit string
// covers the stored bytes, and sign, exponent and coefficient follow one
// another without a gap up to the last bit.
constexpr bool FormatTableIsConsistent() {
    for (std::size_t i = 0; i < FormatTable.size(); ++i) {
        const TFormatLayout& row = FormatTable[i];
        if (static_cast<std::size_t>(row.format) != i || row.bits != 8 * row.bytes ||
            row.signPos != 1 || row.expFirst != row.signPos + 1 ||
            row.coefFirst != row.expLast + 1 || row.coefLast != row.bits)
            return false;
    }
    return true;
}
static_assert(FormatTableIsConsistent());

// The table row of a format.
constexpr const TFormatLayout& FormatLayout(TFloatFormat format) {
    return FormatTable[static_cast<std::size_t>(format)];
}

}  // namespace floatformats
