// The conversion as the system's design names its steps, with exceptions for
// failures and a process-wide decimal separator:
//
//   DecomposeNumber(text, format) = StrToFloat, then StoreInFormat, then
//                                   BuildBitString, then SplitBitFields
//
//   namespace ff = floatformats;
//   try {
//       const ff::TBitFields f = ff::DecomposeNumber("0.1", ff::ffSingle);
//       // f.bin == "00111101110011001100110011001101"
//   } catch (const std::runtime_error&) {  // ff::EConvertError or ff::EOverflow
//       // "format error"
//   }
//
// Each call is a thin wrapper over Convert (Convert.h), to nearest with the
// window's syntax and DecimalSeparator; a failure's message is FailureReason's
// (Explain.h). Only the formats' values differ from Convert: none comes back
// from a failure.
//
// The window calls Convert, not these: besides the fields it shows the
// failure's kind, the x87 intermediate, the direct rounding and the
// explanations of its tooltips, which the exceptions and strings here do not
// carry. Tests, the fuzz target and the benchmark call these.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <floatformats/BitFields.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

namespace floatformats {

// The text is not a number, or its value is beyond the extended range.
class EConvertError : public std::runtime_error {
public:
    enum class Cause { NotANumber, BeyondExtended };

    explicit EConvertError(const std::string& what, Cause cause = Cause::NotANumber,
                           std::size_t position = 0)
        : std::runtime_error(what), cause_(cause), position_(position) {}

    Cause cause() const { return cause_; }
    // NotANumber: the index of the first character that breaks the grammar;
    // the text's length when it ends too soon.
    std::size_t position() const { return position_; }

private:
    Cause cause_;
    std::size_t position_;
};

// The value is beyond the largest finite value of the chosen format.
class EOverflow : public std::runtime_error {
public:
    EOverflow(const std::string& what, TFloatFormat format)
        : std::runtime_error(what), format_(format) {}

    TFloatFormat format() const { return format_; }

private:
    TFloatFormat format_;
};

// The decimal separator these calls read: the one global of the engine, and
// its only mutable state. It starts as '.', never follows the user's locale,
// and the window sets it to '.' once at start-up. Convert and FromChars never
// read it: they take the separator from their options.
inline char DecimalSeparator = '.';

// The exact decimal of a text. Throws EConvertError for text that is not a
// number; never for range.
TDecimal ReadDecimal(std::string_view text);

// Decimal text to the nearest extended value. Throws EConvertError.
TExtended StrToFloat(std::string_view text);

// The extended value rounded to the format, as stored bytes. Throws EOverflow
// when the rounded magnitude is beyond the format's largest finite value.
// Values below the format's normal range become subnormal or zero, sign kept.
TStoredBytes StoreInFormat(const TExtended& value, TFloatFormat format);

// The stored bytes written most significant bit first: the sign bit, then the
// exponent bits, then the coefficient bits. Throws std::invalid_argument when
// the byte count does not match the format.
std::string BuildBitString(const TStoredBytes& stored, TFloatFormat format);

// The bit string cut at the format table's positions; bin is the string itself.
// Throws std::invalid_argument when its length does not match the format.
TBitFields SplitBitFields(std::string_view bin, TFloatFormat format);

// The whole conversion: StrToFloat, StoreInFormat, BuildBitString and
// SplitBitFields, in one pass. Throws EConvertError or EOverflow, nothing of
// its own.
TBitFields DecomposeNumber(const std::string& text, TFloatFormat format);

}  // namespace floatformats
