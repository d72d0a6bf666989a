// libFuzzer target for the command-line tool's line reader and output. The
// first byte picks the options (format or none, JSON, --decode, byte order,
// rounding, syntax, one field or the default record); the rest is standard
// input. Whatever the bytes, every line that is not blank gives exactly one
// record, JSON output is valid JSON with the line's number, and a failed line
// gives one message on standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The numbers of the lines that are not blank, counted from 1 as the tool
// counts them.
std::vector<std::size_t> RecordLines(const std::string& input) {
    std::vector<std::size_t> numbers;
    std::size_t start = 0;
    for (std::size_t number = 1; start < input.size(); ++number) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            numbers.push_back(number);
        start = end + 1;
    }
    return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    floatformats_cli::Options options;
    const std::uint8_t pick = data[0];
    const std::uint8_t more = data[1];
    options.decode = (pick & 0x20) != 0;
    if (!options.decode || (pick & 0x80) == 0)
        options.format = floatformats::FormatTable[pick % floatformats::FormatTable.size()].format;
    options.json = (pick & 0x10) != 0;
    options.littleEndian = options.decode && (pick & 0x40) != 0;
    if (!options.decode) {
        options.conversion.rounding = static_cast<floatformats::TRounding>(more & 3);
        options.conversion.syntax = (more & 4) != 0 ? floatformats::syC : floatformats::syWindow;
    }
    if ((more & 8) != 0)
        options.fields = {static_cast<floatformats_cli::Field>((more >> 4) % 18)};

    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    floatformats_cli::LineInput in(input);
    std::string outText;
    std::string errText;
    floatformats_cli::Output out(outText);
    floatformats_cli::Output err(errText);
    const int status = floatformats_cli::ConvertLines(options, in, out, err);
    if (status != floatformats_cli::kAllConverted && status != floatformats_cli::kSomeFailed)
        Fail("a status other than 0 or 1 from memory");

    const std::vector<std::size_t> lines = RecordLines(input);
    std::size_t messages = 0;
    for (const char c : errText)
        messages += c == '\n' ? 1 : 0;
    if ((status == floatformats_cli::kAllConverted) != (messages == 0))
        Fail("the status and the messages disagree");
    if (messages > lines.size())
        Fail("more messages than lines");

    if (options.json) {
        std::istringstream records(outText);
        std::string record;
        std::size_t count = 0;
        while (std::getline(records, record)) {
            const auto json = nlohmann::json::parse(record, nullptr, false);
            if (json.is_discarded())
                Fail("output is not JSON");
            if (count >= lines.size() || json.value("index", std::size_t{0}) != lines[count])
                Fail("a record has the wrong line number");
            ++count;
        }
        if (count != lines.size())
            Fail("not one record per line");
    } else if (options.fields.size() == 1) {
        std::size_t count = 0;
        for (const char c : outText)
            count += c == '\n' ? 1 : 0;
        if (count != lines.size())
            Fail("not one line per record");
    } else {
        std::size_t records = 0;
        for (std::size_t at = outText.find("input:"); at != std::string::npos;
             at = outText.find("\ninput:", at + 1))
            ++records;
        if (records != lines.size())
            Fail("not one record per line");
    }
    return 0;
}
