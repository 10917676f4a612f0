// Entry point of QVKControl.
#include "LogHandler.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDir().mkpath(QStringLiteral("log"));
    qInstallMessageHandler(LogHandler::handleMessage);

    QLabel window(QStringLiteral("QVKControl"));
    window.resize(320, 120);
    window.show();
    return app.exec();
}
