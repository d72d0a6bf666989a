// The explanations' digit searches and error in units in the last place, for
// the engine's own sources and its tests: the quick ways Explain.cpp takes,
// and the plain ways they stand in for, which the tests compare them with.
#pragma once

#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

#include <optional>
#include <string>
#include <utility>

namespace floatformats::detail {

// The shortest decimal digits d1 d2 ... dn that read back as the magnitude of
// a finite nonzero canonical pattern, rounded straight to its format to
// nearest, and the power of ten of d1: of each length the two nearest
// candidates, nearest first (on an exact tie the one with the even last
// digit). The first candidate inside the value's rounding interval, which is
// worked out once; patterns the interval does not cover go to
// ShortestDigitsBySearch.
std::pair<std::string, int> ShortestDigits(const TPattern& pattern);

// The same candidates, each read back through the straight rounding.
std::pair<std::string, int> ShortestDigitsBySearch(const TPattern& pattern);

// ErrorInUlps (Explain.h) from the exact error as a reduced fraction.
std::optional<std::string> ErrorInUlpsByFraction(const TDecimal& decimal, const TPattern& stored);

}  // namespace floatformats::detail
