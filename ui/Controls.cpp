#include "Controls.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <memory>

#include "Form.h"

namespace {

QColor Colour(floatformats::form::TColour colour) {
    return {colour.red, colour.green, colour.blue};
}

}  // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (parent != nullptr)
        parent->installEventFilter(this);  // later parents: see event()
}

void TLabel::setAutoSize(bool on) {
    autoSize_ = on;
    fitToText();
}

void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    fitToText();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

// QLabel::setText is not virtual. What it does announce is a changed size hint:
// the parent gets a LayoutRequest while it is visible, and a hidden label is
// shown again before it is painted. Both refit the box.
bool TLabel::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentAboutToChange:
            if (parentWidget() != nullptr)
                parentWidget()->removeEventFilter(this);
            break;
        case QEvent::ParentChange:
            if (parentWidget() != nullptr)
                parentWidget()->installEventFilter(this);
            break;
        case QEvent::Show:
            fitToText();
            break;
        default:
            break;
    }
    return QLabel::event(event);
}

bool TLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::LayoutRequest)
        fitToText();
    return QLabel::eventFilter(watched, event);
}

// The box is exactly as wide as the text and as high as a line of the font.
void TLabel::fitToText() {
    if (!autoSize_)
        return;
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrame(true);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    UpdateFacePalettes();
}

void TSpeedButton::setGroupIndex(int index) {
    setCheckable(index > 0);
}

void TSpeedButton::paintEvent(QPaintEvent* event) {
    if (!isCheckable()) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.palette = isChecked() ? downPalette_ : upPalette_;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void TSpeedButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        UpdateFacePalettes();
}

// Kept as members, not made anew for each paint: the style caches what it
// draws under the palette's identity, and a new palette every paint would
// fill that cache.
void TSpeedButton::UpdateFacePalettes() {
    upPalette_ = palette();
    upPalette_.setColor(QPalette::Button, Colour(floatformats::form::kUpFace));
    downPalette_ = palette();
    downPalette_.setColor(QPalette::Button, Colour(floatformats::form::kDownFace));
}

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setIndent(0);  // a framed QLabel would otherwise indent by half an 'x'
    setMargin(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
}

void TStaticText::setSelectable(bool on) {
    selectable_ = on;
    setTextInteractionFlags(on ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);  // text interaction would ask for click focus
    setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

QMenu* TStaticText::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(
        tr("&Copy"), this, [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    copy->setObjectName("copy");
    copy->setEnabled(hasSelectedText());
    QAction* selectAll = menu->addAction(
        tr("Select All"), this, [this] { setSelection(0, static_cast<int>(text().size())); });
    selectAll->setObjectName("selectAll");
    selectAll->setEnabled(!text().isEmpty());
    if (copyAsMenu_ != nullptr) {
        menu->addSeparator();
        menu->addMenu(copyAsMenu_);
    }
    return menu;
}

void TStaticText::contextMenuEvent(QContextMenuEvent* event) {
    if (!selectable_) {
        event->ignore();
        return;
    }
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->exec(event->globalPos());
}
