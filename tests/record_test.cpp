// The record library as every face uses it: its JSON strings, the reasons
// of bad patterns (which name formats, never a face's options) and the
// fields of a pattern; and the command line's own words on top of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Record.h>

#include "Cli.h"

namespace {

using floatformats::TFloatFormat;
using floatformats_record::PatternProblem;

TEST(RecordJson, EscapesAsJsonRequires) {
    struct Case {
        std::string text;
        std::string json;
        bool wellFormed;
    };
    const std::vector<Case> cases = {
        {"0.1", "\"0.1\"", true},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", true},
        {"\n\r\t", "\"\\n\\r\\t\"", true},
        // Every other control character, and DEL, as \u00XX: never a space.
        {std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001F\\u007F\"", true},
        {std::string("a\0b", 3), "\"a\\u0000b\"", true},
        {"\xC3\xA9\xE2\x80\xA6", "\"\xC3\xA9\xE2\x80\xA6\"", true},
        // Each byte that starts no well-formed sequence is U+FFFD: a lone
        // continuation byte, a surrogate, an overlong form, a cut sequence.
        {"\xFF", "\"\xEF\xBF\xBD\"", false},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", false},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", false},
        {"x\xE2\x80", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string out;
        EXPECT_EQ(floatformats_record::AppendJsonString(out, c.text), c.wellFormed);
        EXPECT_EQ(out, c.json);
    }
}

TEST(RecordJson, AnInputThatIsNotUtf8KeepsItsBytes) {
    const auto record = floatformats_record::ConvertText("\x01\xFF", floatformats::ffSingle);
    const std::string json =
        floatformats_record::ToJson(record, 7, {floatformats_record::Field::Input});
    EXPECT_EQ(
        json.substr(0, json.find(",\"failure\"")),
        "{\"index\":7,\"ok\":false,\"input\":\"\\u0001\xEF\xBF\xBD\",\"input_bytes\":\"01FF\"");
}

// A bad pattern's record: its problem, its reason with the library's own
// hint, and the named formats of its width.
TEST(RecordDecode, BadPatternsNameFormatsNotOptions) {
    struct Case {
        std::string pattern;
        std::optional<TFloatFormat> format;
        bool littleEndian;
        PatternProblem problem;
        std::string reason;
        std::vector<std::string> widthFormats;
    };
    const std::string noFormat =
        " wide: give 4, 8, 16, 20 or 32 hexadecimal digits, or 4 times as many bits, or name the "
        "format";
    const std::vector<Case> cases = {
        {"0x3C",
         std::nullopt,
         false,
         PatternProblem::NoFormatOfWidth,
         "no format is 2 hexadecimal digits" + noFormat +
             "; the 8-bit formats are E5M2, E4M3, E4M3FNUZ, E5M2FNUZ and E8M0",
         {"E5M2", "E4M3", "E4M3FNUZ", "E5M2FNUZ", "E8M0"}},
        {"010101",
         std::nullopt,
         false,
         PatternProblem::NoFormatOfWidth,
         "no format is 6 characters '0' and '1'" + noFormat +
             "; the 6-bit formats are E2M3 and E3M2",
         {"E2M3", "E3M2"}},
        {" 0x3\t",
         std::nullopt,
         false,
         PatternProblem::NoFormatOfWidth,
         "no format is 1 hexadecimal digits" + noFormat + "; the 4-bit format is E2M1",
         {"E2M1"}},
        {"0x123",
         std::nullopt,
         false,
         PatternProblem::NoFormatOfWidth,
         "no format is 3 hexadecimal digits" + noFormat,
         {}},
        {"0101",
         floatformats::ffE2M1,
         true,
         PatternProblem::BitsInByteOrder,
         "little-endian byte order applies to hexadecimal patterns only",
         {}},
        {"0x3F800",
         floatformats::ffSingle,
         true,
         PatternProblem::HalfByte,
         "a pattern in little-endian byte order has 2 hexadecimal digits per byte",
         {}},
        {"0x3G",
         std::nullopt,
         false,
         PatternProblem::NotHexadecimal,
         "character 4 is not a hexadecimal digit",
         {}},
        {"",
         floatformats::ffSingle,
         false,
         PatternProblem::NotAPattern,
         "a pattern is 0x and hexadecimal digits, or the characters '0' and '1'",
         {}},
        {"0x3F80",
         floatformats::ffSingle,
         false,
         PatternProblem::WrongWidth,
         "a single pattern has 8 hexadecimal digits",
         {}},
        {"0x40",
         floatformats::ffE2M3,
         false,
         PatternProblem::AboveWidth,
         "a E2M3 pattern has 6 bits: 0x00 to 0x3F",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto record = floatformats_record::DecodePattern(c.pattern, c.format, c.littleEndian);
        EXPECT_FALSE(record.ok);
        EXPECT_EQ(record.patternProblem, c.problem);
        EXPECT_EQ(floatformats_record::FailureKind(record), "bad pattern");
        EXPECT_EQ(floatformats_record::FailureReason(record), c.reason);
        std::vector<std::string> names;
        for (const TFloatFormat format : record.widthFormats)
            names.emplace_back(floatformats::FormatLayout(format).name);
        EXPECT_EQ(names, c.widthFormats);
    }
}

// The fields of a record are the engine's cut of its pattern; a format
// without a sign bit has no sign field.
TEST(RecordFields, CutsThePatternIntoItsFields) {
    struct Case {
        std::string pattern;
        TFloatFormat format;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"0x3DCCCCCD", floatformats::ffSingle,
         "bits:        00111101110011001100110011001101\n"
         "sign:        0\n"
         "exponent:    01111011\n"
         "coefficient: 10011001100110011001101\n\n"},
        {"0x3FFF8000000000000000", floatformats::ffExtended,
         "bits:        "
         "00111111111111111000000000000000000000000000000000000000000000000000000000000000\n"
         "sign:        0\n"
         "exponent:    011111111111111\n"
         "coefficient: 1000000000000000000000000000000000000000000000000000000000000000\n\n"},
        {"0x7F", floatformats::ffE8M0,
         "bits:        01111111\n"
         "exponent:    01111111\n"
         "coefficient: \n\n"},
    };
    using floatformats_record::Field;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto record = floatformats_record::DecodePattern(c.pattern, c.format, false);
        EXPECT_EQ(floatformats_record::ToText(
                      record, {Field::Bits, Field::Sign, Field::Exponent, Field::Coefficient}),
                  c.text);
    }
}

std::string RunCli(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"floatformats"};
    argv.insert(argv.end(), args.begin(), args.end());
    floatformats_cli::LineInput in(std::string_view{});
    std::string outText;
    std::string errText;
    floatformats_cli::Output out(outText);
    floatformats_cli::Output err(errText);
    floatformats_cli::RunCli(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return outText + errText;
}

// The command line says how its own options name a format, where one of
// its flags has the pattern's width.
TEST(CliWords, BadPatternsHintAtTheOptions) {
    struct Case {
        const char* pattern;
        const char* byteOrder;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"0x3C", "big",
         "no format is 2 hexadecimal digits wide: give 4, 8, 16, 20 or 32 hexadecimal digits, or "
         "4 times as many bits, or name the format; an 8-bit pattern needs --e5m2 or --e4m3, or "
         "--format NAME"},
        {"010101", "big",
         "no format is 6 characters '0' and '1' wide: give 4, 8, 16, 20 or 32 hexadecimal digits, "
         "or 4 times as many bits, or name the format"},
        {"0101", "little", "--byte-order little applies to hexadecimal patterns only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string out =
            RunCli({"--decode", "--byte-order", c.byteOrder, "--fields", "input", c.pattern});
        EXPECT_NE(out.find("\": " + c.reason + "\n"), std::string::npos) << out;
    }
}

// The words of --help with single spaces between them, so that a name and
// its width may sit on two lines.
std::string HelpWords() {
    std::string help;
    for (char c : RunCli({"--help"})) {
        c = c == '\n' ? ' ' : c;
        if (c != ' ' || (!help.empty() && help.back() != ' '))
            help += c;
    }
    return help;
}

// --help lists every format of the engine's table, with its width, and
// every rounding direction.
TEST(CliWords, HelpNamesTheEnginesFormatsAndRoundings) {
    const std::string help = HelpWords();
    const std::string formats = help.substr(help.find("Formats:"));
    for (const auto& row : floatformats::FormatTable) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(formats.find(std::string(row.name) + " (" + std::to_string(row.bits)),
                  std::string::npos);
    }
    const std::string rounding = help.substr(help.find("every step:"), 80);
    for (const auto& row : floatformats::RoundingTable)
        EXPECT_NE(rounding.find(row.name), std::string::npos) << row.name;
}

// The options named by the engine's tables take each of their names, and
// no other; each option's help names them all.
TEST(CliWords, OptionsTakeTheEnginesNames) {
    struct Case {
        const char* option;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"--rounding", floatformats::NamesOf(floatformats::RoundingTable)},
        {"--path", floatformats::NamesOf(floatformats::PathTable)},
        {"--overflow", floatformats::NamesOf(floatformats::OverflowTable)},
        {"--syntax", floatformats::NamesOf(floatformats::SyntaxTable)},
    };
    const std::string help = HelpWords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::size_t start = help.find(std::string(c.option) + " TEXT");
        ASSERT_NE(start, std::string::npos);
        const std::string optionHelp = help.substr(start, help.find(" --", start + 1) - start);
        for (const std::string& name : c.names) {
            EXPECT_NE(optionHelp.find(name), std::string::npos) << name;
            EXPECT_EQ(RunCli({c.option, name.c_str(), "--fields", "hex", "1"}), "0x3F800000\n")
                << name;
        }
        EXPECT_NE(RunCli({c.option, "none", "1"}).find("floatformats: "), std::string::npos);
    }
}

}  // namespace
