// A stored pattern's bits as text: the whole pattern and its three IEEE-754
// fields.
//
// Example, "1" as ffSingle:
//   bin      = "00111111100000000000000000000000"
//   sign     = "0"
//   exponent = "01111111"                 (E7 first)
//   coef     = "00000000000000000000000"  (M1, the bit worth 2^-1, first)
#pragma once

#include <string>

#include <floatformats/FloatFormat.h>
#include <floatformats/Pattern.h>

namespace floatformats {

// The bits of one pattern. Every character is '0' or '1', and
// sign + exponent + coef == bin.
struct TBitFields {
    std::string bin;       // the whole pattern: 32 characters for single, 64 for double
    std::string sign;      // 1 character; none for a format without sign (E8M0)
    std::string exponent;  // 8 or 11 characters
    std::string coef;      // 23 or 52 characters (with J first for the extended format)

    friend bool operator==(const TBitFields& a, const TBitFields& b) {
        return a.bin == b.bin && a.sign == b.sign && a.exponent == b.exponent && a.coef == b.coef;
    }
};

// The fields of a pattern of any format, cut by the format table.
TBitFields FieldsOf(const TPattern& pattern);

}  // namespace floatformats
