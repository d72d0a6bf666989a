// The command-line tool: options, input, output and exit status, with the
// streams passed in so that tests and the fuzz target run it in-process.
//
//   floatformats [FORMAT] [--rounding R] [--path P] [--syntax S] [--fields F] [--json] [TEXT...]
//   floatformats --decode [FORMAT] [--byte-order little] [--fields F] [--json] [PATTERN...]
//
// With no TEXT it reads standard input, one text per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/Record.h>

namespace floatformats_cli {

using floatformats::TFloatFormat;
using floatformats_record::DefaultFields;
using floatformats_record::Field;
using floatformats_record::Record;

// Where an input came from, for messages and JSON: a line of standard input
// or a command-line argument, counted from 1.
struct Origin {
    bool fromLine;
    std::size_t number;
};

// The message for a failed input, for standard error (no newline).
std::string FailureMessage(const Record& record, const Origin& origin);

// Exit statuses.
constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;
constexpr int kInputOutputFailed = 3;

// Lines from a file descriptor, or from bytes in memory. A read that fails
// ends the input and is kept.
class LineInput {
public:
    LineInput(int fd, std::string name);
    explicit LineInput(std::string_view bytes);

    // The next line, without "\n" and a "\r" before it; valid until the next
    // call. False at the end of the input and after a failed read.
    bool ReadLine(std::string_view& line);

    // errno of the failed read; 0 when none failed.
    int error() const { return error_; }
    const std::string& name() const { return name_; }

private:
    bool Fill();

    int fd_ = -1;
    std::string name_;
    std::string buffer_;
    std::string_view memory_;
    std::size_t start_ = 0;  // the first byte of buffer_ not handed out yet
    bool end_ = false;
    int error_ = 0;
};

// Output to a file descriptor, or to a string in memory. Writers append to
// buffer() and then call Commit(), which writes once enough has gathered. The
// first failed write is kept, and nothing is written after it.
class Output {
public:
    Output(int fd, std::string name);
    explicit Output(std::string& target);

    std::string& buffer() { return buffer_; }
    // Writes the buffer when it has grown large, or always with `now`. False
    // once a write has failed.
    bool Commit(bool now = false);

    int error() const { return error_; }
    bool failed() const { return error_ != 0; }
    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    std::string* target_ = nullptr;
    std::string name_;
    std::string buffer_;
    int error_ = 0;
};

struct Options {
    // The format; none with --decode means each pattern's width picks it.
    std::optional<TFloatFormat> format;
    floatformats::TOptions conversion;  // rounding, path and syntax of texts
    bool json = false;
    bool decode = false;
    bool littleEndian = false;
    std::vector<Field> fields = DefaultFields();
};

// The record of one input, written to `out`, and for a failure the message
// to `err`. False when the input failed.
bool ConvertOne(const Options& options, std::string_view input, const Origin& origin, Output& out,
                Output& err);

// Converts every line of `in` with the given options, as RunCli does without
// TEXT arguments; blank lines (nothing but spaces and tabs) give no record
// but are counted. Stops at the first failed write or read. Returns the exit
// status, without reporting a failed read or write.
int ConvertLines(const Options& options, LineInput& in, Output& out, Output& err);

int RunCli(int argc, const char* const* argv, LineInput& in, Output& out, Output& err);

}  // namespace floatformats_cli
