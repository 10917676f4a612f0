// The folder a window benchmark runs the main window in: its own config.ini and project.db.
#include "BenchWindowFolder.h"

#include "AccountsStore.h"
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

void BenchWindowFolder::useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

BenchWindowFolder::BenchWindowFolder(const QString& host, int port)
{
    AppPaths::setApplicationDir(folder.path());
    QDir::setCurrent(folder.path());
    QDir().mkpath(QStringLiteral("log"));
    {
        QSettings config(folder.path() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("NetWork/Ip"), host);
        config.setValue(QStringLiteral("NetWork/Port"), port);
        config.setValue(QStringLiteral("Language/language"), 1);
    }
    AccountsStore accounts;
    // The login mode row is created by its first read; only then can it be set.
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
}

bool BenchWindowFolder::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}
