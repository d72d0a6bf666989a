#include "Cli.h"

#include <CLI/CLI.hpp>
#include <istream>
#include <ostream>
#include <vector>

namespace floatformats_cli {

namespace {

const char* const kDescription =
    "Shows how decimal numbers are stored in IEEE-754 single and double precision, the way an "
    "x87 unit stores them: each text is rounded to the 80-bit extended format first, then to "
    "the chosen format. For each text it prints the bit pattern, its sign, exponent and "
    "coefficient fields, the pattern in hexadecimal, the class, the exact stored value and, "
    "where it differs, what rounding straight to the format gives. With no TEXT it reads "
    "standard input, one text per line. A text has the window's syntax: blanks, an optional "
    "sign, digits with an optional '.', an optional exponent (e or E, optional sign, "
    "digits), blanks; for example 0.1, 2.5e3 or 1E-45.";

const char* const kFooter =
    "Exit status: 0 when every input converted, 1 when any gave \"format error\" (the output "
    "still covers every input; standard error says why, and names the line or argument), 2 "
    "for a usage error. A TEXT that starts with '-' but not with '-' and a digit, such as "
    "-.5, comes after --: floatformats -- -.5";

bool Convert(const Options& options, std::string_view input, const Origin& origin,
             std::ostream& out, std::ostream& err) {
    const Record record = options.decode
                              ? DecodePattern(input, options.format, options.littleEndian)
                              : ConvertText(input, options.format);
    out << (options.json ? ToJson(record, origin) + '\n' : ToText(record));
    if (!record.ok)
        err << FailureMessage(record, origin) << '\n';
    return record.ok;
}

}  // namespace

bool ConvertLines(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    bool allConverted = true;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')  // a CRLF line ending
            line.pop_back();
        allConverted = Convert(options, line, {true, number}, out, err) && allConverted;
    }
    return allConverted;
}

int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err) {
    CLI::App app(kDescription, "floatformats");
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("floatformats ") + FLOATFORMATS_VERSION);

    Options options;
    std::vector<std::string> inputs;
    bool wantSingle = false;
    bool wantDouble = false;
    bool wantExtended = false;
    auto* single =
        app.add_flag("-s,--single", wantSingle, "store in single precision, 32 bits (the default)");
    auto* dbl = app.add_flag("-d,--double", wantDouble, "store in double precision, 64 bits");
    auto* extended = app.add_flag("-x,--extended", wantExtended,
                                  "show the x87 80-bit extended value itself, the first rounding");
    single->excludes(dbl)->excludes(extended);
    dbl->excludes(extended);
    app.add_flag("-j,--json", options.json,
                 "write one JSON object per input, on one line, with stable keys; a failure "
                 "gives \"ok\": false and an \"error\" object with its kind and reason");
    app.add_flag("--decode", options.decode,
                 "read each input as a stored pattern instead: 0x and hexadecimal digits, or "
                 "the pattern's '0' and '1' characters; infinities and NaNs are named");
    std::string byteOrder = "big";
    app.add_option("--byte-order", byteOrder,
                   "with --decode, the order of hexadecimal bytes: big (most significant "
                   "first, the default) or little (as they lie in memory)")
        ->check(CLI::IsMember({"big", "little"}));
    app.add_option("TEXT", inputs, "numbers (or, with --decode, patterns) to convert");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kAllConverted;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return kAllConverted;
    } catch (const CLI::ParseError& e) {
        err << "floatformats: " << e.what() << "\nRun floatformats --help for the options.\n";
        return kUsageError;
    }
    if (wantDouble)
        options.format = floatformats::ffDouble;
    else if (wantExtended)
        options.format = floatformats::ffExtended;
    options.littleEndian = byteOrder == "little";
    if (options.littleEndian && !options.decode) {
        err << "floatformats: --byte-order applies to --decode only\n";
        return kUsageError;
    }

    bool allConverted = true;
    if (inputs.empty()) {
        allConverted = ConvertLines(options, in, out, err);
    } else {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            allConverted = Convert(options, inputs[i], {false, i + 1}, out, err) && allConverted;
    }
    out.flush();
    return allConverted ? kAllConverted : kSomeFailed;
}

}  // namespace floatformats_cli
