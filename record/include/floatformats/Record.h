// The record of one text or one stored pattern, as every face shows it: the
// fields it can have, the record of a conversion and of a decoded pattern,
// and the two ways to write it: lines of "key: value" for people, and one
// JSON object per line for programs. Every value comes from the engine; this
// library only chooses and lays out what the engine says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>

namespace floatformats_record {

using floatformats::TFloatFormat;

// What a record can show, in the order of the default record where they are
// part of it (see DefaultFields).
enum class Field {
    Input,   // the text or pattern as given
    Format,  // the format's name
    Bits,    // the whole pattern, '0' and '1', most significant bit first
    Sign,    // the fields of bits, in order
    Exponent,
    Coefficient,   // for extended, with the integer bit J first
    Hex,           // "0x" and upper-case digits
    Class,         // "normal", "subnormal", "zero", "quiet NaN", ...
    Payload,       // a NaN's payload below the quiet bit, "0x..."
    Value,         // the exact stored value in positional decimal
    Shortest,      // the shortest decimal that reads back as the stored value
    HexFloat,      // a C99 hexadecimal floating constant
    Intermediate,  // the x87 80-bit intermediate, as an extended pattern in hexadecimal
    Error,         // the text's decimal minus the stored value, exactly
    Ulps,          // the same in units in the last place
    Down,          // the next value of the format below, as a pattern in hexadecimal
    Up,            // the next value above
    Direct,        // the text rounded once, straight to the format, where that differs
    Canonical,     // the pattern the format writes the stored value as (see CanonicalPattern)
    Flags,         // the x87 exception flags the conversion raises (see TFlag)
};

// The name of a field as the faces take it and the JSON keys spell it, and
// back.
const char* FieldName(Field field);
bool FieldByName(std::string_view name, Field& field);
// Every field's name, in the enumeration's order.
std::vector<std::string> FieldNames();

// The default record: input, format, bits, sign, exponent, coefficient, hex,
// class, payload, value, direct.
const std::vector<Field>& DefaultFields();

// What of a conversion the fields need: its stored pattern alone, unless one
// of them is the intermediate, the error (error, ulps) or the direct rounding.
floatformats::TParts PartsFor(const std::vector<Field>& fields);

// Why a decoded input is no pattern of its format.
enum class PatternProblem {
    None,
    NotAPattern,      // neither "0x" and hexadecimal digits nor '0' and '1' characters
    NotHexadecimal,   // a character after "0x" is no hexadecimal digit
    BitsInByteOrder,  // '0' and '1' characters read in little-endian byte order
    HalfByte,         // in little-endian byte order, an odd count of hexadecimal digits
    NoFormatOfWidth,  // no format was chosen, and the pattern's width names none
    WrongWidth,       // not the chosen format's width
    AboveWidth,       // hexadecimal digits of the right count, above the format's width
};

// The outcome for one input. When ok, `conversion.stored` is the stored
// value; otherwise the conversion's failure, or badPattern, says why there is
// none.
struct Record {
    std::string input;  // as given, without the line ending
    // None for a pattern whose format is not known: none was chosen, and its
    // width names none.
    std::optional<TFloatFormat> format;
    bool decoded = false;  // a decoded pattern, not a converted text
    bool ok = false;

    // For a text, the engine's whole conversion; for a decoded pattern, its
    // stored pattern only.
    floatformats::TConversion conversion;

    // Why a decoded input is no pattern of its format, naming formats and
    // never a face's options; "" otherwise. FailureReason adds the hint.
    PatternProblem patternProblem = PatternProblem::None;
    std::string badPattern;
    // For NoFormatOfWidth: the named formats of the pattern's width, one of
    // which the input must name (for 8 bits E5M2, E4M3, E4M3FNUZ, E5M2FNUZ,
    // E8M0); none for a width no named format has.
    std::vector<TFloatFormat> widthFormats;
    // What follows the reason: DecodePattern's names the widthFormats ("; the
    // 8-bit formats are E5M2, ..."); a face puts its own way to name one
    // there ("; an 8-bit pattern needs --e5m2 or --e4m3, or --format NAME").
    std::string hint;
};

// Converts a text, as an x87 unit does: to the extended format, then to
// `format` (for extended, the first step only), both in the options'
// rounding direction; with the path paDirect, once, straight to `format`.
// Spaces and tabs around the text are blanks. With ptStoredOnly, a text that
// converts gives its stored pattern only, which is faster: the record then
// has no intermediate, error or direct rounding.
Record ConvertText(std::string_view text, TFloatFormat format,
                   const floatformats::TOptions& options = {},
                   floatformats::TParts parts = floatformats::ptAll);

// Reads a stored pattern: "0x" and hexadecimal digits (2 per byte), or '0'
// and '1' characters, of the format's width, with spaces and tabs around.
// With littleEndian, hexadecimal digits give the bytes in memory order,
// least significant byte first, and '0' and '1' characters are a bad
// pattern. Without a format, the width picks it (see FormatOfWidth); a bad
// pattern whose width picks none has no format.
Record DecodePattern(std::string_view pattern, std::optional<TFloatFormat> format,
                     bool littleEndian);

// The formats a pattern's width picks when none is chosen, narrowest first:
// half (bfloat16 shares its 16 bits), single, double, extended, binary128.
// Other widths pick none, 8 included (E5M2, E4M3 and others share it, and
// none of them is the default).
const std::vector<TFloatFormat>& WidthDefaults();

// The format of WidthDefaults a pattern of `bits` bits stands for; none for
// the other widths.
std::optional<TFloatFormat> FormatOfWidth(std::size_t bits);

// The record as "key: value" lines, ending with a blank line. With one field
// only, its value alone on one line ("" where the record has none, "format
// error" where the input failed); a failed record ends with a "failure:"
// line naming the kind. Long or unprintable inputs are shown
// shortened and escaped. Appends to `out`.
void AppendText(std::string& out, const Record& record, const std::vector<Field>& fields);
std::string ToText(const Record& record, const std::vector<Field>& fields = DefaultFields());

// The record as one line of JSON and a newline: "index" (where the input
// came from, counted from 1: a line, an argument, an element), "ok", the chosen
// fields (null where the record has none), "failure" (null, or an object
// with "kind", "reason" and "position"). An input that is not
// UTF-8 is written with U+FFFD for each bad byte, and its bytes in
// "input_bytes" (hexadecimal). Appends to `out`.
void AppendJson(std::string& out, const Record& record, std::size_t index,
                const std::vector<Field>& fields);
// The same without the newline.
std::string ToJson(const Record& record, std::size_t index = 1,
                   const std::vector<Field>& fields = DefaultFields());

// The failure's kind ("not a number", ..., "bad pattern"), and why the input
// failed, for a person, in one line (a bad pattern's reason and hint); ""
// when the record is ok.
std::string FailureKind(const Record& record);
std::string FailureReason(const Record& record);

// `text` as a JSON string, as the records write every string: quotes,
// backslashes and control characters escaped (\n, \r, \t, and \u00XX for
// the others and DEL), and each byte that starts no well-formed UTF-8
// sequence written as U+FFFD. Returns false when some byte was replaced.
// Appends to `out`.
bool AppendJsonString(std::string& out, std::string_view text);

// An input as a record shows it in text: printable ASCII as it is, a
// backslash doubled, other bytes as \xNN, and past 60 bytes cut, with the
// length given ("... (75 bytes)"). Appends to `out`.
void AppendShown(std::string& out, std::string_view input);

}  // namespace floatformats_record
