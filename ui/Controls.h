// The control kinds of the main window, each a thin layer over the Qt widget
// it resembles, carrying the behaviour the window's handlers rely on. A
// control's text() is what it shows.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class QMenu;

// A text on the window's background. It sizes itself to its text unless
// autoSize is off, and never takes the focus. setText() fits the box at once;
// text set through QLabel itself (QLabel::setText, setNum) fits it as soon as
// Qt reports the label's size hint changed, before the label is painted.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    void setAutoSize(bool on);

public slots:
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToText();

    bool autoSize_ = true;
};

// A single-line edit box with a sunken border. Its length limit holds for
// typing and pasting alike, and entering it with Tab selects the whole text.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
};

// A standard push button. It takes the focus when clicked, and while it has
// the focus Space or Enter clicks it. It is never a default button, so Enter
// elsewhere does not click it.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A button that never takes the focus. Buttons of one group (group index > 0)
// toggle: exactly one of them is down, and a click on the one already down
// leaves it down. Every completed click emits clicked() after the state changed.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void setGroupIndex(int index);  // the window puts the buttons of a group together
    bool down() const { return isChecked(); }

protected:
    // A button of a group draws its up face light and its down face dark, so
    // that which one is down stands out by 3:1 in luminance at least.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateFacePalettes();

    QPalette upPalette_;
    QPalette downPalette_;
};

// A windowed text box with a sunken border. It shows its text left-aligned
// from the top left, keeps its size, and never takes the focus. A selectable
// box lets the mouse select its text and offers Copy and Select All on its
// context menu, still without taking the focus.
class TStaticText : public QLabel {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent = nullptr);

    void setSelectable(bool on);
    bool selectable() const { return selectable_; }

    // The context menu of a selectable box; the caller owns it.
    QMenu* createStandardContextMenu();

    // A submenu that the context menu offers after its own entries; the box
    // does not own it.
    void setCopyAsMenu(QMenu* menu) { copyAsMenu_ = menu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool selectable_ = false;
    QMenu* copyAsMenu_ = nullptr;
};
