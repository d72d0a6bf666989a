// The overflow option (TOptions::overflow) applied where a conversion ends:
// with ovSaturate, the masked response of an overflow becomes the largest
// finite value of the value's sign, and no failure.
#pragma once

#include <floatformats/Convert.h>

#include <string_view>

namespace floatformats::detail {

// The conversion of `text`, saturated where its options ask for it.
void ApplyOverflowOption(std::string_view text, TConversion& conversion);

// The result of FromChars' quick rounding of `text`, saturated where the
// options ask for it (it gives no value beyond the extended range).
void ApplyOverflowOption(std::string_view text, TFloatFormat format, const TOptions& options,
                         TFromCharsResult& result);

}  // namespace floatformats::detail
