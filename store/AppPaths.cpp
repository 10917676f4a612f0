// Where the program keeps config.ini and project.db.
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>

QString AppPaths::applicationDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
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
