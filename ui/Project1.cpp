// The program's entry: the application object, the main window, the event loop.
#include <QApplication>
#include <QIcon>

#include "Unit1.h"

int main(int argc, char** argv) {
    // Sizes and fonts stay as designed, whatever the screen's resolution.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    QApplication application(argc, argv);
    // The platform's title rule, applied to this executable's name.
    QApplication::setApplicationName(ApplicationTitle(QApplication::applicationFilePath()));
    QApplication::setWindowIcon(QIcon(":/MAINICON"));

    TForm1 Form1;
    Form1.show();
    Form1.activateWindow();
    return QApplication::exec();
}
