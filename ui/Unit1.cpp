#include "Unit1.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMap>
#include <algorithm>
#include <array>
#include <vector>

#include "BitFields.h"
#include "ResultToolTip.h"

namespace {

enum class Kind { Label, Edit, Button, SpeedButton, StaticText };

struct FontSpec {
    const char* family;  // nullptr: the control keeps the window font
    int pixelSize;
    bool bold;
    QColor colour;
};

// One control of the layout. Geometry is left, top, width, height in client
// coordinates. tabOrder is -1 for controls outside the tab order.
struct ControlRow {
    const char* name;
    Kind kind;
    QRect geometry;
    const char* text;
    FontSpec font;
    int tabOrder;
    int group;             // speed buttons: group index, 0 for none
    bool down;             // speed buttons: down at start
    bool autoSize = true;  // labels: the box follows the text
};

const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

const FontSpec kFormFont{"Arial", 15, false, kBlack};
const FontSpec kWindowFont{nullptr, 0, false, kBlack};  // inherited from the window
const FontSpec kResultFont{"Courier New", 21, true, kBlack};

// The window's controls in creation order.
// clang-format off
const std::array<ControlRow, 19> kLayout{{
    // name          kind               left top  width height text                                  font                              tab group down  autoSize
    {"Label1",      Kind::Label,       {16, 64, 216, 17},   "enter floating point number, press", kWindowFont,                      -1, 0, false},
    {"singleBtn",   Kind::SpeedButton, {776, 88, 57, 30},   "single",                             kWindowFont,                      -1, 1, true},
    {"doubleBtn",   Kind::SpeedButton, {832, 88, 57, 30},   "double",                             kWindowFont,                      -1, 1, false},
    {"Label3",      Kind::Label,       {16, 128, 39, 17},   "binary",                             kWindowFont,                      -1, 0, false},
    {"clearBtn",    Kind::SpeedButton, {736, 120, 23, 22},  "X",                                  {"Arial", 24, true, kRed},        -1, 0, false},
    {"Label2",      Kind::Label,       {16, 16, 164, 17},   "IEEE floating point format",         {"Arial", 15, false, kNavy},      -1, 0, false},
    {"Label4",      Kind::Label,       {16, 208, 27, 17},   "sign",                               kWindowFont,                      -1, 0, false},
    {"Label5",      Kind::Label,       {56, 208, 59, 17},   "exponent",                           kWindowFont,                      -1, 0, false},
    {"Label6",      Kind::Label,       {56, 272, 66, 17},   "coefficient",                        kWindowFont,                      -1, 0, false},
    {"Label7",      Kind::Label,       {136, 208, 43, 17},  "",                                   kWindowFont,                      -1, 0, false},
    {"Label8",      Kind::Label,       {152, 272, 43, 17},  "",                                   kWindowFont,                      -1, 0, false},
    {"Label9",      Kind::Label,       {16, 344, 825, 32},  "",                                   {"Courier New", 32, true, kBlack}, -1, 0, false, false},
    {"number",      Kind::Edit,        {16, 88, 745, 30},   "",                                   {"Arial", 19, true, kBlack},       0, 0, false},
    {"bin",         Kind::StaticText,  {16, 152, 873, 30},  "",                                   kResultFont,                       1, 0, false},
    {"GOBtn",       Kind::Button,      {240, 56, 49, 25},   "GO",                                 {"Arial", 21, true, kBlack},       2, 0, false},
    {"exponent",    Kind::StaticText,  {56, 232, 165, 30},  "",                                   kResultFont,                       3, 0, false},
    {"sign",        Kind::StaticText,  {24, 232, 15, 30},   "",                                   kResultFont,                       4, 0, false},
    {"StaticText1", Kind::StaticText,  {16, 296, 30, 30},   "1.",                                 kResultFont,                       5, 0, false},
    {"coef",        Kind::StaticText,  {56, 296, 780, 30},  "",                                   kResultFont,                       6, 0, false},
}};
// clang-format on

// What a screen reader says of each control.
struct AccessibleText {
    const char* control;
    const char* name;
    const char* description;
};

const std::array<AccessibleText, 19> kAccessibleTexts{{
    {"Label1", "prompt", "Enter a floating point number, then press GO"},
    {"singleBtn", "single precision", "Store the number in 32-bit single precision"},
    {"doubleBtn", "double precision", "Store the number in 64-bit double precision"},
    {"Label3", "binary caption", "Caption of the stored bit pattern"},
    {"clearBtn", "clear", "Empty the entry and the results"},
    {"Label2", "heading", "IEEE floating point format"},
    {"Label4", "sign caption", "Caption of the sign bit"},
    {"Label5", "exponent caption", "Caption of the exponent field"},
    {"Label6", "coefficient caption", "Caption of the coefficient field"},
    {"Label7", "exponent bit range", "Exponent bits, the most significant first"},
    {"Label8", "coefficient bit range", "Coefficient bits, the one worth one half first"},
    {"Label9", "value formula", "How the value follows from the fields"},
    {"number", "number to convert", "Decimal number: digits, a minus sign and one point"},
    {"bin", "stored bit pattern", "All bits as stored, the sign bit first"},
    {"GOBtn", "convert", "Convert the number to the chosen format"},
    {"exponent", "exponent field", "The biased exponent bits"},
    {"sign", "sign bit", "0 for a positive number, 1 for a negative one"},
    {"StaticText1", "hidden integer bit", "The leading 1 that is not stored"},
    {"coef", "coefficient field", "The fraction bits after the binary point"},
}};

constexpr int kEntryMaxLength = 32;

QFont MakeFont(const FontSpec& style) {
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, colour);
    }
    widget->setPalette(palette);
}

QWidget* CreateControl(const ControlRow& row, QWidget* parent) {
    const QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
        case Kind::Label: {
            auto* label = new TLabel(parent);
            label->setAutoSize(row.autoSize);
            label->setGeometry(row.geometry);
            label->setText(text);
            return label;
        }
        case Kind::Edit: {
            auto* edit = new TEdit(parent);
            edit->setMaxLength(kEntryMaxLength);
            edit->setText(text);
            return edit;
        }
        case Kind::Button: {
            auto* button = new TButton(parent);
            button->setText(text);
            return button;
        }
        case Kind::SpeedButton: {
            auto* button = new TSpeedButton(parent);
            button->setText(text);
            button->setGroupIndex(row.group);
            button->setChecked(row.down);
            return button;
        }
        case Kind::StaticText: {
            auto* box = new TStaticText(parent);
            box->setText(text);
            return box;
        }
    }
    return nullptr;
}

// The 8-bit character a typed key stands for; '\x1A' for a character that
// has none, which the key filter then discards.
char TypedCharacter(const QString& text) {
    if (text.size() == 1 && text.at(0).unicode() <= 0xFF) {
        return static_cast<char>(text.at(0).unicode());
    }
    return '\x1A';
}

// A key press types a character when it carries text; Tab, Shift+Tab and
// Delete carry control codes in Qt but move the focus or edit instead.
bool TypesACharacter(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false;
        default:
            return !event.text().isEmpty();
    }
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form1");
    setWindowTitle("INTEL floating point formats");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/MAINICON"));
    setFont(MakeFont(kFormFont));
    SetTextColour(this, kFormFont.colour);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(901, 390);
    move(588, 120);

    BuildControls();
    FormCreate(this);
}

void TForm1::BuildControls() {
    QMap<QString, QWidget*> byName;
    QMap<int, QButtonGroup*> groups;
    std::vector<std::pair<int, QWidget*>> tabChain;
    for (const ControlRow& row : kLayout) {
        QWidget* control = CreateControl(row, this);
        control->setObjectName(row.name);
        if (row.font.family != nullptr) {
            control->setFont(MakeFont(row.font));
            SetTextColour(control, row.font.colour);
        }
        if (qobject_cast<TLabel*>(control) == nullptr)
            control->setGeometry(row.geometry);
        if (row.group > 0) {
            if (!groups.contains(row.group)) {
                groups[row.group] = new QButtonGroup(this);
                groups[row.group]->setExclusive(true);
            }
            groups[row.group]->addButton(static_cast<TSpeedButton*>(control));
        }
        if (row.tabOrder >= 0)
            tabChain.emplace_back(row.tabOrder, control);
        control->installEventFilter(this);  // key preview
        byName[row.name] = control;
    }
    std::sort(tabChain.begin(), tabChain.end());
    for (std::size_t i = 1; i < tabChain.size(); ++i) {
        setTabOrder(tabChain[i - 1].second, tabChain[i].second);
    }

    number = static_cast<TEdit*>(byName["number"]);
    bin = static_cast<TStaticText*>(byName["bin"]);
    Label1 = static_cast<TLabel*>(byName["Label1"]);
    singleBtn = static_cast<TSpeedButton*>(byName["singleBtn"]);
    doubleBtn = static_cast<TSpeedButton*>(byName["doubleBtn"]);
    Label3 = static_cast<TLabel*>(byName["Label3"]);
    GOBtn = static_cast<TButton*>(byName["GOBtn"]);
    clearBtn = static_cast<TSpeedButton*>(byName["clearBtn"]);
    Label2 = static_cast<TLabel*>(byName["Label2"]);
    exponent = static_cast<TStaticText*>(byName["exponent"]);
    sign = static_cast<TStaticText*>(byName["sign"]);
    StaticText1 = static_cast<TStaticText*>(byName["StaticText1"]);
    coef = static_cast<TStaticText*>(byName["coef"]);
    Label4 = static_cast<TLabel*>(byName["Label4"]);
    Label5 = static_cast<TLabel*>(byName["Label5"]);
    Label6 = static_cast<TLabel*>(byName["Label6"]);
    Label7 = static_cast<TLabel*>(byName["Label7"]);
    Label8 = static_cast<TLabel*>(byName["Label8"]);
    Label9 = static_cast<TLabel*>(byName["Label9"]);

    for (const AccessibleText& accessible : kAccessibleTexts) {
        QWidget* control = byName[accessible.control];
        control->setAccessibleName(accessible.name);
        control->setAccessibleDescription(accessible.description);
    }
    for (TStaticText* box : {bin, sign, exponent, coef})
        box->setSelectable(true);

    connect(GOBtn, &QPushButton::clicked, this, [this] { GOBtnClick(GOBtn); });
    connect(clearBtn, &QToolButton::clicked, this, [this] { clearBtnClick(clearBtn); });
    connect(singleBtn, &QToolButton::clicked, this, [this] { singleBtnClick(singleBtn); });
    connect(doubleBtn, &QToolButton::clicked, this, [this] { singleBtnClick(doubleBtn); });

    number->setFocus(Qt::OtherFocusReason);
}

TFloatFormat TForm1::selectedFormat() const {
    return singleBtn->down() ? ffSingle : ffDouble;
}

void TForm1::FormCreate(QObject* /*Sender*/) {
    DecimalSeparator = '.';
    ShowExplanation(ffSingle);
}

void TForm1::FormKeyPress(QObject* /*Sender*/, char& Key) {
    if (focusWidget() != number)
        return;
    const bool allowed = Key == '\b' || Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
    if (!allowed || (Key == '.' && number->text().contains('.')))
        Key = '\0';
}

void TForm1::singleBtnClick(QObject* /*Sender*/) {
    ClearResults();
    ShowExplanation(selectedFormat());
}

void TForm1::clearBtnClick(QObject* /*Sender*/) {
    ClearResults();
    number->setText(QString());
}

void TForm1::GOBtnClick(QObject* /*Sender*/) {
    ClearResults();
    bool converted = false;
    try {
        const TBitFields fields = DecomposeNumber(ToAnsi(number->text()), selectedFormat());
        sign->setText(QString::fromLatin1(fields.sign));
        exponent->setText(QString::fromLatin1(fields.exponent));
        coef->setText(QString::fromLatin1(fields.coef));
        bin->setText(QString::fromLatin1(fields.bin));
        converted = true;
    } catch (...) {
        bin->setText("format error");
    }
    ExplainResult(converted);
}

// Empties the result boxes; the tooltip that explained them goes too.
void TForm1::ClearResults() {
    bin->setText(QString());
    sign->setText(QString());
    exponent->setText(QString());
    coef->setText(QString());
    bin->setToolTip(QString());
}

// The tooltip of bin explains the result of GO. It never changes the result:
// should explaining fail, there is just no tooltip.
void TForm1::ExplainResult(bool converted) {
    QString tip;
    try {
        const std::string text = ToAnsi(number->text());
        tip = converted ? SuccessToolTip(text, selectedFormat())
                        : FailureToolTip(text, selectedFormat());
    } catch (...) {
        tip.clear();
    }
    bin->setToolTip(tip);
}

void TForm1::ShowExplanation(TFloatFormat format) {
    const TFormatLayout& layout = FormatLayout(format);
    Label7->setText(QString::fromLatin1(layout.exponentText));
    Label8->setText(QString::fromLatin1(layout.coefText));
    Label9->setText(QString::fromLatin1(layout.formulaText));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (TypesACharacter(*keyEvent)) {
            char key = TypedCharacter(keyEvent->text());
            FormKeyPress(this, key);
            // The filter only ever lets a key through unchanged or discards it.
            if (key == '\0')
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::string ToAnsi(const QString& text) {
    std::string ansi;
    ansi.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        ansi += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\x1A';
    }
    return ansi;
}

QString ApplicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}
