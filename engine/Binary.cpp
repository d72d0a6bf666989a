#include "Binary.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "Uint128.h"

namespace floatformats::detail {
namespace {

// A pattern from its three fields; the coefficient field is given whole.
TPattern Assemble(TFloatFormat format, bool negative, std::uint64_t biased, TUint128 coefficient) {
    const TFormatLayout& layout = FormatLayout(format);
    const auto coefBits = static_cast<int>(layout.coefBits());
    TUint128 bits = coefficient | ShiftLeft({0, biased}, coefBits);
    if (negative)
        bits = bits | ShiftLeft({0, 1}, static_cast<int>(layout.bits) - 1);
    return TPattern(format, bits.low, bits.high);
}

TUint128 AllOnes(int count) {
    return ShiftRight({~std::uint64_t{0}, ~std::uint64_t{0}}, 128 - count);
}

}  // namespace

TPattern PackExact(TFloatFormat format, bool negative, std::uint64_t high, std::uint64_t low,
                   std::int64_t exponent) {
    const TFormatLayout& layout = FormatLayout(format);
    const TUint128 sig{high, low};
    const int length = BitLength(sig);
    if (length == 0)
        return Assemble(format, negative, 0, {});
    const int fractionBits = layout.fractionBits();
    const std::int64_t minExponent = 1 - layout.bias();
    const std::int64_t lead = exponent + length - 1;
    if (lead < minExponent) {
        // Subnormal: the coefficient counts units of 2^(minExponent - fractionBits).
        const auto shift = static_cast<int>(exponent - (minExponent - fractionBits));
        const TUint128 coefficient = shift >= 0 ? ShiftLeft(sig, shift) : ShiftRight(sig, -shift);
        return Assemble(format, negative, 0, coefficient);
    }
    // Normal: the significand as exactly `precision` bits.
    const int shift = layout.precision() - length;
    TUint128 normalized = shift >= 0 ? ShiftLeft(sig, shift) : ShiftRight(sig, -shift);
    if (!layout.explicitIntegerBit) {  // drop the hidden bit
        const TUint128 hidden = ShiftLeft({0, 1}, fractionBits);
        normalized = {normalized.high & ~hidden.high, normalized.low & ~hidden.low};
    }
    return Assemble(format, negative, static_cast<std::uint64_t>(lead + layout.bias()), normalized);
}

TPattern Infinity(TFloatFormat format, bool negative) {
    const TFormatLayout& layout = FormatLayout(format);
    if (layout.specials == spNanOnly)
        return QuietNaN(format, negative);
    const TUint128 j = layout.explicitIntegerBit ? TUint128{0, std::uint64_t{1} << 63} : TUint128{};
    return Assemble(format, negative, layout.maxBiased(), j);
}

TPattern QuietNaN(TFloatFormat format, bool negative) {
    const TFormatLayout& layout = FormatLayout(format);
    const auto coefBits = static_cast<int>(layout.coefBits());
    if (layout.specials == spNanOnly)
        return Assemble(format, negative, layout.maxBiased(), AllOnes(coefBits));
    // The quiet bit is the top fraction bit; the extended format sets J too.
    const int ones = layout.explicitIntegerBit ? 2 : 1;
    return Assemble(format, negative, layout.maxBiased(),
                    ShiftLeft(AllOnes(ones), coefBits - ones));
}

TPattern LargestFinite(TFloatFormat format, bool negative) {
    const TFormatLayout& layout = FormatLayout(format);
    const auto coefBits = static_cast<int>(layout.coefBits());
    if (layout.specials == spNanOnly) {  // all ones but the last coefficient bit
        const TUint128 ones = AllOnes(coefBits);
        return Assemble(format, negative, layout.maxBiased(), {ones.high, ones.low - 1});
    }
    return Assemble(format, negative, layout.maxBiased() - 1, AllOnes(coefBits));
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

// Whether kept * 2^quantum, of at most 64 bits, is beyond the largest finite
// value: past the top binade, or in it above the largest significand.
bool BeyondLargest(const TFormatLayout& layout, std::uint64_t kept, std::int64_t quantum) {
    const int p = layout.precision();
    const bool nanOnly = layout.specials == spNanOnly;
    const std::int64_t lead = quantum + BitLength(kept) - 1;
    const std::int64_t maxLead =
        static_cast<std::int64_t>(layout.maxBiased()) - (nanOnly ? 0 : 1) - layout.bias();
    const std::uint64_t maxKept =
        (p == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << p) - 1) - (nanOnly ? 1 : 0);
    return lead > maxLead || (lead == maxLead && kept > maxKept);
}

}  // namespace

TRounded RoundAnyToFormat(const TBinary& value, TFloatFormat format, TRounding rounding) {
    const TFormatLayout& layout = FormatLayout(format);
    const int p = layout.precision();
    if (value.significand == 0 && !value.sticky)
        return {PackExact(format, value.negative, 0, 0, 0), false};

    const std::int64_t minExponent = 1 - layout.bias();
    const std::int64_t lead = value.exponent + BitLength(value.significand) - 1;
    // The exponent of the result's last place, normal or subnormal.
    std::int64_t quantum = std::max(lead, minExponent) - (p - 1);
    const std::int64_t shift = quantum - value.exponent;
    // A sticky rest must lie below the format's last place.
    assert(shift > 0 || !value.sticky);

    std::uint64_t kept = 0;
    if (shift <= 0) {
        // Exact. binary128 is wider than any significand here, and its range
        // holds every extended value: nothing to round, nothing overflows.
        if (p > 64)
            return {PackExact(format, value.negative, 0, value.significand, value.exponent), false};
        kept = value.significand << -shift;
    } else {
        const Split split = SplitAt(value.significand, shift, value.sticky);
        kept = split.kept;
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
    if (kept == 0 || p > 64)  // zero, or binary128 below its subnormal range
        return {PackExact(format, value.negative, 0, kept, quantum), false};
    if (BeyondLargest(layout, kept, quantum))
        return MaskedOverflow(format, value.negative, rounding);
    return {PackExact(format, value.negative, 0, kept, quantum), false};
}

TRounded MaskedOverflow(TFloatFormat format, bool negative, TRounding rounding) {
    return {TowardZero(rounding, negative) ? LargestFinite(format, negative)
                                           : Infinity(format, negative),
            true};
}

TRounded Narrow(const TExtended& value, TFloatFormat format, TRounding rounding) {
    const TFormatLayout& layout = FormatLayout(format);
    if (value.exponent == 0x7FFF) {
        const std::uint64_t fraction = value.significand & ~(std::uint64_t{1} << 63);
        const bool j = (value.significand >> 63) != 0;
        if (j && fraction == 0)
            return {Infinity(format, value.negative), false};
        if (layout.specials == spNanOnly)
            return {QuietNaN(format, value.negative), false};
        // A NaN keeps the top bits of its payload, and becomes quiet.
        const TPattern quiet = QuietNaN(format, value.negative);
        const int fractionBits = layout.fractionBits();
        const TUint128 payload = fractionBits >= 63 ? ShiftLeft({0, fraction}, fractionBits - 63)
                                                    : ShiftRight({0, fraction}, 63 - fractionBits);
        return {TPattern(format, quiet.low() | payload.low, quiet.high() | payload.high), false};
    }
    return RoundToFormat(BinaryOf(value), format, rounding);
}

TUnpacked Unpack(const TPattern& pattern) {
    const TFormatLayout& layout = pattern.layout();
    const int fractionBits = layout.fractionBits();
    const auto biased = static_cast<std::int64_t>(pattern.biasedExponent());
    TUint128 sig{pattern.coefficientHigh(), pattern.coefficientLow()};
    if (!layout.explicitIntegerBit && biased != 0)
        sig = sig | ShiftLeft({0, 1}, fractionBits);
    return {pattern.negative(), sig.high, sig.low, LastPlaceExponent(pattern)};
}

std::int64_t LastPlaceExponent(const TPattern& pattern) {
    const TFormatLayout& layout = pattern.layout();
    const auto biased = static_cast<std::int64_t>(pattern.biasedExponent());
    return std::max<std::int64_t>(biased, 1) - layout.bias() - layout.fractionBits();
}

}  // namespace floatformats::detail
