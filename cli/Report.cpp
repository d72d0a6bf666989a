#include "Report.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <floatformats/BitFields.h>
#include <floatformats/Explain.h>
#include <floatformats/NumberText.h>

using floatformats::ClassifyPattern;
using floatformats::EConvertError;
using floatformats::EOverflow;
using floatformats::ExactDecimal;
using floatformats::ExtendedHexPattern;
using floatformats::FailureReason;
using floatformats::ffDouble;
using floatformats::ffSingle;
using floatformats::FieldsOfBits;
using floatformats::FormatLayout;
using floatformats::HexPattern;
using floatformats::IsHalfway;
using floatformats::StoreDirectly;
using floatformats::StoreInFormat;
using floatformats::StrToFloat;
using floatformats::TBitFields;
using floatformats::TExtended;
using floatformats::TFloatFormat;
using floatformats::TStoredBytes;
using floatformats::ValueClassName;

namespace floatformats_cli {
namespace {

// Shown inputs keep this many bytes; the rest is counted.
constexpr std::size_t kShownInputBytes = 60;

constexpr int kExtendedBits = 80;
constexpr int kExtendedExponentBits = 15;
constexpr unsigned kExtendedMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

TFloatFormat EngineFormat(Format format) {
    return format == Format::Single ? ffSingle : ffDouble;
}

int WidthOf(Format format) {
    return format == Format::Extended ? kExtendedBits
                                      : static_cast<int>(FormatLayout(EngineFormat(format)).bits);
}

std::string Binary(std::uint64_t value, int width) {
    std::string bits(static_cast<std::size_t>(width), '0');
    for (int i = 0; i < width; ++i) {
        if ((value >> (width - 1 - i)) & 1)
            bits[static_cast<std::size_t>(i)] = '1';
    }
    return bits;
}

std::string HexDigits(std::uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        hex += kDigits[(value >> shift) & 15];
    return hex;
}

Record Failure(std::string_view input, Format format, std::string kind, std::string reason) {
    Record record;
    record.input = std::string(input);
    record.format = format;
    record.errorKind = std::move(kind);
    record.reason = std::move(reason);
    return record;
}

// A finite or non-finite stored single or double.
void DescribeStored(Record& record, const TStoredBytes& stored) {
    const TFloatFormat format = EngineFormat(record.format);
    std::uint64_t word = 0;
    for (std::size_t i = stored.size(); i-- > 0;)
        word = (word << 8) | stored[i];
    TBitFields fields = FieldsOfBits(word, format);
    record.ok = true;
    record.bits = std::move(fields.bin);
    record.sign = std::move(fields.sign);
    record.exponent = std::move(fields.exponent);
    record.coefficient = std::move(fields.coef);
    record.hex = HexPattern(stored);
    const bool negative = record.sign == "1";
    if (record.exponent.find('0') != std::string::npos) {
        record.valueClass = ValueClassName(ClassifyPattern(stored, format));
        record.value = ExactDecimal(stored, format);
        return;
    }
    // All exponent bits set: an infinity or a NaN.
    if (record.coefficient.find('1') == std::string::npos) {
        record.valueClass = negative ? "negative infinity" : "infinity";
        record.value = negative ? "-inf" : "inf";
        return;
    }
    const std::string& coef = record.coefficient;
    record.valueClass = coef[0] == '1' ? "quiet NaN" : "signaling NaN";
    record.value = "nan";
    record.payload = "0x" + HexDigits(std::stoull(coef.substr(1), nullptr, 2),
                                      static_cast<int>((coef.size() - 1 + 3) / 4));
}

void DescribeExtended(Record& record, const TExtended& value) {
    const unsigned top = (value.negative ? 0x8000u : 0u) | value.exponent;
    record.ok = true;
    record.bits = Binary(top, 1 + kExtendedExponentBits) + Binary(value.significand, 64);
    record.sign = record.bits.substr(0, 1);
    record.exponent = record.bits.substr(1, kExtendedExponentBits);
    record.coefficient = record.bits.substr(1 + kExtendedExponentBits);
    record.hex = ExtendedHexPattern(value);
    const bool integerBit = (value.significand & kIntegerBit) != 0;
    if (value.exponent == kExtendedMaxExponent) {
        const std::uint64_t fraction = value.significand & ~kIntegerBit;
        if (!integerBit) {
            record.valueClass =
                fraction == 0 ? "pseudo-infinity (invalid)" : "pseudo-NaN (invalid)";
            record.value = "nan";
        } else if (fraction == 0) {
            record.valueClass = value.negative ? "negative infinity" : "infinity";
            record.value = value.negative ? "-inf" : "inf";
        } else {
            const bool quiet = (fraction >> 62) != 0;
            record.valueClass = quiet ? "quiet NaN" : "signaling NaN";
            record.value = "nan";
            record.payload = "0x" + HexDigits(fraction & ((std::uint64_t{1} << 62) - 1), 16);
        }
        return;
    }
    if (value.exponent != 0 && !integerBit)
        record.valueClass = "unnormal (invalid)";
    else if (value.exponent == 0 && integerBit)
        record.valueClass = "pseudo-denormal";
    else if (value.significand == 0)
        record.valueClass = value.negative ? "negative zero" : "zero";
    else
        record.valueClass = value.exponent == 0 ? "subnormal" : "normal";
    record.value = ExactDecimal(value);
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

const char* FormatName(Format format) {
    switch (format) {
        case Format::Single:
            return "single";
        case Format::Double:
            return "double";
        case Format::Extended:
            return "extended";
    }
    return "";
}

Record ConvertText(std::string_view text, Format format) {
    try {
        const TExtended intermediate = StrToFloat(text);
        Record record;
        record.input = std::string(text);
        record.format = format;
        if (format == Format::Extended) {
            DescribeExtended(record, intermediate);
            return record;
        }
        const TFloatFormat engineFormat = EngineFormat(format);
        const TStoredBytes stored = StoreInFormat(intermediate, engineFormat);
        DescribeStored(record, stored);
        // Only an intermediate halfway in the format can round the other way.
        if (!IsHalfway(intermediate, engineFormat))
            return record;
        try {
            const TStoredBytes straight = StoreDirectly(text, engineFormat);
            if (straight != stored) {
                record.directHex = HexPattern(straight);
                record.directValue = ExactDecimal(straight, engineFormat);
            }
        } catch (const EOverflow&) {
            record.directHex = "overflow";
            record.directValue = std::string("beyond the largest ") + FormatName(format);
        }
        return record;
    } catch (const EConvertError& e) {
        const bool range = e.cause() == EConvertError::Cause::BeyondExtended;
        return Failure(text, format, range ? "beyond extended" : "not a number",
                       FailureReason(e, text));
    } catch (const EOverflow& e) {
        return Failure(text, format, "overflow", FailureReason(e));
    }
}

Record DecodePattern(std::string_view pattern, Format format, bool littleEndian) {
    const int width = WidthOf(format);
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
            bits += Binary(static_cast<std::uint64_t>(nibble), 4);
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

    Record record;
    record.input = std::string(pattern);
    record.format = format;
    if (format == Format::Extended) {
        TExtended value;
        const unsigned top = static_cast<unsigned>(std::stoul(bits.substr(0, 16), nullptr, 2));
        value.negative = (top & 0x8000u) != 0;
        value.exponent = static_cast<std::uint16_t>(top & 0x7FFFu);
        value.significand = std::stoull(bits.substr(16), nullptr, 2);
        DescribeExtended(record, value);
        return record;
    }
    const std::uint64_t word = std::stoull(bits, nullptr, 2);
    TStoredBytes stored(static_cast<std::size_t>(width / 8));
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<std::uint8_t>(word >> (8 * i));
    DescribeStored(record, stored);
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
