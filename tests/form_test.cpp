// The window's form without a toolkit: its handlers, its key filter, the
// toggle pair, and the texts of the tooltips and of Copy as, as any view
// sees them. Runs natively, under wine and under node.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/FloatFormat.h>
#include "FieldTexts.h"
#include "Form.h"

namespace {

using namespace floatformats::form;

// Every change the form reports, in order, as "name=text", "name tip=...",
// "name down"/"name up" and "result"/"no result".
class RecordingView final : public TFormView {
public:
    std::vector<std::string> changes;

    void TextChanged(TControl control, const std::string& text) override {
        changes.push_back(std::string(kLayout[control].name) + "=" + text);
    }
    void ToolTipChanged(TControl control, const std::string& tip) override {
        changes.push_back(std::string(kLayout[control].name) + " tip=" + tip);
    }
    void DownChanged(TControl control, bool down) override {
        changes.push_back(std::string(kLayout[control].name) + (down ? " down" : " up"));
    }
    void ResultChanged(bool hasResult) override {
        changes.emplace_back(hasResult ? "result" : "no result");
    }
};

// A form as the window has it once start-up is done.
struct StartedForm {
    RecordingView view;
    TForm form{view};
    StartedForm() {
        form.FormCreate();
        view.changes.clear();
    }
    // GO on `entry`, after a click on "double" where `single` is false.
    void Go(const std::string& entry, bool single = true) {
        if (!single)
            form.Click(doubleBtn);
        form.EntryChanged(entry);
        form.Click(GOBtn);
    }
    std::vector<std::string> Results() const {
        return {form.text(bin), form.text(sign), form.text(exponent), form.text(coef)};
    }
};

const std::string kSingleLabels[] = {"E=[E7..E0]", "M=[M1..M23]", "value = (-1)^S*(1.M)*2^(E-127)"};
const std::string kDoubleLabels[] = {"E=[E10..E0]", "M=[M1..M52]",
                                     "value = (-1)^S*(1.M)*2^(E-1023)"};

void ExpectLabels(const TForm& form, const std::string (&labels)[3]) {
    EXPECT_EQ(form.text(Label7), labels[0]);
    EXPECT_EQ(form.text(Label8), labels[1]);
    EXPECT_EQ(form.text(Label9), labels[2]);
}

TEST(Form, StartsWithTheDesignedTextsAndSingleDown) {
    RecordingView view;
    TForm form(view);
    EXPECT_EQ(form.text(Label1), "enter floating point number, press");
    EXPECT_EQ(form.text(StaticText1), "1.");
    EXPECT_EQ(form.text(number), "");
    EXPECT_EQ(form.text(Label7), "");  // until FormCreate
    EXPECT_TRUE(form.down(singleBtn));
    EXPECT_FALSE(form.down(doubleBtn));
    EXPECT_FALSE(form.down(clearBtn));
    floatformats::DecimalSeparator = ',';  // whatever it was, start-up fixes it at '.'
    form.FormCreate();
    EXPECT_EQ(floatformats::DecimalSeparator, '.');
    ExpectLabels(form, kSingleLabels);
    EXPECT_EQ(view.changes, (std::vector<std::string>{"Label7=E=[E7..E0]", "Label8=M=[M1..M23]",
                                                      "Label9=value = (-1)^S*(1.M)*2^(E-127)"}));
}

// A readable test name for a table row: its index, then the entry's letters
// and digits (anything else as '_'), and what else tells the row apart.
std::string RowName(std::size_t index, std::string_view entry, std::string_view rest) {
    std::string name = std::to_string(index) + "_";
    for (const char c : entry)
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    return name + "_" + std::string(rest);
}

struct GoCase {
    const char* entry;
    bool single;
    std::vector<std::string> results;  // bin, sign, exponent, coef
};

void PrintTo(const GoCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(row.entry)) << " in "
         << (row.single ? "single" : "double");
}

class FormGo : public ::testing::TestWithParam<GoCase> {};

TEST_P(FormGo, ShowsTheFieldsOrFormatError) {
    StartedForm started;
    started.Go(GetParam().entry, GetParam().single);
    EXPECT_EQ(started.Results(), GetParam().results);
}

const std::string kError = "format error";
// clang-format off
INSTANTIATE_TEST_SUITE_P(DesignExamples, FormGo, ::testing::Values(
    GoCase{"1", true, {"00111111100000000000000000000000", "0", "01111111", std::string(23, '0')}},
    GoCase{"1", false, {"0011111111110000000000000000000000000000000000000000000000000000", "0",
                        "01111111111", std::string(52, '0')}},
    GoCase{"2.5e3", true, {"01000101000111000100000000000000", "0", "10001010", "00111000100000000000000"}},
    GoCase{"-0", true, {"10000000000000000000000000000000", "1", "00000000", std::string(23, '0')}},
    GoCase{"1e-45", true, {std::string(31, '0') + "1", "0", "00000000", std::string(22, '0') + "1"}},
    GoCase{"", true, {kError, "", "", ""}},
    GoCase{"1-2", true, {kError, "", "", ""}},
    GoCase{"--1", false, {kError, "", "", ""}},
    GoCase{"1e39", true, {kError, "", "", ""}},
    GoCase{"1e309", false, {kError, "", "", ""}},
    GoCase{"1e4950", false, {kError, "", "", ""}},
    GoCase{"\x1A", true, {kError, "", "", ""}}),  // a character beyond Latin-1
    [](const ::testing::TestParamInfo<GoCase>& row) {
        return RowName(row.index, row.param.entry, row.param.single ? "single" : "double");
    });
// clang-format on

// GO empties the boxes in the designed order, then fills sign, exponent,
// coefficient and bin; the tooltips and Copy as follow the result.
TEST(Form, GoChangesTheBoxesInTheDesignedOrder) {
    StartedForm started;
    started.Go("1");
    const std::vector<std::string> expected{"bin=",
                                            "bin tip=",
                                            "sign=",
                                            "sign tip=",
                                            "exponent=",
                                            "exponent tip=",
                                            "coef=",
                                            "coef tip=",
                                            "no result",
                                            "sign=0",
                                            "exponent=01111111",
                                            "coef=" + std::string(23, '0'),
                                            "bin=00111111100000000000000000000000",
                                            "result"};
    ASSERT_GE(started.view.changes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(
                  started.view.changes.begin(),
                  started.view.changes.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    // Then the tooltips of bin, exponent and coef; sign has none.
    ASSERT_EQ(started.view.changes.size(), expected.size() + 3);
    EXPECT_EQ(started.view.changes[expected.size()].rfind("bin tip=0x3F800000, normal", 0), 0u);
    EXPECT_EQ(started.form.toolTip(sign), "");
}

TEST(Form, FormatSwitchClearsAndExplainsEvenOnTheButtonAlreadyDown) {
    StartedForm started;
    started.Go("1e39");
    EXPECT_EQ(started.form.text(bin), kError);

    started.form.Click(doubleBtn);
    EXPECT_EQ(started.Results(), (std::vector<std::string>{"", "", "", ""}));
    ExpectLabels(started.form, kDoubleLabels);
    EXPECT_TRUE(started.form.down(doubleBtn));
    EXPECT_FALSE(started.form.down(singleBtn));
    EXPECT_EQ(started.form.selectedFormat(), floatformats::ffDouble);
    EXPECT_EQ(started.form.text(number), "1e39");  // not converted again
    started.form.Click(GOBtn);
    EXPECT_EQ(started.form.text(exponent), "10010000000");

    started.view.changes.clear();
    started.form.Click(doubleBtn);  // already down: stays down, still clears and explains
    EXPECT_TRUE(started.form.down(doubleBtn));
    EXPECT_EQ(started.Results(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(
        std::count(started.view.changes.begin(), started.view.changes.end(), "doubleBtn down"), 0);
    EXPECT_EQ(started.view.changes.back(), "Label9=value = (-1)^S*(1.M)*2^(E-1023)");

    started.form.Click(singleBtn);
    ExpectLabels(started.form, kSingleLabels);
    EXPECT_EQ(started.view.changes[started.view.changes.size() - 14], "singleBtn down");
    EXPECT_EQ(started.view.changes[started.view.changes.size() - 13], "doubleBtn up");
}

TEST(Form, ClearEmptiesEntryAndResultsAndKeepsTheFormat) {
    StartedForm started;
    started.Go("0.1", false);
    started.form.Click(clearBtn);
    EXPECT_EQ(started.Results(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(started.form.text(number), "");
    EXPECT_EQ(started.view.changes.back(), "number=");
    EXPECT_TRUE(started.form.down(doubleBtn));
    ExpectLabels(started.form, kDoubleLabels);
    EXPECT_FALSE(started.form.CopyAs(0).has_value());
}

struct KeyCase {
    TControl focused;
    const char* entry;
    char key;
    bool passes;
};

class FormKeyFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FormKeyFilter, LetsThroughOnlyWhatANumberNeeds) {
    StartedForm started;
    started.form.EntryChanged(GetParam().entry);
    char key = GetParam().key;
    started.form.FormKeyPress(GetParam().focused, key);
    EXPECT_EQ(key, GetParam().passes ? GetParam().key : '\0');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, FormKeyFilter, ::testing::Values(
    KeyCase{number, "", '0', true}, KeyCase{number, "", '9', true},
    KeyCase{number, "1-", '-', true}, KeyCase{number, "", '.', true},
    KeyCase{number, "12", '\b', true},
    KeyCase{number, "5.", '.', false},        // the whole text is tested, selected or not
    KeyCase{number, "", 'e', false}, KeyCase{number, "", 'E', false},
    KeyCase{number, "", '+', false}, KeyCase{number, "", ',', false},
    KeyCase{number, "", ' ', false}, KeyCase{number, "", '\r', false},
    KeyCase{number, "", '\x1B', false}, KeyCase{number, "", '\x16', false},  // Escape, Ctrl+V
    KeyCase{number, "", kNotLatin1, false}, KeyCase{number, "", '\xB9', false},
    KeyCase{GOBtn, "", 'a', true}, KeyCase{GOBtn, "1.", '.', true},    // only the entry is filtered
    KeyCase{GOBtn, "", '\r', true}, KeyCase{kControlCount, "", 'e', true}),
    [](const ::testing::TestParamInfo<KeyCase>& row) {
        return RowName(row.index, row.param.entry,
                       "key" + std::to_string(static_cast<unsigned char>(row.param.key)));
    });
// clang-format on

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << "key " << static_cast<int>(static_cast<unsigned char>(row.key)) << " after "
         << ::testing::PrintToString(std::string(row.entry));
}

struct CopyAsCase {
    const char* entry;
    bool single;
    const char* name;
    const char* text;
};

void PrintTo(const CopyAsCase& row, std::ostream* out) {
    *out << row.name << " of " << ::testing::PrintToString(std::string(row.entry));
}

class FormCopyAs : public ::testing::TestWithParam<CopyAsCase> {};

TEST_P(FormCopyAs, WritesTheStoredValue) {
    StartedForm started;
    started.Go(GetParam().entry, GetParam().single);
    std::size_t found = kCopyAs.size();
    for (std::size_t i = 0; i < kCopyAs.size(); ++i) {
        if (std::string(kCopyAs[i].name) == GetParam().name)
            found = i;
    }
    ASSERT_LT(found, kCopyAs.size());
    EXPECT_EQ(started.form.CopyAs(found), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, FormCopyAs, ::testing::Values(
    CopyAsCase{"0.1", false, "copyAsHex", "0x3FB999999999999A"},
    CopyAsCase{"0.1", false, "copyAsHexFloat", "0x1.999999999999ap-4"},
    CopyAsCase{"0.1", false, "copyAsShortest", "0.1"},
    CopyAsCase{"0.1", false, "copyAsExact",
               "0.1000000000000000055511151231257827021181583404541015625"},
    CopyAsCase{"-2.5", true, "copyAsHexFloat", "-0x1.4p+1"},
    CopyAsCase{"3.4028235e38", true, "copyAsShortest", "3.4028235e38"}),
    [](const ::testing::TestParamInfo<CopyAsCase>& row) {
        return RowName(row.index, row.param.entry, row.param.name);
    });
// clang-format on

TEST(Form, CopyAsNamesAndNoValueWithoutAResult) {
    std::vector<std::string> texts;
    for (const TCopyAs& entry : kCopyAs)
        texts.emplace_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Hexadecimal", "C99 hexadecimal float",
                                               "Shortest decimal", "Exact decimal"}));
    StartedForm started;
    EXPECT_FALSE(started.form.CopyAs(0).has_value());
    started.Go("1");
    EXPECT_TRUE(started.form.CopyAs(0).has_value());
    EXPECT_FALSE(started.form.CopyAs(kCopyAs.size()).has_value());
    started.Go("x");
    EXPECT_FALSE(started.form.CopyAs(0).has_value());
}

// Tooltips are UTF-8, with no-break spaces between a value and its sign.
TEST(Form, ToolTips) {
    EXPECT_EQ(StartingToolTip(singleBtn), "Store the number in 32-bit single precision (Alt+S)");
    EXPECT_EQ(StartingToolTip(doubleBtn), "Store the number in 64-bit double precision (Alt+D)");
    EXPECT_EQ(StartingToolTip(clearBtn), "Empty the entry and the results (Alt+X)");
    EXPECT_EQ(StartingToolTip(GOBtn), "");

    StartedForm started;
    EXPECT_EQ(started.form.toolTip(singleBtn), StartingToolTip(singleBtn));
    started.Go("0.1");
    EXPECT_EQ(started.form.toolTip(bin),
              "0x3DCCCCCD, normal\n"
              "stored value: 0.100000001490116119384765625\n"
              "x87 intermediate: 0x3FFBCCCCCCCCCCCCCCCD\n"
              "    =\xC2\xA0"
              "1.000000000000000000013552527156068805425\u2026(23\xC2\xA0more\xC2\xA0"
              "digits)\u20265625e-1\n"
              "error (entered\xC2\xA0minus\xC2\xA0stored): -0.000000001490116119384765625 "
              "=\xC2\xA0-0.2\xC2\xA0ulp\n"
              "next single down: 0.099999994, up: 0.10000001\n"
              "x87 flags: inexact");
    EXPECT_EQ(started.form.toolTip(exponent), "E = 123, bias 127: 2^(123-127) = 2^-4");
    // Tiny and inexact: the flags, and what underflow means. Tiny but exact
    // (the smallest subnormal, 2^-149, as its exact decimal) raises nothing.
    started.Go("1e-40");
    EXPECT_NE(started.form.toolTip(bin).find(
                  "x87 flags: underflow, inexact\n"
                  "underflow: the value is tiny "
                  "(below\xC2\xA0the\xC2\xA0smallest\xC2\xA0normal\xC2\xA0single) "
                  "and single\n"
                  "    cannot hold it exactly"),
              std::string::npos)
        << started.form.toolTip(bin);
    started.Go(
        "1.40129846432481707092372958328991613128026194187651577175706828388979108268586"
        "060148663818836212158203125e-45");
    EXPECT_NE(started.form.toolTip(bin).find("x87 flags: none"), std::string::npos);
    EXPECT_EQ(started.form.toolTip(bin).find("underflow"), std::string::npos);
    started.Go("3.4028236e38");
    EXPECT_EQ(started.form.toolTip(bin),
              "Beyond the largest single: rounded to the 80-bit intermediate, it is at\n"
              "    least 340282356779733661637539395458142568448, halfway between the\n"
              "    largest single, 3.4028235e38, and 2^128");
    EXPECT_EQ(started.form.toolTip(exponent), "");
}

TEST(Form, ApplicationTitle) {
    EXPECT_EQ(ApplicationTitle("Project1.exe"), "Project1");
    EXPECT_EQ(ApplicationTitle("PROJECT1"), "Project1");
    EXPECT_EQ(ApplicationTitle("FloatView.tar.exe"), "Floatview.tar");
    EXPECT_EQ(ApplicationTitle("x"), "x");
}

TEST(Form, ToAnsi) {
    EXPECT_EQ(ToAnsi(u"1.5-"), "1.5-");
    EXPECT_EQ(ToAnsi(u"\u00B9\u00FF"), "\xB9\xFF");
    EXPECT_EQ(ToAnsi(u"\uFF11\u0661"), std::string(2, kNotLatin1));
}

// The field texts describe the fields that the split really gives: the
// range texts count its bits, and the formula's bias is the exponent of 1.
TEST(FieldTexts, DescribeTheFieldSplitOfEveryTableFormat) {
    for (const floatformats::TFormatLayout& layout : floatformats::FormatTable) {
        SCOPED_TRACE(layout.name);
        const TFieldTexts texts = FieldTexts(layout.format);
        const floatformats::TBitFields one = floatformats::DecomposeNumber("1", layout.format);
        const std::size_t exponentBits = one.exponent.size();
        EXPECT_EQ(texts.exponent, "E=[E" + std::to_string(exponentBits - 1) + "..E0]");
        const unsigned long bias = std::stoul(one.exponent, nullptr, 2);
        if (layout.explicitIntegerBit) {  // J, the integer bit, leads the coefficient
            EXPECT_EQ(one.coef[0], '1');
            EXPECT_EQ(texts.coefficient,
                      "J,M=[J,M1..M" + std::to_string(one.coef.size() - 1) + "]");
            EXPECT_EQ(texts.formula, "value = (-1)^S*(J.M)*2^(E-" + std::to_string(bias) + ")");
        } else {
            const std::size_t m = one.coef.size();
            EXPECT_EQ(texts.coefficient, m == 0   ? std::string("M=[]")
                                         : m == 1 ? std::string("M=[M1]")
                                                  : "M=[M1..M" + std::to_string(m) + "]");
            // No sign factor without a sign bit (E8M0), and no 1.M without M.
            EXPECT_EQ(texts.formula, std::string("value = ") + (one.sign.empty() ? "" : "(-1)^S*") +
                                         (m == 0 ? "" : "(1.M)*") + "2^(E-" + std::to_string(bias) +
                                         ")");
        }
        EXPECT_EQ(one.sign.size() + exponentBits + one.coef.size(), layout.bits);
    }
}

// The texts as the window shows them, for table formats and shapes alike.
struct FieldTextsRow {
    floatformats::TFloatFormat format;
    const char* exponent;
    const char* coefficient;
    const char* formula;
};

void PrintTo(const FieldTextsRow& row, std::ostream* out) {
    *out << floatformats::FormatLayout(row.format).name;
}

class FieldTextsOf : public ::testing::TestWithParam<FieldTextsRow> {};

TEST_P(FieldTextsOf, AreTheWindowsTexts) {
    const TFieldTexts texts = FieldTexts(GetParam().format);
    EXPECT_EQ(texts.exponent, GetParam().exponent);
    EXPECT_EQ(texts.coefficient, GetParam().coefficient);
    EXPECT_EQ(texts.formula, GetParam().formula);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FieldTextsOf,
    ::testing::Values(
        FieldTextsRow{floatformats::ffSingle, "E=[E7..E0]", "M=[M1..M23]",
                      "value = (-1)^S*(1.M)*2^(E-127)"},
        FieldTextsRow{floatformats::ffDouble, "E=[E10..E0]", "M=[M1..M52]",
                      "value = (-1)^S*(1.M)*2^(E-1023)"},
        FieldTextsRow{floatformats::ffExtended, "E=[E14..E0]", "J,M=[J,M1..M63]",
                      "value = (-1)^S*(J.M)*2^(E-16383)"},
        FieldTextsRow{floatformats::ffE2M1, "E=[E1..E0]", "M=[M1]", "value = (-1)^S*(1.M)*2^(E-1)"},
        FieldTextsRow{floatformats::ffE8M0, "E=[E7..E0]", "M=[]", "value = 2^(E-127)"},
        FieldTextsRow{floatformats::FormatShape(6, 9, floatformats::enFnuz), "E=[E5..E0]",
                      "M=[M1..M9]", "value = (-1)^S*(1.M)*2^(E-32)"},
        // A coefficient term only where there are fraction bits, a sign term
        // only where there is a sign bit.
        FieldTextsRow{floatformats::FormatShape(3, 4), "E=[E2..E0]", "M=[M1..M4]",
                      "value = (-1)^S*(1.M)*2^(E-3)"},
        FieldTextsRow{floatformats::FormatShape(5, 0, floatformats::enFn), "E=[E4..E0]", "M=[]",
                      "value = (-1)^S*2^(E-15)"},
        FieldTextsRow{floatformats::TFloatFormat{7, 0, false, floatformats::enFn, 63, true},
                      "E=[E6..E0]", "M=[]", "value = 2^(E-63)"}));

}  // namespace
