// The built program with a [Devices] list in config.ini: it connects to every switcher of the list
// besides the first, keeps what each reported in project.db, logs an entry it cannot take, and
// sends a route without a device to the first switcher only.
#include "AccountsStore.h"
#include "Database.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

namespace {

// The upper bound of each single wait; the polling checks go on as soon as their condition holds.
constexpr int waitMs = 30000;
constexpr quint16 controlPort = 5000;
// Two loopback addresses, so that both simulators can listen on the same port.
const QString hallAddress = QStringLiteral("127.0.9.1");
const QString roomAddress = QStringLiteral("127.0.9.2");

void offscreen(QProcess& process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
}

} // namespace

class TestSeveralSwitchers : public QObject
{
    Q_OBJECT

private slots:
    void everyListedSwitcherIsConnected();

private:
    // Runs the program once to its end and returns what it printed on standard output.
    QString run(const QStringList& arguments);
    QString logText() const;

    TestEnvironment env;
    QString program;
};

QString TestSeveralSwitchers::run(const QStringList& arguments)
{
    QProcess process;
    offscreen(process);
    process.setWorkingDirectory(env.workDir());
    process.start(program, arguments);
    // After a timeout the process is killed, and the wait below lets it end before its output is
    // read and the QProcess is destroyed.
    if (!process.waitForFinished(waitMs))
        process.kill();
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString TestSeveralSwitchers::logText() const
{
    QFile log(env.workDir() + "/log/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    // A log that cannot be opened gives an empty string, so a search in it simply finds nothing.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void TestSeveralSwitchers::everyListedSwitcherIsConnected()
{
    // Portable, from a folder of its own: its config.ini and project.db are this test's.
    program = env.appDir() + "/QVKControl";
    QVERIFY(QFile::copy(QStringLiteral(QVK_APP_PATH), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    env.writeConfig(hallAddress, controlPort);
    {
        // This block closes before the program starts: QSettings writes its pending values at the
        // latest in its destructor.
        QSettings config(env.configPath(), QSettings::IniFormat);
        // The layout of a QSettings array: a size, then entries counted from 1. Entry 2 is wrong
        // on purpose, as "nowhere" is no IPv4 address.
        config.setValue("Devices/size", 2);
        config.setValue("Devices/1/Name", "Room");
        config.setValue("Devices/1/Address", roomAddress);
        config.setValue("Devices/1/Port", controlPort);
        config.setValue("Devices/2/Address", "nowhere");
        AccountsStore accounts;
        accounts.setActingAccount(AccountsStore::AdminName);
        accounts.loginMode();
        QVERIFY(accounts.setLoginMode(1));
    }
    SimulatorProcess hall(hallAddress, controlPort);
    // Another model than the hall's, so that the device rows show which switcher reported what.
    SimulatorProcess room(roomAddress, controlPort, {"--model", "QVK0808"});
    QVERIFY2(hall.start(), qPrintable(hall.output()));
    QVERIFY2(room.start(), qPrintable(room.output()));

    QProcess window;
    offscreen(window);
    window.setWorkingDirectory(env.workDir());
    window.start(program, QStringList());
    QVERIFY(window.waitForStarted(waitMs));

    // The macro evaluates its expression again at each try, so every poll starts a new command
    // process until the window's link is up.
    QTRY_COMPARE_WITH_TIMEOUT(run({"--command", "GET LINK"}), QString("OK link=connected\n"), waitMs);
    const QString database = env.databasePath();
    const auto devices = [&database] {
        return Database::queryRows("select id, name, address, port, model from device order by id", database,
                                   5);
    };
    // The first switcher has its address for a name, the listed one its own name and id 2; the
    // skipped entry leaves no row.
    QTRY_COMPARE_WITH_TIMEOUT(devices(),
                              (QList<QVariantList>{{1, hallAddress, hallAddress, controlPort, "QVK0809"},
                                                   {2, "Room", roomAddress, controlPort, "QVK0808"}}),
                              waitMs);
    QVERIFY2(logText().contains("Devices entry 2 skipped: Address \"nowhere\" is not an IPv4 address"),
             "the entry without an address is not logged");

    // Forgets what the room received while connecting, so that the check below sees only traffic
    // from the route.
    room.clearOutput();
    QCOMPARE(run({"--command", "ROUTE video 2 5"}), QString("OK\n"));
    // On the wire the source comes first: output 2 from source 5 is 5VIDEO2. Waiting for the hall
    // first makes sure the route has gone out before the room is checked.
    QTRY_VERIFY_WITH_TIMEOUT(hall.output().contains("{param=5VIDEO2}"), waitMs);
    QVERIFY(!room.output().contains("VIDEO"));

    window.terminate();
    if (!window.waitForFinished(waitMs))
        window.kill();
}

// No GUI application is needed here, as the window belongs to the separate process.
QTEST_GUILESS_MAIN(TestSeveralSwitchers)
#include "TestSeveralSwitchers.moc"
