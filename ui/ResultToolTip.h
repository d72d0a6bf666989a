// The tooltips of the result boxes: what the pattern of the last GO means, or
// why it failed. Each is built from the conversion GO made; none converts the
// text again.
#pragma once

#include <QString>
#include <string>

#include <floatformats/Convert.h>

struct ResultToolTips {
    QString bin;       // the pattern, the stored value (and its canonical pattern), the x87
                       // intermediate, the error, the neighbours
    QString exponent;  // what the exponent field stands for
    QString coef;      // the significand, and the formula for a subnormal or zero
};

// After a successful GO: what the conversion GO made means.
ResultToolTips SuccessToolTips(const floatformats::TConversion& conversion);

// After a failed GO: one short line saying why.
QString FailureToolTip(const floatformats::TConversion& conversion);
