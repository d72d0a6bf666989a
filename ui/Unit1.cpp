#include "Unit1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>
#include "Accessibility.h"
#include "Appearance.h"
#include "FixedSizeWindow.h"
#include "ResultToolTip.h"
#include "ScreenPlacement.h"

using floatformats::Convert;
using floatformats::DecimalSeparator;
using floatformats::ExactDecimal;
using floatformats::ffDouble;
using floatformats::ffSingle;
using floatformats::FieldsOf;
using floatformats::FormatLayout;
using floatformats::HexFloat;
using floatformats::ShortestDecimal;
using floatformats::TBitFields;
using floatformats::TConversion;
using floatformats::TFloatFormat;
using floatformats::TFormatLayout;
using floatformats::TOptions;
using floatformats::TPattern;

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
    int group;  // speed buttons: group index, 0 for none
    bool down;  // speed buttons: down at start
    // What assistive technology reads besides the visible text. A name is
    // given only where the visible text alone would not say what the control
    // is, and it always contains that text, so voice control finds it.
    const char* accessibleName;  // nullptr: the visible text is the name
    const char* description;
    const char* shortcut = nullptr;  // buttons: the key that clicks them, named in the tooltip
    bool autoSize = true;            // labels: the box follows the text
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
    // name          kind               left top  width height text                                  font                              tab group down
    {"Label1",      Kind::Label,       {16, 64, 216, 17},   "enter floating point number, press", kWindowFont,                      -1, 0, false,
     nullptr, "Enter a floating point number, then press GO"},
    {"singleBtn",   Kind::SpeedButton, {776, 88, 57, 30},   "single",                             kWindowFont,                      -1, 1, true,
     "single precision", "Store the number in 32-bit single precision", "Alt+S"},
    {"doubleBtn",   Kind::SpeedButton, {832, 88, 57, 30},   "double",                             kWindowFont,                      -1, 1, false,
     "double precision", "Store the number in 64-bit double precision", "Alt+D"},
    {"Label3",      Kind::Label,       {16, 128, 39, 17},   "binary",                             kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the stored bit pattern"},
    {"clearBtn",    Kind::SpeedButton, {736, 120, 23, 22},  "X",                                  {"Arial", 24, true, kRed},        -1, 0, false,
     "X clear", "Empty the entry and the results", "Alt+X"},
    {"Label2",      Kind::Label,       {16, 16, 164, 17},   "IEEE floating point format",         {"Arial", 15, false, kNavy},      -1, 0, false,
     nullptr, "Heading"},
    {"Label4",      Kind::Label,       {16, 208, 27, 17},   "sign",                               kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the sign bit"},
    {"Label5",      Kind::Label,       {56, 208, 59, 17},   "exponent",                           kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the exponent field"},
    {"Label6",      Kind::Label,       {56, 272, 66, 17},   "coefficient",                        kWindowFont,                      -1, 0, false,
     nullptr, "Caption of the coefficient field"},
    {"Label7",      Kind::Label,       {136, 208, 43, 17},  "",                                   kWindowFont,                      -1, 0, false,
     nullptr, "Exponent bit range, the most significant bit first"},
    {"Label8",      Kind::Label,       {152, 272, 43, 17},  "",                                   kWindowFont,                      -1, 0, false,
     nullptr, "Coefficient bit range, the bit worth one half first"},
    {"Label9",      Kind::Label,       {16, 344, 825, 32},  "",                                   {"Courier New", 32, true, kBlack}, -1, 0, false,
     nullptr, "Value formula: how the value follows from the fields", nullptr, false},
    {"number",      Kind::Edit,        {16, 88, 745, 30},   "",                                   {"Arial", 19, true, kBlack},       0, 0, false,
     "enter floating point number", "Decimal number: digits, a minus sign and one point"},
    {"bin",         Kind::StaticText,  {16, 152, 873, 30},  "",                                   kResultFont,                       1, 0, false,
     nullptr, "Stored bit pattern: all bits as stored, the sign bit first"},
    {"GOBtn",       Kind::Button,      {240, 56, 49, 25},   "GO",                                 {"Arial", 21, true, kBlack},       2, 0, false,
     nullptr, "Convert the number to the chosen format"},
    {"exponent",    Kind::StaticText,  {56, 232, 165, 30},  "",                                   kResultFont,                       3, 0, false,
     nullptr, "Exponent field: the biased exponent bits"},
    {"sign",        Kind::StaticText,  {24, 232, 15, 30},   "",                                   kResultFont,                       4, 0, false,
     nullptr, "Sign bit: 0 for a positive number, 1 for a negative one"},
    {"StaticText1", Kind::StaticText,  {16, 296, 30, 30},   "1.",                                 kResultFont,                       5, 0, false,
     nullptr, "Hidden integer bit: the leading 1 that is not stored"},
    {"coef",        Kind::StaticText,  {56, 296, 780, 30},  "",                                   kResultFont,                       6, 0, false,
     nullptr, "Coefficient field: the fraction bits after the binary point"},
}};
// clang-format on

// The program icon, MAINICON, compiled in from the XPM file that is also
// stored as the resource ":/MAINICON". Qt reads an XPM array with its own
// reader; reading the resource through QImageReader would first load every
// image format plugin: some 6 % of the processor time to the first frame.
#include "resources/MAINICON.xpm"

// The byte that stands for a character outside Latin-1: no number contains
// it, so the key filter discards it and a conversion rejects it.
constexpr char kNotLatin1 = '\x1A';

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

// What assistive technology reads, and the key that clicks a button.
void DescribeControl(const ControlRow& row, QWidget* control) {
    if (row.accessibleName != nullptr)
        control->setAccessibleName(QString::fromLatin1(row.accessibleName));
    control->setAccessibleDescription(QString::fromLatin1(row.description));
    if (row.shortcut == nullptr)
        return;
    const QKeySequence keys(QString::fromLatin1(row.shortcut));
    static_cast<QAbstractButton*>(control)->setShortcut(keys);
    control->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(row.description),
                                                      keys.toString(QKeySequence::NativeText)));
}

// A control of the layout by name and kind; a name or kind that the layout
// does not have is a programming error, caught at start.
template <typename T>
T* LayoutControl(const QWidget* form, const char* name) {
    T* control = form->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr)
        qFatal("the layout has no %s named %s", T::staticMetaObject.className(), name);
    return control;
}

// The 8-bit character a typed key stands for; kNotLatin1 for a character
// that has none, which the key filter then discards.
char TypedCharacter(const QString& text) {
    if (text.size() == 1 && text.at(0).unicode() <= 0xFF) {
        return static_cast<char>(text.at(0).unicode());
    }
    return kNotLatin1;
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
    InstallAccessibility();
    setObjectName("Form1");
    setWindowTitle("INTEL floating point formats");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(MakeFont(kFormFont));
    // The designed light colours whatever the desktop's theme; the window's
    // background is the button face.
    UseDesignedLook(this);
    SetTextColour(this, kFormFont.colour);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    // Sizes and positions are in logical pixels: Qt scales the whole window by
    // the desktop's scale factor.
    KeepFixedSize(this, QSize(901, 390));
    PlaceAtDesignedPosition(this, QPoint(588, 120));

    BuildControls();
    FormCreate(this);
}

void TForm1::BuildControls() {
    QMap<int, QButtonGroup*> groups;
    std::vector<std::pair<int, QWidget*>> tabChain;
    for (const ControlRow& row : kLayout) {
        QWidget* control = CreateControl(row, this);
        control->setObjectName(row.name);
        if (row.font.family != nullptr) {
            control->setFont(MakeFont(row.font));
            SetTextColour(control, row.font.colour);
        }
        if (row.kind != Kind::Label)
            control->setGeometry(row.geometry);
        DescribeControl(row, control);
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
    }
    std::sort(tabChain.begin(), tabChain.end());
    for (std::size_t i = 1; i < tabChain.size(); ++i) {
        setTabOrder(tabChain[i - 1].second, tabChain[i].second);
    }

    number = LayoutControl<TEdit>(this, "number");
    bin = LayoutControl<TStaticText>(this, "bin");
    Label1 = LayoutControl<TLabel>(this, "Label1");
    singleBtn = LayoutControl<TSpeedButton>(this, "singleBtn");
    doubleBtn = LayoutControl<TSpeedButton>(this, "doubleBtn");
    Label3 = LayoutControl<TLabel>(this, "Label3");
    GOBtn = LayoutControl<TButton>(this, "GOBtn");
    clearBtn = LayoutControl<TSpeedButton>(this, "clearBtn");
    Label2 = LayoutControl<TLabel>(this, "Label2");
    exponent = LayoutControl<TStaticText>(this, "exponent");
    sign = LayoutControl<TStaticText>(this, "sign");
    StaticText1 = LayoutControl<TStaticText>(this, "StaticText1");
    coef = LayoutControl<TStaticText>(this, "coef");
    Label4 = LayoutControl<TLabel>(this, "Label4");
    Label5 = LayoutControl<TLabel>(this, "Label5");
    Label6 = LayoutControl<TLabel>(this, "Label6");
    Label7 = LayoutControl<TLabel>(this, "Label7");
    Label8 = LayoutControl<TLabel>(this, "Label8");
    Label9 = LayoutControl<TLabel>(this, "Label9");

    BuildCopyAsMenu();
    for (TStaticText* box : {bin, sign, exponent, coef}) {
        box->setSelectable(true);
        box->setCopyAsMenu(copyAsMenu_.get());
    }

    connect(GOBtn, &QPushButton::clicked, this, [this] { GOBtnClick(GOBtn); });
    connect(clearBtn, &QToolButton::clicked, this, [this] { clearBtnClick(clearBtn); });
    connect(singleBtn, &QToolButton::clicked, this, [this] { singleBtnClick(singleBtn); });
    connect(doubleBtn, &QToolButton::clicked, this, [this] { singleBtnClick(doubleBtn); });

    number->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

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
    const std::string text = ToAnsi(number->text());
    // One conversion: the fields, the tooltips and Copy as all come from it.
    // A failure only ever shows "format error"; the tooltip says why.
    TOptions options;
    options.decimalSeparator = DecimalSeparator;
    const TConversion conversion = Convert(text, selectedFormat(), options);
    if (!conversion.ok()) {
        bin->setText("format error");
        bin->setToolTip(FailureToolTip(conversion));
        return;
    }
    const TBitFields fields = FieldsOf(conversion.stored);
    sign->setText(QString::fromLatin1(fields.sign));
    exponent->setText(QString::fromLatin1(fields.exponent));
    coef->setText(QString::fromLatin1(fields.coef));
    bin->setText(QString::fromLatin1(fields.bin));
    ShowResult(conversion);
}

// Empties the result boxes; the tooltips that explained them and Copy as go too.
void TForm1::ClearResults() {
    for (TStaticText* box : {bin, sign, exponent, coef}) {
        box->setText(QString());
        box->setToolTip(QString());
    }
    result_.reset();
    for (QAction* action : copyAsMenu_->actions())
        action->setEnabled(false);
}

// Explains a result that GO has shown. Explaining never changes the result:
// should any of it fail, there is just no tooltip.
void TForm1::ShowResult(const TConversion& conversion) {
    result_ = conversion.stored;
    for (QAction* action : copyAsMenu_->actions())
        action->setEnabled(true);
    ResultToolTips tips;
    try {
        tips = SuccessToolTips(conversion);
    } catch (...) {
        tips = {};  // no tooltips
    }
    bin->setToolTip(tips.bin);
    exponent->setToolTip(tips.exponent);
    coef->setToolTip(tips.coef);
}

// "Copy as" in the result boxes' context menus: the stored value of the last
// GO in the forms code needs. Disabled while there is no result.
void TForm1::BuildCopyAsMenu() {
    copyAsMenu_ = std::make_unique<QMenu>(tr("Copy as"));
    copyAsMenu_->setObjectName("copyAs");
    struct Entry {
        const char* name;
        const char* text;
        std::string (*write)(const TPattern&);
    };
    static const Entry kEntries[] = {
        {"copyAsHex", "Hexadecimal", [](const TPattern& p) { return p.hex(); }},
        {"copyAsHexFloat", "C99 hexadecimal float", HexFloat},
        {"copyAsShortest", "Shortest decimal", ShortestDecimal},
        {"copyAsExact", "Exact decimal", ExactDecimal},
    };
    for (const Entry& entry : kEntries) {
        QAction* action = copyAsMenu_->addAction(tr(entry.text), this, [this, write = entry.write] {
            if (result_)
                QGuiApplication::clipboard()->setText(QString::fromStdString(write(*result_)));
        });
        action->setObjectName(entry.name);
        action->setEnabled(false);
    }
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
        ansi += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : kNotLatin1;
    }
    return ansi;
}

QString ApplicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

void SetUpApplication() {
    // The platform's title rule, applied to this executable's name.
    QApplication::setApplicationName(ApplicationTitle(QApplication::applicationFilePath()));
    // Desktops match the window to its desktop entry by the entry's name: the
    // app id on Wayland, and on X11 the instance half of WM_CLASS (read when
    // the first window is made; a RESOURCE_NAME set by the user still wins).
    const QString entryName = QStringLiteral("org.floatformats.viewer");
    QGuiApplication::setDesktopFileName(entryName);
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", entryName.toLatin1());
    // Every window without an icon of its own shows the application's.
    QApplication::setWindowIcon(QIcon(QPixmap(MAINICON)));
}
