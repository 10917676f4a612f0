// The yardstick of the start-up benchmark: a bare Qt Widgets window of the main window's size.
#include "FirstPaintProbe.h"
#include "ProbeReport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstPaintProbe painted;
    QWidget window;
    window.resize(1110, 710);
    window.show();
    QTimer::singleShot(0, [] { ProbeReport::line("shown"); });
    QTimer::singleShot(500, [] {
        ProbeReport::peak();
        QApplication::quit();
    });
    return app.exec();
}
