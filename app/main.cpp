// Entry point of QVKControl: log, main window with its login gate, centring, event loop.
#include "LogHandler.h"
#include "MessageDistance.h"
#include "MsgDlg.h"
#include "StoreProblems.h"
#include "Widget.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The log folder is relative to the working directory, unlike config.ini and project.db.
    QDir().mkpath(QStringLiteral("log"));
    qInstallMessageHandler(LogHandler::handleMessage);
    MessageDistance::setMessagePresenter(&MsgDlg::showMessage);
    StoreProblems::setPresenter(&MsgDlg::showMessage);

    int result = 0;
    {
        Widget window;
        if (window.loginCancelled())
            return 0;

        QRect frame = window.frameGeometry();
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        window.move(frame.topLeft());

        result = app.exec();
    }
    return result;
}
