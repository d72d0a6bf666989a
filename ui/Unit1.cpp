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
#include <vector>

#include "Accessibility.h"
#include "Appearance.h"
#include "FixedSizeWindow.h"
#include "ScreenPlacement.h"

namespace form = floatformats::form;
using floatformats::TFloatFormat;
using form::kFrame;
using form::kLayout;
using form::TControl;
using form::TControlKind;
using form::TControlSpec;

namespace {

// The program icon, MAINICON, compiled in from the XPM file that is also
// stored as the resource ":/MAINICON". Qt reads an XPM array with its own
// reader; reading the resource through QImageReader would first load every
// image format plugin: some 6 % of the processor time to the first frame.
#include "resources/MAINICON.xpm"

QColor Colour(form::TColour colour) {
    return {colour.red, colour.green, colour.blue};
}

QFont MakeFont(const form::TFontSpec& style) {
    QFont font(QString::fromLatin1(style.face));
    font.setPixelSize(style.height);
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

QWidget* CreateControl(const TControlSpec& row, QWidget* parent) {
    const QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
        case TControlKind::Label: {
            auto* label = new TLabel(parent);
            label->setAutoSize(row.autoSize);
            label->setGeometry(row.geometry.left, row.geometry.top, row.geometry.width,
                               row.geometry.height);
            label->setText(text);
            return label;
        }
        case TControlKind::Edit: {
            auto* edit = new TEdit(parent);
            edit->setMaxLength(form::kEntryMaxLength);
            edit->setText(text);
            return edit;
        }
        case TControlKind::Button: {
            auto* button = new TButton(parent);
            button->setText(text);
            return button;
        }
        case TControlKind::SpeedButton: {
            auto* button = new TSpeedButton(parent);
            button->setText(text);
            button->setGroupIndex(row.group);
            button->setChecked(row.down);
            return button;
        }
        case TControlKind::StaticText: {
            auto* box = new TStaticText(parent);
            box->setText(text);
            return box;
        }
    }
    return nullptr;
}

// What assistive technology reads, and the key that clicks a button.
void DescribeControl(TControl control, QWidget* widget) {
    const TControlSpec& row = kLayout[control];
    if (row.accessibleName != nullptr)
        widget->setAccessibleName(QString::fromLatin1(row.accessibleName));
    widget->setAccessibleDescription(QString::fromLatin1(row.description));
    if (row.shortcut == nullptr)
        return;
    static_cast<QAbstractButton*>(widget)->setShortcut(
        QKeySequence(QString::fromLatin1(row.shortcut)));
    widget->setToolTip(QString::fromStdString(form::StartingToolTip(control)));
}

// A control of the layout by name and kind; a name or kind that the layout
// does not have is a programming error, caught at start.
template <typename T>
T* LayoutControl(const QWidget* window, TControl control) {
    T* widget = window->findChild<T*>(QString::fromLatin1(kLayout[control].name),
                                      Qt::FindDirectChildrenOnly);
    if (widget == nullptr)
        qFatal("the layout has no %s named %s", T::staticMetaObject.className(),
               kLayout[control].name);
    return widget;
}

std::u16string_view Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The 8-bit character a typed key stands for; kNotLatin1 for a character
// that has none, which the key filter then discards.
char TypedCharacter(const QString& text) {
    return text.size() == 1 ? form::ToAnsi(text.at(0).unicode()) : form::kNotLatin1;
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

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window), form_(*this) {
    InstallAccessibility();
    setObjectName(QString::fromLatin1(kFrame.name));
    setWindowTitle(QString::fromLatin1(kFrame.caption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(MakeFont(kFrame.font));
    // The designed light colours whatever the desktop's theme; the window's
    // background is the button face.
    UseDesignedLook(this);
    SetTextColour(this, Colour(kFrame.font.colour));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    // Sizes and positions are in logical pixels: Qt scales the whole window by
    // the desktop's scale factor.
    KeepFixedSize(this, QSize(kFrame.clientWidth, kFrame.clientHeight));
    PlaceAtDesignedPosition(this, QPoint(kFrame.left, kFrame.top));

    BuildControls();
    form_.FormCreate();
}

void TForm1::BuildControls() {
    QMap<int, QButtonGroup*> groups;
    std::vector<std::pair<int, QWidget*>> tabChain;
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        const auto control = static_cast<TControl>(i);
        const TControlSpec& row = kLayout[control];
        QWidget* widget = CreateControl(row, this);
        controls_[control] = widget;
        widget->setObjectName(row.name);
        if (row.font.face != nullptr) {
            widget->setFont(MakeFont(row.font));
            SetTextColour(widget, Colour(row.font.colour));
        }
        if (row.kind != TControlKind::Label)
            widget->setGeometry(row.geometry.left, row.geometry.top, row.geometry.width,
                                row.geometry.height);
        DescribeControl(control, widget);
        if (row.group > 0) {
            if (!groups.contains(row.group)) {
                groups[row.group] = new QButtonGroup(this);
                groups[row.group]->setExclusive(true);
            }
            groups[row.group]->addButton(static_cast<TSpeedButton*>(widget));
        }
        if (row.tabOrder >= 0)
            tabChain.emplace_back(row.tabOrder, widget);
        widget->installEventFilter(this);  // key preview
    }
    std::sort(tabChain.begin(), tabChain.end());
    for (std::size_t i = 1; i < tabChain.size(); ++i) {
        setTabOrder(tabChain[i - 1].second, tabChain[i].second);
    }

    number = LayoutControl<TEdit>(this, form::number);
    bin = LayoutControl<TStaticText>(this, form::bin);
    Label1 = LayoutControl<TLabel>(this, form::Label1);
    singleBtn = LayoutControl<TSpeedButton>(this, form::singleBtn);
    doubleBtn = LayoutControl<TSpeedButton>(this, form::doubleBtn);
    Label3 = LayoutControl<TLabel>(this, form::Label3);
    GOBtn = LayoutControl<TButton>(this, form::GOBtn);
    clearBtn = LayoutControl<TSpeedButton>(this, form::clearBtn);
    Label2 = LayoutControl<TLabel>(this, form::Label2);
    exponent = LayoutControl<TStaticText>(this, form::exponent);
    sign = LayoutControl<TStaticText>(this, form::sign);
    StaticText1 = LayoutControl<TStaticText>(this, form::StaticText1);
    coef = LayoutControl<TStaticText>(this, form::coef);
    Label4 = LayoutControl<TLabel>(this, form::Label4);
    Label5 = LayoutControl<TLabel>(this, form::Label5);
    Label6 = LayoutControl<TLabel>(this, form::Label6);
    Label7 = LayoutControl<TLabel>(this, form::Label7);
    Label8 = LayoutControl<TLabel>(this, form::Label8);
    Label9 = LayoutControl<TLabel>(this, form::Label9);

    BuildCopyAsMenu();
    for (TStaticText* box : {bin, sign, exponent, coef}) {
        box->setSelectable(true);
        box->setCopyAsMenu(copyAsMenu_.get());
    }

    connect(number, &QLineEdit::textChanged, this,
            [this](const QString& text) { form_.EntryChanged(form::ToAnsi(Utf16(text))); });
    connect(GOBtn, &QPushButton::clicked, this, [this] { form_.Click(form::GOBtn); });
    connect(clearBtn, &QToolButton::clicked, this, [this] { form_.Click(form::clearBtn); });
    connect(singleBtn, &QToolButton::clicked, this, [this] { form_.Click(form::singleBtn); });
    connect(doubleBtn, &QToolButton::clicked, this, [this] { form_.Click(form::doubleBtn); });

    number->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

TFloatFormat TForm1::selectedFormat() const {
    return form_.selectedFormat();
}

void TForm1::FormKeyPress(QObject* /*Sender*/, char& Key) {
    form_.FormKeyPress(FocusedControl(), Key);
}

// The control of the layout that has the focus; kControlCount for none.
TControl TForm1::FocusedControl() const {
    const auto found = std::find(controls_.begin(), controls_.end(), focusWidget());
    return static_cast<TControl>(found - controls_.begin());
}

void TForm1::TextChanged(TControl control, const std::string& text) {
    const QString shown = QString::fromLatin1(text);
    if (auto* edit = qobject_cast<QLineEdit*>(controls_[control]))
        edit->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(controls_[control]))
        button->setText(shown);
    else if (auto* label = qobject_cast<TLabel*>(controls_[control]))
        label->setText(shown);  // TLabel::setText fits the box
    else
        static_cast<QLabel*>(controls_[control])->setText(shown);
}

void TForm1::ToolTipChanged(TControl control, const std::string& tip) {
    controls_[control]->setToolTip(QString::fromStdString(tip));
}

void TForm1::DownChanged(TControl control, bool down) {
    static_cast<TSpeedButton*>(controls_[control])->setChecked(down);
}

void TForm1::ResultChanged(bool hasResult) {
    for (QAction* action : copyAsMenu_->actions())
        action->setEnabled(hasResult);
}

// "Copy as" in the result boxes' context menus; disabled while there is no
// result.
void TForm1::BuildCopyAsMenu() {
    copyAsMenu_ = std::make_unique<QMenu>(tr("Copy as"));
    copyAsMenu_->setObjectName("copyAs");
    for (std::size_t i = 0; i < form::kCopyAs.size(); ++i) {
        const form::TCopyAs& entry = form::kCopyAs[i];
        QAction* action = copyAsMenu_->addAction(tr(entry.text), this, [this, i] {
            if (const auto text = form_.CopyAs(i))
                QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
        });
        action->setObjectName(entry.name);
        action->setEnabled(false);
    }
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

QString ApplicationTitle(const QString& executablePath) {
    return QString::fromStdString(
        form::ApplicationTitle(QFileInfo(executablePath).fileName().toStdString()));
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
