// Operator-given port names of one switcher in project.db.
#include "PortNameStore.h"

#include "Database.h"
#include "DatabasePath.h"
#include "DeviceStore.h"
#include "RoutingModel.h"

#include <QVariantList>

namespace {

// Keeps one switcher's port names both in project.db and in the map given, which the constructor
// fills after creating missing tables. The first device has a table for each kind of port; other
// devices share device_port_name, where device and kind pick the rows. setPortName() writes to the
// database, changes the map and then emits the signal. namesInForce() and nameInForce() answer
// from the map alone, while portNames() queries the database again on each call.
QString dbPath()
{
    return DatabasePath::instance()->path();
}

// The statement must yield the port first and the name second, since the columns are read by
// position. This also holds for the "select *" in portNames(), which relies on the column order of
// the create statements. No rows give an empty map.
QMap<int, QString> readNames(const QString& statement, const QVariantList& values = {})
{
    QMap<int, QString> names;
    const auto rows = Database::queryRows(statement, dbPath(), 2, values);
    for (const QVariantList& row : rows)
        names[row.value(0).toInt()] = row.value(1).toString();
    return names;
}

// The default branch must send the same kinds to the video outputs as kindOf() does, so that a
// kind such as 3 means the same for the first device as for the others. The table names must match
// those the constructor creates.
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

// The kind as the tables tell them apart: every kind but the five stands for the video outputs.
int kindOf(int kind)
{
    switch (kind) {
    case VideoInputName:
    case AudioInputName:
    case AudioOutputName:
    case InfraredOutputName:
        return kind;
    default:
        return OutputName;
    }
}

// The default branch covers the infrared outputs as well as the video outputs. The text is a
// pattern whose %1 nameInForce() fills with the port number.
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

// The constructor loads names by walking this list, so a new kind has to be added here as well as
// to the switches above; otherwise its stored names would not be taken at the start.
constexpr int kinds[] = {VideoInputName, OutputName, AudioInputName, AudioOutputName, InfraredOutputName};

} // namespace

PortNameStore::PortNameStore(QObject* parent) : PortNameStore(DeviceStore::FirstDevice, parent) {}

PortNameStore::PortNameStore(int device, QObject* parent) : QObject(parent), deviceId(device)
{
    // The table has to exist before the query below reads it. On a database that already has it,
    // the statement changes nothing.
    if (deviceId != DeviceStore::FirstDevice) {
        Database::executeStatement(
            QStringLiteral("create table if not exists device_port_name(device integer, "
                           "kind integer, port integer, name text, "
                           "primary key(device, kind, port))"),
            dbPath());
        // One query for every kind: each statement opens the database, and a site has many devices.
        for (int kind : kinds)
            given.insert(kind, {});
        const auto rows = Database::queryRows(
            QStringLiteral("select kind, port, name from device_port_name where device=?"), dbPath(), 3,
            {deviceId});
        for (const QVariantList& row : rows) {
            // The stored number goes through kindOf(), so a row with kind 3 is filed under
            // OutputName, which is 1.
            const int kind = kindOf(row.value(0).toInt());
            if (given.contains(kind))
                given[kind][row.value(1).toInt()] = row.value(2).toString();
        }
        // The tables that follow hold no device number and belong to the first device alone.
        return;
    }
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
    // portNames() picks its table by deviceId and needs that table to exist, so this loop comes
    // after the create statements.
    for (int kind : kinds)
        given.insert(kind, portNames(kind));
}

// Table names are fixed texts of this file, never operator input; only the values are bound.
bool PortNameStore::writeName(int kind, int port, const QString& name)
{
    // In both layouts the primary key makes "insert or replace" overwrite: naming port 3 "Camera"
    // and later "Stage" leaves one row, "Stage". The shared table stores the kind as kindOf()
    // gives it, which is also how portNames() asks for it.
    if (deviceId == DeviceStore::FirstDevice)
        return Database::executeStatement(
            QStringLiteral("insert or replace into %1(Port,PortName) values(?,?)").arg(tableOf(kind)),
            dbPath(), {port, name});
    return Database::executeStatement(
        QStringLiteral("insert or replace into device_port_name(device, kind, port, name) values(?,?,?,?)"),
        dbPath(), {deviceId, kindOf(kind), port, name});
}

bool PortNameStore::setPortName(int port, const QString& name, int kind)
{
    const bool stored = writeName(kind, port, name);
    // The map changes before the signal goes out, so a directly connected slot that calls
    // nameInForce() already gets the new name. The result of the write is returned only after both
    // steps.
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

// Since this reads the database and not the map, it can differ from namesInForce() after a write
// that failed.
QMap<int, QString> PortNameStore::portNames(int kind)
{
    if (deviceId != DeviceStore::FirstDevice)
        return readNames(QStringLiteral("select port, name from device_port_name where device=? and kind=?"),
                         {deviceId, kindOf(kind)});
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

// The default appears only where the map has no entry for the port: an audio input 4 without one
// shows as "Audio 4". A name stored as empty text is an entry and is returned as it is.
QString PortNameStore::nameInForce(int kind, int port) const
{
    // This local copy must outlive the iterator found, which points into it.
    const QMap<int, QString> names = given.value(kind);
    const auto found = names.constFind(port);
    return found != names.constEnd() ? *found : QString::fromLatin1(defaultNameOf(kind)).arg(port);
}
