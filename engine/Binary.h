// Binary values on their way into a format's pattern, for the engine's own
// sources: rounding a significand to a format in any direction, with the
// x87's overflow rule and masked response, and packing an exact value.
//
// Every format given here is one the engine takes (the public calls check
// theirs first, detail::ValidFormat): these take its positions and widths
// from FieldLayout, with no table search and no name.
#pragma once

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

#include <cstddef>
#include <cstdint>

namespace floatformats::detail {

// (-1)^negative * (significand * 2^exponent), plus a little more in magnitude
// when sticky is set (the rest of a longer value, less than one unit of
// significand's last bit).
struct TBinary {
    bool negative = false;
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
    bool sticky = false;

    friend bool operator==(const TBinary& a, const TBinary& b) {
        return a.negative == b.negative && a.significand == b.significand &&
               a.exponent == b.exponent && a.sticky == b.sticky;
    }
    friend bool operator!=(const TBinary& a, const TBinary& b) { return !(a == b); }
};

struct TRounded {
    TPattern pattern;       // the rounded value; on overflow the masked response
    bool overflow = false;  // beyond the format's largest finite value
    TFlags flags = 0;       // the x87 exception flags the rounding raises
};

// The flags of a rounding that does not overflow: inexact, and underflow
// where the result is also tiny (see TFlag).
inline TFlags RoundingFlags(bool inexact, bool tiny) {
    return (inexact ? TFlags{flInexact} : 0) | (inexact && tiny ? TFlags{flUnderflow} : 0);
}

// Whether a directed rounding of a value of this sign goes away from zero
// (up for positive values, down for negative ones), and whether the
// direction rounds toward zero; to nearest is neither.
inline bool AwayFromZero(TRounding rounding, bool negative) {
    return (rounding == rdUp && !negative) || (rounding == rdDown && negative);
}
inline bool TowardZero(TRounding rounding, bool negative) {
    return rounding != rdNearest && !AwayFromZero(rounding, negative);
}

// The value rounded to a format of at most 64 bits of precision, or to any
// format when it is exact there (binary128 takes every 64-bit significand).
// Without sign and zero (E8M0), zeros and negative values give the NaN, and
// positive values below the smallest one give it.
TRounded RoundAnyToFormat(const TBinary& value, TFloatFormat format, TRounding rounding);

// The common case of rounding to a format, inline: a significand with its
// top bit set, a format of at most 64 bits and fewer than 64 bits of
// precision whose integer bit is hidden,
// and a normal result below the top binade. Sets the pattern's word, or
// returns false where RoundAnyToFormat must decide.
// inexact tells whether the result differs from the value (the only flag
// such a result can raise).
inline bool RoundToWord(const TBinary& value, const TFormatLayout& layout, TRounding rounding,
                        std::uint64_t& word, bool& inexact) {
    const int p = layout.precision();
    const std::int64_t biased = value.exponent + 63 + layout.bias();
    if (p >= 64 || layout.bits > 64 || layout.explicitIntegerBit || !layout.hasSign() ||
        (value.significand >> 63) == 0 || biased < 1)
        return false;
    std::uint64_t kept = value.significand >> (64 - p);
    const std::uint64_t rest = value.significand << p;  // the bits dropped, at the top
    // Bitwise, not short-circuit: the bits vary from value to value.
    inexact = (rest != 0) | value.sticky;
    const bool up =
        rounding == rdNearest
            ? ((rest >> 63) != 0) & (((rest << 1) != 0) | value.sticky | ((kept & 1) != 0))
            : inexact & AwayFromZero(rounding, value.negative);
    kept += static_cast<std::uint64_t>(up);
    const std::uint64_t carry = kept >> p;  // rounded up to the next power of two
    kept >>= carry;
    const auto resultBiased = static_cast<std::uint64_t>(biased) + carry;
    if (resultBiased >= layout.maxBiased())
        return false;
    const std::uint64_t fraction = kept & ((std::uint64_t{1} << (p - 1)) - 1);
    const std::uint64_t sign = static_cast<std::uint64_t>(value.negative) << (layout.bits - 1);
    word = sign | (resultBiased << (p - 1)) | fraction;
    return true;
}
inline bool RoundToWord(const TBinary& value, const TFormatLayout& layout, TRounding rounding,
                        std::uint64_t& word) {
    bool inexact = false;
    return RoundToWord(value, layout, rounding, word, inexact);
}

// The value rounded to the format of a layout, the common case inline.
inline TRounded RoundToFormat(const TBinary& value, const TFormatLayout& layout,
                              TRounding rounding) {
    std::uint64_t word = 0;
    bool inexact = false;
    if (RoundToWord(value, layout, rounding, word, inexact))
        return {TPattern(layout, word), false, inexact ? TFlags{flInexact} : 0};
    return RoundAnyToFormat(value, layout.format, rounding);
}
inline TRounded RoundToFormat(const TBinary& value, TFloatFormat format, TRounding rounding) {
    return RoundToFormat(value, FieldLayout(format), rounding);
}

// A finite extended value as a TBinary (exact: no sticky).
inline TBinary BinaryOf(const TExtended& value) {
    const int biased = value.exponent == 0 ? 1 : value.exponent;
    return {value.negative, value.significand,
            biased - TExtended::kBias - (TExtended::kPrecision - 1), false};
}

// The extended value narrowed to a format, as the x87 stores it: finite
// values are rounded, infinities stay infinities (fn and fnuz: the NaN;
// finite formats: the largest value), and NaNs become quiet NaNs that keep
// the top bits of their payload (finite formats: a zero of the sign). The
// encodings the x87 does not take as operands (pseudo-NaN, pseudo-infinity,
// unnormal) give the default NaN and raise invalid, as a signalling NaN does.
TRounded Narrow(const TExtended& value, TFloatFormat format, TRounding rounding);

// The format's infinity of a sign (fn and fnuz: the NaN; finite formats:
// the largest value), its default quiet NaN (finite formats, which have
// none: a zero of the sign), and its largest finite value.
TPattern Infinity(TFloatFormat format, bool negative);
TPattern QuietNaN(TFloatFormat format, bool negative);
TPattern LargestFinite(TFloatFormat format, bool negative);

// The x87's masked response to overflow: an infinity of the sign (as
// Infinity gives it), or the largest finite value where the direction rounds
// toward zero. A format without sign (E8M0) has no negative value to
// overflow: it gives the NaN, and no overflow.
TRounded MaskedOverflow(TFloatFormat format, bool negative, TRounding rounding);

// A finite value as a significand of up to 128 bits and a power of two:
// (-1)^negative * (high * 2^64 + low) * 2^exponent. The halves are named,
// never passed in order: TPattern's constructor takes its words low first.
struct TUnpacked {
    bool negative = false;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::int64_t exponent = 0;
};

// A finite pattern unpacked, and a value packed exactly, which must be a
// value of the format (no rounding happens here).
TUnpacked Unpack(const TPattern& pattern);
TPattern PackExact(TFloatFormat format, const TUnpacked& value);

// The low `digits` hexadecimal digits of high * 2^64 + low, upper-case, most
// significant first, into out[0 .. digits): the one writer of TPattern::hex()
// and of the explanations' hexadecimal.
void WriteHexDigits(char* out, std::uint64_t high, std::uint64_t low, std::size_t digits);

// The exponent of the last place of a finite pattern: the subnormal one for
// zeros and subnormals.
std::int64_t LastPlaceExponent(const TPattern& pattern);

}  // namespace floatformats::detail
