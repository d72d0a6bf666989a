// The tooltips of the result boxes: what the pattern of the last GO means, or
// why it failed. Each is built from the conversion GO made; none converts the
// text again. Tooltips are UTF-8: values keep together with no-break spaces,
// and a long value is shortened with an ellipsis.
#pragma once

#include <string>

#include <floatformats/Convert.h>

namespace floatformats::form {

struct TResultToolTips {
    std::string bin;       // the pattern, the stored value (and its canonical pattern), the x87
                           // intermediate, the error, the neighbours
    std::string exponent;  // what the exponent field stands for
    std::string coef;      // the significand, and the formula for a subnormal or zero
};

// After a successful GO: what the conversion GO made means.
TResultToolTips SuccessToolTips(const TConversion& conversion);

// After a failed GO: one short line saying why.
std::string FailureToolTip(const TConversion& conversion);

}  // namespace floatformats::form
