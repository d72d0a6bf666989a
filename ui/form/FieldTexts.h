// The texts the window shows beside the exponent and coefficient boxes (the
// fields' bit ranges) and below them (the value's formula), for any format:
// "E=[E7..E0]", "M=[M1..M23]" and "value = (-1)^S*(1.M)*2^(E-127)" for
// single. The Qt window, the Win32 window and the web page show them.
#pragma once

#include <string>

#include <floatformats/FloatFormat.h>

namespace floatformats::form {

struct TFieldTexts {
    std::string exponent;     // the exponent field's bits: "E=[E7..E0]"
    std::string coefficient;  // the coefficient field's: "M=[M1..M23]", "J,M=[J,M1..M63]", "M=[]"
    std::string formula;      // the value: "value = (-1)^S*(1.M)*2^(E-127)", "value = 2^(E-127)"
};

// The texts of a valid format (IsValidFormat).
TFieldTexts FieldTexts(const TFloatFormat& format);

}  // namespace floatformats::form
