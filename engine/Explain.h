// What a conversion means, for a reader of the bit pattern: the pattern in
// hexadecimal, the exact decimal value it stores, its class, and why a text
// failed to convert.
//
// Examples:
//   HexPattern of "1" as ffSingle            -> "0x3F800000"
//   ExactDecimal of "0.1" as ffSingle        -> "0.100000001490116119384765625"
//   ClassifyPattern of "1e-45" as ffSingle   -> vcSubnormal
//   FailureReason("1e39", ffSingle)          -> "beyond the largest single, 3.4028234663852886e38"
#pragma once

#include <string>

#include "FloatFormat.h"
#include "NumberText.h"

namespace fpengine {

enum TValueClass { vcNormal, vcSubnormal, vcZero, vcNegativeZero };

// "normal", "subnormal", "zero" or "negative zero".
const char* ValueClassName(TValueClass valueClass);

TValueClass ClassifyPattern(const TStoredBytes& stored, TFloatFormat format);

// The pattern as "0x" and upper-case hexadecimal digits, most significant first.
std::string HexPattern(const TStoredBytes& stored);

// The stored value written out in full in positional decimal: every binary
// float has a finite decimal expansion. Negative values and -0 start with '-'.
std::string ExactDecimal(const TStoredBytes& stored, TFloatFormat format);

// The largest finite value of the format, as its shortest decimal text.
const char* LargestFiniteText(TFloatFormat format);

// One short line saying why the text does not convert to the format, or an
// empty string when it does.
std::string FailureReason(const std::string& text, TFloatFormat format);

}  // namespace fpengine

using fpengine::ClassifyPattern;
using fpengine::ExactDecimal;
using fpengine::FailureReason;
using fpengine::HexPattern;
using fpengine::LargestFiniteText;
using fpengine::TValueClass;
using fpengine::ValueClassName;
using fpengine::vcNegativeZero;
using fpengine::vcNormal;
using fpengine::vcSubnormal;
using fpengine::vcZero;
