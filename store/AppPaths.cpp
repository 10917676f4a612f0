// Where the program keeps config.ini, project.db, its log and its working files.
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString userConfigDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString userDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

bool AppPaths::isInstalled()
{
    if (!overrideDir().isEmpty())
        return false;
    // Decided once: the executable does not move while it runs.
    static const bool installed = QFileInfo::exists(markerPath(QCoreApplication::applicationDirPath()));
    return installed;
}

QString AppPaths::configDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return isInstalled() ? userConfigDir() : QCoreApplication::applicationDirPath();
}

QString AppPaths::databaseDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return isInstalled() ? userDataDir() : QCoreApplication::applicationDirPath();
}

QString AppPaths::workingPath(const QString& relative)
{
    // Portable paths stay relative, so that they follow the working directory as they always did.
    return isInstalled() ? userDataDir() + QLatin1Char('/') + relative : relative;
}

bool AppPaths::makeFolders()
{
    if (!isInstalled())
        return true;
    // The user's own folders, also when an older version made them readable to others; a portable
    // folder is left as it is, since it may be shared on purpose.
    bool made = true;
    for (const QString& folder : {userConfigDir(), userDataDir()}) {
        made = QDir().mkpath(folder) && made;
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return made;
}

QString AppPaths::summary()
{
    const QString workingDir = isInstalled() ? userDataDir() : QDir::currentPath();
    return QStringLiteral("%1: settings %2, database %3, log and working files below %4")
        .arg(isInstalled() ? QStringLiteral("installed") : QStringLiteral("portable"),
             QDir::toNativeSeparators(configDir() + QStringLiteral("/config.ini")),
             QDir::toNativeSeparators(databaseDir() + QStringLiteral("/project.db")),
             QDir::toNativeSeparators(workingDir));
}

QString AppPaths::markerPath(const QString& executableDir)
{
    return QDir::cleanPath(executableDir + QStringLiteral("/../share/qvkcontrol/installed"));
}

void AppPaths::setApplicationDir(const QString& dir)
{
    overrideDir() = QDir::fromNativeSeparators(QDir(dir).absolutePath());
}

QString& AppPaths::overrideDir()
{
    static QString dir;
    return dir;
}
