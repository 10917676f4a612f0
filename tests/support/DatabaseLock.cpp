// An exclusive lock on a database file, held as another program would hold it.
#include "DatabaseLock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

// Opens a uniquely named SQLite connection and keeps an exclusive transaction open on it;
// release() rolls that back and closes, and the destructor then removes the connection name.
DatabaseLock::DatabaseLock(const QString& path)
    : connection(QStringLiteral("lock-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
}

DatabaseLock::~DatabaseLock()
{
    release();
    QSqlDatabase::removeDatabase(connection);
}

void DatabaseLock::release()
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        // This handle must go out of scope before the destructor calls removeDatabase(), which
        // expects no handle in use.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (held)
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    held = false;
}
