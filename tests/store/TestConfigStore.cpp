// Tests of config.ini and the shared run-time state.
#include "ConfigStore.h"
#include "LogCapture.h"
#include "ProblemRecorder.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestConfigStore : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesDefaultsAndStaysMissing();
    void valuesInFile_data();
    void valuesInFile();
    void unusableValuesAreLoggedOnce_data();
    void unusableValuesAreLoggedOnce();
    void recallInterval_data();
    void recallInterval();
    void pollInterval_data();
    void pollInterval();
    void automationSettings_data();
    void automationSettings();
    void routerProtocolSettings_data();
    void routerProtocolSettings();
    void fileEditedByHandIsSeen();
    void onlyAnIpv4AddressIsStored_data();
    void onlyAnIpv4AddressIsStored();
    void writesReachFileWhenEventLoopRuns();
    void unwritableFileIsToldOnceAndValuesHold_data();
    void unwritableFileIsToldOnceAndValuesHold();
    void unreadableFileIsKeptToldAndAsksForTheAddress_data();
    void unreadableFileIsKeptToldAndAsksForTheAddress();
    void runTimeStateStartsFresh();
    void instanceUsesApplicationDirectory();
};

void TestConfigStore::missingFileGivesDefaultsAndStaysMissing()
{
    TestEnvironment env;
    ConfigStore store(env.configPath());
    QCOMPARE(store.ip(), QString("192.168.1.188"));
    QCOMPARE(store.port(), 80);
    QCOMPARE(store.username(), QString("ADMIN"));
    QCOMPARE(store.language(), -1);
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(env.configPath()));
}

void TestConfigStore::valuesInFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("username");
    QTest::addColumn<int>("language");
    const QString defaultIp = "192.168.1.188";
    QTest::newRow("empty file") << QByteArray() << defaultIp << 80 << "ADMIN" << -1;
    QTest::newRow("all set") << QByteArray("[NetWork]\nIp=127.0.0.7\nPort=5000\n[User]\nUsername=operator\n"
                                           "[Language]\nlanguage=1\n")
                             << "127.0.0.7" << 5000 << "operator" << 1;
    QTest::newRow("empty values") << QByteArray(
                                         "[NetWork]\nIp=\nPort=\n[User]\nUsername=\n[Language]\nlanguage=\n")
                                  << defaultIp << 80 << "ADMIN" << -1;
    QTest::newRow("non-numeric") << QByteArray("[NetWork]\nPort=abc\n[Language]\nlanguage=english\n")
                                 << defaultIp << 80 << "ADMIN" << 0;
    QTest::newRow("port 0") << QByteArray("[NetWork]\nPort=0\n") << defaultIp << 80 << "ADMIN" << -1;
    QTest::newRow("port out of range")
        << QByteArray("[NetWork]\nPort=70000\n") << defaultIp << 80 << "ADMIN" << -1;
    QTest::newRow("negative port") << QByteArray("[NetWork]\nPort=-23\n") << defaultIp << 80 << "ADMIN" << -1;
    QTest::newRow("language 0") << QByteArray("[Language]\nlanguage=0\n") << defaultIp << 80 << "ADMIN" << 0;
    QTest::newRow("not an INI file") << QByteArray("\x01\x02garbage\xff\n=\n[[[\n") << defaultIp << 80
                                     << "ADMIN" << -1;
}

void TestConfigStore::valuesInFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, ip);
    QFETCH(int, port);
    QFETCH(QString, username);
    QFETCH(int, language);
    TestEnvironment env;
    writeFile(env.configPath(), content);
    ConfigStore store(env.configPath());
    QCOMPARE(store.ip(), ip);
    QCOMPARE(store.port(), port);
    QCOMPARE(store.username(), username);
    QCOMPARE(store.language(), language);
    // Reading changes no file; one that holds no settings is only moved aside.
    QCOMPARE(readFile(store.keptAs().isEmpty() ? env.configPath() : store.keptAs()), content);
}

void TestConfigStore::unusableValuesAreLoggedOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("records"); // after the file's path and a colon
    QTest::newRow("valid values") << QByteArray("[NetWork]\nPort=5000\n[Language]\nlanguage=1\n")
                                  << QStringList();
    QTest::newRow("empty values") << QByteArray("[NetWork]\nPort=\n[Language]\nlanguage=\n") << QStringList();
    QTest::newRow("port not a number") << QByteArray("[NetWork]\nPort=abc\n")
                                       << QStringList{"NetWork/Port \"abc\" is not a number; using 80"};
    QTest::newRow("port too large") << QByteArray("[NetWork]\nPort=99999\n")
                                    << QStringList{
                                           "NetWork/Port \"99999\" is not a port (1 to 65535); using 80"};
    QTest::newRow("port 0") << QByteArray("[NetWork]\nPort=0\n")
                            << QStringList{"NetWork/Port \"0\" is not a port (1 to 65535); using 80"};
    QTest::newRow("language not a number")
        << QByteArray("[Language]\nlanguage=english\n")
        << QStringList{"Language/language \"english\" is not a number; using 0 (Chinese)"};
    QTest::newRow("language out of range")
        << QByteArray("[Language]\nlanguage=2\n")
        << QStringList{"Language/language \"2\" is neither 0 (Chinese) nor 1 (English); using 1 (English)"};
    QTest::newRow("recall interval not a number")
        << QByteArray("[Presets]\nRecallInterval=fast\n")
        << QStringList{"Presets/RecallInterval \"fast\" is not a number; using 50"};
    QTest::newRow("recall interval out of range")
        << QByteArray("[Presets]\nRecallInterval=5\n")
        << QStringList{"Presets/RecallInterval \"5\" is not 10 to 1000 (ms); using 50"};
    QTest::newRow("poll interval not a number")
        << QByteArray("[Link]\nPollInterval=2.5\n")
        << QStringList{"Link/PollInterval \"2.5\" is not a number; using 5"};
    QTest::newRow("poll interval too long")
        << QByteArray("[Link]\nPollInterval=3601\n")
        << QStringList{"Link/PollInterval \"3601\" is not 0 (no poll) or 1 to 3600 (s); using 5"};
    QTest::newRow("poll interval negative")
        << QByteArray("[Link]\nPollInterval=-1\n")
        << QStringList{"Link/PollInterval \"-1\" is not 0 (no poll) or 1 to 3600 (s); using 5"};
    QTest::newRow("both") << QByteArray("[NetWork]\nPort=-23\n[Language]\nlanguage=x\n")
                          << QStringList{"NetWork/Port \"-23\" is not a port (1 to 65535); using 80",
                                         "Language/language \"x\" is not a number; using 0 (Chinese)"};
}

void TestConfigStore::unusableValuesAreLoggedOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, records);
    TestEnvironment env;
    writeFile(env.configPath(), content);
    ConfigStore store(env.configPath());
    LogCapture log;
    // The title is refreshed often; the log says it once per start.
    for (int i = 0; i < 3; ++i) {
        store.port();
        store.language();
        store.recallInterval();
        store.pollInterval();
    }
    QStringList expected;
    for (const QString& record : records)
        expected.append(QDir::toNativeSeparators(env.configPath()) + ": " + record);
    QCOMPARE(log.records(), expected);
}

void TestConfigStore::recallInterval_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("interval");
    QTest::newRow("missing") << QByteArray() << 50;
    QTest::newRow("set") << QByteArray("[Presets]\nRecallInterval=120\n") << 120;
    QTest::newRow("shortest") << QByteArray("[Presets]\nRecallInterval=10\n") << 10;
    QTest::newRow("longest") << QByteArray("[Presets]\nRecallInterval=1000\n") << 1000;
    QTest::newRow("too short") << QByteArray("[Presets]\nRecallInterval=9\n") << 50;
    QTest::newRow("too long") << QByteArray("[Presets]\nRecallInterval=1001\n") << 50;
    QTest::newRow("not a number") << QByteArray("[Presets]\nRecallInterval=fast\n") << 50;
    QTest::newRow("empty") << QByteArray("[Presets]\nRecallInterval=\n") << 50;
}

void TestConfigStore::recallInterval()
{
    QFETCH(QByteArray, content);
    QFETCH(int, interval);
    TestEnvironment env;
    writeFile(env.configPath(), content);
    ConfigStore store(env.configPath());
    QCOMPARE(store.recallInterval(), interval);
}

void TestConfigStore::pollInterval_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("seconds");
    QTest::newRow("missing") << QByteArray() << 5;
    QTest::newRow("set") << QByteArray("[Link]\nPollInterval=30\n") << 30;
    QTest::newRow("off") << QByteArray("[Link]\nPollInterval=0\n") << 0;
    QTest::newRow("shortest") << QByteArray("[Link]\nPollInterval=1\n") << 1;
    QTest::newRow("longest") << QByteArray("[Link]\nPollInterval=3600\n") << 3600;
    QTest::newRow("too long") << QByteArray("[Link]\nPollInterval=3601\n") << 5;
    QTest::newRow("negative") << QByteArray("[Link]\nPollInterval=-1\n") << 5;
    QTest::newRow("not a number") << QByteArray("[Link]\nPollInterval=often\n") << 5;
    QTest::newRow("empty") << QByteArray("[Link]\nPollInterval=\n") << 5;
}

void TestConfigStore::pollInterval()
{
    QFETCH(QByteArray, content);
    QFETCH(int, seconds);
    TestEnvironment env;
    writeFile(env.configPath(), content);
    ConfigStore store(env.configPath());
    QCOMPARE(store.pollInterval(), seconds);
}

void TestConfigStore::automationSettings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("listen");
    QTest::newRow("missing") << QByteArray() << false << 9900 << "127.0.0.1";
    QTest::newRow("set") << QByteArray("[Automation]\nEnabled=true\nPort=9901\nListen=127.0.0.5\n") << true
                         << 9901 << "127.0.0.5";
    QTest::newRow("a network address without AllowNetwork")
        << QByteArray("[Automation]\nEnabled=true\nListen=10.1.2.3\n") << true << 9900 << "127.0.0.1";
    QTest::newRow("a network address allowed")
        << QByteArray("[Automation]\nListen=10.1.2.3\nAllowNetwork=true\n") << false << 9900 << "10.1.2.3";
    QTest::newRow("unusable values") << QByteArray(
                                            "[Automation]\nEnabled=perhaps\nPort=70000\nListen=nowhere\n")
                                     << false << 9900 << "127.0.0.1";
}

void TestConfigStore::automationSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, enabled);
    QFETCH(int, port);
    QFETCH(QString, listen);
    TestEnvironment env;
    writeFile(env.configPath(), content);
    ConfigStore store(env.configPath());
    QCOMPARE(store.automationEnabled(), enabled);
    QCOMPARE(store.automationPort(), port);
    QCOMPARE(store.automationListen(), listen);
}

void TestConfigStore::routerProtocolSettings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("listen");
    QTest::newRow("missing") << QByteArray() << false << 9990 << "127.0.0.1";
    QTest::newRow("set") << QByteArray("[RouterProtocol]\nEnabled=true\nPort=9991\nListen=127.0.1.9\n")
                         << true << 9991 << "127.0.1.9";
    // The protocol has no password: the automation door's permission does not open it.
    QTest::newRow("a network address without its AllowNetwork")
        << QByteArray("[Automation]\nAllowNetwork=true\n[RouterProtocol]\nListen=10.1.2.3\n") << false << 9990
        << "127.0.0.1";
    QTest::newRow("a network address allowed")
        << QByteArray("[RouterProtocol]\nListen=10.1.2.3\nAllowNetwork=true\n") << false << 9990
        << "10.1.2.3";
    QTest::newRow("unusable values") << QByteArray("[RouterProtocol]\nEnabled=yes\nPort=0\nListen=here\n")
                                     << false << 9990 << "127.0.0.1";
}

void TestConfigStore::routerProtocolSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, enabled);
    QFETCH(int, port);
    QFETCH(QString, listen);
    TestEnvironment env;
    writeFile(env.configPath(), content);
    ConfigStore store(env.configPath());
    QCOMPARE(store.routerProtocolEnabled(), enabled);
    QCOMPARE(store.routerProtocolPort(), port);
    QCOMPARE(store.routerProtocolListen(), listen);
}

void TestConfigStore::fileEditedByHandIsSeen()
{
    TestEnvironment env;
    writeFile(env.configPath(), "[NetWork]\nIp=127.0.0.2\nPort=23\n");
    ConfigStore store(env.configPath());
    QCOMPARE(store.ip(), QString("127.0.0.2"));
    writeFile(env.configPath(), "[NetWork]\nIp=127.0.0.31\nPort=8080\n[Language]\nlanguage=1\n");
    QCOMPARE(store.ip(), QString("127.0.0.31"));
    QCOMPARE(store.port(), 8080);
    QCOMPARE(store.language(), 1);
}

void TestConfigStore::onlyAnIpv4AddressIsStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("IPv4") << "127.0.0.12"
                          << "127.0.0.12";
    QTest::newRow("incomplete") << "127.0.0."
                                << "127.0.0.11";
    QTest::newRow("name") << "switcher.local"
                          << "127.0.0.11";
    QTest::newRow("IPv6") << "::1"
                          << "127.0.0.11";
    QTest::newRow("a number above 255") << "999.1.1.1"
                                        << "127.0.0.11";
    QTest::newRow("short form") << "127.1"
                                << "127.0.0.11";
    QTest::newRow("leading zero") << "127.0.0.012"
                                  << "127.0.0.11";
    QTest::newRow("empty") << ""
                           << "127.0.0.11";
}

void TestConfigStore::onlyAnIpv4AddressIsStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestEnvironment env;
    ConfigStore store(env.configPath());
    store.setNetwork(QStringLiteral("127.0.0.11"), 23);
    store.setNetwork(typed, 24);
    QCOMPARE(store.ip(), stored);
    QCOMPARE(store.port(), 24);
}

void TestConfigStore::writesReachFileWhenEventLoopRuns()
{
    TestEnvironment env;
    ConfigStore store(env.configPath());
    store.setNetwork("127.0.0.9", 23);
    store.setUsername("O'Neil");
    store.setLanguage(1);
    QVERIFY(!QFile::exists(env.configPath()));

    ProblemRecorder problems;
    QCoreApplication::processEvents();
    QVERIFY(problems.shown().isEmpty());
    QSettings file(env.configPath(), QSettings::IniFormat);
    QCOMPARE(file.value("NetWork/Ip").toString(), QString("127.0.0.9"));
    QCOMPARE(file.value("NetWork/Port").toString(), QString("23"));
    QCOMPARE(file.value("User/Username").toString(), QString("O'Neil"));
    QCOMPARE(file.value("Language/language").toString(), QString("1"));
    QVERIFY(readFile(env.configPath()).contains("Port=23"));

    ConfigStore reopened(env.configPath());
    QCOMPARE(reopened.ip(), QString("127.0.0.9"));
    QCOMPARE(reopened.port(), 23);
    QCOMPARE(reopened.username(), QString("O'Neil"));
    QCOMPARE(reopened.language(), 1);
}

void TestConfigStore::unwritableFileIsToldOnceAndValuesHold_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("told");
    // Tests run as root, for whom permissions are no obstacle; these cannot be written at all.
    QTest::newRow("folder is a regular file") << "file"
                                              << "cannot be written";
    // Told as what it is at the start, and not once more when the first change fails.
    QTest::newRow("directory in place of the file") << "directory"
                                                    << "cannot be read";
}

void TestConfigStore::unwritableFileIsToldOnceAndValuesHold()
{
    QFETCH(QString, layout);
    QFETCH(QString, told);
    TestEnvironment env;
    QString path = env.configPath();
    if (layout == "file") {
        writeFile(env.appDir() + "/blocker", "not a folder");
        path = env.appDir() + "/blocker/config.ini";
    } else {
        QVERIFY(QDir(env.appDir()).mkdir("config.ini"));
    }

    ProblemRecorder problems;
    ConfigStore store(path);
    store.setNetwork("127.0.0.9", 23);
    store.setUsername("operator");
    const QStringList shown = problems.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("config.ini|") && shown[0].contains(QDir::toNativeSeparators(path)) &&
                 shown[0].contains(told),
             qPrintable(shown[0]));
    store.setLanguage(1);
    store.setNetwork("127.0.0.10", 24);
    QCOMPARE(problems.shown(), shown);
    // The program goes on with what the operator chose, for as long as it runs.
    QCOMPARE(store.ip(), QString("127.0.0.10"));
    QCOMPARE(store.port(), 24);
    QCOMPARE(store.username(), QString("operator"));
    QCOMPARE(store.language(), 1);
}

void TestConfigStore::unreadableFileIsKeptToldAndAsksForTheAddress_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told"); // empty: read as settings
    QByteArray noise;
    for (int i = 0; i < 3000; ++i)
        noise.append(char((i * 7919 + 13) % 256));
    QTest::newRow("binary noise") << noise << "holds no settings";
    QTest::newRow("a NUL in an otherwise fine file")
        << QByteArray("[NetWork]\nIp=127.0.3.9\n\0\nPort=23\n", 30) << "holds no settings";
    QTest::newRow("a pipe") << QByteArray() << "cannot be read";
    QTest::newRow("typed by hand: UTF-8, tabs, CRLF")
        << QByteArray("[NetWork]\r\nIp\t=\t127.0.3.9\r\n[User]\r\nUsername=Op\xc3\xa9rateur\r\n") << "";
    QTest::newRow("saved by an editor in Latin-1")
        << QByteArray("[NetWork]\nIp=127.0.3.9\n[User]\nUsername=Op\xe9rateur\n") << "";
}

void TestConfigStore::unreadableFileIsKeptToldAndAsksForTheAddress()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    TestEnvironment env;
    const QString path = env.configPath();
    if (QByteArray(QTest::currentDataTag()) == "a pipe")
        QCOMPARE(QProcess::execute("mkfifo", {path}), 0);
    else
        writeFile(path, content);

    ProblemRecorder problems;
    ConfigStore store(path);
    if (told.isEmpty()) {
        QVERIFY(store.readFailure().isEmpty());
        QVERIFY(!store.addressUnknown());
        QCOMPARE(store.ip(), QString("127.0.3.9"));
        QCOMPARE(problems.shown(), QStringList());
        return;
    }
    // Nothing from the file is used, the factory address included: the program asks for one.
    QVERIFY(!store.readFailure().isEmpty());
    QVERIFY(store.addressUnknown());
    QCOMPARE(store.username(), QString("ADMIN"));
    const QStringList shown = problems.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(told) && shown[0].contains("connection settings"), qPrintable(shown[0]));
    if (!content.isEmpty()) {
        // Kept byte for byte before anything writes where it was.
        QCOMPARE(store.keptAs(), path + ".bad");
        QCOMPARE(readFile(store.keptAs()), content);
        QVERIFY2(shown[0].contains(QDir::toNativeSeparators(store.keptAs())), qPrintable(shown[0]));
        store.setNetwork("127.0.3.10", 23);
        QCoreApplication::processEvents();
        QCOMPARE(readFile(store.keptAs()), content);
        QVERIFY(!store.addressUnknown());
        QCOMPARE(ConfigStore(path).ip(), QString("127.0.3.10"));
        // A second bad file does not replace the first one kept.
        writeFile(path, content);
        QCOMPARE(ConfigStore(path).keptAs(), path + ".bad.2");
        QCOMPARE(readFile(path + ".bad"), content);
    }
}

void TestConfigStore::runTimeStateStartsFresh()
{
    TestEnvironment env;
    writeFile(env.configPath(), "[User]\nUsername=operator\n");
    ConfigStore store(env.configPath());
    QVERIFY(store.logoEnabled());
    QCOMPARE(store.currentUser(), QString());
    store.setCurrentUser("operator");
    QCOMPARE(store.currentUser(), QString("operator"));

    QCoreApplication::processEvents();
    QCOMPARE(readFile(env.configPath()), QByteArray("[User]\nUsername=operator\n"));
}

void TestConfigStore::instanceUsesApplicationDirectory()
{
    TestEnvironment env;
    env.writeConfig("127.0.0.4", 6001);
    ConfigStore* store = ConfigStore::instance();
    QCOMPARE(ConfigStore::instance(), store);
    QCOMPARE(store->ip(), QString("127.0.0.4"));
    QCOMPARE(store->port(), 6001);
}

QTEST_GUILESS_MAIN(TestConfigStore)
#include "TestConfigStore.moc"
