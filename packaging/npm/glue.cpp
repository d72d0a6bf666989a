// The JavaScript module's two entry points: the command-line tool's record of
// one text or stored pattern, as the same JSON (index.js parses it): its
// default fields and the canonical pattern.
#include <emscripten/bind.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>

#include <floatformats/Record.h>

namespace {

namespace ff = floatformats;

// The named formats' names, as the record and the command line spell them,
// comma-separated, for index.js to list.
std::string FormatNames() {
    std::string names;
    for (const ff::TFormatLayout& layout : ff::FormatTable)
        names += (names.empty() ? "" : ",") + std::string(layout.name);
    return names;
}

// The rounding directions' names, as the command line spells them, in
// RoundingTable's order, comma-separated: index.js checks a name and passes
// its index.
std::string RoundingNames() {
    std::string names;
    for (const ff::TRoundingName& row : ff::RoundingTable)
        names += (names.empty() ? "" : ",") + std::string(row.name);
    return names;
}

// The record's fields: the command line's default ones, the canonical
// pattern, which tells the value of an extended pattern the x87 never writes,
// and the x87 exception flags of each step.
const std::vector<floatformats_record::Field>& RecordFields() {
    static const std::vector<floatformats_record::Field> fields = [] {
        std::vector<floatformats_record::Field> f = floatformats_record::DefaultFields();
        f.push_back(floatformats_record::Field::Canonical);
        f.push_back(floatformats_record::Field::Flags);
        return f;
    }();
    return fields;
}

// Whether a name is a format's: a named one in any case, or a shape
// ("e5m10", "e4m3fn", "e4m3fnuz"), as the command line takes them.
bool IsFormat(const std::string& name) {
    ff::TFloatFormat format;
    return ff::FormatByName(name, format);
}

const char* EncodingName(ff::TEncoding encoding) {
    switch (encoding) {
        case ff::enIeee:
            return "ieee";
        case ff::enFn:
            return "fn";
        case ff::enFnuz:
            return "fnuz";
        case ff::enFinite:
            return "finite";
    }
    return "";
}

ff::TFloatFormat FormatNamed(const std::string& name) {
    ff::TFloatFormat format = ff::ffSingle;
    if (!ff::FormatByName(name, format))
        throw std::invalid_argument("unknown format");  // index.js checks names first
    return format;
}

// What a format is, as JSON for index.js: its name as the records spell it,
// its widths, bias, encoding, whether it has a sign, and its largest value.
std::string FormatJson(const std::string& name) {
    const ff::TFloatFormat format = FormatNamed(name);
    const ff::TFormatLayout& layout = ff::FormatLayout(format);
    // The names and texts hold letters, digits, '.', '+' and 'e' only.
    return std::string("{\"name\":\"") + layout.name +
           "\",\"bits\":" + std::to_string(layout.bits) +
           ",\"exponentBits\":" + std::to_string(format.exponentBits) +
           ",\"fractionBits\":" + std::to_string(format.fractionBits) +
           ",\"bias\":" + std::to_string(format.bias) + ",\"encoding\":\"" +
           EncodingName(format.encoding) +
           "\",\"signed\":" + (layout.hasSign() ? "true" : "false") + ",\"largest\":\"" +
           ff::LargestFiniteText(format) + "\"}";
}

// rounding: an index into RoundingTable (see RoundingNames); cSyntax: C's
// syntax instead of the window's (index.js maps the option names).
std::string ConvertJson(const std::string& text, const std::string& format, int rounding,
                        bool cSyntax) {
    const ff::TOptions options =
        ff::TOptions{}
            .withRounding(ff::RoundingTable.at(static_cast<std::size_t>(rounding)).rounding)
            .withSyntax(cSyntax ? ff::syC : ff::syWindow);
    return floatformats_record::ToJson(
        floatformats_record::ConvertText(text, FormatNamed(format), options), 1, RecordFields());
}

// An empty format: the pattern's width tells it, as on the command line.
std::string DecodeJson(const std::string& pattern, const std::string& format, bool littleEndian) {
    const std::optional<ff::TFloatFormat> chosen =
        format.empty() ? std::nullopt : std::optional(FormatNamed(format));
    return floatformats_record::ToJson(
        floatformats_record::DecodePattern(pattern, chosen, littleEndian), 1, RecordFields());
}

}  // namespace

EMSCRIPTEN_BINDINGS(floatformats) {
    emscripten::function("formatNames", &FormatNames);
    emscripten::function("isFormat", &IsFormat);
    emscripten::function("formatJson", &FormatJson);
    emscripten::function("roundingNames", &RoundingNames);
    emscripten::function("convertJson", &ConvertJson);
    emscripten::function("decodeJson", &DecodeJson);
}
