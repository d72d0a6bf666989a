// What the command-line tool tells about one text or one stored pattern, and
// the two ways it writes that: lines of "key: value" for people, and one
// JSON object per line for programs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <floatformats/FloatFormat.h>

namespace floatformats_cli {

using floatformats::TFloatFormat;

// The outcome for one input. When ok, the fields describe the stored value;
// otherwise errorKind and reason say why there is none.
struct Record {
    std::string input;
    TFloatFormat format = floatformats::ffSingle;
    bool ok = false;

    std::string bits;  // the whole pattern, most significant bit first
    std::string sign;  // the fields of bits, in order
    std::string exponent;
    std::string coefficient;  // for extended, the significand with its integer bit
    std::string hex;          // "0x" and upper-case digits
    std::string valueClass;   // "normal", "subnormal", "zero", "infinity", "quiet NaN", ...
    std::string value;        // exact decimal; "inf", "-inf" or "nan" where there is none
    std::string payload;      // NaN only: the payload bits below the quiet bit, as "0x..."
    std::string directHex;    // where rounding straight to the format differs
    std::string directValue;

    std::string errorKind;  // "not a number", "exponent too large", "beyond extended",
                            // "overflow", "bad pattern"
    std::string reason;
};

// Converts a text with the window's syntax, as an x87 unit does: to the
// extended format, then to `format` (for extended, the first step only).
Record ConvertText(std::string_view text, TFloatFormat format);

// Reads a stored pattern: "0x" and hexadecimal digits (2 per byte), or '0'
// and '1' characters, of the format's width. With littleEndian, hexadecimal
// digits give the bytes in memory order, least significant byte first.
Record DecodePattern(std::string_view pattern, TFloatFormat format, bool littleEndian);

// Where an input came from, for messages and JSON: a line of standard input
// or a command-line argument, counted from 1.
struct Origin {
    bool fromLine;
    std::size_t number;
};

// The record as "key: value" lines, ending with a blank line. Long or
// unprintable inputs are shown shortened and escaped.
std::string ToText(const Record& record);

// The record as one line of JSON (no newline). Bytes that are not UTF-8
// become U+FFFD.
std::string ToJson(const Record& record, const Origin& origin);

// The message for a failed input, for standard error (no newline).
std::string FailureMessage(const Record& record, const Origin& origin);

}  // namespace floatformats_cli
