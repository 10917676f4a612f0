// The local socket between a command line or a second start and the program that runs: replies
// and exit codes, the hand-over to the adopter, RAISE, WATCH, and a socket a dead program left.
#include "LocalCommandClient.h"
#include "LocalCommandServer.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// Tests a one-line command protocol over a local socket with both ends in one process. A
// LocalCommandServer listens on the main thread and hands an accepted first line to its adopter,
// often answer(), while LocalCommandClient blocks on a worker thread started by runCommand(). What
// the client printed and returned comes back in a ClientRun for comparison. Tests that need
// control over the raw bytes use a plain QLocalSocket on the main thread instead. The socket name
// depends on the config folder, so init() has to make a TestEnvironment before a server listens.
constexpr int waitMs = 20000;

// What the command line printed and returned.
struct ClientRun
{
    // Holds -1 until the client has returned and runCommand() stores its exit code.
    int code = -1;
    QString out;
    QString err;
};

// The client blocks, as the command line does, so it runs beside the event loop that serves it.
template <typename Work> bool runBeside(Work work)
{
    // The server lives in the calling thread and is served only while that thread runs its event
    // loop, which qWaitFor() does until the worker has finished.
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    const bool ended = QTest::qWaitFor([&thread]() { return thread->isFinished(); }, waitMs);
    // Joins the worker even after a timeout, because the work passed in writes to locals of the
    // caller by reference.
    thread->wait();
    return ended;
}

// Runs one command line through the client on a worker thread and collects its output, errors and
// exit code.
ClientRun runCommand(const QString& line)
{
    ClientRun run;
    // The worker fills run by reference; reading it afterwards is sound because runBeside() has
    // joined the thread by then.
    const bool ended = runBeside([&run, line]() {
        QTextStream out(&run.out);
        QTextStream err(&run.err);
        run.code = LocalCommandClient::run(line, out, err);
    });
    if (!ended)
        run.err += QStringLiteral("(the client did not end)");
    return run;
}

// Answers PING with OK, WATCH with OK and two events, anything else with ERR.
void answer(QLocalSocket* socket, const QByteArray& firstLine)
{
    if (firstLine == "PING") {
        LocalCommandServer::replyAndClose(socket, "OK pong");
    } else if (firstLine == "WATCH") {
        // These two lines carry their own line ends. The last event goes through replyAndClose(),
        // which adds the line end itself and closes the connection, and that close is what ends
        // the watch.
        socket->write("OK watching\nEVENT ROUTE video 2 3\n");
        LocalCommandServer::replyAndClose(socket, "EVENT LINK down");
    } else {
        LocalCommandServer::replyAndClose(socket, "ERR 400 bad");
    }
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for a data-driven test
// around each row.
class TestLocalCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void printsTheReplyAndExitsByIt_data();
    void printsTheReplyAndExitsByIt();
    void watchPrintsEveryEventUntilTheProgramCloses();
    void refusesUntilADoorTakesCommands();
    void leavesWhatFollowsTheFirstLineToTheAdopter();
    void closesOnAnOverlongFirstLine();
    void dropsAConnectionThatSendsNoLine();
    void exitsWithTwoWhenNoneRuns();
    void refusesAnEmptyOrSeveralLineCommand();
    void raiseBringsTheRunningProgramForward();
    void takesOverTheSocketOfADeadProgram();
    void leavesTheSocketOfARunningProgramAlone();
    void namesOneSocketPerConfigFolder();

private:
    std::unique_ptr<TestEnvironment> env;
};

void TestLocalCommand::init()
{
    // A config folder, and with it a socket name, of each test's own.
    env = std::make_unique<TestEnvironment>();
}

void TestLocalCommand::cleanup()
{
    env.reset();
}

void TestLocalCommand::printsTheReplyAndExitsByIt_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("code");
    // The last column is the exit code, which follows the first word of the reply: OK gives
    // ExitOk, ERR gives ExitRefused. "GET NOTHING" gets its ERR from the last branch of answer().
    QTest::newRow("OK") << "PING"
                        << "OK pong\n"
                        << LocalCommandClient::ExitOk;
    QTest::newRow("ERR") << "GET NOTHING"
                         << "ERR 400 bad\n"
                         << LocalCommandClient::ExitRefused;
    // answer() compares the line with "PING" exactly, so this row passes only if the spaces are
    // gone before the adopter sees it.
    QTest::newRow("spaces around") << "  PING  "
                                   << "OK pong\n"
                                   << LocalCommandClient::ExitOk;
}

void TestLocalCommand::printsTheReplyAndExitsByIt()
{
    QFETCH(QString, line);
    QFETCH(QString, printed);
    QFETCH(int, code);
    LocalCommandServer server;
    server.setAdopter(&answer);
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    const ClientRun run = runCommand(line);
    QCOMPARE(run.out, printed);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, code);
}

void TestLocalCommand::watchPrintsEveryEventUntilTheProgramCloses()
{
    LocalCommandServer server;
    server.setAdopter(&answer);
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    const ClientRun run = runCommand("WATCH");
    QCOMPARE(run.out, QString("OK watching\nEVENT ROUTE video 2 3\nEVENT LINK down\n"));
    QCOMPARE(run.code, LocalCommandClient::ExitOk);
}

// No adopter is set here, so the server itself has to answer the line. The client treats that 503
// like any other ERR reply: it prints the line to its normal output and exits with ExitRefused.
void TestLocalCommand::refusesUntilADoorTakesCommands()
{
    LocalCommandServer server;
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    const ClientRun run = runCommand("GET LINK");
    QCOMPARE(run.out, QString("ERR 503 automation door not ready\n"));
    QCOMPARE(run.code, LocalCommandClient::ExitRefused);
}

void TestLocalCommand::leavesWhatFollowsTheFirstLineToTheAdopter()
{
    LocalCommandServer server;
    // A QPointer turns null if the socket is deleted elsewhere, so the checks below cannot pass on
    // a stale pointer.
    QPointer<QLocalSocket> adopted;
    QByteArray first;
    server.setAdopter([&](QLocalSocket* socket, const QByteArray& firstLine) {
        adopted = socket;
        first = firstLine;
    });
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    QLocalSocket client;
    client.connectToServer(LocalCommandServer::serverName());
    QVERIFY(client.waitForConnected(waitMs));
    // Both lines go out in one write, so the server may receive them together. It has to take
    // "HELLO" without its CR LF and leave "GET LINK\n" readable on the socket it hands over.
    client.write("HELLO\r\nGET LINK\n");
    QTRY_VERIFY_WITH_TIMEOUT(adopted, waitMs);
    QCOMPARE(first, QByteArray("HELLO"));
    QTRY_VERIFY_WITH_TIMEOUT(adopted->canReadLine(), waitMs);
    QCOMPARE(adopted->readLine(), QByteArray("GET LINK\n"));
    // This adopter keeps the connection open and does not call replyAndClose(), so the test ends
    // the socket it was given.
    delete adopted;
}

void TestLocalCommand::closesOnAnOverlongFirstLine()
{
    LocalCommandServer server;
    bool adopted = false;
    server.setAdopter([&](QLocalSocket* socket, const QByteArray&) {
        adopted = true;
        LocalCommandServer::replyAndClose(socket, "OK");
    });
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    QLocalSocket client;
    client.connectToServer(LocalCommandServer::serverName());
    QVERIFY(client.waitForConnected(waitMs));
    // One byte over the limit, line end not counted. The server answers with 413 and closes
    // without calling the adopter.
    client.write(QByteArray(LocalCommandServer::MaxLineBytes + 1, 'x') + '\n');
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QLocalSocket::UnconnectedState, waitMs);
    QCOMPARE(client.readAll(), QByteArray("ERR 413 line too long\n"));
    // Has to be checked before the second connection below, which does reach the adopter and sets
    // the same flag.
    QVERIFY(!adopted);

    // The longest line that is allowed still reaches the adopter.
    QLocalSocket longest;
    longest.connectToServer(LocalCommandServer::serverName());
    QVERIFY(longest.waitForConnected(waitMs));
    // MaxLineBytes characters plus CR LF are two bytes more than the limit in all, yet accepted,
    // because the line end does not count towards it.
    longest.write(QByteArray(LocalCommandServer::MaxLineBytes, 'x') + "\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(longest.state() == QLocalSocket::UnconnectedState, waitMs);
    QCOMPARE(longest.readAll(), QByteArray("OK\n"));
    QVERIFY(adopted);
}

void TestLocalCommand::dropsAConnectionThatSendsNoLine()
{
    LocalCommandServer server;
    // A low limit keeps the test short; it is set before the server listens, so it applies to the
    // connection made below.
    server.setFirstLineTimeout(50);
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    QLocalSocket client;
    client.connectToServer(LocalCommandServer::serverName());
    QVERIFY(client.waitForConnected(waitMs));
    // Has no line end, so it is not yet a command. With no adopter set, a complete line would draw
    // the 503 reply; the empty read below shows that the connection was closed without an answer.
    client.write("GET LI");
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QLocalSocket::UnconnectedState, waitMs);
    QCOMPARE(client.readAll(), QByteArray());
}

void TestLocalCommand::exitsWithTwoWhenNoneRuns()
{
    ClientRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    // Called directly on this thread, as there is no server here that would need the event loop
    // meanwhile.
    QCOMPARE(LocalCommandClient::run("GET LINK", out, err), LocalCommandClient::ExitNotRunning);
    QCOMPARE(run.out, QString());
    // The message names the config folder searched, so that a user with several folders can see
    // which one had no program.
    QVERIFY2(run.err.contains("no QVKControl runs") &&
                 run.err.contains(QDir::toNativeSeparators(env->appDir())),
             qPrintable(run.err));
    QVERIFY(!LocalCommandClient::raiseRunning());
}

void TestLocalCommand::refusesAnEmptyOrSeveralLineCommand()
{
    LocalCommandServer server;
    bool adopted = false;
    server.setAdopter([&](QLocalSocket* socket, const QByteArray&) {
        adopted = true;
        LocalCommandServer::replyAndClose(socket, "OK");
    });
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    // The first line is blank once trimmed, the second holds two commands. Both end with
    // ExitRefused like an ERR reply, but the reason goes to the error stream and the normal output
    // stays empty.
    for (const QString& line : {QString("  "), QString("GET LINK\nROUTE video 1 1")}) {
        const ClientRun run = runCommand(line);
        QCOMPARE(run.code, LocalCommandClient::ExitRefused);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains("a command is one line"), qPrintable(run.err));
    }
    QVERIFY(!adopted);
}

void TestLocalCommand::raiseBringsTheRunningProgramForward()
{
    LocalCommandServer server;
    bool adopted = false;
    server.setAdopter([&](QLocalSocket* socket, const QByteArray&) {
        adopted = true;
        LocalCommandServer::replyAndClose(socket, "OK");
    });
    // The spy has to be in place before the client connects, or the signal could be missed.
    QSignalSpy raised(&server, &LocalCommandServer::raiseRequestedSig);
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));

    bool running = false;
    // raiseRunning() waits for the server's answer, so it needs the worker thread just as a
    // command does.
    QVERIFY(runBeside([&running]() { running = LocalCommandClient::raiseRunning(); }));
    QVERIFY(running);
    QCOMPARE(raised.count(), 1);
    // The server deals with a raise itself and reports it by signal; the adopter must not see it.
    QVERIFY(!adopted);
}

void TestLocalCommand::takesOverTheSocketOfADeadProgram()
{
#ifdef Q_OS_UNIX
    // What a killed program leaves: the socket file, and nobody listening on it.
    const QByteArray path = QFile::encodeName(QDir::tempPath() + '/' + LocalCommandServer::serverName());
    // Zeroed, so the path copied in below without its terminator still ends in a zero byte. The
    // strict size check that follows keeps room for that byte.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    // bind() creates the socket file and close() does not remove it. As listen() is never called,
    // a connection to it is refused, just as after a crash.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(QFile::decodeName(path)));
    QVERIFY(!LocalCommandClient::raiseRunning());

    LocalCommandServer server;
    server.setAdopter(&answer);
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));
    const ClientRun run = runCommand("PING");
    QCOMPARE(run.out, QString("OK pong\n"));
    QCOMPARE(run.code, LocalCommandClient::ExitOk);
#else
    QSKIP("a named pipe ends with the program that made it");
#endif
}

void TestLocalCommand::leavesTheSocketOfARunningProgramAlone()
{
    LocalCommandServer first;
    first.setAdopter(&answer);
    QString problem;
    QVERIFY2(first.listen(&problem), qPrintable(problem));

    LocalCommandServer second;
    // Answers differently from answer(), so the reply to PING further down tells which of the two
    // servers got the connection.
    second.setAdopter([](QLocalSocket* socket, const QByteArray&) {
        LocalCommandServer::replyAndClose(socket, "OK second");
    });
    // The second server must fail without removing the first one's socket file; otherwise later
    // commands could no longer reach the program that runs.
    QVERIFY(!second.listen(&problem));
    QVERIFY2(problem.contains("already listens"), qPrintable(problem));
    QVERIFY(!second.isListening());

    const ClientRun run = runCommand("PING");
    QCOMPARE(run.out, QString("OK pong\n"));
}

void TestLocalCommand::namesOneSocketPerConfigFolder()
{
    const QString name = LocalCommandServer::serverName();
    QVERIFY2(QRegularExpression("^qvkcontrol-[0-9a-f]{16}-\\w+$").match(name).hasMatch(), qPrintable(name));
    // Asking twice must give the same name, because client and server each work it out for
    // themselves.
    QCOMPARE(LocalCommandServer::serverName(), name);

    LocalCommandServer server;
    server.setAdopter(&answer);
    QString problem;
    QVERIFY2(server.listen(&problem), qPrintable(problem));
    {
        // While this second environment exists, its config folder is the one in force. The client
        // then looks for another socket and finds no program, although the server above is still
        // listening.
        TestEnvironment other;
        QVERIFY(LocalCommandServer::serverName() != name);
        QTextStream out(stdout);
        QString err;
        QTextStream errors(&err);
        QCOMPARE(LocalCommandClient::run("PING", out, errors), LocalCommandClient::ExitNotRunning);
    }
}

// Sockets, signals and timers need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestLocalCommand)
#include "TestLocalCommand.moc"
