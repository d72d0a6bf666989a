// Rounding an exact decimal, for the engine's own sources: the conversion's
// straight rounding, without a text to read (NumberText.cpp defines it).
#pragma once

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

#include "Binary.h"

namespace floatformats::detail {

// The decimal rounded once, straight to the format, as a text of that value
// rounds (with paDirect); on overflow the masked response, and overflow set.
// Explain reads candidate shortest texts back with it.
TRounded RoundDecimalStraight(const TDecimal& decimal, TFloatFormat format, TRounding rounding);

}  // namespace floatformats::detail
