// The tooltips of the result boxes: what the pattern of the last GO means, or
// why it failed. Each is built from the conversion GO made; none converts the
// text again.
#pragma once

#include <QString>
#include <string>

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>

struct ResultToolTips {
    QString bin;  // the pattern, the stored value, the x87 intermediate, the error, the neighbours
    QString exponent;  // what the exponent field stands for
    QString coef;      // the significand, and the formula for a subnormal or zero
};

// After a successful GO of `text`: `intermediate` is the extended value it was
// rounded to first, `stored` what it became in the format.
ResultToolTips SuccessToolTips(const std::string& text, const floatformats::TExtended& intermediate,
                               const floatformats::TStoredBytes& stored,
                               floatformats::TFloatFormat format);

// After a failed GO: one short line saying why.
QString FailureToolTip(const floatformats::EConvertError& error, const std::string& text);
QString FailureToolTip(const floatformats::EOverflow& error);
