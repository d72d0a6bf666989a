// What a conversion means, for a reader of the bit pattern: the pattern in
// hexadecimal, the exact value stored, its class, the x87 intermediate, the
// error, the neighbouring values, the fields' meaning, and why a text failed
// to convert.
//
// Examples (single unless marked):
//   HexPattern("1")                       -> "0x3F800000"
//   ExactDecimal("0.1")                   -> "0.100000001490116119384765625"
//   ClassifyPattern("1e-45")              -> vcSubnormal
//   ExtendedHexPattern(StrToFloat("0.1")) -> "0x3FFBCCCCCCCCCCCCCCCD"
//   ErrorDecimal("0.1")                   -> "-0.000000001490116119384765625"
//   ErrorInUlps("0.1")                    -> "-0.2"
//   ShortestDecimal(NextUp("0.1"))        -> "0.10000001"
//   HexFloat("0.1", double)               -> "0x1.999999999999ap-4"
//   ShortenedDecimal(ExactDecimal("4.9e-324", double))
//       -> "4.940656458412465441765687928682213723650…(707 more digits)…5625e-324"
//   FailureReason("1e39")
//       -> "beyond the largest single: rounded to the 80-bit intermediate, it
//           is at least 340282356779733661637539395458142568448, halfway between
//           the largest single, 3.4028235e38, and 2^128"
//
// Every text is ASCII except the ellipsis of ShortenedDecimal, which is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>

namespace floatformats {

enum TValueClass { vcNormal, vcSubnormal, vcZero, vcNegativeZero };

// "normal", "subnormal", "zero" or "negative zero".
const char* ValueClassName(TValueClass valueClass);

// The functions below that take stored bytes throw std::invalid_argument when
// the byte count does not match the format.
TValueClass ClassifyPattern(const TStoredBytes& stored, TFloatFormat format);

// The pattern as "0x" and upper-case hexadecimal digits, most significant first.
std::string HexPattern(const TStoredBytes& stored);

// The stored value written out in full in positional decimal: every binary
// float has a finite decimal expansion. Negative values and -0 start with '-'.
std::string ExactDecimal(const TStoredBytes& stored, TFloatFormat format);

// A positional decimal, short enough to read. Unchanged when it takes at most
// 64 characters; otherwise in scientific notation, where past 60 significant
// digits only the first 40 and the last 4 are written, with the count of
// those left out between them.
std::string ShortenedDecimal(std::string_view positional);

// The extended value as "0x" and 20 upper-case hexadecimal digits: sign and
// biased exponent (4 digits), then the significand with its integer bit (16).
std::string ExtendedHexPattern(const TExtended& value);

// The extended value written out in full, as ExactDecimal does.
std::string ExactDecimal(const TExtended& value);

// The decimal of the text minus the value stored for it, exactly, in
// positional decimal ("0" when they are equal). Throws EConvertError for text
// that is not a number.
std::string ErrorDecimal(std::string_view text, const TStoredBytes& stored, TFloatFormat format);

// The same error in units in the last place of the format at the stored
// value, to 4 significant digits ("-0.2", "0.5000001", "0").
std::string ErrorInUlps(std::string_view text, const TStoredBytes& stored, TFloatFormat format);

// The next value of the format below and above the stored one: for a zero of
// either sign, the smallest subnormals; past the largest finite value, an
// infinity.
TStoredBytes NextDown(const TStoredBytes& stored, TFloatFormat format);
TStoredBytes NextUp(const TStoredBytes& stored, TFloatFormat format);

// The shortest decimal text that reads back as the same value of the format
// (std::to_chars), with the exponent written as the window reads it: "0.1",
// "3.4028235e38", "1e-45"; an infinity is "inf" or "-inf".
std::string ShortestDecimal(const TStoredBytes& stored, TFloatFormat format);

// The value as a C99 hexadecimal floating constant: "0x1.99999ap-4", "-0x0p+0".
std::string HexFloat(const TStoredBytes& stored, TFloatFormat format);

// What the exponent field stands for: the biased value E, the bias, and the
// power of two. "E = 123, bias 127: 2^(123-127) = 2^-4"
std::string ExponentMeaning(const TStoredBytes& stored, TFloatFormat format);

// What the coefficient field stands for: the significand 1.M in decimal, and
// for a subnormal or zero 0.M and the formula that applies instead of the
// window's. "1.M = 1.60000002384185791015625"; for a subnormal
// "0.M = 0.5; value = (-1)^S*(0.M)*2^(-126)".
std::string CoefficientMeaning(const TStoredBytes& stored, TFloatFormat format);

// The largest finite value of the format, as its shortest decimal text.
const char* LargestFiniteText(TFloatFormat format);

// Where overflow starts: halfway between the largest finite value and the
// next power of two, as an exact integer. A text overflows when its extended
// intermediate reaches this.
std::string OverflowThreshold(TFloatFormat format);

// One short line saying why a conversion failed.
std::string FailureReason(const EConvertError& error, std::string_view text);
std::string FailureReason(const EOverflow& error);

// The same for a text, converting it; an empty string when it converts.
std::string FailureReason(const std::string& text, TFloatFormat format);

}  // namespace floatformats
