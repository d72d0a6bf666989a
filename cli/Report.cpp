#include "Report.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/Explain.h>

namespace floatformats_cli {
namespace {

using floatformats::Convert;
using floatformats::ExactDecimal;
using floatformats::FailureKindName;
using floatformats::FieldsOf;
using floatformats::FormatLayout;
using floatformats::NanPayload;
using floatformats::TBitFields;
using floatformats::TConversion;
using floatformats::TPattern;
using floatformats::ValueClassName;

// Shown inputs keep this many bytes; the rest is counted.
constexpr std::size_t kShownInputBytes = 60;

const char* FormatName(TFloatFormat format) {
    return FormatLayout(format).name;
}

std::string HexDigits(std::uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        hex += kDigits[(value >> shift) & 15];
    return hex;
}

Record Failure(std::string_view input, TFloatFormat format, std::string kind, std::string reason) {
    Record record;
    record.input = std::string(input);
    record.format = format;
    record.errorKind = std::move(kind);
    record.reason = std::move(reason);
    return record;
}

// What a stored pattern of any format says.
void Describe(Record& record, const TPattern& pattern) {
    TBitFields fields = FieldsOf(pattern);
    record.ok = true;
    record.bits = std::move(fields.bin);
    record.sign = std::move(fields.sign);
    record.exponent = std::move(fields.exponent);
    record.coefficient = std::move(fields.coef);
    record.hex = pattern.hex();
    record.valueClass = ValueClassName(pattern);
    record.value = ExactDecimal(pattern);
    record.payload = NanPayload(pattern);
}

// Shown text of an input: printable ASCII as it is, other bytes as \xNN,
// and a long input cut with its length given.
std::string Shown(std::string_view input) {
    std::string shown;
    const std::size_t kept = std::min(input.size(), kShownInputBytes);
    for (std::size_t i = 0; i < kept; ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c >= 32 && c < 127 && c != '\\') {
            shown += static_cast<char>(c);
        } else if (c == '\\') {
            shown += "\\\\";
        } else {
            shown += "\\x" + HexDigits(c, 2);
        }
    }
    if (kept < input.size())
        shown += "... (" + std::to_string(input.size()) + " bytes)";
    return shown;
}

std::string OriginText(const Origin& origin) {
    return (origin.fromLine ? "line " : "argument ") + std::to_string(origin.number);
}

}  // namespace

Record ConvertText(std::string_view text, TFloatFormat format) {
    const TConversion conversion = Convert(text, format);
    if (!conversion.ok())
        return Failure(text, format, FailureKindName(conversion.failure), conversion.reason);
    Record record;
    record.input = std::string(text);
    record.format = format;
    Describe(record, conversion.stored);
    if (conversion.roundedDifferently()) {
        if (conversion.directOverflows) {
            record.directHex = "overflow";
            record.directValue = std::string("beyond the largest ") + FormatName(format);
        } else {
            record.directHex = conversion.direct.hex();
            record.directValue = ExactDecimal(conversion.direct);
        }
    }
    return record;
}

Record DecodePattern(std::string_view pattern, TFloatFormat format, bool littleEndian) {
    const auto width = static_cast<int>(FormatLayout(format).bits);
    const auto widthText = std::to_string(width);
    // The pattern as bits, most significant first.
    std::string bits;
    if (pattern.size() > 2 && pattern[0] == '0' && (pattern[1] == 'x' || pattern[1] == 'X')) {
        const std::string_view digits = pattern.substr(2);
        if (digits.size() != static_cast<std::size_t>(width / 4)) {
            return Failure(pattern, format, "bad pattern",
                           "a " + std::string(FormatName(format)) + " pattern has " +
                               std::to_string(width / 4) + " hexadecimal digits");
        }
        for (const char c : digits) {
            const auto lower = static_cast<char>(c | 0x20);
            int nibble = -1;
            if (c >= '0' && c <= '9')
                nibble = c - '0';
            else if (lower >= 'a' && lower <= 'f')
                nibble = lower - 'a' + 10;
            if (nibble < 0)
                return Failure(pattern, format, "bad pattern",
                               "not a hexadecimal digit in the pattern");
            for (int b = 3; b >= 0; --b)
                bits += static_cast<char>('0' + ((nibble >> b) & 1));
        }
        if (littleEndian) {  // bytes in memory order: reverse them
            std::string reversed;
            for (std::size_t i = bits.size(); i >= 8; i -= 8)
                reversed += bits.substr(i - 8, 8);
            bits = reversed;
        }
    } else {
        if (pattern.size() != static_cast<std::size_t>(width) ||
            pattern.find_first_not_of("01") != std::string_view::npos) {
            return Failure(pattern, format, "bad pattern",
                           "a pattern is 0x and hexadecimal digits, or " + widthText +
                               " characters '0' and '1'");
        }
        bits = std::string(pattern);
    }

    // The bits as the pattern's two words.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (const char bit : bits) {
        high = (high << 1) | (low >> 63);
        low = (low << 1) | static_cast<std::uint64_t>(bit - '0');
    }
    Record record;
    record.input = std::string(pattern);
    record.format = format;
    Describe(record, TPattern(format, low, high));
    return record;
}

std::string ToText(const Record& record) {
    std::string out;
    out.reserve(256 + record.bits.size() * 2 + record.value.size());
    const auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += value;
        out += '\n';
    };
    line("input:       ", Shown(record.input));
    line("format:      ", FormatName(record.format));
    if (!record.ok) {
        line("error:       ", "format error: " + record.reason);
        out += '\n';
        return out;
    }
    line("bits:        ", record.bits);
    line("sign:        ", record.sign);
    line("exponent:    ", record.exponent);
    line("coefficient: ", record.coefficient);
    line("hex:         ", record.hex);
    line("class:       ", record.valueClass);
    if (!record.payload.empty())
        line("payload:     ", record.payload);
    line("value:       ", record.value);
    if (!record.directHex.empty()) {
        line("direct:      ", record.directHex == "overflow"
                                  ? record.directValue
                                  : record.directHex + " = " + record.directValue);
    }
    out += '\n';
    return out;
}

std::string ToJson(const Record& record, const Origin& origin) {
    using Json = nlohmann::ordered_json;
    Json json;
    json["input"] = record.input;
    json["format"] = FormatName(record.format);
    if (origin.fromLine)
        json["line"] = origin.number;
    else
        json["argument"] = origin.number;
    json["ok"] = record.ok;
    if (record.ok) {
        json["bits"] = record.bits;
        json["sign"] = record.sign;
        json["exponent"] = record.exponent;
        json["coefficient"] = record.coefficient;
        json["hex"] = record.hex;
        json["class"] = record.valueClass;
        json["value"] = record.value;
        json["payload"] = record.payload.empty() ? Json() : Json(record.payload);
        if (record.directHex.empty())
            json["direct"] = nullptr;
        else if (record.directHex == "overflow")
            json["direct"] = {{"hex", nullptr}, {"value", nullptr}, {"overflow", true}};
        else
            json["direct"] = {
                {"hex", record.directHex}, {"value", record.directValue}, {"overflow", false}};
    } else {
        json["error"] = {{"kind", record.errorKind}, {"reason", record.reason}};
    }
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FailureMessage(const Record& record, const Origin& origin) {
    return "floatformats: " + OriginText(origin) + ": \"" + Shown(record.input) +
           "\": " + record.reason;
}

}  // namespace floatformats_cli
