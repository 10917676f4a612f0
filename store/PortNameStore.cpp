// Operator-given port names, one table per kind of port in project.db.
#include "PortNameStore.h"

#include "Database.h"
#include "DatabasePath.h"
#include "RoutingModel.h"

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
    case AudioOutputName:
        return QStringLiteral("OutAudioPortName");
    case InfraredOutputName:
        return QStringLiteral("OutInfarePortName");
    default:
        return QStringLiteral("OutPortName");
    }
}

const char* defaultNameOf(int kind)
{
    switch (kind) {
    case VideoInputName:
        return RoutingModel::InputDefaultName;
    case AudioInputName:
    case AudioOutputName:
        return RoutingModel::AudioDefaultName;
    default:
        return RoutingModel::OutputDefaultName;
    }
}

constexpr int kinds[] = {VideoInputName, OutputName, AudioInputName, AudioOutputName, InfraredOutputName};

} // namespace

PortNameStore::PortNameStore(QObject* parent) : QObject(parent)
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
    for (int kind : kinds)
        given.insert(kind, portNames(kind));
}

bool PortNameStore::setPortName(int port, const QString& name, int kind)
{
    const bool stored = writeName(tableOf(kind), port, name);
    given[kind].insert(port, name);
    emit portNameChangedSig(kind, port, name);
    return stored;
}

bool PortNameStore::setAudioOutputName(int port, const QString& name)
{
    return setPortName(port, name, AudioOutputName);
}

bool PortNameStore::setIrOutputName(int port, const QString& name)
{
    return setPortName(port, name, InfraredOutputName);
}

QMap<int, QString> PortNameStore::portNames(int kind)
{
    // Table names are fixed texts of this file.
    return readNames(QStringLiteral("select * from %1").arg(tableOf(kind)));
}

QMap<int, QString> PortNameStore::audioOutputNames()
{
    return portNames(AudioOutputName);
}

QMap<int, QString> PortNameStore::irOutputNames()
{
    return portNames(InfraredOutputName);
}

QMap<int, QString> PortNameStore::namesInForce(int kind, int count) const
{
    return RoutingModel::namesInForce(given.value(kind), count, defaultNameOf(kind));
}

QString PortNameStore::nameInForce(int kind, int port) const
{
    const QMap<int, QString> names = given.value(kind);
    const auto found = names.constFind(port);
    return found != names.constEnd() ? *found : QString::fromLatin1(defaultNameOf(kind)).arg(port);
}
