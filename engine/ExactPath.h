// The exact path, for the engine's own sources: a text's value rounded by
// MPFR, wherever the quick roundings cannot decide (subnormal or overflowing
// results, texts too close to a rounding boundary, hexadecimal texts, formats
// wider than 64 bits), and a text's exact decimal. Internal to the engine:
// not installed.
#pragma once

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>

#include <optional>

#include "Binary.h"
#include "Scan.h"

namespace floatformats::detail {

// A finite text's first rounding, to extended, and the flags it raises;
// empty (with the flags of the overflow) when the value is beyond the
// extended range.
std::optional<TExtended> ExactExtended(const TScan& scan, TRounding rounding, TFlags& flags);

// A finite text rounded once, straight to the format; on overflow the masked
// response, and overflow set.
TRounded ExactStraight(const TScan& scan, TFloatFormat format, TRounding rounding);

// A finite text's exact decimal, into decimal; false where it has none that
// the engine writes (a hexadecimal text beyond every format's range).
bool ExactDecimal(const TScan& scan, TDecimal& decimal);

// The first rounding's result as a stored extended pattern: the masked
// response of an overflow where it is beyond the extended range.
inline TRounded StoredExtended(const std::optional<TExtended>& extended, TFlags flags,
                               bool negative, TRounding rounding) {
    if (!extended)
        return MaskedOverflow(ffExtended, negative, rounding);
    return {ToPattern(*extended), false, flags};
}

}  // namespace floatformats::detail
