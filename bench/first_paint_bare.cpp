// The baseline of the first-paint benchmark: a bare Qt window with the same
// 19 controls, as plain Qt widgets at the same places, with the same texts and
// fonts, and nothing else (no accessibility, size keeping, tooltips, menus,
// colours or placement). Its first frame is timed as the program's is.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "FirstPaint.h"

namespace {

enum class Kind { Label, Edit, Button, ToolButton, Box };

struct Control {
    Kind kind;
    QRect geometry;
    const char* text;
    const char* family;  // nullptr: the window's font
    int pixelSize;
    bool bold;
};

// clang-format off
const Control kControls[] = {
    {Kind::Label,      {16, 64, 216, 17},  "enter floating point number, press", nullptr, 0, false},
    {Kind::ToolButton, {776, 88, 57, 30},  "single", nullptr, 0, false},
    {Kind::ToolButton, {832, 88, 57, 30},  "double", nullptr, 0, false},
    {Kind::Label,      {16, 128, 39, 17},  "binary", nullptr, 0, false},
    {Kind::ToolButton, {736, 120, 23, 22}, "X", "Arial", 24, true},
    {Kind::Label,      {16, 16, 164, 17},  "IEEE floating point format", "Arial", 15, false},
    {Kind::Label,      {16, 208, 27, 17},  "sign", nullptr, 0, false},
    {Kind::Label,      {56, 208, 59, 17},  "exponent", nullptr, 0, false},
    {Kind::Label,      {56, 272, 66, 17},  "coefficient", nullptr, 0, false},
    {Kind::Label,      {136, 208, 69, 17}, "E=[E7..E0]", nullptr, 0, false},
    {Kind::Label,      {152, 272, 86, 17}, "M=[M1..M23]", nullptr, 0, false},
    {Kind::Label,      {16, 344, 825, 32}, "value = (-1)^S*(1.M)*2^(E-127)", "Courier New", 32, true},
    {Kind::Edit,       {16, 88, 745, 30},  "", "Arial", 19, true},
    {Kind::Box,        {16, 152, 873, 30}, "", "Courier New", 21, true},
    {Kind::Button,     {240, 56, 49, 25},  "GO", "Arial", 21, true},
    {Kind::Box,        {56, 232, 165, 30}, "", "Courier New", 21, true},
    {Kind::Box,        {24, 232, 15, 30},  "", "Courier New", 21, true},
    {Kind::Box,        {16, 296, 30, 30},  "1.", "Courier New", 21, true},
    {Kind::Box,        {56, 296, 780, 30}, "", "Courier New", 21, true},
};
// clang-format on

QWidget* Make(const Control& control, QWidget* window) {
    const QString text = QString::fromLatin1(control.text);
    switch (control.kind) {
        case Kind::Label:
            return new QLabel(text, window);
        case Kind::Edit:
            return new QLineEdit(text, window);
        case Kind::Button:
            return new QPushButton(text, window);
        case Kind::ToolButton: {
            auto* button = new QToolButton(window);
            button->setText(text);
            return button;
        }
        case Kind::Box: {
            auto* box = new QLabel(text, window);
            box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return box;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("INTEL floating point formats");
    QFont font("Arial");
    font.setPixelSize(15);
    window.setFont(font);
    for (const Control& control : kControls) {
        QWidget* widget = Make(control, &window);
        widget->setGeometry(control.geometry);
        if (control.family != nullptr) {
            QFont own(control.family);
            own.setPixelSize(control.pixelSize);
            own.setBold(control.bold);
            widget->setFont(own);
        }
    }
    window.setFixedSize(901, 390);
    window.move(588, 120);
    new FirstPaintReport(&window);
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
