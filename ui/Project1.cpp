// The program's entry: the application object, the main window, the event loop.
#include <QApplication>

#include "Unit1.h"

// The window scales with the desktop: Qt multiplies its logical pixels by the
// screen's scale factor, which follows Xft.dpi on X11 and the output scale on
// Wayland. The user's own QT_ENABLE_HIGHDPI_SCALING, QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS and QT_SCALE_FACTOR_ROUNDING_POLICY hold as set.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetUpApplication();

    TForm1 Form1;
    Form1.show();
    Form1.activateWindow();
    return QApplication::exec();
}
