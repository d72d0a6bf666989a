// A record as one line of JSON, for programs, and the JSON strings every
// face writes.
#include <floatformats/Record.h>

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include <floatformats/Explain.h>

#include "Values.h"

namespace floatformats_record {
namespace {

using detail::kHexDigits;
using detail::TConversion;
using detail::TFailure;
using detail::Values;

// The index of the input's first byte that breaks the grammar, for "not a
// number" and "exponent too large".
std::optional<std::size_t> FailurePosition(const Record& record) {
    const TFailure f = record.conversion.failure;
    // A record that is ok, one decoded from a pattern, or any other failure kind gives nullopt,
    // which AppendJson writes as a null position.
    if (record.ok || record.decoded ||
        (f != floatformats::fkNotANumber && f != floatformats::fkExponentTooLarge))
        return std::nullopt;
    return record.conversion.position;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    // Reads the first byte without a size check, so `s` must not be empty; AppendJsonString calls
    // this only while a byte is left.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    // These bounds apply to the second byte alone. They start as the full continuation range, and
    // four lead bytes narrow them below.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; they end
    // in the final else, as do stray continuation bytes and 0xF5 and above.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;  // no overlong forms
        if (b0 == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed. This has to come before the
    // read of s[1].
    if (s.size() < length)
        return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < low || b1 > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 || b > 0xBF)
            return 0;
    }
    return length;
}

// Two digits per byte, high half first. The cast to unsigned char matters: a negative char would
// give an index outside the digit table.
void AppendJsonHexBytes(std::string& out, std::string_view bytes) {
    out += '"';
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    out += '"';
}

// The flags of each rounding: {"extended":[...],"format":[...],"direct":[...]},
// each a list of names in FlagTable's order.
void AppendJsonFlags(std::string& out, floatformats::TFlags extended, floatformats::TFlags format,
                     floatformats::TFlags direct) {
    // Each key brings its own punctuation, the first one the opening brace, so the three calls
    // below must keep their order.
    const auto list = [&out](const char* key, floatformats::TFlags flags) {
        out += key;
        out += '[';
        // The separator includes the inner quotes, so names A and B come back as A","B and the
        // outer quotes complete "A","B". With no names the quotes are skipped, giving [] rather
        // than [""].
        const std::string names = floatformats::FlagNames(flags, "\",\"");
        if (!names.empty()) {
            out += '"';
            out += names;
            out += '"';
        }
        out += ']';
    };
    list("{\"extended\":", extended);
    list(",\"format\":", format);
    list(",\"direct\":", direct);
    out += '}';
}

void AppendNumber(std::string& out, std::size_t value) {
    // A 64-bit value has at most 20 digits, so to_chars can't run out of room and its error code
    // is not checked.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

// Returns false if any byte had to be replaced; the string written is complete and quoted either
// way.
bool AppendJsonString(std::string& out, std::string_view text) {
    bool wellFormed = true;
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // A run that needs no escape is copied at once.
        std::size_t j = i;
        while (j < text.size()) {
            const auto c = static_cast<unsigned char>(text[j]);
            // 0x7F stops the run too and is escaped by the default case; bytes above it stop it to
            // be checked as UTF-8.
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x7F)
                break;
            ++j;
        }
        out.append(text.data() + i, j - i);
        i = j;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c > 0x7F) {
            const std::size_t length = Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD
                wellFormed = false;
                // Skips one byte only, so the next byte is judged afresh: a text ending in the
                // cut-off pair E2 82 gives two U+FFFD.
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 15];
        }
        ++i;
    }
    out += '"';
    return wellFormed;
}

// Appends to what `out` already holds and ends with a newline, so calls in a row build one JSON
// object per line. Keys follow the order of `fields`.
void AppendJson(std::string& out, const Record& record, std::size_t index,
                const std::vector<Field>& fields) {
    Values values(record);
    std::string value;
    out += "{\"index\":";
    AppendNumber(out, index);
    out += record.ok ? ",\"ok\":true" : ",\"ok\":false";
    for (const Field field : fields) {
        out += ",\"";
        out += detail::RowOf(field).name;
        out += "\":";
        if (field == Field::Direct) {
            // Direct and Flags are written as objects, so they are handled before the general
            // path, which writes strings.
            if (!values.HasDirect()) {
                out += "null";
                continue;
            }
            const TConversion& c = values.conversion();
            if (c.directOverflows) {
                out += "{\"hex\":null,\"value\":null,\"overflow\":true}";
            } else {
                out += "{\"hex\":\"";
                out += c.direct.hex();
                out += "\",\"value\":\"";
                out += floatformats::ExactDecimal(c.direct);
                out += "\",\"overflow\":false}";
            }
            continue;
        }
        if (field == Field::Flags) {
            if (!values.HasFlags()) {
                out += "null";
                continue;
            }
            const TConversion& c = values.conversion();
            AppendJsonFlags(out, c.extendedFlags, c.formatFlags, c.directFlags);
            continue;
        }
        if (!values.Get(field, value)) {
            out += "null";
            continue;
        }
        // The call must stay on the left of the &&: it writes the value for every field reaching
        // this point. Only an ill-formed input also gets its raw bytes, since U+FFFD doesn't tell
        // which byte it replaced.
        if (!AppendJsonString(out, value) && field == Field::Input) {
            out += ",\"input_bytes\":";
            AppendJsonHexBytes(out, value);
        }
    }
    if (record.ok) {
        out += ",\"failure\":null}\n";
        return;
    }
    out += ",\"failure\":{\"kind\":";
    AppendJsonString(out, FailureKind(record));
    out += ",\"reason\":";
    AppendJsonString(out, FailureReason(record));
    out += ",\"position\":";
    // Tests whether there is a position, not its value, so a failure at the first byte is written
    // as 0 and not null.
    if (const std::optional<std::size_t> position = FailurePosition(record))
        AppendNumber(out, *position);
    else
        out += "null";
    out += "}}\n";
}

std::string ToJson(const Record& record, std::size_t index, const std::vector<Field>& fields) {
    std::string out;
    AppendJson(out, record, index, fields);
    // Drops the newline that AppendJson puts at the end on both of its return paths.
    out.pop_back();
    return out;
}

}  // namespace floatformats_record
