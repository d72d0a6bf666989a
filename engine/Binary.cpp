#include "Binary.h"

#include <algorithm>
#include <cassert>

#include "Uint128.h"

namespace floatformats::detail {
namespace {

// A pattern from its three fields; the coefficient field is given whole.
TPattern Assemble(const TFormatLayout& layout, bool negative, std::uint64_t biased,
                  TUint128 coefficient) {
    const auto coefBits = static_cast<int>(layout.coefBits());
    TUint128 bits = coefficient | ShiftLeft({0, biased}, coefBits);
    if (negative && layout.hasSign())
        bits = bits | ShiftLeft({0, 1}, static_cast<int>(layout.bits) - 1);
    return TPattern(layout, bits.low, bits.high);
}

TUint128 AllOnes(int count) {
    return ShiftRight({~std::uint64_t{0}, ~std::uint64_t{0}}, 128 - count);
}

}  // namespace

TPattern PackExact(TFloatFormat format, const TUnpacked& value) {
    const TFormatLayout layout = FieldLayout(format);
    const bool negative = value.negative;
    const std::int64_t exponent = value.exponent;
    const TUint128 sig{value.high, value.low};
    const int length = BitLength(sig);
    if (length == 0)  // FNUZ formats have no negative zero
        return Assemble(layout, negative && layout.encoding != enFnuz, 0, {});
    const int fractionBits = layout.fractionBits();
    const std::int64_t minExponent = layout.minExponent();
    const std::int64_t lead = exponent + length - 1;
    if (lead < minExponent) {
        // Subnormal: the coefficient counts units of 2^(minExponent - fractionBits).
        const auto shift = static_cast<int>(exponent - (minExponent - fractionBits));
        const TUint128 coefficient = shift >= 0 ? ShiftLeft(sig, shift) : ShiftRight(sig, -shift);
        return Assemble(layout, negative, 0, coefficient);
    }
    // Normal: the significand as exactly `precision` bits.
    const int shift = layout.precision() - length;
    TUint128 normalized = shift >= 0 ? ShiftLeft(sig, shift) : ShiftRight(sig, -shift);
    if (!layout.explicitIntegerBit) {  // drop the hidden bit
        const TUint128 hidden = ShiftLeft({0, 1}, fractionBits);
        normalized = {normalized.high & ~hidden.high, normalized.low & ~hidden.low};
    }
    return Assemble(layout, negative, static_cast<std::uint64_t>(lead + layout.bias()), normalized);
}

TPattern Infinity(TFloatFormat format, bool negative) {
    const TFormatLayout layout = FieldLayout(format);
    if (layout.encoding == enFinite)  // saturates, as OCP's MX conversion clamps
        return LargestFinite(format, negative);
    if (layout.encoding != enIeee)
        return QuietNaN(format, negative);
    const TUint128 j = layout.explicitIntegerBit ? TUint128{0, std::uint64_t{1} << 63} : TUint128{};
    return Assemble(layout, negative, layout.maxBiased(), j);
}

TPattern QuietNaN(TFloatFormat format, bool negative) {
    const TFormatLayout layout = FieldLayout(format);
    const auto coefBits = static_cast<int>(layout.coefBits());
    switch (layout.encoding) {
        case enIeee:
            break;
        case enFn:
            return Assemble(layout, negative, layout.maxBiased(), AllOnes(coefBits));
        case enFnuz:  // the sign bit alone, whatever the NaN's sign
            return Assemble(layout, true, 0, {});
        case enFinite:  // no NaN: a zero of the sign stands for it
            return Assemble(layout, negative, 0, {});
    }
    // The quiet bit is the top fraction bit; the extended format sets J too.
    const int ones = layout.explicitIntegerBit ? 2 : 1;
    return Assemble(layout, negative, layout.maxBiased(),
                    ShiftLeft(AllOnes(ones), coefBits - ones));
}

TPattern LargestFinite(TFloatFormat format, bool negative) {
    const TFormatLayout layout = FieldLayout(format);
    const TUint128 ones = AllOnes(static_cast<int>(layout.coefBits()));
    // All ones but the last coefficient bit where the all-ones pattern is the NaN.
    const TUint128 coefficient =
        layout.largestBelowAllOnes() ? TUint128{ones.high, ones.low - 1} : ones;
    return Assemble(layout, negative, layout.largestBiased(), coefficient);
}

namespace {

// The bits of a significand at and below the format's last place: what is
// kept, the first bit dropped, and whether anything below that is set.
struct Split {
    std::uint64_t kept = 0;
    bool roundBit = false;
    bool below = false;
};

Split SplitAt(std::uint64_t significand, std::int64_t shift, bool sticky) {
    Split split;
    split.below = sticky;
    if (shift > 64) {
        split.below = split.below || significand != 0;
    } else if (shift == 64) {
        split.roundBit = (significand >> 63) != 0;
        split.below = split.below || (significand << 1) != 0;
    } else {
        split.kept = significand >> shift;
        split.roundBit = ((significand >> (shift - 1)) & 1) != 0;
        split.below = split.below || (significand & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    }
    return split;
}

// Whether the kept part goes one unit up in magnitude.
bool RoundsUp(const Split& split, TRounding rounding, bool negative) {
    if (rounding == rdNearest)
        return split.roundBit && (split.below || (split.kept & 1) != 0);
    return (split.roundBit || split.below) && AwayFromZero(rounding, negative);
}

// The exponent of the largest finite value's leading bit.
std::int64_t LargestExponent(const TFormatLayout& layout) {
    return static_cast<std::int64_t>(layout.largestBiased()) - layout.bias();
}

// Whether kept * 2^quantum, of at most 64 bits, is beyond the largest finite
// value: past the top binade, or in it above the largest significand.
bool BeyondLargest(const TFormatLayout& layout, std::uint64_t kept, std::int64_t quantum) {
    const int p = layout.precision();
    const std::int64_t lead = quantum + BitLength(kept) - 1;
    const std::uint64_t maxKept = (p == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << p) - 1) -
                                  (layout.largestBelowAllOnes() ? 1 : 0);
    const std::int64_t maxLead = LargestExponent(layout);
    return lead > maxLead || (lead == maxLead && kept > maxKept);
}

// Whether a nonzero value is tiny as the x87 detects it: after rounding, so
// that its rounding to `precision` bits with no limit on the exponent is
// below 2^minExponent, the smallest normal value. A value just below that
// which rounds up to it is not tiny. (The differential test tells this
// from tininess before rounding on the unit itself.)
bool TinyAfterRounding(const TBinary& value, int precision, std::int64_t minExponent,
                       TRounding rounding) {
    const std::int64_t lead = value.exponent + BitLength(value.significand) - 1;
    if (lead != minExponent - 1)
        return lead < minExponent;
    // In the binade just below: only all ones rounded up reach the next.
    const int shift = BitLength(value.significand) - precision;
    if (shift < 0)
        return true;
    const Split split = shift == 0 ? Split{value.significand, false, value.sticky}
                                   : SplitAt(value.significand, shift, value.sticky);
    const std::uint64_t allOnes =
        precision == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << precision) - 1;
    return split.kept != allOnes || !RoundsUp(split, rounding, value.negative);
}

}  // namespace

TRounded RoundAnyToFormat(const TBinary& value, TFloatFormat format, TRounding rounding) {
    const TFormatLayout layout = FieldLayout(format);
    const int p = layout.precision();
    const bool zero = value.significand == 0 && !value.sticky;
    // Without sign and zero (E8M0), zeros and negative values have no
    // pattern: the NaN, an invalid result.
    if (!layout.hasSign() && (zero || value.negative))
        return {QuietNaN(format, false), false, flInvalid};
    if (zero)
        return {PackExact(format, {value.negative, 0, 0, 0}), false};

    const std::int64_t minExponent = layout.minExponent();
    const std::int64_t lead = value.exponent + BitLength(value.significand) - 1;
    // The exponent of the result's last place, normal or subnormal.
    std::int64_t quantum = std::max(lead, minExponent) - (p - 1);
    const std::int64_t shift = quantum - value.exponent;
    // A sticky rest must lie below the format's last place.
    assert(shift > 0 || !value.sticky);

    std::uint64_t kept = 0;
    bool inexact = false;
    if (shift <= 0) {
        // Exact. A format over 64 bits wide holds every significand here:
        // nothing to round, and only a narrow range overflows.
        if (p > 64) {
            if (lead > LargestExponent(layout))
                return MaskedOverflow(format, value.negative, rounding);
            return {PackExact(format, {value.negative, 0, value.significand, value.exponent}),
                    false};
        }
        kept = value.significand << -shift;
    } else {
        const Split split = SplitAt(value.significand, shift, value.sticky);
        kept = split.kept;
        inexact = split.roundBit || split.below;
        if (RoundsUp(split, rounding, value.negative)) {
            ++kept;
            if (kept == 0) {  // carried out of 64 bits
                kept = std::uint64_t{1} << 63;
                ++quantum;
            } else if (p < 64 && kept == std::uint64_t{1} << p) {  // carried into a new bit
                kept >>= 1;
                ++quantum;
            }
        }
    }
    const TFlags flags = RoundingFlags(inexact, TinyAfterRounding(value, p, minExponent, rounding));
    if (kept == 0 && !layout.hasSign())  // no zero: the smallest value instead, tiny and inexact
        return {PackExact(format, {false, 0, 1, minExponent}), false, flUnderflow | flInexact};
    if (kept == 0 || p > 64)  // zero, or a wide format below its subnormal range
        return {PackExact(format, {value.negative, 0, kept, quantum}), false, flags};
    if (BeyondLargest(layout, kept, quantum))
        return MaskedOverflow(format, value.negative, rounding);
    return {PackExact(format, {value.negative, 0, kept, quantum}), false, flags};
}

TRounded MaskedOverflow(TFloatFormat format, bool negative, TRounding rounding) {
    if (negative && !FieldLayout(format).hasSign())  // no negative value: the NaN
        return {QuietNaN(format, false), false, flInvalid};
    return {TowardZero(rounding, negative) ? LargestFinite(format, negative)
                                           : Infinity(format, negative),
            true, flOverflow | flInexact};
}

TRounded Narrow(const TExtended& value, TFloatFormat format, TRounding rounding) {
    const TFormatLayout layout = FieldLayout(format);
    const bool j = (value.significand >> 63) != 0;
    // An integer bit of 0 under a nonzero exponent: the x87 refuses the
    // operand and stores its default NaN, negative and quiet.
    if (!j && value.exponent != 0)
        return {QuietNaN(format, true), false, flInvalid};
    if (value.exponent == 0x7FFF) {
        const std::uint64_t fraction = value.significand & ~(std::uint64_t{1} << 63);
        // No infinity in the format (its NaN, or a finite format's largest
        // value): an invalid result.
        if (fraction == 0)
            return {Infinity(format, value.negative), false,
                    layout.encoding != enIeee ? TFlags{flInvalid} : 0};
        const TFlags signalling = (fraction >> 62) == 0 ? TFlags{flInvalid} : 0;
        if (layout.encoding == enFinite)  // no NaN: a zero of the sign, an invalid result
            return {QuietNaN(format, value.negative), false, flInvalid};
        if (layout.encoding != enIeee)
            return {QuietNaN(format, value.negative), false, signalling};
        // A NaN keeps the top bits of its payload, and becomes quiet.
        const TPattern quiet = QuietNaN(format, value.negative);
        const int fractionBits = layout.fractionBits();
        const TUint128 payload = fractionBits >= 63 ? ShiftLeft({0, fraction}, fractionBits - 63)
                                                    : ShiftRight({0, fraction}, 63 - fractionBits);
        return {TPattern(layout, quiet.low() | payload.low, quiet.high() | payload.high), false,
                signalling};
    }
    return RoundToFormat(BinaryOf(value), format, rounding);
}

TUnpacked Unpack(const TPattern& pattern) {
    const TFormatLayout layout = FieldLayout(pattern.format());
    const int fractionBits = layout.fractionBits();
    const auto biased = static_cast<std::int64_t>(pattern.biasedExponent());
    TUint128 sig{pattern.coefficientHigh(), pattern.coefficientLow()};
    if (!layout.explicitIntegerBit && biased >= layout.minNormalBiased())
        sig = sig | ShiftLeft({0, 1}, fractionBits);
    return {pattern.negative(), sig.high, sig.low, LastPlaceExponent(pattern)};
}

std::int64_t LastPlaceExponent(const TPattern& pattern) {
    const TFormatLayout layout = FieldLayout(pattern.format());
    const auto biased = static_cast<std::int64_t>(pattern.biasedExponent());
    return std::max<std::int64_t>(biased, layout.minNormalBiased()) - layout.bias() -
           layout.fractionBits();
}

}  // namespace floatformats::detail
