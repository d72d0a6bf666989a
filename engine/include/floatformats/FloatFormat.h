// The storage formats, the rounding directions, and the format table.
//
// A format is a value: its shape (exponent and fraction widths), how it
// spends the top of its range (its encoding), its bias, and whether it has a
// sign. The named formats are constants of that value; any other shape within
// binary128's bounds works alike (FormatShape, IsValidFormat).
//
// Bit positions count from 1 at the leftmost (most significant) character of
// the written bit string, so position 1 is the sign bit where there is one.
//
//   format       bits  exponent  coefficient  bias   largest finite  encoding
//   ffHalf        16      5         10          15   65504           IEEE
//   ffBFloat16    16      8          7         127   3.39e38         IEEE
//   ffSingle      32      8         23         127   3.4028235e38    IEEE
//   ffDouble      64     11         52        1023   1.797...e308    IEEE
//   ffExtended    80     15      1 + 63      16383   1.189...e4932   IEEE
//   ffBinary128  128     15        112       16383   1.189...e4932   IEEE
//   ffE5M2         8      5          2          15   57344           IEEE
//   ffE4M3         8      4          3           7   448             fn
//   ffE4M3Fnuz     8      4          3           8   240             fnuz
//   ffE5M2Fnuz     8      5          2          16   57344           fnuz
//   ffE2M3         6      2          3           1   7.5             finite
//   ffE3M2         6      3          2           3   28              finite
//   ffE2M1         4      2          1           1   6               finite
//   ffE8M0         8      8          0         127   2^127           fn, unsigned
//
// The x87 extended format stores its integer bit (J) explicitly as the first
// coefficient bit. E4M3 has no infinities: its only NaN is S.1111.111, and the
// rest of its top binade holds normal numbers, up to 448. E8M0 has no sign
// and no zero: its pattern E is 2^(E-127), and 0xFF is its NaN.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace floatformats {

// How a format spends the top of its range.
enum TEncoding {
    enIeee,    // the all-ones exponent: infinity (fraction zero) or NaN
    enFn,      // no infinities; the all-ones pattern (sign aside) is the NaN
    enFnuz,    // no infinities, no negative zero; the sign bit alone is the one NaN
    enFinite,  // no infinities, no NaNs: every pattern is a number (OCP's FP6 and FP4);
               // overflow saturates to the largest value of the sign, as the OCP
               // Microscaling Formats (MX) v1.0 conversion clamps to the largest
               // normal, and a NaN has no pattern (a zero of its sign stands for it)
};

// A storage format: what the engine converts to. The window offers single
// and double.
struct TFloatFormat {
    int exponentBits = 8;             // 2 to 15
    int fractionBits = 23;            // 0 to 112: the coefficient bits below the integer bit
    bool explicitIntegerBit = false;  // the coefficient starts with J (the x87 extended format)
    TEncoding encoding = enIeee;
    int bias = 127;
    // No sign bit and no zero: every exponent is a normal one, 0 too (E8M0).
    bool unsignedNoZero = false;
};

constexpr bool operator==(const TFloatFormat& a, const TFloatFormat& b) {
    return a.exponentBits == b.exponentBits && a.fractionBits == b.fractionBits &&
           a.explicitIntegerBit == b.explicitIntegerBit && a.encoding == b.encoding &&
           a.bias == b.bias && a.unsignedNoZero == b.unsignedNoZero;
}
constexpr bool operator!=(const TFloatFormat& a, const TFloatFormat& b) {
    return !(a == b);
}

// The bias IEEE-754 gives a shape, 2^(exponent bits - 1) - 1; the FNUZ
// formats have one more.
constexpr int IeeeBias(int exponentBits) {
    return (1 << (exponentBits - 1)) - 1;
}

// A signed format of the shape with its encoding's usual bias.
constexpr TFloatFormat FormatShape(int exponentBits, int fractionBits,
                                   TEncoding encoding = enIeee) {
    return {exponentBits,
            fractionBits,
            false,
            encoding,
            IeeeBias(exponentBits) + (encoding == enFnuz ? 1 : 0),
            false};
}

// The exponent field of the largest finite value: the all-ones one holds
// numbers unless it holds IEEE's infinities and NaNs or, without fraction
// bits, the fn NaN.
constexpr int LargestBiasedExponent(const TFloatFormat& f) {
    const bool topIsSpecial = f.encoding == enIeee || (f.encoding == enFn && f.fractionBits == 0);
    return (1 << f.exponentBits) - 1 - (topIsSpecial ? 1 : 0);
}

// Whether the engine takes the format: exponent 2 to 15 bits, fraction 0 to
// 112 bits, at most 128 bits in all; a bias from 0 to the all-ones exponent
// that keeps the values within binary128's range (2^-16494 to below 2^16384);
// a NaN where the encoding has one (IEEE needs a fraction bit for it); the
// integer bit stored only by the extended format; and no sign only with fn,
// whose all-ones pattern is then the NaN, and a significand under 64 bits.
constexpr bool IsValidFormat(const TFloatFormat& f) {
    const int signBits = f.unsignedNoZero ? 0 : 1;
    const int coefBits = f.fractionBits + (f.explicitIntegerBit ? 1 : 0);
    if (f.exponentBits < 2 || f.exponentBits > 15 || f.fractionBits < 0 || f.fractionBits > 112 ||
        signBits + f.exponentBits + coefBits > 128 || f.bias < 0 ||
        f.bias > (1 << f.exponentBits) - 1)
        return false;
    if (f.encoding == enIeee && f.fractionBits == 0)
        return false;
    // The exponents of the largest value's leading bit and of the smallest
    // value's last bit.
    const int largest = LargestBiasedExponent(f) - f.bias;
    const int smallest = (f.unsignedNoZero ? 0 : 1) - f.bias - f.fractionBits;
    if (largest > 16383 || smallest < -16494)
        return false;
    if (f.explicitIntegerBit && (f.exponentBits != 15 || f.fractionBits != 63 ||
                                 f.encoding != enIeee || f.bias != 16383 || f.unsignedNoZero))
        return false;
    return !f.unsignedNoZero || (f.encoding == enFn && f.fractionBits < 63);
}

// The named formats.
inline constexpr TFloatFormat ffSingle = FormatShape(8, 23);   // IEEE-754 binary32
inline constexpr TFloatFormat ffDouble = FormatShape(11, 52);  // IEEE-754 binary64
inline constexpr TFloatFormat ffHalf = FormatShape(5, 10);     // IEEE-754 binary16
inline constexpr TFloatFormat ffBFloat16 = FormatShape(8, 7);  // binary32's exponent, 7 bits
inline constexpr TFloatFormat ffExtended{15, 63, true, enIeee, 16383, false};  // the x87's
inline constexpr TFloatFormat ffBinary128 = FormatShape(15, 112);              // IEEE-754 binary128
inline constexpr TFloatFormat ffE5M2 = FormatShape(5, 2);                      // OCP 8-bit E5M2
inline constexpr TFloatFormat ffE4M3 = FormatShape(4, 3, enFn);                // OCP 8-bit E4M3
inline constexpr TFloatFormat ffE4M3Fnuz = FormatShape(4, 3, enFnuz);          // bias 8
inline constexpr TFloatFormat ffE5M2Fnuz = FormatShape(5, 2, enFnuz);          // bias 16
inline constexpr TFloatFormat ffE2M3 = FormatShape(2, 3, enFinite);            // OCP MX FP6
inline constexpr TFloatFormat ffE3M2 = FormatShape(3, 2, enFinite);            // OCP MX FP6
inline constexpr TFloatFormat ffE2M1 = FormatShape(2, 1, enFinite);            // OCP MX FP4
inline constexpr TFloatFormat ffE8M0{8, 0, false, enFn, 127, true};            // OCP MX scale

// The rounding direction of both steps of a conversion, as the x87's
// rounding-control field sets it.
enum TRounding {
    rdNearest,     // to nearest, ties to even (the default)
    rdTowardZero,  // toward zero (truncation)
    rdDown,        // toward minus infinity
    rdUp,          // toward plus infinity
};

// The room a format's name takes at most, its terminating NUL included: the
// table's names, and a shape's ("e15m112fnub16383").
inline constexpr std::size_t kFormatNameSize = 24;

// Where a format's fields lie, and its name: a value, made from the format
// (FormatLayout), which the caller keeps as long as it needs.
struct TFormatLayout {
    TFloatFormat format;
    char name[kFormatNameSize];  // "single", "double", "half", ..., "e5m10", "e3m4fn"
    std::size_t bytes;           // stored bytes: the bits rounded up to whole bytes
    std::size_t bits;            // length of the bit string
    std::size_t signPos;         // position of the sign bit; 0 where there is none
    std::size_t expFirst;        // first exponent position (most significant exponent bit)
    std::size_t expLast;         // last exponent position
    std::size_t coefFirst;       // first coefficient position (M1, or J where it is stored)
    std::size_t coefLast;        // last coefficient position (coefFirst - 1 when there is none)
    bool explicitIntegerBit;     // the coefficient starts with the integer bit J
    TEncoding encoding;          // what the top of the range holds
    // The largest finite value: exact where that takes at most 17 digits,
    // otherwise its shortest decimal text that reads back as the same value.
    // Null for formats outside the table: LargestFiniteText (Explain.h) has it.
    const char* largestText;

    constexpr std::size_t exponentBits() const { return expLast - expFirst + 1; }
    constexpr std::size_t coefBits() const { return coefLast + 1 - coefFirst; }
    // Coefficient bits below the integer bit.
    constexpr int fractionBits() const { return format.fractionBits; }
    // Significand precision including the integer bit, hidden or not.
    constexpr int precision() const { return fractionBits() + 1; }
    constexpr int bias() const { return format.bias; }
    // The all-ones exponent field.
    constexpr unsigned maxBiased() const { return (1u << exponentBits()) - 1; }
    constexpr bool hasSign() const { return signPos != 0; }
    // The smallest exponent field of a normal number: 0 where the format has
    // no zero and no subnormals (E8M0), else 1.
    constexpr unsigned minNormalBiased() const { return format.unsignedNoZero ? 0 : 1; }
    // The exponent of the smallest normal number: 2^minExponent().
    constexpr int minExponent() const { return static_cast<int>(minNormalBiased()) - bias(); }
    // The largest finite value's fields: its exponent field, and whether its
    // coefficient is all ones less one (E4M3's S.1111.110) rather than all ones.
    constexpr bool largestBelowAllOnes() const {
        return format.encoding == enFn && fractionBits() > 0;
    }
    constexpr unsigned largestBiased() const {
        return static_cast<unsigned>(LargestBiasedExponent(format));
    }
};

// Where a valid format's fields lie, made from the format alone: its
// layout without the name and the largest value's text, which FormatLayout
// adds. Code that needs only positions and widths takes this, and never
// searches the table nor copies a name. Made as one aggregate, not member by
// member: the compiler then keeps only the members the caller reads, in
// registers, instead of the whole layout in memory.
constexpr TFormatLayout FieldLayout(const TFloatFormat& f) {
    const auto signBits = static_cast<std::size_t>(f.unsignedNoZero ? 0 : 1);
    const auto exponentBits = static_cast<std::size_t>(f.exponentBits);
    const std::size_t coefBits =
        static_cast<std::size_t>(f.fractionBits) + (f.explicitIntegerBit ? 1u : 0u);
    const std::size_t bits = signBits + exponentBits + coefBits;
    return {f,
            {},
            (bits + 7) / 8,
            bits,
            signBits,
            signBits + 1,
            signBits + exponentBits,
            signBits + exponentBits + 1,
            bits,
            f.explicitIntegerBit,
            f.encoding,
            nullptr};
}

// The layout of a valid format, with the name given (cut to
// kFormatNameSize - 1 characters; a shape's has at most 17) and its largest
// value's text.
constexpr TFormatLayout LayoutOf(const TFloatFormat& f, const char* name, const char* largestText) {
    TFormatLayout layout = FieldLayout(f);
    for (std::size_t length = 0; name[length] != '\0' && length + 1 < kFormatNameSize; ++length)
        layout.name[length] = name[length];
    layout.largestText = largestText;
    return layout;
}

// The named formats' table.
inline constexpr std::array<TFormatLayout, 14> FormatTable{{
    LayoutOf(ffSingle, "single", "3.4028235e38"),
    LayoutOf(ffDouble, "double", "1.7976931348623157e308"),
    LayoutOf(ffHalf, "half", "65504"),
    LayoutOf(ffBFloat16, "bfloat16", "3.39e38"),
    LayoutOf(ffExtended, "extended", "1.189731495357231765e4932"),
    LayoutOf(ffBinary128, "binary128", "1.189731495357231765085759326628007e4932"),
    LayoutOf(ffE5M2, "E5M2", "57344"),
    LayoutOf(ffE4M3, "E4M3", "448"),
    LayoutOf(ffE4M3Fnuz, "E4M3FNUZ", "240"),
    LayoutOf(ffE5M2Fnuz, "E5M2FNUZ", "57344"),
    LayoutOf(ffE2M3, "E2M3", "7.5"),
    LayoutOf(ffE3M2, "E3M2", "28"),
    LayoutOf(ffE2M1, "E2M1", "6"),
    LayoutOf(ffE8M0, "E8M0", "170141183460469231731687303715884105728"),
}};

// The largest finite value of a layout as a double, for the checks below
// (formats whose largest value a double holds exactly).
constexpr double LargestAsDouble(const TFormatLayout& layout) {
    double significand = 0;
    for (int i = 0; i < layout.precision(); ++i)
        significand = 2 * significand + 1;
    if (layout.largestBelowAllOnes())
        significand -= 1;
    int exponent = static_cast<int>(layout.largestBiased()) - layout.bias() - layout.fractionBits();
    for (; exponent > 0; --exponent)
        significand *= 2;
    for (; exponent < 0; ++exponent)
        significand /= 2;
    return significand;
}

// What every row must satisfy: a valid format, named once, the bit string
// covering its bytes, and sign, exponent and coefficient following one
// another without a gap up to the last bit.
constexpr bool FormatTableIsConsistent() {
    for (std::size_t i = 0; i < FormatTable.size(); ++i) {
        const TFormatLayout& row = FormatTable[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (FormatTable[j].format == row.format)
                return false;
        }
        if (!IsValidFormat(row.format) || row.name[0] == '\0' ||
            row.name[kFormatNameSize - 2] != '\0' || row.bits > 8 * row.bytes ||
            row.bits + 8 <= 8 * row.bytes || row.expFirst != row.signPos + 1 ||
            row.coefFirst != row.expLast + 1 || row.coefLast != row.bits || row.bits > 128)
            return false;
    }
    return true;
}
static_assert(FormatTableIsConsistent(), "the format table's rows must tile their bit strings");

// The index of a named format's table row, else the table's size. An index,
// not a pointer: GCC's -fsanitize=undefined checks pointers in a way that a
// constant expression cannot hold, and the checks below must stay constant.
constexpr std::size_t NamedIndex(const TFloatFormat& format) {
    for (std::size_t i = 0; i < FormatTable.size(); ++i) {
        if (FormatTable[i].format == format)
            return i;
    }
    return FormatTable.size();
}

namespace detail {
// The layout of a valid format outside the table, made anew by each call.
// Throws std::invalid_argument for a format IsValidFormat refuses.
TFormatLayout ShapeLayout(const TFloatFormat& format);

// The format, which must be one the engine takes: a table row's, which the
// search alone tells, or a shape IsValidFormat takes. Throws
// std::invalid_argument (ShapeLayout's) for any other.
constexpr TFloatFormat ValidFormat(const TFloatFormat& format) {
    return NamedIndex(format) < FormatTable.size() || IsValidFormat(format)
               ? format
               : ShapeLayout(format).format;
}
}  // namespace detail

// The layout of a format: its table row, or one made for its shape. A value:
// the engine keeps none.
constexpr TFormatLayout FormatLayout(const TFloatFormat& format) {
    const std::size_t i = NamedIndex(format);
    return i < FormatTable.size() ? FormatTable[i] : detail::ShapeLayout(format);
}

// Each row's bias, precision and largest value.
static_assert(FormatLayout(ffSingle).bias() == 127 && FormatLayout(ffDouble).bias() == 1023 &&
                  FormatLayout(ffExtended).precision() == 64 &&
                  FormatLayout(ffBinary128).precision() == 113 &&
                  FormatLayout(ffE4M3).bias() == 7 && FormatLayout(ffE4M3Fnuz).bias() == 8 &&
                  FormatLayout(ffE5M2Fnuz).bias() == 16 && FormatLayout(ffE2M3).bias() == 1 &&
                  FormatLayout(ffE3M2).bias() == 3 && FormatLayout(ffE2M1).bias() == 1 &&
                  FormatLayout(ffE8M0).bias() == 127 && FormatLayout(ffE8M0).precision() == 1,
              "biases and precisions");
static_assert(LargestAsDouble(FormatLayout(ffSingle)) == 0x1.fffffep127 &&
                  LargestAsDouble(FormatLayout(ffDouble)) == 0x1.fffffffffffffp1023 &&
                  LargestAsDouble(FormatLayout(ffHalf)) == 65504 &&
                  LargestAsDouble(FormatLayout(ffBFloat16)) == 0x1.fep127 &&
                  LargestAsDouble(FormatLayout(ffE5M2)) == 57344 &&
                  LargestAsDouble(FormatLayout(ffE4M3)) == 448 &&
                  LargestAsDouble(FormatLayout(ffE4M3Fnuz)) == 240 &&
                  LargestAsDouble(FormatLayout(ffE5M2Fnuz)) == 57344 &&
                  LargestAsDouble(FormatLayout(ffE2M3)) == 7.5 &&
                  LargestAsDouble(FormatLayout(ffE3M2)) == 28 &&
                  LargestAsDouble(FormatLayout(ffE2M1)) == 6 &&
                  LargestAsDouble(FormatLayout(ffE8M0)) == 0x1p127,
              "largest finite values");
static_assert(FormatLayout(ffExtended).largestBiased() == 32766 &&
                  FormatLayout(ffBinary128).largestBiased() == 32766 &&
                  !FormatLayout(ffExtended).largestBelowAllOnes() &&
                  !FormatLayout(ffBinary128).largestBelowAllOnes(),
              "the 15-bit formats' largest values: all ones below the top exponent");

namespace detail {
// Whether each row of a table of names sits at the index of its value.
template <typename Row, std::size_t kSize, typename Value>
constexpr bool RowsAtTheirIndex(const std::array<Row, kSize>& table, Value Row::*value) {
    for (std::size_t i = 0; i < kSize; ++i) {
        if (static_cast<std::size_t>(table[i].*value) != i)
            return false;
    }
    return true;
}
}  // namespace detail

// The encodings by name, in TEncoding's order: the word every face writes
// for one, and the suffix that names it in a shape ("e4m3fn"; IEEE's has
// none).
struct TEncodingName {
    TEncoding encoding;
    const char* name;    // "ieee", "fn", "fnuz", "fs"
    const char* suffix;  // "", "fn", "fnuz", "fs"
};
inline constexpr std::array<TEncodingName, 4> EncodingTable{{
    {enIeee, "ieee", ""},
    {enFn, "fn", "fn"},
    {enFnuz, "fnuz", "fnuz"},
    {enFinite, "fs", "fs"},
}};
static_assert(detail::RowsAtTheirIndex(EncodingTable, &TEncodingName::encoding),
              "each encoding sits at its own index");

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

static_assert(detail::RowsAtTheirIndex(RoundingTable, &TRoundingName::rounding),
              "each rounding direction sits at its own index");

// The table row of a rounding direction.
constexpr const TRoundingName& RoundingName(TRounding rounding) {
    return RoundingTable[static_cast<std::size_t>(rounding)];
}

}  // namespace floatformats
