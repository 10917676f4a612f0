// The yardstick of the start-up benchmark: a bare Qt Widgets window of the main window's size.
#include "FirstPaintProbe.h"
#include "ProbeReport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // "abrupt" ends the probe once its first frame is painted, without the tear-down, as the
    // window's probe does for a profile of the start-up alone.
    const bool abrupt = argc > 1 && qstrcmp(argv[1], "abrupt") == 0;
    FirstPaintProbe painted([abrupt] {
        if (abrupt)
            std::_Exit(0);
    });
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
