// Decimal text to a stored IEEE-754 number, the way an x87 unit does it: the
// decimal is rounded to the 80-bit extended format first, then to the chosen
// format. Both steps round to nearest, ties to even. These are the calls the
// window makes; Convert.h has the non-throwing ones, with every option.
//
// Grammar accepted by StrToFloat (the space is the only blank):
//
//   text     = blanks [sign] mantissa [exponent] blanks
//   blanks   = { ' ' }
//   sign     = '+' | '-'
//   mantissa = digits [sep digits]     with at least one digit or the separator
//   exponent = ('e' | 'E') [sign] digits
//   digits   = { '0'..'9' }            (possibly none)
//   sep      = DecimalSeparator        ('.')
//
// Exponent digits are read into a running value, and reading stops right after
// the digit that brings it to 500 or more; a digit left over makes the text
// invalid. So exponents run from -4999 to 4999 ("e4999"), and "e5000" is
// invalid: its exponent is too large (fkExponentTooLarge in Convert.h).
// An exponent mark without digits counts as exponent 0.
//
// Examples, text -> value:
//   "1"          -> 1              "  12 "   -> 12
//   "5."         -> 5              ".5"      -> 0.5
//   "."          -> +0             "-."      -> -0
//   "-0"         -> -0             "1e"      -> 1
//   "1E+2"       -> 100            "2e-1"    -> 0.2 (rounded to extended)
//   "0e4999"     -> +0             "1e-5000" -> invalid (digit left over)
//   "1e4950"     -> EConvertError (beyond the extended range)
//   "1e-4960"    -> +0 (below the extended range: no error)
//   ""  "-"  "+"  "e5"  "1-2"  "--1"  "1,5"  "\t12"  -> EConvertError
//
// Decimal to extended is correctly rounded for every accepted text, whatever
// its length or exponent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/FloatFormat.h>
#include <floatformats/Pattern.h>

namespace floatformats {

// A value of the x87 80-bit extended format, field by field.
struct TExtended {
    static constexpr int kPrecision = 64;  // significand bits, the explicit integer bit included
    static constexpr int kFractionBits = kPrecision - 1;  // below the explicit integer bit
    static constexpr int kBias = 16383;
    static constexpr int kMaxExponent = 32766;  // largest biased exponent of a finite value

    bool negative = false;
    std::uint16_t exponent = 0;     // biased; 0 for zero and subnormals
    std::uint64_t significand = 0;  // explicit integer bit at the top (bit 63) for normal values

    friend bool operator==(const TExtended& a, const TExtended& b) {
        return a.negative == b.negative && a.exponent == b.exponent &&
               a.significand == b.significand;
    }
    friend bool operator!=(const TExtended& a, const TExtended& b) { return !(a == b); }
};

// The extended value as a pattern of ffExtended, and back.
TPattern ToPattern(const TExtended& value);
TExtended ToExtended(const TPattern& pattern);  // the pattern must be of ffExtended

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

// An accepted text as the exact decimal it stands for:
// (-1)^negative * digits * 10^scale, where digits has no leading or trailing
// zeros, and is empty for a zero.
struct TDecimal {
    bool negative = false;
    std::string digits;
    std::int64_t scale = 0;

    friend bool operator==(const TDecimal& a, const TDecimal& b) {
        return a.negative == b.negative && a.digits == b.digits && a.scale == b.scale;
    }
};

// The decimal separator the conversion reads. It starts as '.', never follows
// the user's locale, and the window sets it to '.' once at start-up.
inline char DecimalSeparator = '.';

// The exact decimal of a text, as StrToFloat reads it. Throws EConvertError
// for text that is not a number; never for range.
TDecimal ReadDecimal(std::string_view text);

// Decimal text to the nearest extended value. Throws EConvertError.
TExtended StrToFloat(std::string_view text);

// The extended value rounded to the format, as stored bytes. Throws EOverflow
// when the rounded magnitude is beyond the format's largest finite value.
// Values below the format's normal range become subnormal or zero, sign kept.
TStoredBytes StoreInFormat(const TExtended& value, TFloatFormat format);

}  // namespace floatformats
