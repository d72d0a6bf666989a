// The program's start, exactly as ui/Project1.cpp makes it, with the first
// frame timed (FirstPaint.h).
#include <QApplication>

#include "FirstPaint.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetUpApplication();

    TForm1 Form1;
    new FirstPaintReport(&Form1);
    Form1.show();
    Form1.activateWindow();
    return QApplication::exec();
}
