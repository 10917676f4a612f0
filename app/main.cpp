// Entry point of QVKControl: where its files are, log, main window with its login gate, centring,
// event loop.
#include "AppPaths.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "FontSubstitutes.h"
#include "LogHandler.h"
#include "MsgDlg.h"
#include "StoreProblems.h"
#include "Widget.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FontSubstitutes::install();
    // The user's folders of an installed program carry this name, whatever the file is called.
    QCoreApplication::setApplicationName(QStringLiteral("QVKControl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QVK_VERSION));
    AppPaths::makeFolders();
    // Portable, the log folder is relative to the working directory, unlike config.ini and
    // project.db.
    const QString logDir = AppPaths::workingPath(QStringLiteral("log"));
    QDir().mkpath(logDir);
    LogHandler::setLogDirectory(logDir);
    qInstallMessageHandler(LogHandler::handleMessage);
    qDebug().noquote()
        << QStringLiteral("QVKControl %1, %2").arg(app.applicationVersion(), AppPaths::summary());
    StoreProblems::setPresenter(&MsgDlg::showMessage);

    int result = 0;
    {
        // The production timings, but for the idle poll's interval, which config.ini may set.
        LinkTimings timings;
        timings.pollIntervalMs = ConfigStore::instance()->pollInterval() * 1000;
        DeviceSession session(timings);
        Widget window(&session);
        if (window.loginCancelled())
            return 0;

        QRect frame = window.frameGeometry();
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        window.move(frame.topLeft());

        result = app.exec();
    }
    return result;
}
