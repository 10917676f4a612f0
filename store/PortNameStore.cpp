// Operator-given port names, one table per kind of port in project.db.
#include "PortNameStore.h"

#include "Database.h"
#include "DatabasePath.h"

#include <QVariantList>

namespace {

QString dbPath()
{
    return DatabasePath::instance()->path();
}

// Table names are fixed texts of this file, never operator input; only port and name are bound.
bool writeName(const QString& table, int port, const QString& name)
{
    return Database::executeStatement(
        QStringLiteral("insert or replace into %1(Port,PortName) values(?,?)").arg(table), dbPath(),
        {port, name});
}

QMap<int, QString> readNames(const QString& statement)
{
    QMap<int, QString> names;
    const auto rows = Database::queryRows(statement, dbPath(), 2);
    for (const QVariantList& row : rows)
        names[row.value(0).toInt()] = row.value(1).toString();
    return names;
}

QString tableOf(int kind)
{
    switch (kind) {
    case VideoInputName:
        return QStringLiteral("InPortName");
    case AudioInputName:
        return QStringLiteral("InAudioName");
    default:
        return QStringLiteral("OutPortName");
    }
}

} // namespace

PortNameStore::PortNameStore()
{
    const QString statements[] = {
        QStringLiteral("create table if not exists InPortName("
                       "                               Port integer primary key,"
                       "                               PortName text"
                       "                               )"),
        QStringLiteral("create table if not exists InAudioName(Port integer primary key,PortName text)"),
        QStringLiteral("create table if not exists OutPortName("
                       "                               Port integer primary key,"
                       "                               PortName text"
                       "                               )"),
        QStringLiteral("create table if not exists OutAudioPortName("
                       "                               Port integer primary key,"
                       "                               PortName text"
                       "                               )"),
        QStringLiteral("create table if not exists OutInfarePortName("
                       "                               Port integer primary key,"
                       "                               PortName text"
                       "                               )")};
    for (const QString& statement : statements)
        Database::executeStatement(statement, dbPath());
}

bool PortNameStore::setPortName(int port, const QString& name, int kind)
{
    return writeName(tableOf(kind), port, name);
}

bool PortNameStore::setAudioOutputName(int port, const QString& name)
{
    return writeName(QStringLiteral("OutAudioPortName"), port, name);
}

bool PortNameStore::setIrOutputName(int port, const QString& name)
{
    return writeName(QStringLiteral("OutInfarePortName"), port, name);
}

QMap<int, QString> PortNameStore::portNames(int kind)
{
    switch (kind) {
    case VideoInputName:
        return readNames(QStringLiteral("select *from InPortName"));
    case AudioInputName:
        return readNames(QStringLiteral("select * from InAudioName"));
    default:
        return readNames(QStringLiteral("select *from OutPortName"));
    }
}

QMap<int, QString> PortNameStore::audioOutputNames()
{
    return readNames(QStringLiteral("select * from OutAudioPortName"));
}

QMap<int, QString> PortNameStore::irOutputNames()
{
    return readNames(QStringLiteral("select * from OutInfarePortName"));
}
