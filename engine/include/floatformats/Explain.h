// What a stored pattern means, for a reader: its class, the exact value, the
// error against the text, the neighbouring values, other ways to write it,
// and what its fields stand for. Where an explanation does not apply to a
// pattern, the answer says so (an empty optional, or "" where documented);
// nothing here throws for a pattern of a valid format.
//
// Examples (p = the pattern of "0.1" as single, c = Convert("0.1", ffSingle)):
//   ValueClassName(p)                      -> "normal"
//   ExactDecimal(p)                        -> "0.100000001490116119384765625"
//   ToPattern(c.intermediate).hex()        -> "0x3FFBCCCCCCCCCCCCCCCD"
//   ErrorDecimal(c.decimal, p)             -> "-0.000000001490116119384765625"
//   ErrorInUlps(c.decimal, p)              -> "-0.2"
//   CoefficientMeaning(p)                  -> {"1.M = 1.60000002384185791015625", none}
//   BeyondLargest(ffSingle)                -> "beyond the largest single"
//   ShortestDecimal(*NextUp(p))            -> "0.10000001"
//   ShortestDecimal(TPattern(ffSingle, 0x358637BD))  -> "1e-7"
//   HexFloat(pattern of 0.1 as double)     -> "0x1.999999999999ap-4"
//   ShortenedDecimal(ExactDecimal(smallest subnormal double))
//       -> "4.940656458412465441765687928682213723650…(707 more digits)…5625e-324"
//
// Every text is ASCII except the ellipsis of ShortenedDecimal, which is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>

namespace floatformats {

// "normal", "subnormal", "zero", "negative zero", "infinity", "negative
// infinity", "quiet NaN", "signaling NaN", "NaN" (the one NaN of a format
// without infinities: E4M3, the FNUZ formats, E8M0),
// "pseudo-infinity (invalid)", "pseudo-NaN (invalid)", "unnormal (invalid)",
// "pseudo-denormal".
std::string ValueClassName(const TPattern& pattern);

// A NaN's payload, the coefficient bits below the quiet bit, as "0x" and
// upper-case hexadecimal digits; "" for every other pattern and for formats
// without infinities, whose NaN has no payload.
std::string NanPayload(const TPattern& pattern);

// The value written out in full in positional decimal: every binary float
// has a finite decimal expansion. Negative values and -0 start with '-';
// infinities are "inf" and "-inf", NaNs "nan". Unnormals and pseudo-denormals
// have their value as the fields give it; pseudo-infinities and pseudo-NaNs
// have none, and are "nan" too (the x87 takes them as invalid operands).
std::string ExactDecimal(const TPattern& pattern);

// The pattern the format itself writes the same value as: the pattern
// unchanged, but for the extended format's unnormals and pseudo-denormals,
// which the x87 never writes, the normal, subnormal or zero pattern of their
// value (0x3FFF4000000000000000, 0.5, gives 0x3FFE8000000000000000). Every
// unnormal has one: its value is a whole multiple of the smallest subnormal,
// and below the largest finite value. None for pseudo-infinities and
// pseudo-NaNs, which have no value.
std::optional<TPattern> CanonicalPattern(const TPattern& pattern);

// A positional decimal, short enough to read. Unchanged when it takes at most
// 64 characters; otherwise in scientific notation, where past 60 significant
// digits only the first 40 and the last 4 are written, with the count of
// those left out between them: "…(707 more digits)…", whose words are joined
// by `space` (a no-break space keeps the count on one line).
std::string ShortenedDecimal(std::string_view positional, std::string_view space = " ");

// ShortenedDecimal(ExactDecimal(pattern), space), without writing out every
// digit of a long value: the explanations' short form of a stored value.
std::string ShortenedExactDecimal(const TPattern& pattern, std::string_view space = " ");

// The decimal of a text minus a finite stored value, exactly, in positional
// decimal ("0" when they are equal); none for a stored value that is not
// finite (an infinity, a NaN, a pseudo-infinity or a pseudo-NaN).
std::optional<std::string> ErrorDecimal(const TDecimal& decimal, const TPattern& stored);

// The same error in units in the last place of the format at the stored
// value (the last place of its canonical pattern), to 4 significant digits,
// or more where fewer would make a value that is not a half or a whole read
// as one ("-0.2", "0.50000005", "0"); none where ErrorDecimal has none.
std::optional<std::string> ErrorInUlps(const TDecimal& decimal, const TPattern& stored);

// The next value of the format below and above a finite one: for a zero of
// either sign, the smallest subnormals; past the largest finite value, an
// infinity (empty for formats without one: E4M3, E2M1, ...; and below the
// smallest value of E8M0, which has no zero). For an unnormal or a
// pseudo-denormal, the neighbours of its value; none for infinities, NaNs,
// pseudo-infinities and pseudo-NaNs.
std::optional<TPattern> NextDown(const TPattern& pattern);
std::optional<TPattern> NextUp(const TPattern& pattern);

// The shortest decimal text that reads back as the same value of the format,
// with the exponent written as the window reads it: "0.1", "3.4028235e38",
// "1e-45", "1e-7"; an infinity is "inf" or "-inf", a NaN "nan". In every
// format the text is the one std::to_chars chooses for float and double:
// - Of the shortest digits that read back, the nearest to the value; on an
//   exact tie, the one whose last digit is even: E5M2's 1.25 and 1.75 are
//   "1.2" and "1.8", its 24576 (nearer to 25000) is "25000".
// - Positional where that is no longer than scientific notation with a signed
//   exponent of at least two digits ("1e+04", "1.23e-05"), scientific
//   otherwise: "10000", "0.001", "12300000", but "1e5", "1e-4", "1.23e8".
// An unnormal or a pseudo-denormal gives the text of its value; a
// pseudo-infinity or a pseudo-NaN, which has none, gives "".
std::string ShortestDecimal(const TPattern& pattern);

// The value as a C99 hexadecimal floating constant with the integer digit 1
// for normal values and 0 for subnormals: "0x1.99999ap-4", "-0x0p+0",
// "0x0.000002p-126"; "inf", "-inf", "nan". An unnormal's integer digit is 0,
// as its J bit is; a pseudo-infinity or a pseudo-NaN gives "".
std::string HexFloat(const TPattern& pattern);

// What the exponent field stands for: the biased value E, the bias, and the
// power of two. "E = 123, bias 127: 2^(123-127) = 2^-4"
std::string ExponentMeaning(const TPattern& pattern);

// What the coefficient field stands for, in two parts: the sentence, and the
// formula of the value where it is not the format's own (TFormatLayout's
// formulaText).
struct TCoefficientMeaning {
    // The significand in decimal: "1.M = 1.60000002384185791015625", "J.M =
    // 1.5" (extended), "0.M = 0.5" (a subnormal or zero); for what has no
    // value, "M = 0: an infinity", or the NaN's class and payload.
    std::string significand;
    // For a subnormal or zero, the formula that applies instead of the
    // format's: "value = (-1)^S*(0.M)*2^(-126)"; none otherwise.
    std::optional<std::string> formula;

    friend bool operator==(const TCoefficientMeaning& a, const TCoefficientMeaning& b) {
        return a.significand == b.significand && a.formula == b.formula;
    }
};
TCoefficientMeaning CoefficientMeaning(const TPattern& pattern);

// How an overflowed result of the format is told, where a value would stand:
// "beyond the largest single". The failure's reason starts with it.
std::string BeyondLargest(TFloatFormat format);

// The largest finite value of the format, as the table writes it; for a
// format outside the table its exact decimal where that takes at most 17
// characters, else its shortest decimal.
std::string LargestFiniteText(TFloatFormat format);

// Why a conversion failed, in one line for a person; "" when it did not:
//   "not a number from character 2 on ('x')"
//   "not a number: the entry is empty"
//   "the exponent is too large: exponents run from -4999 to 4999"
//   "beyond the extended range, about 1.19e4932"
//   "beyond the largest single: rounded to the 80-bit intermediate, it is at
//    least 340282356779733661637539395458142568448, halfway between the
//    largest single, 3.4028235e38, and 2^128"
std::string FailureReason(const TConversion& conversion);

// Why a value of this sign overflows the format in this direction: with
// paX87 its 80-bit intermediate passes the direction's limit, with paDirect
// the text itself does (FailureReason's text for fkOverflow).
std::string OverflowReason(TFloatFormat format, TRounding rounding, bool negative, TPath path);

// Where overflow starts to nearest: halfway between the largest finite value
// and the next step up, as an exact decimal ("7.75" for E2M3). A text
// overflows when its extended intermediate reaches this; for E4M3, whose
// largest value has an even significand and takes the tie, when it passes it.
std::string OverflowThreshold(TFloatFormat format);

}  // namespace floatformats
