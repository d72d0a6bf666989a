// The values a number text passes through on its way to a stored pattern:
// the exact decimal it stands for, and the x87 80-bit extended value it is
// rounded to first (Convert.h converts; DesignCalls.h has the throwing calls).
//
// The window's syntax (syWindow; the space is the only blank):
//
//   text     = blanks [sign] mantissa [exponent] blanks
//   blanks   = { ' ' }
//   sign     = '+' | '-'
//   mantissa = digits [sep digits]     with at least one digit or the separator
//   exponent = ('e' | 'E') [sign] digits
//   digits   = { '0'..'9' }            (possibly none)
//   sep      = the decimal separator   ('.' unless TOptions says otherwise)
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
//   "1e4950"     -> beyond the extended range (fkBeyondExtended)
//   "1e-4960"    -> +0 (below the extended range: no failure)
//   ""  "-"  "+"  "e5"  "1-2"  "--1"  "1,5"  "\t12"  -> not a number
//
// Decimal to extended is correctly rounded for every accepted text, whatever
// its length or exponent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <floatformats/FloatFormat.h>
#include <floatformats/Pattern.h>

namespace floatformats {

// A value of the x87 80-bit extended format, field by field.
struct TExtended {
    // From the format table's row: significand bits, the explicit integer
    // bit included; those below it; the bias; the largest biased exponent of
    // a finite value.
    static constexpr int kPrecision = FormatLayout(ffExtended).precision();
    static constexpr int kFractionBits = FormatLayout(ffExtended).fractionBits();
    static constexpr int kBias = FormatLayout(ffExtended).bias();
    static constexpr int kMaxExponent = static_cast<int>(FormatLayout(ffExtended).maxBiased()) - 1;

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

}  // namespace floatformats
