// The built program's command line: --version, --help and --command when no program runs, none of
// which opens a window, a log or a connection; then --command against a running program, and a
// second start that hands over to it.
#include "AccountsStore.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

constexpr int waitMs = 30000;

// What the program printed and returned.
struct ProgramRun
{
    bool finished = false;
    int code = -1;
    QString out;
    QString err;
};

// As a service or a remote shell starts it: no desktop session has set the runtime folder.
QProcessEnvironment outsideADesktopSession()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("XDG_RUNTIME_DIR");
    return environment;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void printsItsVersion();
    void printsItsHelp();
    void commandExitsWithTwoWhenNoneRuns();
    // Last: it leaves the files of a started program behind.
    void commandsReachTheRunningProgram();

private:
    ProgramRun start(const QStringList& arguments);
    // Nothing of a started window: no log, no database, no working files.
    void verifyNothingStarted();

    TestEnvironment env;
    QString program;
};

void TestCommandLine::initTestCase()
{
    // A copy of its own: portable, the program's config folder (and so its socket's name) is the
    // folder of its executable, which no other program shares.
    program = env.appDir() + "/QVKControl";
    QVERIFY(QFile::copy(QStringLiteral(QVK_APP_PATH), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    // Were it to start after all, it would look for a switcher on loopback.
    env.writeConfig("127.0.0.171", 5000);
}

ProgramRun TestCommandLine::start(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(outsideADesktopSession());
    process.setWorkingDirectory(env.workDir());
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestCommandLine::verifyNothingStarted()
{
    QCOMPARE(QDir(env.workDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QStringList left = QDir(env.appDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    left.sort(Qt::CaseSensitive);
    QCOMPARE(left, (QStringList{"QVKControl", "config.ini"}));
}

void TestCommandLine::printsItsVersion()
{
    const ProgramRun run = start({"--version"});
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QString("QVKControl " QVK_PROJECT_VERSION "\n"));
    verifyNothingStarted();
}

void TestCommandLine::printsItsHelp()
{
    const ProgramRun run = start({"--help"});
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("--command <line>") && run.out.contains("--version"), qPrintable(run.out));
    verifyNothingStarted();
}

void TestCommandLine::commandExitsWithTwoWhenNoneRuns()
{
    const ProgramRun run = start({"--command", "GET LINK"});
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(
        run.err.contains("no QVKControl runs with the settings in " + QDir::toNativeSeparators(env.appDir())),
        qPrintable(run.err));
    verifyNothingStarted();
}

void TestCommandLine::commandsReachTheRunningProgram()
{
    // The program starts without the login dialog and finds a simulator at its address.
    {
        AccountsStore accounts;
        accounts.setActingAccount(AccountsStore::AdminName);
        accounts.loginMode();
        QVERIFY(accounts.setLoginMode(1));
    }
    SimulatorProcess simulator("127.0.0.171", 5000);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    QProcess window;
    window.setProcessEnvironment(outsideADesktopSession());
    window.setWorkingDirectory(env.workDir());
    window.start(program, QStringList());
    QVERIFY(window.waitForStarted(waitMs));

    ProgramRun link;
    QTRY_VERIFY_WITH_TIMEOUT((link = start({"--command", "GET LINK"})).out == "OK link=connected\n", waitMs);
    QCOMPARE(link.code, 0);
    const ProgramRun refused = start({"--command", "ROUTE video 99 1"});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.out.startsWith("ERR 400 "), qPrintable(refused.out));
    const ProgramRun routed = start({"--command", "ROUTE video 2 5"});
    QCOMPARE(routed.out, QString("OK\n"));
    QCOMPARE(routed.code, 0);
    QTRY_VERIFY_WITH_TIMEOUT(simulator.output().contains("{param=5VIDEO2}"), waitMs);

    // A second start from the same folder brings the first one forward and ends.
    const ProgramRun second = start({});
    QVERIFY2(second.finished, qPrintable(second.err));
    QCOMPARE(second.code, 0);
    QCOMPARE(window.state(), QProcess::Running);
    window.terminate();
    if (!window.waitForFinished(waitMs))
        window.kill();
    // Nothing is wrong, so nothing is said about the runtime folder.
    for (const QString& err : {second.err, QString::fromUtf8(window.readAllStandardError())})
        QVERIFY2(!err.contains("XDG_RUNTIME_DIR"), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
