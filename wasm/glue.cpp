// The one WebAssembly entry into the engine, for the web page
// (web/site/floatformats.js) and the npm module (packaging/npm/index.js)
// alike: plain C functions that take their texts as a pointer and a length
// (any bytes) and answer one JSON object as a NUL-terminated UTF-8 string,
// valid until the next call. Formats, rounding directions, paths, syntaxes
// and fields are named as the command line names them; every record is the
// record library's, written by its JSON writer.
//
// The options of a call are lines of "key=value":
//   format=single          a table row's name in any case, or a shape (e5m10)
//   rounding=nearest       nearest, zero, down, up
//   path=x87               x87, direct
//   overflow=format        format (each format's own rule), saturate
//   syntax=window          window, c; "window,c" reads C's syntax where the
//                          window's finds no number (the page's entry)
//   fields=hex,value       the record's fields, in that order ("all": every one)
//   byteOrder=little       decoding: hexadecimal bytes in memory order
//   explain=1              beside the record, what the window's tooltips say
//   hint=0                 a pattern whose width names no format: no hint
//                          after the reason, which the caller gives its own
// Beside such a record, "widthFormats" lists the named formats of its width.
// A name that is none of these answers {"unknown": KEY}.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>
#include <floatformats/Pattern.h>
#include <floatformats/Record.h>

#include "FieldTexts.h"

namespace {

namespace ff = floatformats;
namespace rec = floatformats_record;
using rec::Record;

// The last answer, which the caller reads before its next call.
std::string answer;

const char* Answer() {
    return answer.c_str();
}

void AppendString(std::string& out, std::string_view text) {
    rec::AppendJsonString(out, text);
}

// A key after a comma, unless it is the object's first.
void AppendKey(std::string& out, std::string_view key) {
    if (out.back() != '{')
        out += ',';
    AppendString(out, key);
    out += ':';
}

void AppendMember(std::string& out, std::string_view key, std::string_view value) {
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

void AppendNumberMember(std::string& out, std::string_view key, long long value) {
    AppendKey(out, key);
    out += std::to_string(value);
}

void AppendBoolMember(std::string& out, std::string_view key, bool value) {
    AppendKey(out, key);
    out += value ? "true" : "false";
}

template <typename Names>
void AppendList(std::string& out, std::string_view key, const Names& names) {
    AppendKey(out, key);
    out += '[';
    for (const auto& name : names) {
        if (out.back() != '[')
            out += ',';
        AppendString(out, name);
    }
    out += ']';
}

// What a call asks for; unknown names the first option that named nothing.
struct TRequest {
    std::optional<ff::TFloatFormat> format;
    ff::TOptions options;
    std::vector<ff::TSyntax> syntaxes{ff::syWindow};
    std::vector<rec::Field> fields = rec::DefaultFields();
    bool littleEndian = false;
    bool explain = false;
    bool hint = true;
    std::string unknown;
};

// Splits `text` at each `separator`; nothing for an empty text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    if (text.empty())
        return parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool ReadFields(std::string_view value, std::vector<rec::Field>& fields) {
    fields.clear();
    const std::vector<std::string> all = rec::FieldNames();
    const std::vector<std::string_view> names =
        value == "all" ? std::vector<std::string_view>(all.begin(), all.end()) : Split(value, ',');
    for (const std::string_view name : names) {
        rec::Field field{};
        if (!rec::FieldByName(name, field))
            return false;
        fields.push_back(field);
    }
    return !fields.empty();
}

bool ReadOption(std::string_view key, std::string_view value, TRequest& request) {
    if (key == "format") {
        ff::TFloatFormat format{};
        if (!ff::FormatByName(value, format))
            return false;
        request.format = format;
        return true;
    }
    if (key == "rounding")
        return ff::RoundingByName(value, request.options.rounding);
    if (key == "path")
        return ff::PathByName(value, request.options.path);
    if (key == "overflow")
        return ff::OverflowByName(value, request.options.overflow);
    if (key == "syntax") {
        request.syntaxes.clear();
        for (const std::string_view name : Split(value, ',')) {
            ff::TSyntax syntax{};
            if (!ff::SyntaxByName(name, syntax))
                return false;
            request.syntaxes.push_back(syntax);
        }
        return !request.syntaxes.empty();
    }
    if (key == "fields")
        return ReadFields(value, request.fields);
    if (key == "byteOrder") {
        request.littleEndian = value == "little";
        return request.littleEndian || value == "big";
    }
    if (key == "explain") {
        request.explain = value == "1";
        return request.explain || value == "0";
    }
    if (key == "hint") {
        request.hint = value == "1";
        return request.hint || value == "0";
    }
    return false;
}

TRequest ReadRequest(std::string_view options) {
    TRequest request;
    for (const std::string_view line : Split(options, '\n')) {
        const std::size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        if (equals == std::string_view::npos ||
            !ReadOption(key, line.substr(equals + 1), request)) {
            request.unknown = key;
            break;
        }
    }
    return request;
}

const char* Unknown(std::string_view key) {
    answer = "{";
    AppendMember(answer, "unknown", key);
    answer += '}';
    return Answer();
}

// A neighbour as its shortest decimal: none past E4M3's largest value, and
// none where the engine has none (an invalid extended encoding).
std::optional<std::string> Neighbour(const ff::TPattern& stored, bool up) {
    const std::optional<ff::TPattern> next = up ? ff::NextUp(stored) : ff::NextDown(stored);
    if (next)
        return ff::ShortestDecimal(*next);
    return std::nullopt;
}

// A long exact value, shortened as the window's tooltips show it.
std::string Shortened(const std::string& positional) {
    return ff::ShortenedDecimal(positional, "\u00A0");
}

// A stored value's exact decimal, shortened, without writing out every digit.
std::string ShortenedValue(const ff::TPattern& pattern) {
    return ff::ShortenedExactDecimal(pattern, "\u00A0");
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
    std::optional<ff::TCoefficientMeaning> coefficient;
    if (record.ok) {
        exponent = ff::ExponentMeaning(stored);
        coefficient = ff::CoefficientMeaning(stored);
        value = ShortenedValue(stored);
        if (stored.isFinite()) {
            down = Neighbour(stored, false);
            up = Neighbour(stored, true);
        }
    }
    const bool fromText = !record.decoded;
    if (fromText && (record.ok || c.failure == ff::fkOverflow)) {
        intermediate = ShortenedValue(ff::ToPattern(c.intermediate));
        if (record.ok && c.hasDecimal) {
            if (const std::optional<std::string> exact = ff::ErrorDecimal(c.decimal, stored))
                error = Shortened(*exact);
        }
    }
    AppendKey(out, "explain");
    out += '{';
    AppendOptionalMember(out, "exponent", exponent);
    // The coefficient's lines, and the same as its two parts: the
    // significand, and the formula where it is not the format's own.
    AppendKey(out, "coefficient");
    out += '[';
    if (coefficient) {
        AppendString(out, coefficient->significand);
        if (coefficient->formula) {
            out += ',';
            AppendString(out, *coefficient->formula);
        }
    }
    out += ']';
    AppendOptionalMember(out, "significand",
                         coefficient ? std::optional(coefficient->significand) : std::nullopt);
    AppendOptionalMember(out, "formula", coefficient ? coefficient->formula : std::nullopt);
    AppendOptionalMember(out, "value", value);
    AppendOptionalMember(out, "intermediate", intermediate);
    AppendOptionalMember(out, "error", error);
    AppendOptionalMember(out, "down", down);
    AppendOptionalMember(out, "up", up);
    // How a result beyond the format's range is told.
    AppendOptionalMember(
        out, "beyond",
        record.format ? std::optional(ff::BeyondLargest(*record.format)) : std::nullopt);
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
    AppendMember(out, "value", ShortenedValue(pattern));
    out += ",\"overflow\":false}";
}

// Where the two paths round the text to different values, both results,
// keyed by the paths' names; null where they agree.
void AppendPaths(std::string& out, const ff::TConversion& c) {
    AppendKey(out, "paths");
    if (!c.roundedDifferently()) {
        out += "null";
        return;
    }
    out += '{';
    const bool x87Overflows = c.failure == ff::fkOverflow || c.failure == ff::fkBeyondExtended;
    AppendResult(out, ff::PathName(ff::paX87), c.stored, x87Overflows);
    AppendResult(out, ff::PathName(ff::paDirect), c.direct, c.directOverflows);
    out += '}';
}

// Converts in each syntax in turn until one finds a number; of texts that
// are no number in any, the reading that goes furthest (the first of equals).
Record ConvertInSyntaxes(std::string_view text, ff::TFloatFormat format, ff::TOptions options,
                         const std::vector<ff::TSyntax>& syntaxes) {
    std::optional<Record> best;
    for (const ff::TSyntax syntax : syntaxes) {
        Record record = rec::ConvertText(text, format, options.withSyntax(syntax));
        if (record.conversion.failure != ff::fkNotANumber)
            return record;
        if (!best || record.conversion.position > best->conversion.position)
            best = std::move(record);
    }
    return *best;
}

// {"record": ...} with, where asked, the explanation and the two paths.
const char* Finish(const Record& record, const TRequest& request,
                   const std::optional<ff::TConversion>& x87) {
    answer = "{\"record\":";
    rec::AppendJson(answer, record, 1, request.fields);
    // AppendJson ends the line; the answer goes on.
    answer.pop_back();
    if (request.explain) {
        AppendExplain(answer, record);
        if (x87)
            AppendPaths(answer, *x87);
    }
    if (!record.widthFormats.empty()) {
        std::vector<std::string> names;
        names.reserve(record.widthFormats.size());
        for (const ff::TFloatFormat& format : record.widthFormats)
            names.emplace_back(ff::FormatLayout(format).name);
        AppendList(answer, "widthFormats", names);
    }
    answer += '}';
    return Answer();
}

// A format's layout: name (as the records spell it), width, widths of the
// fields, bias, encoding, whether it has a sign, its largest finite value,
// where the fields start in the bit string (expFirst 1: no sign bit;
// coefFirst past the width: no coefficient), and the texts of the fields'
// ranges and of the value's formula.
void AppendLayout(std::string& out, const ff::TFormatLayout& layout) {
    out += '{';
    AppendMember(out, "name", layout.name);
    AppendNumberMember(out, "bits", static_cast<long long>(layout.bits));
    AppendNumberMember(out, "exponentBits", layout.format.exponentBits);
    AppendNumberMember(out, "fractionBits", layout.format.fractionBits);
    AppendNumberMember(out, "bias", layout.format.bias);
    AppendMember(out, "encoding",
                 ff::EncodingTable[static_cast<std::size_t>(layout.format.encoding)].name);
    AppendBoolMember(out, "signed", layout.hasSign());
    AppendMember(out, "largest", ff::LargestFiniteText(layout.format));
    AppendNumberMember(out, "expFirst", static_cast<long long>(layout.expFirst));
    AppendNumberMember(out, "coefFirst", static_cast<long long>(layout.coefFirst));
    AppendBoolMember(out, "integerBit", layout.explicitIntegerBit);
    const floatformats::form::TFieldTexts texts = floatformats::form::FieldTexts(layout.format);
    AppendMember(out, "exponentText", texts.exponent);
    AppendMember(out, "coefText", texts.coefficient);
    AppendMember(out, "formula", texts.formula);
    out += '}';
}

}  // namespace

extern "C" {

// The engine's lists: the format table's layouts in its order, and the names
// of the rounding directions, paths, overflow modes, syntaxes, encodings and fields, each in
// its table's order, with the default record's fields.
EMSCRIPTEN_KEEPALIVE const char* ff_lists() {
    answer = "{\"formats\":[";
    for (const ff::TFormatLayout& layout : ff::FormatTable) {
        if (answer.back() != '[')
            answer += ',';
        AppendLayout(answer, layout);
    }
    answer += ']';
    AppendList(answer, "roundings", ff::NamesOf(ff::RoundingTable));
    AppendList(answer, "paths", ff::NamesOf(ff::PathTable));
    AppendList(answer, "overflows", ff::NamesOf(ff::OverflowTable));
    AppendList(answer, "syntaxes", ff::NamesOf(ff::SyntaxTable));
    AppendList(answer, "encodings", ff::NamesOf(ff::EncodingTable));
    AppendList(answer, "fields", rec::FieldNames());
    std::vector<const char*> defaults;
    defaults.reserve(rec::DefaultFields().size());
    for (const rec::Field field : rec::DefaultFields())
        defaults.push_back(rec::FieldName(field));
    AppendList(answer, "defaultFields", defaults);
    answer += '}';
    return Answer();
}

// The layout of a format named as the command line's --format takes it: a
// table row's name in any case, or a shape ("e5m10", "e4m3fn", "e4m3fnuz");
// null where the name is none. A shape equal to a row is that row.
EMSCRIPTEN_KEEPALIVE const char* ff_format(const char* name, std::size_t length) {
    ff::TFloatFormat format{};
    if (!ff::FormatByName({name, length}, format)) {
        answer = "null";
        return Answer();
    }
    answer.clear();
    AppendLayout(answer, ff::FormatLayout(format));
    return Answer();
}

// The record of a text; single where no format is named. With explain=1,
// "paths" holds both paths' results where they differ.
EMSCRIPTEN_KEEPALIVE const char* ff_convert(const char* text, std::size_t length,
                                            const char* options, std::size_t optionsLength) {
    const TRequest request = ReadRequest({options, optionsLength});
    if (!request.unknown.empty())
        return Unknown(request.unknown);
    const ff::TFloatFormat format = request.format.value_or(ff::ffSingle);
    const Record record =
        ConvertInSyntaxes({text, length}, format, request.options, request.syntaxes);
    if (!request.explain || request.options.path == ff::paX87)
        return Finish(record, request, record.conversion);
    // Rounded once, the record is the direct one; the two paths come from the
    // x87 way's conversion, as the x87 way's record would have them.
    const Record x87 = ConvertInSyntaxes({text, length}, format,
                                         request.options.withPath(ff::paX87), request.syntaxes);
    return Finish(record, request, x87.conversion);
}

// The record of a stored pattern: "0x" and hexadecimal digits, or its bits;
// without a format, its width picks one, as on the command line.
EMSCRIPTEN_KEEPALIVE const char* ff_decode(const char* pattern, std::size_t length,
                                           const char* options, std::size_t optionsLength) {
    const TRequest request = ReadRequest({options, optionsLength});
    if (!request.unknown.empty())
        return Unknown(request.unknown);
    Record record = rec::DecodePattern({pattern, length}, request.format, request.littleEndian);
    if (!request.hint)
        record.hint.clear();
    return Finish(record, request, std::nullopt);
}
}
