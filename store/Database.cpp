// The two primitives through which every SQL statement of the program runs.
#include "Database.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// One name per thread keeps statements of different threads on different handles.
QString connectionName()
{
    return QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

QSqlDatabase registeredConnection(const QString& name)
{
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
}

bool prepareAndRun(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

bool Database::executeStatement(const QString& statement, const QString& dbPath, const QVariantList& values)
{
    const QString name = connectionName();
    bool ok = false;
    {
        QSqlDatabase db = registeredConnection(name);
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery query(db);
            ok = prepareAndRun(query, statement, values);
            if (!ok)
                qDebug() << " exe sqlstatement failure!\n detail:\ndbPath:" << dbPath
                         << "\n error:" << query.lastError().text() << "\n"
                         << "sql statement:" << statement;
        }
        db.close();
    }
    // Every handle of the connection is gone by now, so the removal leaves nothing in use.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QList<QVariantList> Database::queryRows(const QString& statement, const QString& dbPath, int columnCount,
                                        const QVariantList& values)
{
    const QString name = connectionName();
    QList<QVariantList> rows;
    {
        QSqlDatabase db = registeredConnection(name);
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (prepareAndRun(query, statement, values)) {
                while (query.next()) {
                    QVariantList row;
                    row.reserve(columnCount);
                    for (int column = 0; column < columnCount; ++column)
                        row.append(query.value(column));
                    rows.append(row);
                }
            } else {
                qDebug() << "执行错误" << dbPath << "  " << query.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
