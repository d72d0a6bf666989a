#include "Form.h"

#include <floatformats/BitFields.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>
#include "FieldTexts.h"
#include "ResultToolTips.h"

namespace floatformats::form {

namespace {

constexpr TFontSpec kWindowFont{nullptr, 0, false, kBlack};  // inherited from the window
constexpr TFontSpec kResultFont{"Courier New", 21, true, kBlack};

// The result boxes, in the order ClearResults empties them.
constexpr TControl kResultBoxes[] = {bin, sign, exponent, coef};

}  // namespace

// clang-format off
const std::array<TControlSpec, kControlCount> kLayout{{
    // name         kind                      left top  width height text                                  font                               tab group down
    {"Label1",      TControlKind::Label,       {16, 64, 216, 17},   "enter floating point number, press", kWindowFont,                      -1, 0, false,
     nullptr, "Enter a floating point number, then press GO"},
    {"singleBtn",   TControlKind::SpeedButton, {776, 88, 57, 30},   "single",                             kWindowFont,                      -1, 1, true,
     "single precision", "Store the number in 32-bit single precision", "Alt+S"},
    {"doubleBtn",   TControlKind::SpeedButton, {832, 88, 57, 30},   "double",                             kWindowFont,                      -1, 1, false,
     "double precision", "Store the number in 64-bit double precision", "Alt+D"},
    {"Label3",      TControlKind::Label,       {16, 128, 39, 17},   "binary",                             kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the stored bit pattern"},
    {"clearBtn",    TControlKind::SpeedButton, {736, 120, 23, 22},  "X",                                  {"Arial", 24, true, kRed},        -1, 0, false,
     "X clear", "Empty the entry and the results", "Alt+X"},
    {"Label2",      TControlKind::Label,       {16, 16, 164, 17},   "IEEE floating point format",         {"Arial", 15, false, kNavy},      -1, 0, false,
     nullptr, "Heading"},
    {"Label4",      TControlKind::Label,       {16, 208, 27, 17},   "sign",                               kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the sign bit"},
    {"Label5",      TControlKind::Label,       {56, 208, 59, 17},   "exponent",                           kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the exponent field"},
    {"Label6",      TControlKind::Label,       {56, 272, 66, 17},   "coefficient",                        kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the coefficient field"},
    {"Label7",      TControlKind::Label,       {136, 208, 43, 17},  "",                                   kWindowFont,                      -1, 0, false,
     nullptr, "Exponent bit range, the most significant bit first"},
    {"Label8",      TControlKind::Label,       {152, 272, 43, 17},  "",                                   kWindowFont,                      -1, 0, false,
     nullptr, "Coefficient bit range, the bit worth one half first"},
    {"Label9",      TControlKind::Label,       {16, 344, 825, 32},  "",                                   {"Courier New", 32, true, kBlack}, -1, 0, false,
     nullptr, "Value formula: how the value follows from the fields", nullptr, false},
    {"number",      TControlKind::Edit,        {16, 88, 745, 30},   "",                                   {"Arial", 19, true, kBlack},       0, 0, false,
     "enter floating point number", "Decimal number: digits, a minus sign and one point"},
    {"bin",         TControlKind::StaticText,  {16, 152, 873, 30},  "",                                   kResultFont,                       1, 0, false,
     nullptr, "Stored bit pattern: all bits as stored, the sign bit first"},
    {"GOBtn",       TControlKind::Button,      {240, 56, 49, 25},   "GO",                                 {"Arial", 21, true, kBlack},       2, 0, false,
     nullptr, "Convert the number to the chosen format"},
    {"exponent",    TControlKind::StaticText,  {56, 232, 165, 30},  "",                                   kResultFont,                       3, 0, false,
     nullptr, "Exponent field: the biased exponent bits"},
    {"sign",        TControlKind::StaticText,  {24, 232, 15, 30},   "",                                   kResultFont,                       4, 0, false,
     nullptr, "Sign bit: 0 for a positive number, 1 for a negative one"},
    {"StaticText1", TControlKind::StaticText,  {16, 296, 30, 30},   "1.",                                 kResultFont,                       5, 0, false,
     nullptr, "Hidden integer bit: the leading 1 that is not stored"},
    {"coef",        TControlKind::StaticText,  {56, 296, 780, 30},  "",                                   kResultFont,                       6, 0, false,
     nullptr, "Coefficient field: the fraction bits after the binary point"},
}};
// clang-format on

const TFrameSpec kFrame{"Form1", "INTEL floating point formats",       901, 390, 588,
                        120,     TFontSpec{"Arial", 15, false, kBlack}};

const std::array<TCopyAs, 4> kCopyAs{{
    {"copyAsHex", "Hexadecimal", [](const TPattern& p) { return p.hex(); }},
    {"copyAsHexFloat", "C99 hexadecimal float", HexFloat},
    {"copyAsShortest", "Shortest decimal", ShortestDecimal},
    {"copyAsExact", "Exact decimal", ExactDecimal},
}};

const TFontSpec& FontOf(TControl control) {
    const TFontSpec& own = kLayout[control].font;
    return own.face != nullptr ? own : kFrame.font;
}

std::string StartingToolTip(TControl control) {
    const TControlSpec& row = kLayout[control];
    if (row.shortcut == nullptr)
        return {};
    return std::string(row.description) + " (" + row.shortcut + ")";
}

char ToAnsi(char16_t character) {
    return character <= 0xFF ? static_cast<char>(character) : kNotLatin1;
}

std::string ToAnsi(std::u16string_view text) {
    std::string ansi;
    ansi.reserve(text.size());
    for (const char16_t c : text)
        ansi += ToAnsi(c);
    return ansi;
}

std::string ApplicationTitle(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    std::string title(fileName.substr(0, dot));
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

TForm::TForm(TFormView& view) : view_(view) {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        texts_[i] = kLayout[i].text;
        toolTips_[i] = StartingToolTip(static_cast<TControl>(i));
        down_[i] = kLayout[i].down;
    }
}

TFloatFormat TForm::selectedFormat() const {
    return down_[singleBtn] ? ffSingle : ffDouble;
}

void TForm::EntryChanged(std::string text) {
    texts_[number] = std::move(text);
}

void TForm::Click(TControl control) {
    const int group = kLayout[control].group;
    if (group > 0) {
        for (std::size_t i = 0; i < kControlCount; ++i) {
            const bool down = i == control;
            if (kLayout[i].group == group && down_[i] != down) {
                down_[i] = down;
                view_.DownChanged(static_cast<TControl>(i), down);
            }
        }
    }
    switch (control) {
        case GOBtn:
            GOBtnClick();
            break;
        case clearBtn:
            clearBtnClick();
            break;
        case singleBtn:
        case doubleBtn:
            singleBtnClick();
            break;
        default:
            break;
    }
}

void TForm::FormCreate() {
    DecimalSeparator = '.';
    ShowExplanation(ffSingle);
}

void TForm::FormKeyPress(TControl focused, char& Key) const {
    if (focused != number)
        return;
    const bool allowed = Key == '\b' || Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
    if (!allowed || (Key == '.' && texts_[number].find('.') != std::string::npos))
        Key = '\0';
}

void TForm::singleBtnClick() {
    ClearResults();
    ShowExplanation(selectedFormat());
}

void TForm::clearBtnClick() {
    ClearResults();
    SetText(number, {});
}

void TForm::GOBtnClick() {
    ClearResults();
    // One conversion: the fields, the tooltips and Copy as all come from it.
    // A failure only ever shows "format error"; the tooltip says why.
    TOptions options;
    options.decimalSeparator = DecimalSeparator;
    const TConversion conversion = Convert(texts_[number], selectedFormat(), options);
    if (!conversion.ok()) {
        SetText(bin, "format error");
        SetToolTip(bin, FailureToolTip(conversion));
        return;
    }
    const TBitFields fields = FieldsOf(conversion.stored);
    SetText(sign, fields.sign);
    SetText(exponent, fields.exponent);
    SetText(coef, fields.coef);
    SetText(bin, fields.bin);
    ShowResult(conversion);
}

std::optional<std::string> TForm::CopyAs(std::size_t copyAs) const {
    if (!result_ || copyAs >= kCopyAs.size())
        return std::nullopt;
    return kCopyAs[copyAs].write(*result_);
}

void TForm::SetText(TControl control, std::string text) {
    texts_[control] = std::move(text);
    view_.TextChanged(control, texts_[control]);
}

void TForm::SetToolTip(TControl control, std::string tip) {
    toolTips_[control] = std::move(tip);
    view_.ToolTipChanged(control, toolTips_[control]);
}

void TForm::SetResult(const std::optional<TPattern>& result) {
    result_ = result;
    view_.ResultChanged(result_.has_value());
}

// Empties the result boxes; the tooltips that explained them and Copy as go too.
void TForm::ClearResults() {
    for (const TControl box : kResultBoxes) {
        SetText(box, {});
        SetToolTip(box, {});
    }
    SetResult(std::nullopt);
}

// Explains a result that GO has shown. Explaining never changes the result,
// and leaves out what does not apply to it.
void TForm::ShowResult(const TConversion& conversion) {
    SetResult(conversion.stored);
    TResultToolTips tips = SuccessToolTips(conversion);
    SetToolTip(bin, std::move(tips.bin));
    SetToolTip(exponent, std::move(tips.exponent));
    SetToolTip(coef, std::move(tips.coef));
}

void TForm::ShowExplanation(TFloatFormat format) {
    TFieldTexts texts = FieldTexts(format);
    SetText(Label7, std::move(texts.exponent));
    SetText(Label8, std::move(texts.coefficient));
    SetText(Label9, std::move(texts.formula));
}

}  // namespace floatformats::form
