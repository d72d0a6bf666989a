// libFuzzer target for the command-line tool's line reader and output. The
// first byte picks the options (format, JSON, --decode, byte order); the rest
// is standard input. Whatever the bytes, every line gives exactly one record,
// JSON output is valid JSON with the line's number, and a failed line gives
// one message on standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Cli.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::size_t CountLines(const std::string& input) {
    std::size_t lines = 0;
    for (const char c : input)
        lines += c == '\n' ? 1 : 0;
    return lines + (!input.empty() && input.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    floatformats_cli::Options options;
    const std::uint8_t pick = data[0];
    options.format = floatformats::FormatTable[pick % floatformats::FormatTable.size()].format;
    options.json = (pick & 0x10) != 0;
    options.decode = (pick & 0x20) != 0;
    options.littleEndian = options.decode && (pick & 0x40) != 0;

    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const bool allConverted = floatformats_cli::ConvertLines(options, in, out, err);

    const std::size_t lines = CountLines(input);
    const std::string errors = err.str();
    std::size_t messages = 0;
    for (const char c : errors)
        messages += c == '\n' ? 1 : 0;
    if (allConverted != (messages == 0))
        Fail("the result and the messages disagree");
    if (messages > lines)
        Fail("more messages than lines");

    if (options.json) {
        std::istringstream records(out.str());
        std::string record;
        std::size_t number = 0;
        while (std::getline(records, record)) {
            ++number;
            const auto json = nlohmann::json::parse(record, nullptr, false);
            if (json.is_discarded())
                Fail("output is not JSON");
            if (json.value("line", std::size_t{0}) != number)
                Fail("a record has the wrong line number");
        }
        if (number != lines)
            Fail("not one record per line");
    } else {
        const std::string text = out.str();
        std::size_t records = 0;
        for (std::size_t at = text.find("input:"); at != std::string::npos;
             at = text.find("\ninput:", at + 1))
            ++records;
        if (records != lines)
            Fail("not one record per line");
    }
    return 0;
}
