// The location of project.db, fixed on first use.
#include "DatabasePath.h"

#include "AppPaths.h"

#include <QMutex>
#include <QMutexLocker>

// Builds the path of project.db once, under a mutex so that threads racing for the first call
// share one object, which is never deleted.
DatabasePath* DatabasePath::instance()
{
    static QMutex mutex;
    static DatabasePath* holder = nullptr;
    QMutexLocker lock(&mutex);
    if (!holder)
        holder = new DatabasePath;
    return holder;
}

QString DatabasePath::path() const
{
    return dbPath;
}

DatabasePath::DatabasePath() : dbPath(AppPaths::databaseDir() + QStringLiteral("/project.db")) {}
