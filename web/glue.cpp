// The web page's entry into the engine: plain C functions that take a text
// (pointer and length, any bytes) and return one JSON object as a
// NUL-terminated string, valid until the next call. The record in it is the
// command line's (floatformats --json, every field), so the page shows what
// the program prints; the rest is what the window's tooltips say.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>
#include <floatformats/Pattern.h>

#include "FieldTexts.h"
#include "Report.h"

namespace {

namespace ff = floatformats;
using floatformats_cli::Record;

// The last answer, which the page reads before its next call.
std::string answer;

const std::vector<floatformats_cli::Field>& AllFields() {
    static const std::vector<floatformats_cli::Field> fields = [] {
        std::vector<floatformats_cli::Field> all;
        for (const std::string& name : floatformats_cli::FieldNames()) {
            floatformats_cli::Field field{};
            floatformats_cli::FieldByName(name, field);
            all.push_back(field);
        }
        return all;
    }();
    return fields;
}

// A JSON string of an ASCII or UTF-8 text made by the engine or this file.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

// A key after a comma, unless it is the object's first.
void AppendKey(std::string& out, std::string_view key) {
    if (out.empty() || out.back() != '{')
        out += ',';
    AppendString(out, key);
    out += ':';
}

void AppendMember(std::string& out, std::string_view key, const std::string& value) {
    AppendKey(out, key);
    AppendString(out, value);
}

void AppendOptionalMember(std::string& out, std::string_view key,
                          const std::optional<std::string>& value) {
    AppendKey(out, key);
    if (value)
        AppendString(out, *value);
    else
        out += "null";
}

// A neighbour as its shortest decimal: none past E4M3's largest value, and
// none where the engine has none (an invalid extended encoding).
std::optional<std::string> Neighbour(const ff::TPattern& stored, bool up) {
    try {
        const std::optional<ff::TPattern> next = up ? ff::NextUp(stored) : ff::NextDown(stored);
        if (next)
            return ff::ShortestDecimal(*next);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// A long exact value, shortened as the window's tooltips show it.
std::string Shortened(const std::string& positional) {
    return ff::ShortenedDecimal(positional, "\u00A0");
}

// What the window's tooltips tell beside the record: what the fields stand
// for, the values shortened, and the neighbours as decimals; null where the
// record has none. An overflow keeps its x87 intermediate. As in the window,
// what the engine cannot explain is left out, and the record stays.
void AppendExplain(std::string& out, const Record& record) {
    const ff::TConversion& c = record.conversion;
    const ff::TPattern& stored = c.stored;
    std::optional<std::string> exponent;
    std::optional<std::string> value;
    std::optional<std::string> intermediate;
    std::optional<std::string> error;
    std::optional<std::string> down;
    std::optional<std::string> up;
    std::vector<std::string> coefficient;
    try {
        if (record.ok) {
            exponent = ff::ExponentMeaning(stored);
            coefficient = ff::CoefficientMeaning(stored);
            value = Shortened(ff::ExactDecimal(stored));
            if (stored.isFinite()) {
                down = Neighbour(stored, false);
                up = Neighbour(stored, true);
            }
        }
        const bool fromText = !record.decoded;
        if (fromText && (record.ok || c.failure == ff::fkOverflow)) {
            intermediate = Shortened(ff::ExactDecimal(ff::ToPattern(c.intermediate)));
            if (record.ok && c.hasDecimal && stored.isFinite())
                error = Shortened(ff::ErrorDecimal(c.decimal, stored));
        }
    } catch (const std::exception&) {
        exponent = value = intermediate = error = down = up = std::nullopt;
        coefficient.clear();
    }
    AppendKey(out, "explain");
    out += '{';
    AppendOptionalMember(out, "exponent", exponent);
    AppendKey(out, "coefficient");
    out += '[';
    for (const std::string& line : coefficient) {
        if (out.back() != '[')
            out += ',';
        AppendString(out, line);
    }
    out += ']';
    AppendOptionalMember(out, "value", value);
    AppendOptionalMember(out, "intermediate", intermediate);
    AppendOptionalMember(out, "error", error);
    AppendOptionalMember(out, "down", down);
    AppendOptionalMember(out, "up", up);
    out += '}';
}

// One path's result, for the two side by side: its pattern and value, or
// that it overflows.
void AppendResult(std::string& out, std::string_view key, const ff::TPattern& pattern,
                  bool overflows) {
    AppendKey(out, key);
    out += '{';
    if (overflows) {
        out += "\"hex\":null,\"value\":null,\"overflow\":true}";
        return;
    }
    AppendMember(out, "hex", pattern.hex());
    AppendMember(out, "value", Shortened(ff::ExactDecimal(pattern)));
    out += ",\"overflow\":false}";
}

// Converts in both syntaxes: the window's first, and C's where the window's
// finds no number; of two texts that are no number, the reading that goes
// further.
Record ConvertInBothSyntaxes(std::string_view text, ff::TFloatFormat format, ff::TOptions options) {
    options.syntax = ff::syWindow;
    Record record = floatformats_cli::ConvertText(text, format, options);
    if (record.conversion.failure != ff::fkNotANumber)
        return record;
    options.syntax = ff::syC;
    Record c = floatformats_cli::ConvertText(text, format, options);
    if (c.conversion.failure == ff::fkNotANumber &&
        c.conversion.position <= record.conversion.position)
        return record;
    return c;
}

const char* Finish(const Record& record, const std::string& extra) {
    answer = "{\"record\":";
    answer += floatformats_cli::ToJson(record, {false, 1}, AllFields());
    AppendExplain(answer, record);
    answer += extra;
    answer += '}';
    return answer.c_str();
}

// The formats the page has named: the table's rows in its order, then each
// shape named since, so that a format is passed to the calls below as its
// index here.
std::vector<ff::TFloatFormat>& KnownFormats() {
    static std::vector<ff::TFloatFormat> known = [] {
        std::vector<ff::TFloatFormat> table;
        for (const ff::TFormatLayout& layout : ff::FormatTable)
            table.push_back(layout.format);
        return table;
    }();
    return known;
}

ff::TFloatFormat FormatAt(int index) {
    return KnownFormats().at(static_cast<std::size_t>(index));
}

// A format's layout: its index among the known formats, name, width, where
// the fields start (expFirst 1: no sign bit; coefFirst past the width: no
// coefficient), and the texts of the fields' ranges and of the value's
// formula.
void AppendLayout(std::string& out, const ff::TFormatLayout& layout, std::size_t index) {
    out += "{\"index\":" + std::to_string(index);
    AppendMember(out, "name", layout.name);
    out += ",\"bits\":" + std::to_string(layout.bits);
    out += ",\"expFirst\":" + std::to_string(layout.expFirst);
    out += ",\"coefFirst\":" + std::to_string(layout.coefFirst);
    out += ",\"integerBit\":" + std::string(layout.explicitIntegerBit ? "true" : "false");
    const floatformats::form::TFieldTexts texts = floatformats::form::FieldTexts(layout.format);
    AppendMember(out, "exponentText", texts.exponent);
    AppendMember(out, "coefText", texts.coefficient);
    AppendMember(out, "formula", texts.formula);
    out += '}';
}

}  // namespace

extern "C" {

// The format table's layouts, in its order.
EMSCRIPTEN_KEEPALIVE const char* ff_formats() {
    answer = "[";
    for (std::size_t i = 0; i < ff::FormatTable.size(); ++i) {
        if (i > 0)
            answer += ',';
        AppendLayout(answer, ff::FormatTable[i], i);
    }
    answer += ']';
    return answer.c_str();
}

// The layout of a format named as the command line's --format takes it: a
// table row's name in any case, or a shape ("e5m10", "e4m3fn", "e4m3fnuz");
// null where the name is none. A shape equal to a row is that row.
EMSCRIPTEN_KEEPALIVE const char* ff_format(const char* name, std::size_t length) {
    ff::TFloatFormat format{};
    if (!ff::FormatByName({name, length}, format)) {
        answer = "null";
        return answer.c_str();
    }
    std::vector<ff::TFloatFormat>& known = KnownFormats();
    std::size_t index = 0;
    while (index < known.size() && !(known[index] == format))
        ++index;
    if (index == known.size())
        known.push_back(format);
    answer.clear();
    AppendLayout(answer, ff::FormatLayout(format), index);
    return answer.c_str();
}

// rounding: an index into RoundingTable (nearest, zero, down, up); once: the record of the
// text rounded once instead of the x87 way. Where the two ways differ,
// "paths" holds both results.
EMSCRIPTEN_KEEPALIVE const char* ff_convert(const char* text, std::size_t length, int format,
                                            int rounding, int once) {
    ff::TOptions options;
    options.rounding = ff::RoundingTable.at(static_cast<std::size_t>(rounding)).rounding;
    const Record x87 = ConvertInBothSyntaxes({text, length}, FormatAt(format), options);
    const ff::TConversion& c = x87.conversion;
    std::string extra;
    AppendKey(extra, "paths");
    if (c.roundedDifferently()) {
        extra += '{';
        const bool x87Overflows = c.failure == ff::fkOverflow || c.failure == ff::fkBeyondExtended;
        AppendResult(extra, "x87", c.stored, x87Overflows);
        AppendResult(extra, "once", c.direct, c.directOverflows);
        extra += '}';
    } else {
        extra += "null";
    }
    if (once == 0)
        return Finish(x87, extra);
    // Rounded once, the engine stores the direct result and says why it fails.
    return Finish(
        ConvertInBothSyntaxes({text, length}, FormatAt(format), options.withPath(ff::paDirect)),
        extra);
}

// A stored pattern of the format: "0x" and hexadecimal digits, or its bits.
EMSCRIPTEN_KEEPALIVE const char* ff_decode(const char* pattern, std::size_t length, int format) {
    return Finish(floatformats_cli::DecodePattern({pattern, length}, FormatAt(format), false), "");
}
}
