// The command-line tool: options, input, output and exit status, with the
// streams passed in so that tests and the fuzz target run it in-process.
//
//   floatformats [--single | --double | --extended] [--json] [TEXT...]
//   floatformats --decode [--byte-order little] [PATTERN...]
//
// With no TEXT it reads standard input, one text per line.
#pragma once

#include <iosfwd>
#include <string>

#include "Report.h"

namespace floatformats_cli {

// Exit statuses.
constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err);

struct Options {
    TFloatFormat format = floatformats::ffSingle;
    bool json = false;
    bool decode = false;
    bool littleEndian = false;
};

// Converts every line of `in` with the given options, as RunCli does without
// TEXT arguments; true when every line converted.
bool ConvertLines(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace floatformats_cli
