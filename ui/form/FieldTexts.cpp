#include "FieldTexts.h"

namespace floatformats::form {

TFieldTexts FieldTexts(const TFloatFormat& format) {
    const std::string last = std::to_string(format.fractionBits);
    TFieldTexts texts;
    texts.exponent = "E=[E" + std::to_string(format.exponentBits - 1) + "..E0]";
    // The extended format stores its integer bit J before the fraction.
    if (format.explicitIntegerBit)
        texts.coefficient = "J,M=[J,M1..M" + last + "]";
    else if (format.fractionBits == 0)
        texts.coefficient = "M=[]";
    else if (format.fractionBits == 1)
        texts.coefficient = "M=[M1]";
    else
        texts.coefficient = "M=[M1..M" + last + "]";
    texts.formula = "value = ";
    if (!format.unsignedNoZero)
        texts.formula += "(-1)^S*";
    if (format.explicitIntegerBit)
        texts.formula += "(J.M)*";
    else if (format.fractionBits != 0)
        texts.formula += "(1.M)*";
    texts.formula += "2^(E-" + std::to_string(format.bias) + ")";
    return texts;
}

}  // namespace floatformats::form
