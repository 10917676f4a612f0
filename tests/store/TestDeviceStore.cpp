// The device list of project.db: an existing single-switcher config.ini and project.db open as one
// device with everything they held, and config.ini's [Devices] array merges into the list by
// address, with NetWork naming the first device; an administrator adds, renames, re-addresses and
// removes devices, each with its data and nothing of another's.
#include "AccessControl.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "DeviceKeepings.h"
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

// Loopback addresses stand for the switchers throughout.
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
    // Replaces the whole [Devices] group and leaves the rest of the file, NetWork included.
    // Without the remove, keys of a longer earlier list would stay behind the new one.
    QSettings settings(path, QSettings::IniFormat);
    settings.remove(QStringLiteral("Devices"));
    int size = 0;
    for (const QString& entry : entries) {
        // Splits at the first equals sign, so a value may contain others: "1/Name=Hall" gives the
        // key "1/Name" and the value "Hall".
        const int equals = entry.indexOf(QLatin1Char('='));
        const QString key = entry.left(equals);
        // The number before the slash is compared as a number, so "10/Name" makes the size 10 even
        // after entry 9.
        size = qMax(size, key.section(QLatin1Char('/'), 0, 0).toInt());
        settings.setValue(QStringLiteral("Devices/") + key, entry.mid(equals + 1));
    }
    // An empty list writes no size either, which leaves a file without any [Devices] group.
    if (size > 0)
        settings.setValue(QStringLiteral("Devices/size"), size);
    settings.sync();
}

// Fills each output of the default model from one source; for source 4 a route is {4, 4, 104, 4}.
RoutingPreset preset(int source)
{
    RoutingPreset preset;
    for (int out = 1; out <= preset.outputCount(); ++out)
        preset.routes.insert(out, {source, source, 100 + source, source});
    return preset;
}

} // namespace

// The slots share one database file for the whole run. What init() does not drop, such as the
// accounts, carries over from one test or row to the next.
class TestDeviceStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void singleSwitcherOpensAsOneDevice();
    void listedDevicesMergeByAddress_data();
    void listedDevicesMergeByAddress();
    void seenModelAndMacAreKept();
    void changesAreCheckedWithTheirReasons_data();
    void changesAreCheckedWithTheirReasons();
    void firstDeviceAddressStaysInConfig();
    void listedDevicesKeepTheChangesAcrossARestart();
    void removingTakesOnlyThatDevicesData();
    void removingIsAllOrNothing();
    void onlyAnAdministratorChangesTheList_data();
    void onlyAnAdministratorChangesTheList();

private:
    TestEnvironment env;
};

void TestDeviceStore::init()
{
    QFile::remove(env.configPath());
    // Dropping the device table also starts its ids over, which the tests count on when they call
    // the first added device 2. SQLite drops a table's triggers with it, so a trigger from a test
    // that stopped early does not survive. "if exists" covers tables that no store has created
    // yet.
    for (const char* table : {"device", "InPortName", "OutPortName", "RoutingPreset", "output_lock",
                              "device_preset", "device_port_name"})
        QVERIFY(Database::executeStatement(QStringLiteral("drop table if exists %1").arg(table), db()));
}

void TestDeviceStore::singleSwitcherOpensAsOneDevice()
{
    env.writeConfig(QStringLiteral("127.0.8.10"), 5000);
    // project.db as a build with one switcher left it.
    const QString spaced(31, QLatin1Char(' '));
    // The 31 spaces only pad the text of the statement; the columns are Port and PortName all the
    // same, and the stores must cope with a table created that way.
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
    // The preset text is bound as a parameter, so quotes inside it cannot end the SQL string.
    QVERIFY(
        Database::executeStatement("insert into RoutingPreset values('Morning','2026-01-05T08:00:00.000Z',?)",
                                   db(), {QString::fromUtf8(PresetFile::write(preset(4)))}));
    QVERIFY(Database::executeStatement(
        "create table output_lock(device integer, level integer, output integer, owner text not null, "
        "locked_at text not null, primary key(device, level, output))",
        db()));
    // Device 1, level 0, output 2: read back below as the video lock on output 2 of the first
    // device.
    QVERIFY(Database::executeStatement("insert into output_lock values(1,0,2,'alice','2026-01-05T08:00:00Z')",
                                       db()));

    // The first pass opens a database without a device table, the second one that was merged
    // before. Both must give the same single device and the same data, so a repeated merge adds
    // nothing.
    for (int start = 1; start <= 2; ++start) {
        ConfigStore config(env.configPath());
        DeviceStore devices;
        devices.mergeConfig(config);
        // NetWork gives no name, so the device is called by its address.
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
        // A missing lock is replaced by a default one, so the comparison fails with a readable
        // difference instead of reading an empty optional.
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
    // The id stays 1: the change of address updates the first device and does not add a second, so
    // the data kept under that id stays with it.
    QCOMPARE(described(devices), QStringList{"1 127.0.8.11 127.0.8.11:5001"});
}

void TestDeviceStore::listedDevicesMergeByAddress_data()
{
    QTest::addColumn<QStringList>("earlier"); // [Devices] at an earlier start
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("skipped"); // the log's reasons, after the file's name

    // The first device as NetWork alone makes it. It heads the expected list unless an entry gives
    // it a name.
    const QString first = QStringLiteral("1 127.0.8.20 127.0.8.20:5000");
    QTest::newRow("no list") << QStringList() << QStringList() << QStringList{first} << QStringList();
    // Address decides the match. The entry's port 6000 loses to NetWork's 5000, while its name
    // "Hall" is taken.
    QTest::newRow("the first entry is NetWork's switcher: it takes the name, NetWork the port")
        << QStringList() << QStringList{"1/Name=Hall", "1/Address=127.0.8.20", "1/Port=6000"}
        << QStringList{"1 Hall 127.0.8.20:5000"} << QStringList();
    QTest::newRow("the first entry disagrees with NetWork: it is another device")
        << QStringList() << QStringList{"1/Name=Hall", "1/Address=127.0.8.21", "1/Port=5000"}
        << QStringList{first, "2 Hall 127.0.8.21:5000"} << QStringList();
    // Ids follow the order of the entries, beginning at 2 because NetWork's switcher is 1.
    QTest::newRow("entries in order; port 80 and the address as name when not given")
        << QStringList()
        << QStringList{"1/Name=Room A", "1/Address=127.0.8.22", "1/Port=23", "2/Address=127.0.8.23"}
        << QStringList{first, "2 Room A 127.0.8.22:23", "3 127.0.8.23 127.0.8.23:80"} << QStringList();
    // The address is the same at both starts, so the device keeps id 2 while its name and port
    // change.
    QTest::newRow("a device of an earlier start takes the new name and port")
        << QStringList{"1/Name=Hall", "1/Address=127.0.8.21", "1/Port=5000"}
        << QStringList{"1/Name=Main hall", "1/Address=127.0.8.21", "1/Port=5001"}
        << QStringList{first, "2 Main hall 127.0.8.21:5001"} << QStringList();
    // Absence from the list is no removal; a device goes only through remove(). Its port is 80
    // because the earlier entry gave none.
    QTest::newRow("a device the list no longer names stays")
        << QStringList{"1/Name=Hall", "1/Address=127.0.8.21"} << QStringList()
        << QStringList{first, "2 Hall 127.0.8.21:80"} << QStringList();
    // Of ten entries only the eighth is taken, and it gets id 2, so skipped entries use up no id.
    // Entry 9 repeats the address of entry 8, and entry 10 differs from the name "Good" only in
    // case, which is not enough. The reasons are expected in the order of the entries.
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
    // The earlier start is played on the same store, so its devices are already in the list when
    // the second merge runs.
    if (!earlier.isEmpty()) {
        writeDevices(env.configPath(), earlier);
        ConfigStore config(env.configPath());
        store.mergeConfig(config);
    }
    writeDevices(env.configPath(), listed);
    // The capture begins after the earlier merge, so only the reasons of the merge under test are
    // collected.
    LogCapture log;
    // A new ConfigStore is opened because the file was rewritten after the earlier one was
    // created.
    ConfigStore config(env.configPath());
    store.mergeConfig(config);

    QCOMPARE(described(store), devices);
    QStringList reasons;
    // Cuts off whatever the log puts before the message, up to and including the file's name.
    // Records that do not match are passed over, so other log output does not disturb the
    // comparison.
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
        // Model and MAC arrive in separate calls. An empty argument means not known, so the second
        // call must leave the model from the first in place.
        QVERIFY(store.noteSeen(1, "QVK0808", QString()));
        QVERIFY(store.noteSeen(1, QString(), "00-11-22-33-44-55"));
    }
    // There is no merge here: the list and what was noted about the device come from project.db
    // alone.
    DeviceStore reopened;
    const DeviceStore::Device device = reopened.device(1).value_or(DeviceStore::Device());
    QCOMPARE(device.model, QStringLiteral("QVK0808"));
    QCOMPARE(device.mac, QStringLiteral("00-11-22-33-44-55"));
}

namespace {

// Every test that changes devices sets up accounts, each row anew; a low hashing cost keeps that
// quick.
constexpr PasswordHash::Cost cheapCost{1, 8};
const QString firstAddress = QStringLiteral("127.0.17.10");
const QString hallAddress = QStringLiteral("127.0.17.11");

// Device 1 from NetWork and device 2 "Hall", changed on behalf of ADMIN.
void twoDevices(TestEnvironment& env, DeviceStore& store)
{
    env.writeConfig(firstAddress, netPort);
    ConfigStore config(env.configPath());
    store.mergeConfig(config);
    store.setActingAccount(AccountsStore::AdminName);
    QString problem;
    QVERIFY2(store.add(QStringLiteral("Hall"), hallAddress, netPort, &problem), qPrintable(problem));
}

} // namespace

void TestDeviceStore::changesAreCheckedWithTheirReasons_data()
{
    // Each row is one change to the two devices of twoDevices(). Fields that a change does not use
    // hold 0 or an empty string: add has no id yet, rename takes no address or port, and readdress
    // no name.
    QTest::addColumn<QString>("change"); // add, rename, readdress
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("problem"); // empty: taken
    QTest::addColumn<QStringList>("devices");

    // Rows that are refused expect exactly these two devices, unchanged.
    const QString first = "1 127.0.17.10 127.0.17.10:5000";
    const QString hall = "2 Hall 127.0.17.11:5000";
    const QString addressProblem =
        QStringLiteral("\"%1\" is not an IPv4 address. Type four numbers from 0 to "
                       "255 separated by dots, for example 192.168.1.188.");
    const QString portProblem = QStringLiteral("%1 is not a port. Type a number from 1 to 65535.");
    const QString gone = QStringLiteral("The device is no longer in the list.");

    QTest::newRow("add: last, name trimmed")
        << "add" << 0 << "  Room A "
        << "127.0.17.12" << 23 << QString() << QStringList{first, hall, "3 Room A 127.0.17.12:23"};
    // Here the pair of address and port must be unique, not the address alone. The merge of
    // config.ini is stricter and matches by address only.
    QTest::newRow("add: a known address on another port")
        << "add" << 0 << "Hall B" << hallAddress << 5001 << QString()
        << QStringList{first, hall, "3 Hall B 127.0.17.11:5001"};
    // The spaces are trimmed before the check, so nothing is left of the name.
    QTest::newRow("add: no name") << "add" << 0 << "  "
                                  << "127.0.17.12" << 23 << "A device needs a name."
                                  << QStringList{first, hall};
    // The C++ escape ends at the bracket, which is no hex digit, so the name holds the single
    // character 0x1b followed by "[2J". The expected reason is the one DisplayName gives for that
    // character alone.
    QTest::newRow("add: a control character")
        << "add" << 0 << QStringLiteral("Room\x1b[2J") << "127.0.17.12" << 23
        << DisplayName::problem(QStringLiteral("\x1b")) << QStringList{first, hall};
    // One character over the limit of 64.
    QTest::newRow("add: too long") << "add" << 0 << QString(65, QLatin1Char('x')) << "127.0.17.12" << 23
                                   << "A device name has at most 64 characters." << QStringList{first, hall};
    // Names are compared without regard to case, and the reason quotes the name as it was typed.
    QTest::newRow("add: another device's name in another case")
        << "add" << 0 << "HALL"
        << "127.0.17.12" << 23 << "Another device is called \"HALL\" already." << QStringList{first, hall};
    QTest::newRow("add: no IPv4 address")
        << "add" << 0 << "Room A"
        << "127.0.17" << 23 << addressProblem.arg("127.0.17") << QStringList{first, hall};
    // Four numbers in range are not enough: "012" is refused for its leading zero.
    QTest::newRow("add: a leading zero")
        << "add" << 0 << "Room A"
        << "127.0.17.012" << 23 << addressProblem.arg("127.0.17.012") << QStringList{first, hall};
    QTest::newRow("add: port 0") << "add" << 0 << "Room A"
                                 << "127.0.17.12" << 0 << portProblem.arg(0) << QStringList{first, hall};
    // Together with the row before, this covers both sides of the range: 0 and 65536 lie just
    // outside 1 to 65535.
    QTest::newRow("add: port 65536") << "add" << 0 << "Room A"
                                     << "127.0.17.12" << 65536 << portProblem.arg(65536)
                                     << QStringList{first, hall};
    QTest::newRow("add: an address and port that are a device")
        << "add" << 0 << "Room A" << hallAddress << netPort
        << "The device \"Hall\" is at 127.0.17.11:5000 already." << QStringList{first, hall};

    QTest::newRow("rename") << "rename" << 2 << " Main hall " << QString() << 0 << QString()
                            << QStringList{first, "2 Main hall 127.0.17.11:5000"};
    // A device is not compared with itself, or it could never change the case of its own name.
    QTest::newRow("rename: its own name in another case")
        << "rename" << 2 << "HALL" << QString() << 0 << QString()
        << QStringList{first, "2 HALL 127.0.17.11:5000"};
    QTest::newRow("rename: the first device")
        << "rename" << 1 << "Control room" << QString() << 0 << QString()
        << QStringList{"1 Control room 127.0.17.10:5000", hall};
    // The first device has no name but its address, and that counts as a name: no other device may
    // take it.
    QTest::newRow("rename: another device's name")
        << "rename" << 2 << firstAddress << QString() << 0
        << "Another device is called \"127.0.17.10\" already." << QStringList{first, hall};
    QTest::newRow("rename: no name") << "rename" << 2 << "" << QString() << 0 << "A device needs a name."
                                     << QStringList{first, hall};
    QTest::newRow("rename: no such device")
        << "rename" << 7 << "Room" << QString() << 0 << gone << QStringList{first, hall};

    QTest::newRow("readdress") << "readdress" << 2 << QString() << "127.0.17.13" << 23 << QString()
                               << QStringList{first, "2 Hall 127.0.17.13:23"};
    // The address is the device's own already, and only the port moves, so this is no clash.
    QTest::newRow("readdress: the port only") << "readdress" << 2 << QString() << hallAddress << 5001
                                              << QString() << QStringList{first, "2 Hall 127.0.17.11:5001"};
    // The device's own place does not count as taken. The change succeeds and leaves the list as
    // it was.
    QTest::newRow("readdress: to where it is")
        << "readdress" << 2 << QString() << hallAddress << netPort << QString() << QStringList{first, hall};
    // The reason names the device that holds the place, here by its address because it has no
    // other name.
    QTest::newRow("readdress: where another device is")
        << "readdress" << 2 << QString() << firstAddress << netPort
        << "The device \"127.0.17.10\" is at 127.0.17.10:5000 already." << QStringList{first, hall};
    QTest::newRow("readdress: no IPv4 address")
        << "readdress" << 2 << QString() << "hall.local" << netPort << addressProblem.arg("hall.local")
        << QStringList{first, hall};
    QTest::newRow("readdress: no port") << "readdress" << 2 << QString() << "127.0.17.13" << 70000
                                        << portProblem.arg(70000) << QStringList{first, hall};
    QTest::newRow("readdress: no such device")
        << "readdress" << 7 << QString() << "127.0.17.13" << 23 << gone << QStringList{first, hall};
}

void TestDeviceStore::changesAreCheckedWithTheirReasons()
{
    QFETCH(QString, change);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, problem);
    QFETCH(QStringList, devices);

    // The accounts come first, since the store's changes are made on behalf of one of them.
    AccountsStore accounts(QStringLiteral("initial"), cheapCost);
    DeviceStore store;
    twoDevices(env, store);
    QString why;
    bool taken = false;
    if (change == QLatin1String("add")) {
        // add() returns the new device, while the other two changes return only whether they were
        // taken.
        const std::optional<DeviceStore::Device> added = store.add(name, address, port, &why);
        taken = added.has_value();
        // The returned device must be the one at the end of the list, with the id it was given
        // there.
        if (added)
            QCOMPARE(*added, store.devices().last());
    } else if (change == QLatin1String("rename")) {
        taken = store.rename(id, name, &why);
    } else {
        taken = store.setAddress(id, address, port, &why);
    }
    // The reason is checked on success too: it must then still be empty.
    QCOMPARE(why, problem);
    // A row without an expected reason has to succeed, and one with a reason has to fail.
    QCOMPARE(taken, problem.isEmpty());
    QCOMPARE(described(store), devices);
}

void TestDeviceStore::firstDeviceAddressStaysInConfig()
{
    AccountsStore accounts(QStringLiteral("initial"), cheapCost);
    DeviceStore store;
    twoDevices(env, store);
    QString problem;
    // The name is changed first so that it no longer equals the address. A name that was the
    // address would follow the new one; "Control room" has to stay.
    QVERIFY2(store.rename(DeviceStore::FirstDevice, QStringLiteral("Control room"), &problem),
             qPrintable(problem));
    QVERIFY2(store.setAddress(DeviceStore::FirstDevice, QStringLiteral("127.0.17.14"), 5002, &problem),
             qPrintable(problem));
    QVERIFY2(store.setAddress(2, QStringLiteral("127.0.17.15"), 5003, &problem), qPrintable(problem));
    // Written for an older build and for the next start, which merges NetWork again.
    QCOMPARE(ConfigStore::instance()->ip(), QStringLiteral("127.0.17.14"));
    // Reads the file again, which shows that the address reached the disk and not just the shared
    // ConfigStore.
    ConfigStore config(env.configPath());
    QCOMPARE(config.ip(), QStringLiteral("127.0.17.14"));
    QCOMPARE(config.port(), 5002);
    // A merge could undo both changes if config.ini still held the old address, so this is run on
    // the file as the changes left it.
    DeviceStore restarted;
    restarted.mergeConfig(config);
    QCOMPARE(described(restarted),
             (QStringList{"1 Control room 127.0.17.14:5002", "2 Hall 127.0.17.15:5003"}));
}

void TestDeviceStore::listedDevicesKeepTheChangesAcrossARestart()
{
    AccountsStore accounts(QStringLiteral("initial"), cheapCost);
    env.writeConfig(netAddress, netPort);
    // NetWork's switcher is device 1, so entries 1 to 4 become devices 2 to 5; entry 5 repeats the
    // address of entry 3 and adds none. Entries 1, 3 and 4 have no Port and get 80.
    writeDevices(env.configPath(), {"1/Name=Hall", "1/Address=127.0.8.31", "1/MqttTopic=site/hall",
                                    "2/Name=Room A", "2/Address=127.0.8.32", "2/Port=5001", "3/Name=Room B",
                                    "3/Address=127.0.8.33", "4/Address=127.0.8.34",
                                    // Listed twice: the merge takes the first entry only.
                                    "5/Name=Room B again", "5/Address=127.0.8.33"});
    DeviceStore store;
    store.mergeConfig(*ConfigStore::instance());
    store.setActingAccount(AccountsStore::AdminName);
    QString problem;
    // The merge takes names from the list, so entry 1 has to be renamed too, or the next start
    // would bring "Hall" back.
    QVERIFY2(store.rename(2, QStringLiteral("Main hall"), &problem), qPrintable(problem));
    QVERIFY2(store.setAddress(3, QStringLiteral("127.0.8.42"), 5002, &problem), qPrintable(problem));
    // Device 4 is listed in entries 3 and 5, and both have to go. With only the first gone, the
    // next merge would take "Room B again" as a new device.
    QVERIFY2(store.remove(4, &problem), qPrintable(problem));
    // Added in the program: the list holds it, [Devices] need not.
    QVERIFY(store.add(QStringLiteral("Room C"), QStringLiteral("127.0.8.35"), netPort, &problem));
    const QStringList edited = described(store);

    // The next start merges config.ini as it is now into the list as it is now.
    ConfigStore config(env.configPath());
    // The restarted store shares only the files with the first one, so equal lists mean that
    // project.db and config.ini agree.
    DeviceStore restarted;
    restarted.mergeConfig(config);
    QCOMPARE(described(restarted), edited);
    // The gap at 4 is the removed device. The others keep their ids, and "Room C" continues with
    // 6.
    QCOMPARE(edited, (QStringList{"1 127.0.8.20 127.0.8.20:5000", "2 Main hall 127.0.8.31:80",
                                  "3 Room A 127.0.8.42:5002", "5 127.0.8.34 127.0.8.34:80",
                                  "6 Room C 127.0.8.35:5000"}));
    const QList<ConfigStore::ListedDevice> listed = config.listedDevices();
    // Five entries less the two for the removed device; "Room C" was added to the device list
    // only.
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed[0].name, QStringLiteral("Main hall"));
    // Renaming changes the entry's name and keeps its other keys, such as the topic, which the
    // device list is not asked about here.
    QCOMPARE(listed[0].mqttTopic, QStringLiteral("site/hall"));
    QCOMPARE(listed[1].address, QStringLiteral("127.0.8.42"));
    QCOMPARE(listed[1].port, 5002);
    // What was entry 4 has moved up to third place, so the array has no hole where entry 3 was.
    QCOMPARE(listed[2].address, QStringLiteral("127.0.8.34"));
}

void TestDeviceStore::removingTakesOnlyThatDevicesData()
{
    AccountsStore accounts(QStringLiteral("initial"), cheapCost);
    DeviceStore store;
    twoDevices(env, store);
    QString problem;
    // A device that never kept anything, in a database that has none of the tables yet.
    QVERIFY2(store.remove(2, &problem), qPrintable(problem));
    QVERIFY(store.add(QStringLiteral("Hall"), hallAddress, netPort, &problem));
    QVERIFY(store.add(QStringLiteral("Room A"), QStringLiteral("127.0.17.12"), netPort, &problem));
    // The removed device had the highest id, 2, and still its successor gets 3: the next id does
    // not come from the highest one present.
    QCOMPARE(store.devices().at(1).id, 3);
    // Each device is given data marked with its own word, so any of it lost or mixed up can be
    // told by device.
    QVERIFY(DeviceKeepings::give(DeviceStore::FirstDevice, QStringLiteral("first")));
    QVERIFY(DeviceKeepings::give(3, QStringLiteral("hall")));
    QVERIFY(DeviceKeepings::give(4, QStringLiteral("room")));

    // Tried by an administrator, so the refusal comes from the device being the first and not from
    // a missing privilege.
    QVERIFY(!store.remove(DeviceStore::FirstDevice, &problem));
    QCOMPARE(problem, QStringLiteral("\"127.0.17.10\" is the first device, the one the connection settings "
                                     "name; it cannot be removed."));
    QVERIFY2(store.remove(3, &problem), qPrintable(problem));
    QCOMPARE(described(store), (QStringList{"1 127.0.17.10 127.0.17.10:5000", "4 Room A 127.0.17.12:5000"}));
    // The kept data reads as three parts joined by spaces; two bare spaces mean that all three are
    // empty.
    QCOMPARE(DeviceKeepings::of(3), QStringLiteral("  "));
    QCOMPARE(DeviceKeepings::of(DeviceStore::FirstDevice), QStringLiteral("first first first"));
    QCOMPARE(DeviceKeepings::of(4), QStringLiteral("room room room"));
    // A second removal finds no such device and says so; it does not pass as done.
    QVERIFY(!store.remove(3, &problem));
    QCOMPARE(problem, QStringLiteral("The device is no longer in the list."));
    // Ids are not given again: a new device does not find the removed one's data.
    const std::optional<DeviceStore::Device> added =
        store.add(QStringLiteral("Hall"), hallAddress, netPort, &problem);
    // The optional has to be checked before its id is read on the next line.
    QVERIFY(added);
    QCOMPARE(added->id, 5);
}

void TestDeviceStore::removingIsAllOrNothing()
{
    AccountsStore accounts(QStringLiteral("initial"), cheapCost);
    DeviceStore store;
    twoDevices(env, store);
    // Data is needed here, or a removal that stopped halfway would have nothing to lose.
    QVERIFY(DeviceKeepings::give(2, QStringLiteral("hall")));
    // The last statement of the removal fails, after the data's were run.
    QVERIFY(Database::executeStatement(
        "create trigger keep_devices before delete on device begin select raise(abort, 'kept'); end", db()));
    QString problem;
    // In SQLite, raise(abort) undoes only the statement that failed. The deletes that ran before
    // it come back only if remove() rolls back the whole transaction.
    QVERIFY(!store.remove(2, &problem));
    QCOMPARE(problem, QStringLiteral("\"Hall\" could not be removed from project.db; it stays as it was."));
    QVERIFY(Database::executeStatement("drop trigger keep_devices", db()));
    // The store's own list must still hold the device as well, not only the table.
    QCOMPARE(described(store).size(), 2);
    QCOMPARE(DeviceKeepings::of(2), QStringLiteral("hall hall hall"));
}

void TestDeviceStore::onlyAnAdministratorChangesTheList_data()
{
    QTest::addColumn<QString>("acting");
    // The three rows are three ways to lack the privilege: no acting account, an account whose
    // role is too low, and a name without an account.
    QTest::newRow("nobody") << QString();
    QTest::newRow("an operator") << QStringLiteral("olga");
    QTest::newRow("an account that is not there") << QStringLiteral("ghost");
}

void TestDeviceStore::onlyAnAdministratorChangesTheList()
{
    QFETCH(QString, acting);
    AccountsStore accounts(QStringLiteral("initial"), cheapCost);
    // The accounts have an acting account of their own, apart from the store's; adding a user
    // needs the administrator there.
    accounts.setActingAccount(AccountsStore::AdminName);
    // An earlier row may have added her.
    const AccountsStore::Change added = accounts.addUser(QStringLiteral("olga"), QStringLiteral("olga-pass"));
    // init() leaves the accounts in place, so NameTaken is expected from the second row on.
    QVERIFY(added || added.outcome == AccountsStore::Change::NameTaken);
    // Makes sure the operator row tests a real account with too low a role; otherwise it would be
    // the same case as the account that is not there.
    QCOMPARE(accounts.role(QStringLiteral("olga")), AccountRole::Operator);
    DeviceStore store;
    twoDevices(env, store);
    QVERIFY(DeviceKeepings::give(2, QStringLiteral("hall")));
    const QStringList before = described(store);

    // Switched only now, because twoDevices() needs the administrator to add the second device.
    store.setActingAccount(acting);
    const QString refused = AccessControl::refusalText(Privilege::ManageDevices);
    QString problem;
    // The name, address and port would be accepted from an administrator, so the account is the
    // only ground for refusal. The same holds for the three changes that follow.
    QVERIFY(!store.add(QStringLiteral("Room A"), QStringLiteral("127.0.17.12"), netPort, &problem));
    QCOMPARE(problem, refused);
    // Cleared before each further change, so that the text of the refusal before cannot satisfy
    // the next check.
    problem.clear();
    QVERIFY(!store.rename(2, QStringLiteral("Main hall"), &problem));
    QCOMPARE(problem, refused);
    problem.clear();
    QVERIFY(!store.setAddress(2, QStringLiteral("127.0.17.13"), netPort, &problem));
    QCOMPARE(problem, refused);
    problem.clear();
    QVERIFY(!store.remove(2, &problem));
    QCOMPARE(problem, refused);
    // Refusals must come before any effect: neither the list nor the data of the device that was
    // to be removed may have changed.
    QCOMPARE(described(store), before);
    QCOMPARE(DeviceKeepings::of(2), QStringLiteral("hall hall hall"));
}

// Runs on a QCoreApplication, so no display is needed. The include below it brings in the moc
// output, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestDeviceStore)
#include "TestDeviceStore.moc"
