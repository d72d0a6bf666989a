#include "Cli.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <floatformats/Explain.h>

namespace floatformats_cli {

namespace {

// Output is written in pieces of about this size.
constexpr std::size_t kOutputChunk = std::size_t{64} * 1024;
// Input is read in pieces of at least this size.
constexpr std::size_t kInputChunk = std::size_t{64} * 1024;

const char* const kDescription =
    "Shows how decimal numbers are stored in IEEE-754 binary formats, the way an x87 unit "
    "stores them: each text is rounded to the 80-bit extended format first, then to the chosen "
    "format, both times in the chosen rounding direction (with --path direct, once, straight to "
    "the format). For each text it prints the bit pattern, its sign, exponent and coefficient "
    "fields, the pattern in hexadecimal, the class, the exact stored value and, where it "
    "differs, what rounding straight to the format gives; --fields chooses other values. With no "
    "TEXT it reads standard input, one text per line; "
    "blank lines are skipped and counted. Spaces and tabs around a text are ignored. A text has "
    "the window's syntax: an optional sign, digits with an optional '.', an optional exponent "
    "(e or E, optional sign, digits); for example 0.1, -.5, 2.5e3 or 1E-45. Exponents run "
    "from -4999 to 4999: 1e4999 is beyond the extended range, and 1e5000 fails as exponent too "
    "large.";

// What --help tells after the names of the formats, and after the formats
// that saturate, as paragraphs that Wrapped lays out.
const char* const kShapes =
    "Names take any case; extended is the x87's own format, and E8M0 holds unsigned powers of "
    "two. Any other shape is named eXmY: X exponent bits (2 to 15), Y fraction bits (0 to "
    "112), with infinities and NaNs as IEEE-754 has them (e5m10 is half); eXmYfn has no "
    "infinities and one NaN, all ones (E4M3 is e4m3fn); eXmYfnuz has no infinities and no "
    "negative zero, its NaN the sign bit alone, and a bias one more; eXmYfs has neither "
    "infinities nor NaNs (E2M1 is e2m1fs). A 'b' and a number after the name give another bias "
    "(e4m3b7: IEEE's E4M3 shape). The values stay within binary128's range.";

const char* const kFooter =
    "Fields:\n"
    "  input         the text or pattern as given\n"
    "  format        the format's name\n"
    "  bits          the whole pattern, '0' and '1', most significant bit first\n"
    "  sign          the sign bit\n"
    "  exponent      the exponent field\n"
    "  coefficient   the coefficient field (extended: with the integer bit J first)\n"
    "  hex           the pattern as 0x and upper-case hexadecimal digits\n"
    "  class         normal, subnormal, zero, negative zero, infinity, negative\n"
    "                infinity, quiet NaN, signaling NaN, NaN (E4M3); for extended\n"
    "                also pseudo-denormal (J = 1 with E = 0), and the encodings\n"
    "                the x87 takes as invalid operands: unnormal (invalid),\n"
    "                pseudo-infinity (invalid), pseudo-NaN (invalid)\n"
    "  payload       a NaN's payload below the quiet bit, 0x...\n"
    "  value         the exact stored value in positional decimal; inf, -inf, nan\n"
    "                (an unnormal's and a pseudo-denormal's as their fields give\n"
    "                it; pseudo-infinities and pseudo-NaNs have none: nan)\n"
    "  canonical     the pattern the format writes that value as: the pattern\n"
    "                itself, but the normal, subnormal or zero pattern of an\n"
    "                unnormal's or a pseudo-denormal's value; none for\n"
    "                pseudo-infinities and pseudo-NaNs\n"
    "  shortest      the shortest decimal that reads back as the stored value; of\n"
    "                those the nearest, on a tie the one whose last digit is even;\n"
    "                positional where no longer than in the form 1e+04 (10000,\n"
    "                0.001, but 1e5, 1e-4)\n"
    "  hexfloat      the value as a C99 hexadecimal float, 0x1.99999ap-4\n"
    "  intermediate  the x87 80-bit intermediate as an extended pattern, 0x...;\n"
    "                none with --path direct, whose value never takes it\n"
    "  error         the text's exact decimal minus the stored value, exactly\n"
    "  ulps          the same error in units in the last place\n"
    "  down, up      the next value of the format below and above, as patterns\n"
    "  direct        the text rounded once, straight to the format, where that\n"
    "                differs from the stored value; never with --path direct,\n"
    "                where the stored value is that rounding\n"
    "  flags         the x87 exception flags the conversion raises, of invalid,\n"
    "                overflow, underflow, inexact, comma-separated, empty where\n"
    "                none: both steps' (--path direct: the one rounding's).\n"
    "                inexact: the result is not the value; underflow: tiny and\n"
    "                inexact (tiny after rounding, as the x87 detects it);\n"
    "                overflow: beyond the largest finite value (with inexact);\n"
    "                invalid: never from a text, whose NaNs are quiet, but for\n"
    "                an infinity stored as E4M3\n"
    "  The default record is input, format, bits, sign, exponent, coefficient, hex,\n"
    "  class, payload, value, direct. A text record leaves out a field it has none\n"
    "  of. Pseudo-infinities and pseudo-NaNs have no canonical, shortest, hexfloat,\n"
    "  down or up.\n"
    "  With one field, each record is that value alone on one line (an empty line\n"
    "  where there is none, \"format error\" where the input failed).\n"
    "\n"
    "JSON records:\n"
    "  One object per input, on one line: \"index\" (number: the input's line of\n"
    "  standard input, blank lines counted, or its argument, from 1), \"ok\"\n"
    "  (boolean), then each chosen field as a string, or null where the record has\n"
    "  none; \"direct\" is null or {\"hex\", \"value\", \"overflow\"} (overflow true:\n"
    "  hex and value null); \"flags\" is {\"extended\", \"format\", \"direct\"}, the\n"
    "  flags of each step and of the straight rounding as lists of names. An\n"
    "  input that is not UTF-8 has U+FFFD for each bad byte,\n"
    "  and its bytes in \"input_bytes\" as hexadecimal digits. Last, \"failure\": null,\n"
    "  or {\"kind\", \"reason\", \"position\"}, position being the index of the first\n"
    "  byte that breaks the syntax, or null. The JSON Schema is\n"
    "  " FLOATFORMATS_SCHEMA
    "\n"
    "\n"
    "Errors:\n"
    "  not a number        the text breaks the syntax, or is empty\n"
    "  exponent too large  the exponent is outside -4999 to 4999 (1e5000)\n"
    "  beyond extended     beyond the extended range, about 1.19e4932 (1e4999); the\n"
    "                      x87 way only: rounded once, such a value is an overflow, or\n"
    "                      one of binary128's top values\n"
    "  overflow            beyond the format's largest finite value: rounded to the\n"
    "                      format's precision it passes the largest value (to\n"
    "                      nearest, from halfway to the next step up: for single\n"
    "                      340282356779733661637539395458142568448); the record\n"
    "                      keeps \"direct\" where rounding straight is finite\n"
    "  bad pattern         --decode: not a pattern, not of the format's width, or\n"
    "                      '0' and '1' characters with --byte-order little; where no\n"
    "                      format is chosen and the width names none, the record\n"
    "                      has no format (null in JSON)\n"
    "  Underflow is no error: below the smallest subnormal a value becomes zero (or\n"
    "  the smallest subnormal, rounding away from zero), with status 0.\n"
    "\n"
    "Exit status:\n"
    "  0  every input converted\n"
    "  1  some input gave \"format error\" (its record is on standard output, with\n"
    "     \"failure\" and its kind; the reason on standard error, naming the line or\n"
    "     argument)\n"
    "  2  usage error\n"
    "  3  reading or writing failed (standard error names the stream); the run\n"
    "     stops at the first failed read or write\n";

// The format of a text when none is chosen.
constexpr floatformats::TFloatFormat kDefaultFormat = floatformats::ffSingle;

// A space where no line of help breaks.
constexpr char kNoBreak = '\x01';

// Help text laid out in lines of at most 80 columns, each indented by two
// spaces, broken at spaces but not at kNoBreak.
std::string Wrapped(std::string_view text) {
    constexpr std::size_t kWidth = 80;
    const std::string indent = "  ";
    std::string out;
    std::string line = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
            out += line + '\n';
            line = indent;
        }
        if (line.size() > indent.size())
            line += ' ';
        line += word;
        start = end + 1;
    }
    out += line + '\n';
    std::replace(out.begin(), out.end(), kNoBreak, ' ');
    return out;
}

// Items as a sentence lists them: "a, b, c and d" (or "... or d"); with no
// last word, "a, b, c, d".
std::string Listed(const std::vector<std::string>& items, const char* last) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += i + 1 == items.size() && last != nullptr ? std::string(" ") + last + " " : ", ";
        out += items[i];
    }
    return out;
}

// The formats of the engine's table, with their widths, and what overflow
// and --decode do with them.
std::string FormatsHelp() {
    std::vector<std::string> named;
    std::vector<std::string> saturating;
    for (const floatformats::TFormatLayout& row : floatformats::FormatTable) {
        // Spaces within an item are kNoBreak.
        std::string item = std::string(row.name) + kNoBreak + "(" + std::to_string(row.bits);
        if (named.empty())
            item += std::string(1, kNoBreak) + "bits";
        if (row.format == kDefaultFormat)
            item += std::string(",") + kNoBreak + "the" + kNoBreak + "default";
        named.push_back(item + ")");
        if (row.encoding == floatformats::enFinite)
            saturating.emplace_back(row.name);
    }
    std::vector<std::string> digits;
    std::vector<std::string> widthDefaults;
    for (const floatformats::TFloatFormat format : floatformats_record::WidthDefaults()) {
        const floatformats::TFormatLayout& layout = floatformats::FormatLayout(format);
        digits.push_back(std::to_string((layout.bits + 3) / 4));
        widthDefaults.emplace_back(layout.name);
    }
    return "Formats:\n" + Wrapped(Listed(named, "and") + ". " + kShapes) +
           Wrapped("Overflow gives an infinity, or the NaN where there is none; " +
                   Listed(saturating, nullptr) +
                   " and other fs formats saturate to their largest value.") +
           Wrapped("--decode without a format takes it from the pattern's width: " +
                   Listed(digits, "or") +
                   " hexadecimal digits (or 4 times as many '0' and '1') are " +
                   Listed(widthDefaults, "and") + "; the others must be named.") +
           "\n";
}

// What --path, --overflow and --syntax tell of each of their values, by the
// engine's names of them; null where the option's help says no more than
// the name.
const char* PathHelp(floatformats::TPath path) {
    switch (path) {
        case floatformats::paX87:
            return "each text is rounded to the 80-bit extended format, then to the format";
        case floatformats::paDirect:
            return "rounded once, straight to the format, which reaches binary128's whole range "
                   "and precision (see Fields below)";
    }
    return nullptr;
}

const char* OverflowHelp(floatformats::TOverflow overflow) {
    switch (overflow) {
        case floatformats::ovFormat:
            return "an overflow stores what the format stores for it and fails";
        case floatformats::ovSaturate:
            return "it stores the largest finite value of its sign, in every direction, and "
                   "converts (its flags still say overflow)";
    }
    return nullptr;
}

const char* SyntaxHelp(floatformats::TSyntax syntax) {
    switch (syntax) {
        case floatformats::syWindow:
            return nullptr;
        case floatformats::syC:
            return "C's strtod syntax, which also reads hexadecimal floats (0x1.8p3), inf, "
                   "infinity and nan(...)";
    }
    return nullptr;
}

// An option's values from the engine's table, for its help: each name, "(the
// default)" after the default's, and what the option's help tells of it
// after a colon; as a sentence lists them, with `last` before the last, or
// without a last word separated by semicolons.
template <typename Row, std::size_t kSize, typename Value>
std::string ValuesHelp(const std::array<Row, kSize>& table, Value Row::*value, Value fallback,
                       const char* (*help)(Value), const char* last) {
    std::string out;
    std::vector<std::string> items;
    for (const Row& row : table) {
        std::string item = row.name;
        if (row.*value == fallback)
            item += " (the default)";
        if (const char* text = help(row.*value); text != nullptr)
            item += std::string(": ") + text;
        out += (out.empty() ? "" : "; ") + item;
        items.push_back(item);
    }
    return last != nullptr ? Listed(items, last) : out;
}

// The rounding directions' names, for --rounding's help: "nearest (ties to
// even, the default), zero, down or up".
std::string RoundingNamesHelp() {
    std::vector<std::string> names;
    for (const floatformats::TRoundingName& row : floatformats::RoundingTable) {
        names.emplace_back(row.name);
        if (row.rounding == floatformats::TOptions{}.rounding)
            names.back() += " (ties to even, the default)";
    }
    return Listed(names, "or");
}

const char* ErrorText(int error) {
    return std::strerror(error);
}

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// An argument that starts with '-' and reads as a negative number, not an
// option: "-5", "-.5", "-inf", "-nan".
bool IsNegativeNumber(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-')
        return false;
    const char c = arg[1];
    if ((c >= '0' && c <= '9') || c == '.')
        return true;
    std::string lower(arg.substr(1, 3));
    for (char& ch : lower)
        ch = static_cast<char>(ch | 0x20);
    return lower == "inf" || lower == "nan";
}

}  // namespace

namespace {

// One read or write call. Windows counts bytes in an unsigned int, so a
// larger request goes in parts there (the callers loop until done).
#ifdef _WIN32
using IoCount = unsigned int;
#else
using IoCount = std::size_t;
#endif
constexpr std::size_t kMaxIoCount = std::size_t{1} << 30;

ssize_t ReadSome(int fd, char* data, std::size_t size) {
    return ::read(fd, data, static_cast<IoCount>(std::min(size, kMaxIoCount)));
}

ssize_t WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, static_cast<IoCount>(std::min(size, kMaxIoCount)));
}

}  // namespace

LineInput::LineInput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

LineInput::LineInput(std::string_view bytes) : name_("input"), memory_(bytes), end_(true) {}

bool LineInput::Fill() {
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    const std::size_t old = buffer_.size();
    const std::size_t chunk = std::max(kInputChunk, old);
    buffer_.resize(old + chunk);
    for (;;) {
        const ssize_t n = ReadSome(fd_, buffer_.data() + old, chunk);
        if (n > 0) {
            buffer_.resize(old + static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        buffer_.resize(old);
        if (n < 0)
            error_ = errno;
        end_ = true;
        return false;
    }
}

bool LineInput::ReadLine(std::string_view& line) {
    std::size_t scanned = 0;  // bytes of the pending text known to hold no newline
    for (;;) {
        const std::string_view pending =
            fd_ < 0 ? memory_.substr(start_) : std::string_view(buffer_).substr(start_);
        const std::size_t newline = pending.find('\n', scanned);
        if (newline != std::string_view::npos) {
            line = pending.substr(0, newline);
            start_ += newline + 1;
        } else if (end_) {
            if (pending.empty() || error_ != 0)
                return false;
            line = pending;
            start_ += pending.size();
        } else {
            scanned = pending.size();
            Fill();
            continue;
        }
        if (!line.empty() && line.back() == '\r')  // a CRLF line ending
            line.remove_suffix(1);
        return true;
    }
}

Output::Output(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    buffer_.reserve(kOutputChunk + 4096);
}

Output::Output(std::string& target) : target_(&target), name_("output") {}

bool Output::Commit(bool now) {
    if (failed()) {
        buffer_.clear();
        return false;
    }
    if (!now && buffer_.size() < kOutputChunk)
        return true;
    if (target_ != nullptr) {
        target_->append(buffer_);
        buffer_.clear();
        return true;
    }
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = WriteSome(fd_, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return !failed();
}

namespace {

// One flag per format; at most one of them, or --format NAME.
struct FormatFlag {
    const char* names;
    floatformats::TFloatFormat format;
    const char* help;
};
constexpr std::array<FormatFlag, 8> kFormatFlags = {{
    {"-s,--single", floatformats::ffSingle, "single precision, 32 bits (the default)"},
    {"-d,--double", floatformats::ffDouble, "double precision, 64 bits"},
    {"-x,--extended", floatformats::ffExtended,
     "the x87 80-bit extended format: the first rounding itself"},
    {"--half", floatformats::ffHalf, "IEEE-754 half precision, 16 bits"},
    {"--bfloat16", floatformats::ffBFloat16, "bfloat16, 16 bits"},
    {"--binary128", floatformats::ffBinary128, "IEEE-754 quadruple precision, 128 bits"},
    {"--e5m2", floatformats::ffE5M2, "OCP 8-bit E5M2"},
    {"--e4m3", floatformats::ffE4M3, "OCP 8-bit E4M3 (no infinities)"},
}};

// A flag's long name: "--single" of "-s,--single".
std::string_view LongName(const FormatFlag& flag) {
    const std::string_view names = flag.names;
    return names.substr(names.rfind(',') + 1);
}

// A decoded pattern's record, with a bad pattern's reason in this tool's
// words: how its options name the format a pattern's width leaves open, and
// the byte order.
Record InOptionsWords(Record record) {
    using floatformats_record::PatternProblem;
    if (record.patternProblem == PatternProblem::BitsInByteOrder) {
        record.badPattern = "--byte-order little applies to hexadecimal patterns only";
        return record;
    }
    if (record.patternProblem != PatternProblem::NoFormatOfWidth)
        return record;
    // The flags of the formats of that width: for 8 bits, --e5m2 and --e4m3.
    const auto& formats = record.widthFormats;
    std::string flags;
    for (const FormatFlag& flag : kFormatFlags) {
        if (std::find(formats.begin(), formats.end(), flag.format) == formats.end())
            continue;
        flags += flags.empty() ? "" : " or ";
        flags += LongName(flag);
    }
    if (flags.empty()) {
        record.hint.clear();
        return record;
    }
    record.hint = "; an " + std::to_string(floatformats::FormatLayout(formats.front()).bits) +
                  "-bit pattern needs " + flags + ", or --format NAME";
    return record;
}

}  // namespace

std::string FailureMessage(const Record& record, const Origin& origin) {
    std::string message = "floatformats: ";
    message += origin.fromLine ? "line " : "argument ";
    message += std::to_string(origin.number);
    message += ": \"";
    floatformats_record::AppendShown(message, record.input);
    message += "\": ";
    message += floatformats_record::FailureReason(record);
    return message;
}

bool ConvertOne(const Options& options, std::string_view input, const Origin& origin, Output& out,
                Output& err) {
    namespace record_ = floatformats_record;
    const Record record =
        options.decode
            ? InOptionsWords(record_::DecodePattern(input, options.format, options.littleEndian))
            : record_::ConvertText(input, options.format.value_or(kDefaultFormat),
                                   options.conversion, record_::PartsFor(options.fields));
    if (options.json)
        record_::AppendJson(out.buffer(), record, origin.number, options.fields);
    else
        record_::AppendText(out.buffer(), record, options.fields);
    if (!record.ok) {
        err.buffer() += FailureMessage(record, origin);
        err.buffer() += '\n';
        err.Commit(true);
    }
    out.Commit();
    return record.ok;
}

int ConvertLines(const Options& options, LineInput& in, Output& out, Output& err) {
    bool allConverted = true;
    std::string_view line;
    for (std::size_t number = 1; !out.failed() && in.ReadLine(line); ++number) {
        if (IsBlankLine(line))
            continue;
        allConverted = ConvertOne(options, line, {true, number}, out, err) && allConverted;
    }
    out.Commit(true);
    if (in.error() != 0 || out.failed() || err.failed())
        return kInputOutputFailed;
    return allConverted ? kAllConverted : kSomeFailed;
}

namespace {

// What the command line gives, as the parser fills it in, before it is
// checked and turned into Options.
struct Arguments {
    Options options;
    std::vector<std::string> inputs;
    // Which of kFormatFlags are given.
    std::array<bool, kFormatFlags.size()> formatFlags{};
    std::string formatName;
    std::string rounding = floatformats::RoundingName(floatformats::TOptions{}.rounding).name;
    std::string syntax = floatformats::SyntaxName(floatformats::TOptions{}.syntax);
    std::string fieldList;
    std::string byteOrder = "big";
    std::string path = floatformats::PathName(floatformats::TOptions{}.path);
    std::string overflow = floatformats::OverflowName(floatformats::TOptions{}.overflow);
    // Set by AddOptions; they tell whether an option was given at all.
    CLI::Option* roundingOption = nullptr;
    CLI::Option* syntaxOption = nullptr;
    CLI::Option* fieldsOption = nullptr;
    CLI::Option* byteOrderOption = nullptr;
    CLI::Option* pathOption = nullptr;
    CLI::Option* overflowOption = nullptr;
};

// Declares every option to the parser, bound to the members of `args`, which
// must stay where they are until parsing is over.
void AddOptions(CLI::App& app, Arguments& args) {
    app.footer(FormatsHelp() + kFooter);
    app.set_version_flag("--version", std::string("floatformats ") + FLOATFORMATS_VERSION);

    for (std::size_t i = 0; i < kFormatFlags.size(); ++i)
        app.add_flag(kFormatFlags[i].names, args.formatFlags[i], kFormatFlags[i].help);
    app.add_option("-f,--format", args.formatName,
                   "the format by name, as the flags above name it, or by its shape (see "
                   "Formats below)")
        ->check(CLI::Validator(
            [](const std::string& name) {
                floatformats::TFloatFormat format;
                return floatformats::FormatByName(name, format)
                           ? std::string()
                           : "no format is named " + name + ": see Formats in --help";
            },
            "NAME"));

    const floatformats::TOptions defaults;
    args.roundingOption =
        app.add_option("--rounding", args.rounding,
                       "the rounding direction of every step: " + RoundingNamesHelp())
            ->check(CLI::IsMember(floatformats::NamesOf(floatformats::RoundingTable)));
    args.pathOption =
        app.add_option("--path", args.path,
                       ValuesHelp(floatformats::PathTable, &floatformats::TPathName::path,
                                  defaults.path, PathHelp, nullptr))
            ->check(CLI::IsMember(floatformats::NamesOf(floatformats::PathTable)));
    args.overflowOption =
        app.add_option(
               "--overflow", args.overflow,
               ValuesHelp(floatformats::OverflowTable, &floatformats::TOverflowName::overflow,
                          defaults.overflow, OverflowHelp, nullptr))
            ->check(CLI::IsMember(floatformats::NamesOf(floatformats::OverflowTable)));
    args.syntaxOption =
        app.add_option("--syntax", args.syntax,
                       ValuesHelp(floatformats::SyntaxTable, &floatformats::TSyntaxName::syntax,
                                  defaults.syntax, SyntaxHelp, "or"))
            ->check(CLI::IsMember(floatformats::NamesOf(floatformats::SyntaxTable)));
    args.fieldsOption =
        app.add_option("--fields", args.fieldList,
                       "the fields each record shows, in this order, separated by commas (see "
                       "Fields below)")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("-j,--json", args.options.json,
                 "write one JSON object per input, on one line (see JSON records below)");
    app.add_flag("--decode", args.options.decode,
                 "read each input as a stored pattern instead: 0x and hexadecimal digits, or "
                 "the pattern's '0' and '1' characters");
    args.byteOrderOption =
        app.add_option("--byte-order", args.byteOrder,
                       "with --decode and hexadecimal patterns, the order of the bytes: big "
                       "(most significant first, the default) or little (as they lie in memory)")
            ->check(CLI::IsMember({"big", "little"}));
    app.add_option("TEXT", args.inputs,
                   "numbers (or, with --decode, patterns) to convert; a negative number needs "
                   "no --");
}

// Negative numbers are texts, not options: they pass the parser in disguise,
// as "\x01" and their index in `hidden`, and RestoreNegativeNumbers puts them
// back among the texts afterwards.
void HideNegativeNumbers(std::vector<std::string>& args, std::vector<std::string>& hidden) {
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (IsNegativeNumber(args[i])) {
            hidden.push_back(args[i]);
            args[i] = std::string("\x01") + std::to_string(hidden.size() - 1);
        }
    }
}

void RestoreNegativeNumbers(std::vector<std::string>& inputs,
                            const std::vector<std::string>& hidden) {
    for (std::string& input : inputs) {
        if (input.size() > 1 && input[0] == '\x01')
            input = hidden[std::stoul(input.substr(1))];
    }
}

// Reports a usage error; returns the exit status.
int UsageError(Output& err, const std::string& message) {
    err.buffer() += "floatformats: ";
    err.buffer() += message;
    err.buffer() += "\nRun floatformats --help for the options.\n";
    err.Commit(true);
    return err.failed() ? kInputOutputFailed : kUsageError;
}

// Reports a failed read or write of the named stream.
void ReportStreamFailure(Output& err, const std::string& name, int error) {
    err.buffer() += "floatformats: ";
    err.buffer() += name;
    err.buffer() += ": ";
    err.buffer() += ErrorText(error);
    err.buffer() += '\n';
    err.Commit(true);
}

// Writes what --help or --version put in `out`; returns the exit status.
int WriteAnswer(Output& out, Output& err) {
    out.Commit(true);
    if (!out.failed())
        return kAllConverted;
    ReportStreamFailure(err, out.name(), out.error());
    return kInputOutputFailed;
}

// The chosen format: a flag or --format NAME. An error message when more
// than one is given, "" otherwise.
std::string ChooseFormat(Arguments& args) {
    int formatsChosen = args.formatName.empty() ? 0 : 1;
    for (std::size_t i = 0; i < kFormatFlags.size(); ++i) {
        if (args.formatFlags[i]) {
            args.options.format = kFormatFlags[i].format;
            ++formatsChosen;
        }
    }
    if (formatsChosen > 1)
        return "choose one format";
    floatformats::TFloatFormat named;
    // The parser has checked the name.
    if (!args.formatName.empty() && floatformats::FormatByName(args.formatName, named))
        args.options.format = named;
    return {};
}

// The fields of --fields, when given. An error message for an empty list or
// an unknown name, "" otherwise.
std::string ChooseFields(Arguments& args) {
    if (args.fieldsOption->count() == 0)
        return {};
    if (args.fieldList.find_first_not_of(", ") == std::string::npos)
        return "--fields needs at least one field";
    const std::vector<std::string> names = CLI::detail::split(args.fieldList, ',');
    std::vector<Field>& fields = args.options.fields;
    fields.clear();
    fields.reserve(names.size());
    for (const std::string& name : names) {
        Field field;
        if (!floatformats_record::FieldByName(name, field)) {
            std::string message = "--fields: no field is named \"" + name + "\"; the fields are ";
            const std::vector<std::string> known = floatformats_record::FieldNames();
            for (std::size_t i = 0; i < known.size(); ++i) {
                if (i > 0)
                    message += ", ";
                message += known[i];
            }
            return message;
        }
        fields.push_back(field);
    }
    return {};
}

// The rounding direction, path, syntax and byte order, as given.
void ApplyConversionOptions(Arguments& args) {
    floatformats::TOptions& conversion = args.options.conversion;
    // The parser has checked the name.
    floatformats::RoundingByName(args.rounding, conversion.rounding);
    floatformats::SyntaxByName(args.syntax, conversion.syntax);
    floatformats::PathByName(args.path, conversion.path);
    floatformats::OverflowByName(args.overflow, conversion.overflow);
    args.options.littleEndian = args.byteOrder == "little";
}

// Options that belong to texts or to --decode only. An error message, or "".
std::string CheckCombinations(Arguments& args) {
    const Options& options = args.options;
    if (args.byteOrderOption->count() > 0 && !options.decode)
        return "--byte-order applies to --decode only";
    if (options.decode && (args.roundingOption->count() > 0 || args.syntaxOption->count() > 0 ||
                           args.pathOption->count() > 0 || args.overflowOption->count() > 0))
        return "--rounding, --path, --overflow and --syntax apply to texts, not to --decode";
    if (!options.decode && !options.format)
        args.options.format = kDefaultFormat;
    return {};
}

// Turns the parsed arguments into Options, in the order the checks are
// reported. An error message, or "".
std::string CheckArguments(Arguments& args) {
    std::string message = ChooseFormat(args);
    if (message.empty())
        message = ChooseFields(args);
    if (!message.empty())
        return message;
    ApplyConversionOptions(args);
    return CheckCombinations(args);
}

// Converts the TEXT arguments; returns the exit status, without reporting a
// failed write.
int ConvertArguments(const Options& options, const std::vector<std::string>& inputs, Output& out,
                     Output& err) {
    bool allConverted = true;
    for (std::size_t i = 0; i < inputs.size() && !out.failed(); ++i)
        allConverted = ConvertOne(options, inputs[i], {false, i + 1}, out, err) && allConverted;
    out.Commit(true);
    return allConverted ? kAllConverted : kSomeFailed;
}

}  // namespace

int RunCli(int argc, const char* const* argv, LineInput& in, Output& out, Output& err) {
    CLI::App app(kDescription, "floatformats");
    Arguments args;
    AddOptions(app, args);

    std::vector<std::string> argStrings(argv, argv + argc);
    std::vector<std::string> hidden;
    HideNegativeNumbers(argStrings, hidden);
    std::vector<const char*> argPointers;
    argPointers.reserve(argStrings.size());
    for (const std::string& arg : argStrings)
        argPointers.push_back(arg.c_str());

    try {
        app.parse(static_cast<int>(argPointers.size()), argPointers.data());
    } catch (const CLI::CallForHelp&) {
        out.buffer() += app.help();
        return WriteAnswer(out, err);
    } catch (const CLI::CallForVersion&) {
        out.buffer() += app.version() + '\n';
        return WriteAnswer(out, err);
    } catch (const CLI::ParseError& e) {
        return UsageError(err, e.what());
    }
    RestoreNegativeNumbers(args.inputs, hidden);
    const std::string problem = CheckArguments(args);
    if (!problem.empty())
        return UsageError(err, problem);

    // Standard input when there are no TEXT arguments.
    const int status = args.inputs.empty() ? ConvertLines(args.options, in, out, err)
                                           : ConvertArguments(args.options, args.inputs, out, err);
    if (in.error() != 0) {
        ReportStreamFailure(err, in.name(), in.error());
        return kInputOutputFailed;
    }
    if (out.failed()) {
        ReportStreamFailure(err, out.name(), out.error());
        return kInputOutputFailed;
    }
    if (err.failed())
        return kInputOutputFailed;
    return status;
}

}  // namespace floatformats_cli
