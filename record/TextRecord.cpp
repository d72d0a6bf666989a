// A record as "key: value" lines, for people.
#include <floatformats/Record.h>

#include <algorithm>
#include <string>

#include <floatformats/Explain.h>

#include "Values.h"

namespace floatformats_record {
namespace {

using detail::kHexDigits;
using detail::TConversion;
using detail::Values;

// Shown inputs keep this many bytes; the rest is counted.
constexpr std::size_t kShownInputBytes = 60;

// Text records align their values at this column, or further where a chosen
// key is longer.
constexpr std::size_t kValueColumn = 13;

}  // namespace

void AppendShown(std::string& out, std::string_view input) {
    const std::size_t kept = std::min(input.size(), kShownInputBytes);
    for (std::size_t i = 0; i < kept; ++i) {
        // Unsigned, because a byte from 128 up could be negative as a plain char, and the shift
        // below would then index before the digit table. Byte 0xE9 gives digits 14 and 9, so
        // "\xE9".
        const auto c = static_cast<unsigned char>(input[i]);
        // Doubling the backslash keeps a typed "\x09" distinct from an escaped tab byte.
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
    }
    // The limit counts input bytes, not characters written: 60 escaped bytes take 240 characters.
    // The number shown is the whole input's size, not what was cut.
    if (kept < input.size()) {
        out += "... (";
        out += std::to_string(input.size());
        out += " bytes)";
    }
}

void AppendText(std::string& out, const Record& record, const std::vector<Field>& fields) {
    // One Values serves all the fields, so the bit fields are cut once. It refers to the record
    // and doesn't copy it.
    Values values(record);
    std::string value;
    if (fields.size() == 1) {
        // One value alone on its line, for paste and cut.
        if (values.Get(fields[0], value)) {
            if (fields[0] == Field::Input)
                AppendShown(out, value);
            else
                out += value;
        } else if (!record.ok) {
            out += "format error";
        }
        out += '\n';
        return;
    }

    std::size_t column = kValueColumn;
    // The 2 is for the colon and at least one space. "coefficient" (11) just fits column 13, while
    // "intermediate" (12) moves every value to column 14.
    for (const Field field : fields)
        column = std::max(column, std::char_traits<char>::length(detail::RowOf(field).name) + 2);
    const auto key = [&out, column](const char* name) {
        const std::size_t length = std::char_traits<char>::length(name);
        out.append(name, length);
        out += ':';
        // The count is unsigned and can't wrap, since the column is at least each name's length
        // plus 2; "failure" is short enough for the minimum column. "bits" gets 8 spaces.
        out.append(column - length - 1, ' ');
    };
    for (const Field field : fields) {
        // Here a field without a value gets no line at all, unlike the single-field form.
        if (!values.Get(field, value))
            continue;
        key(detail::RowOf(field).name);
        if (field == Field::Input) {
            AppendShown(out, value);
        } else if (field == Field::Direct) {
            // Get has already filled `value` with the pattern's hexadecimal or the word
            // "overflow". The word is dropped for the engine's fuller wording, and the pattern is
            // followed by its exact decimal.
            const TConversion& c = values.conversion();
            if (c.directOverflows) {
                out += floatformats::BeyondLargest(c.format);
            } else {
                out += value;
                out += " = ";
                out += floatformats::ExactDecimal(c.direct);
            }
        } else {
            out += value;
        }
        out += '\n';
    }
    if (!record.ok) {
        key("failure");
        out += "format error: ";
        out += FailureKind(record);
        out += '\n';
    }
    // The blank line ends each record, so that records appended to the same `out` stay apart.
    out += '\n';
}

std::string ToText(const Record& record, const std::vector<Field>& fields) {
    std::string out;
    AppendText(out, record, fields);
    return out;
}

}  // namespace floatformats_record
