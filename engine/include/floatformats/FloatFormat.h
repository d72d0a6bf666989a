// The storage formats, the rounding directions, and the format table.
//
// Bit positions count from 1 at the leftmost (most significant) character of
// the written bit string, so position 1 is always the sign bit.
//
//   format       bits  exponent  coefficient  bias   largest finite
//   ffHalf        16      5         10          15   65504
//   ffBFloat16    16      8          7         127   3.39e38
//   ffSingle      32      8         23         127   3.4028235e38
//   ffDouble      64     11         52        1023   1.7976931348623157e308
//   ffExtended    80     15      1 + 63      16383   1.189731495357231765e4932
//   ffBinary128  128     15        112       16383   1.189731495357231765085759326628007e4932
//   ffE5M2         8      5          2          15   57344
//   ffE4M3         8      4          3           7   448
//
// The x87 extended format stores its integer bit (J) explicitly as the first
// coefficient bit. E4M3 has no infinities: its only NaN is S.1111.111, and the
// rest of its top binade holds normal numbers, up to 448.
#pragma once

#include <array>
#include <cstddef>

namespace floatformats {

// The storage format a number is converted to. The window offers the first two.
enum TFloatFormat {
    ffSingle,     // IEEE-754 binary32, 4 bytes
    ffDouble,     // IEEE-754 binary64, 8 bytes
    ffHalf,       // IEEE-754 binary16, 2 bytes
    ffBFloat16,   // bfloat16: binary32's exponent with 7 coefficient bits, 2 bytes
    ffExtended,   // the x87 80-bit extended format, 10 bytes
    ffBinary128,  // IEEE-754 binary128, 16 bytes
    ffE5M2,       // OCP 8-bit E5M2: IEEE-like, with infinities and NaNs
    ffE4M3,       // OCP 8-bit E4M3: no infinities, one NaN per sign
};

// The rounding direction of both steps of a conversion, as the x87's
// rounding-control field sets it.
enum TRounding {
    rdNearest,     // to nearest, ties to even (the default)
    rdTowardZero,  // toward zero (truncation)
    rdDown,        // toward minus infinity
    rdUp,          // toward plus infinity
};

// How a format spends its top exponent value.
enum TSpecials {
    spIeee,     // all ones: infinity (coefficient zero) or NaN
    spNanOnly,  // all ones with an all-ones coefficient is the NaN; the rest are normal
};

// One row of the format table.
struct TFormatLayout {
    TFloatFormat format;
    const char* name;          // "single", "double", "half", ...
    std::size_t bytes;         // stored bytes
    std::size_t bits;          // length of the bit string
    std::size_t signPos;       // position of the sign bit
    std::size_t expFirst;      // first exponent position (most significant exponent bit)
    std::size_t expLast;       // last exponent position
    std::size_t coefFirst;     // first coefficient position (M1, or J where it is stored)
    std::size_t coefLast;      // last coefficient position
    bool explicitIntegerBit;   // the coefficient starts with the integer bit J
    TSpecials specials;        // what the all-ones exponent means
    const char* exponentText;  // exponent range text shown beside the exponent box
    const char* coefText;      // coefficient range text shown beside the coefficient box
    const char* formulaText;   // the value formula
    // The largest finite value: exact where that takes at most 17 digits,
    // otherwise its shortest decimal text that reads back as the same value.
    const char* largestText;

    constexpr std::size_t exponentBits() const { return expLast - expFirst + 1; }
    constexpr std::size_t coefBits() const { return coefLast - coefFirst + 1; }
    // Coefficient bits below the integer bit.
    constexpr int fractionBits() const {
        return static_cast<int>(coefBits()) - (explicitIntegerBit ? 1 : 0);
    }
    // Significand precision including the integer bit, hidden or not.
    constexpr int precision() const { return fractionBits() + 1; }
    // Exponent bias: 2^(exponent bits - 1) - 1.
    constexpr int bias() const { return (1 << (exponentBits() - 1)) - 1; }
    // The all-ones exponent field.
    constexpr unsigned maxBiased() const { return (1u << exponentBits()) - 1; }
};

// The constant format table, indexed by TFloatFormat.
inline constexpr std::array<TFormatLayout, 8> FormatTable{{
    {ffSingle, "single", 4, 32, 1, 2, 9, 10, 32, false, spIeee, "E=[E7..E0]", "M=[M1..M23]",
     "value = (-1)^S*(1.M)*2^(E-127)", "3.4028235e38"},
    {ffDouble, "double", 8, 64, 1, 2, 12, 13, 64, false, spIeee, "E=[E10..E0]", "M=[M1..M52]",
     "value = (-1)^S*(1.M)*2^(E-1023)", "1.7976931348623157e308"},
    {ffHalf, "half", 2, 16, 1, 2, 6, 7, 16, false, spIeee, "E=[E4..E0]", "M=[M1..M10]",
     "value = (-1)^S*(1.M)*2^(E-15)", "65504"},
    {ffBFloat16, "bfloat16", 2, 16, 1, 2, 9, 10, 16, false, spIeee, "E=[E7..E0]", "M=[M1..M7]",
     "value = (-1)^S*(1.M)*2^(E-127)", "3.39e38"},
    {ffExtended, "extended", 10, 80, 1, 2, 16, 17, 80, true, spIeee, "E=[E14..E0]",
     "J,M=[J,M1..M63]", "value = (-1)^S*(J.M)*2^(E-16383)", "1.189731495357231765e4932"},
    {ffBinary128, "binary128", 16, 128, 1, 2, 16, 17, 128, false, spIeee, "E=[E14..E0]",
     "M=[M1..M112]", "value = (-1)^S*(1.M)*2^(E-16383)",
     "1.189731495357231765085759326628007e4932"},
    {ffE5M2, "E5M2", 1, 8, 1, 2, 6, 7, 8, false, spIeee, "E=[E4..E0]", "M=[M1..M2]",
     "value = (-1)^S*(1.M)*2^(E-15)", "57344"},
    {ffE4M3, "E4M3", 1, 8, 1, 2, 5, 6, 8, false, spNanOnly, "E=[E3..E0]", "M=[M1..M3]",
     "value = (-1)^S*(1.M)*2^(E-7)", "448"},
}};

// What every row must satisfy: it sits at its format's index, the bit string
// covers the stored bytes, and sign, exponent and coefficient follow one
// another without a gap up to the last bit.
constexpr bool FormatTableIsConsistent() {
    for (std::size_t i = 0; i < FormatTable.size(); ++i) {
        const TFormatLayout& row = FormatTable[i];
        if (static_cast<std::size_t>(row.format) != i || row.bits != 8 * row.bytes ||
            row.signPos != 1 || row.expFirst != row.signPos + 1 ||
            row.coefFirst != row.expLast + 1 || row.coefLast != row.bits || row.bits > 128)
            return false;
    }
    return true;
}
static_assert(FormatTableIsConsistent(), "the format table's rows must tile their bit strings");
static_assert(FormatTable[ffSingle].bias() == 127 && FormatTable[ffDouble].bias() == 1023 &&
                  FormatTable[ffExtended].precision() == 64 &&
                  FormatTable[ffBinary128].precision() == 113 && FormatTable[ffE4M3].bias() == 7,
              "derived biases and precisions");

// The table row of a format.
constexpr const TFormatLayout& FormatLayout(TFloatFormat format) {
    return FormatTable[static_cast<std::size_t>(format)];
}

// One row of the rounding directions' table.
struct TRoundingName {
    TRounding rounding;
    const char* name;   // as options name it: "nearest", "zero", "down", "up"
    const char* words;  // as a sentence says it: "rounded toward zero"
};

// The rounding directions, indexed by TRounding.
inline constexpr std::array<TRoundingName, 4> RoundingTable{{
    {rdNearest, "nearest", "to nearest"},
    {rdTowardZero, "zero", "toward zero"},
    {rdDown, "down", "down"},
    {rdUp, "up", "up"},
}};

constexpr bool RoundingTableIsConsistent() {
    for (std::size_t i = 0; i < RoundingTable.size(); ++i) {
        if (static_cast<std::size_t>(RoundingTable[i].rounding) != i)
            return false;
    }
    return true;
}
static_assert(RoundingTableIsConsistent(), "each rounding direction sits at its own index");

// The table row of a rounding direction.
constexpr const TRoundingName& RoundingName(TRounding rounding) {
    return RoundingTable[static_cast<std::size_t>(rounding)];
}

}  // namespace floatformats
