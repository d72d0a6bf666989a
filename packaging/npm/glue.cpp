// The JavaScript module's two entry points: the command-line tool's record of
// one text or stored pattern, as the same JSON (index.js parses it).
#include <emscripten/bind.h>

#include <string>

#include "Report.h"

namespace {

using floatformats_cli::Format;

// The formats by the names that the record and the command line use.
constexpr Format kFormats[] = {Format::Single, Format::Double, Format::Extended};

// The names, comma-separated, for index.js to check and to list.
std::string FormatNames() {
    std::string names;
    for (const Format format : kFormats)
        names += (names.empty() ? "" : ",") + std::string(floatformats_cli::FormatName(format));
    return names;
}

Format FormatNamed(const std::string& name) {
    for (const Format format : kFormats) {
        if (name == floatformats_cli::FormatName(format))
            return format;
    }
    throw std::invalid_argument("unknown format");  // index.js checks names first
}

std::string ConvertJson(const std::string& text, const std::string& format) {
    return floatformats_cli::ToJson(floatformats_cli::ConvertText(text, FormatNamed(format)),
                                    {false, 1});
}

std::string DecodeJson(const std::string& pattern, const std::string& format, bool littleEndian) {
    return floatformats_cli::ToJson(
        floatformats_cli::DecodePattern(pattern, FormatNamed(format), littleEndian), {false, 1});
}

}  // namespace

EMSCRIPTEN_BINDINGS(floatformats) {
    emscripten::function("formatNames", &FormatNames);
    emscripten::function("convertJson", &ConvertJson);
    emscripten::function("decodeJson", &DecodeJson);
}
