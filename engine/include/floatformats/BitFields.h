// Stored bytes to the written bit pattern and its three IEEE-754 fields.
//
// Example, "1" as ffSingle:
//   bin      = "00111111100000000000000000000000"
//   sign     = "0"
//   exponent = "01111111"                 (E7 first)
//   coef     = "00000000000000000000000"  (M1, the bit worth 2^-1, first)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

namespace floatformats {

// The result of one conversion. Every character is '0' or '1', and
// sign + exponent + coef == bin.
struct TBitFields {
    std::string bin;       // the whole pattern: 32 characters for single, 64 for double
    std::string sign;      // 1 character
    std::string exponent;  // 8 or 11 characters
    std::string coef;      // 23 or 52 characters (with J first for the extended format)

    friend bool operator==(const TBitFields& a, const TBitFields& b) {
        return a.bin == b.bin && a.sign == b.sign && a.exponent == b.exponent && a.coef == b.coef;
    }
};

// The stored bytes written most significant bit first: the sign bit, then the
// exponent bits, then the coefficient bits. Throws std::invalid_argument when
// the byte count does not match the format.
std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format);

// The bit string cut at the format table's positions; bin is the string itself.
// Throws std::invalid_argument when its length does not match the format.
TBitFields SplitBitFields(std::string_view bin, TFloatFormat format);

// The fields of a pattern of any format, cut by the format table.
TBitFields FieldsOf(const TPattern& pattern);

// The whole conversion: StrToFloat, StoreInFormat, BuildBitString and
// SplitBitFields, in one pass. Throws EConvertError or EOverflow, nothing of
// its own.
TBitFields DecomposeNumber(const std::string& text, TFloatFormat format);

}  // namespace floatformats
