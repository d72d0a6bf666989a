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

namespace floatformats {

// The result of one conversion. Every character is '0' or '1', and
// sign + exponent + coef == bin.
struct TBitFields {
    std::string bin;       // the whole pattern, 32 or 64 characters
    std::string sign;      // 1 character
    std::string exponent;  // 8 or 11 characters
    std::string coef;      // 23 or 52 characters

    friend bool operator==(const TBitFields&, const TBitFields&) = default;
};

// The stored bytes written most significant bit first: the sign bit, then the
// exponent bits, then the coefficient bits. Throws std::invalid_argument when
// the byte count does not match the format.
std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format);

// The bit string cut at the format table's positions; bin is the string itself.
// Throws std::invalid_argument when its length does not match the format.
TBitFields SplitBitFields(std::string_view bin, TFloatFormat format);

// The fields of a pattern given as one word (see StoreBits).
TBitFields FieldsOfBits(std::uint64_t bits, TFloatFormat format);

// The whole conversion: StrToFloat, StoreBits and FieldsOfBits. Throws
// EConvertError or EOverflow, nothing of its own.
TBitFields DecomposeNumber(const std::string& text, TFloatFormat format);

}  // namespace floatformats
