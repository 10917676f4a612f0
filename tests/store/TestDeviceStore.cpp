// The device list of project.db: an existing single-switcher config.ini and project.db open as one
// device with everything they held, and config.ini's [Devices] array merges into the list by
// address, with NetWork naming the first device.
#include "ConfigStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "DeviceStore.h"
#include "DisplayName.h"
#include "LogCapture.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetFile.h"
#include "PresetStore.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

namespace {

const QString netAddress = QStringLiteral("127.0.8.20");
constexpr int netPort = 5000;

QString db()
{
    return DatabasePath::instance()->path();
}

// "id name address:port", one per device.
QStringList described(const DeviceStore& store)
{
    QStringList shown;
    for (const DeviceStore::Device& device : store.devices())
        shown.append(
            QStringLiteral("%1 %2 %3:%4").arg(device.id).arg(device.name, device.address).arg(device.port));
    return shown;
}

// entries: "n/Key=value" under [Devices]; the size is the highest n.
void writeDevices(const QString& path, const QStringList& entries)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.remove(QStringLiteral("Devices"));
    int size = 0;
    for (const QString& entry : entries) {
        const int equals = entry.indexOf(QLatin1Char('='));
        const QString key = entry.left(equals);
        size = qMax(size, key.section(QLatin1Char('/'), 0, 0).toInt());
        settings.setValue(QStringLiteral("Devices/") + key, entry.mid(equals + 1));
    }
    if (size > 0)
        settings.setValue(QStringLiteral("Devices/size"), size);
    settings.sync();
}

RoutingPreset preset(int source)
{
    RoutingPreset preset;
    for (int out = 1; out <= preset.outputCount(); ++out)
        preset.routes.insert(out, {source, source, 100 + source, source});
    return preset;
}

} // namespace

class TestDeviceStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void singleSwitcherOpensAsOneDevice();
    void listedDevicesMergeByAddress_data();
    void listedDevicesMergeByAddress();
    void seenModelAndMacAreKept();

private:
    TestEnvironment env;
};

void TestDeviceStore::init()
{
    QFile::remove(env.configPath());
    for (const char* table : {"device", "InPortName", "OutPortName", "RoutingPreset", "output_lock"})
        QVERIFY(Database::executeStatement(QStringLiteral("drop table if exists %1").arg(table), db()));
}

void TestDeviceStore::singleSwitcherOpensAsOneDevice()
{
    env.writeConfig(QStringLiteral("127.0.8.10"), 5000);
    // project.db as a build with one switcher left it.
    const QString spaced(31, QLatin1Char(' '));
    for (const QString& table : {QStringLiteral("InPortName"), QStringLiteral("OutPortName")})
        QVERIFY(
            Database::executeStatement(QStringLiteral("create table %1(%2Port integer primary key,%2PortName "
                                                      "text%2)")
                                           .arg(table, spaced),
                                       db()));
    QVERIFY(Database::executeStatement("insert into InPortName values(3,'Lectern')", db()));
    QVERIFY(Database::executeStatement("insert into OutPortName values(1,'Projector')", db()));
    QVERIFY(Database::executeStatement(
        "create table RoutingPreset(Name text primary key,SavedAt text,Preset text)", db()));
    QVERIFY(
        Database::executeStatement("insert into RoutingPreset values('Morning','2026-01-05T08:00:00.000Z',?)",
                                   db(), {QString::fromUtf8(PresetFile::write(preset(4)))}));
    QVERIFY(Database::executeStatement(
        "create table output_lock(device integer, level integer, output integer, owner text not null, "
        "locked_at text not null, primary key(device, level, output))",
        db()));
    QVERIFY(Database::executeStatement("insert into output_lock values(1,0,2,'alice','2026-01-05T08:00:00Z')",
                                       db()));

    for (int start = 1; start <= 2; ++start) {
        ConfigStore config(env.configPath());
        DeviceStore devices;
        devices.mergeConfig(config);
        QCOMPARE(described(devices), QStringList{"1 127.0.8.10 127.0.8.10:5000"});

        PortNameStore names(DeviceStore::FirstDevice);
        QCOMPARE(names.portNames(VideoInputName), (QMap<int, QString>{{3, "Lectern"}}));
        QCOMPARE(names.nameInForce(OutputName, 1), QStringLiteral("Projector"));
        PresetStore presets(DeviceStore::FirstDevice);
        QCOMPARE(presets.list().size(), 1);
        QCOMPARE(presets.list().first().name, QStringLiteral("Morning"));
        QString problem;
        QVERIFY(presets.load("Morning", &problem) == preset(4));
        OutputLockStore locks(DeviceStore::FirstDevice);
        QCOMPARE(locks.lockOf({RoutingLevel::Video, 2}).value_or(OutputLockStore::Lock()).owner,
                 QStringLiteral("alice"));
    }
    // As the older build reads them still.
    QCOMPARE(Database::queryRows("select *from InPortName", db(), 2), (QList<QVariantList>{{3, "Lectern"}}));
    QCOMPARE(Database::queryRows("select Name from RoutingPreset", db(), 1),
             (QList<QVariantList>{{"Morning"}}));

    // Another address typed at login reaches NetWork: the first device follows it, and so does a
    // name that was its address.
    env.writeConfig(QStringLiteral("127.0.8.11"), 5001);
    ConfigStore config(env.configPath());
    DeviceStore devices;
    devices.mergeConfig(config);
    QCOMPARE(described(devices), QStringList{"1 127.0.8.11 127.0.8.11:5001"});
}

void TestDeviceStore::listedDevicesMergeByAddress_data()
{
    QTest::addColumn<QStringList>("earlier"); // [Devices] at an earlier start
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("skipped"); // the log's reasons, after the file's name

    const QString first = QStringLiteral("1 127.0.8.20 127.0.8.20:5000");
    QTest::newRow("no list") << QStringList() << QStringList() << QStringList{first} << QStringList();
    QTest::newRow("the first entry is NetWork's switcher: it takes the name, NetWork the port")
        << QStringList() << QStringList{"1/Name=Hall", "1/Address=127.0.8.20", "1/Port=6000"}
        << QStringList{"1 Hall 127.0.8.20:5000"} << QStringList();
    QTest::newRow("the first entry disagrees with NetWork: it is another device")
        << QStringList() << QStringList{"1/Name=Hall", "1/Address=127.0.8.21", "1/Port=5000"}
        << QStringList{first, "2 Hall 127.0.8.21:5000"} << QStringList();
    QTest::newRow("entries in order; port 80 and the address as name when not given")
        << QStringList()
        << QStringList{"1/Name=Room A", "1/Address=127.0.8.22", "1/Port=23", "2/Address=127.0.8.23"}
        << QStringList{first, "2 Room A 127.0.8.22:23", "3 127.0.8.23 127.0.8.23:80"} << QStringList();
    QTest::newRow("a device of an earlier start takes the new name and port")
        << QStringList{"1/Name=Hall", "1/Address=127.0.8.21", "1/Port=5000"}
        << QStringList{"1/Name=Main hall", "1/Address=127.0.8.21", "1/Port=5001"}
        << QStringList{first, "2 Main hall 127.0.8.21:5001"} << QStringList();
    QTest::newRow("a device the list no longer names stays")
        << QStringList{"1/Name=Hall", "1/Address=127.0.8.21"} << QStringList()
        << QStringList{first, "2 Hall 127.0.8.21:80"} << QStringList();
    QTest::newRow("invalid entries are skipped with the reason")
        << QStringList() << QStringList{"1/Name=Ghost",         "2/Address=hall.local",
                                        "3/Address=127.0.8.24", "3/Port=0",
                                        "4/Address=127.0.8.25", "4/Port=abc",
                                        "5/Address=127.0.8.26", QStringLiteral("5/Name=Hall\x1b[2J"),
                                        "6/Address=127.0.8.27", "6/Name=" + QString(65, QLatin1Char('x')),
                                        "7/Address=::1",        "8/Address=127.0.8.28",
                                        "8/Name=Good",          "9/Address=127.0.8.28",
                                        "9/Name=Again",         "10/Address=127.0.8.29",
                                        "10/Name=GOOD"}
        << QStringList{first, "2 Good 127.0.8.28:80"}
        << QStringList{"Devices entry 1 skipped: it has no Address",
                       "Devices entry 2 skipped: Address \"hall.local\" is not an IPv4 address",
                       "Devices entry 3 skipped: Port \"0\" is not a port (1 to 65535)",
                       "Devices entry 4 skipped: Port \"abc\" is not a port (1 to 65535)",
                       "Devices entry 5 skipped: Name: " + DisplayName::problem(QStringLiteral("\x1b")),
                       "Devices entry 6 skipped: the Name is longer than 64 characters",
                       "Devices entry 7 skipped: Address \"::1\" is not an IPv4 address",
                       "Devices entry 9 skipped: entry 8 lists the address already",
                       "Devices entry 10 skipped: the name \"GOOD\" is another device's"};
}

void TestDeviceStore::listedDevicesMergeByAddress()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, skipped);

    env.writeConfig(netAddress, netPort);
    DeviceStore store;
    if (!earlier.isEmpty()) {
        writeDevices(env.configPath(), earlier);
        ConfigStore config(env.configPath());
        store.mergeConfig(config);
    }
    writeDevices(env.configPath(), listed);
    LogCapture log;
    ConfigStore config(env.configPath());
    store.mergeConfig(config);

    QCOMPARE(described(store), devices);
    QStringList reasons;
    const QRegularExpression reason(QStringLiteral("^.*config\\.ini: (Devices entry .*)$"));
    for (const QString& record : log.records()) {
        const QRegularExpressionMatch match = reason.match(record);
        if (match.hasMatch())
            reasons.append(match.captured(1));
    }
    QCOMPARE(reasons, skipped);
}

void TestDeviceStore::seenModelAndMacAreKept()
{
    env.writeConfig(netAddress, netPort);
    {
        ConfigStore config(env.configPath());
        DeviceStore store;
        store.mergeConfig(config);
        QVERIFY(store.noteSeen(1, "QVK0808", QString()));
        QVERIFY(store.noteSeen(1, QString(), "00-11-22-33-44-55"));
    }
    DeviceStore reopened;
    const DeviceStore::Device device = reopened.device(1).value_or(DeviceStore::Device());
    QCOMPARE(device.model, QStringLiteral("QVK0808"));
    QCOMPARE(device.mac, QStringLiteral("00-11-22-33-44-55"));
}

QTEST_GUILESS_MAIN(TestDeviceStore)
#include "TestDeviceStore.moc"
