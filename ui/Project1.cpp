// The program's entry: the application object, the main window, the event loop.
#include <QApplication>

#include "Unit1.h"

int main(int argc, char** argv) {
    // Sizes and fonts stay as designed, whatever the screen's resolution.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    QApplication application(argc, argv);
    SetUpApplication();

    TForm1 Form1;
    Form1.show();
    Form1.activateWindow();
    return QApplication::exec();
}
