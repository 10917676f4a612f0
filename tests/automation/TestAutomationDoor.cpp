// The automation door against the switcher simulator, over real sockets: the token, the commands
// and their errors, routes through the tally, locks, paced routes and recalls, and what a watching
// client is told.
#include "AutomationDoor.h"
#include "AutomationToken.h"
#include "DeviceParts.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "LogCapture.h"
#include "MessageDistance.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// An address in the loopback range, so the sockets are real but stay on this machine. The
// simulator and the door share it and are told apart by port.
const QString address = QStringLiteral("127.0.0.151");
constexpr quint16 controlPort = 5000;
// The upper limit of a single wait, not a delay: a wait ends as soon as its condition holds, so a
// large value costs time only in a failing test.
constexpr int waitMs = 10000;

// A client of the door: sends lines, reads lines.
class DoorClient
{
public:
    // The wait blocks without running the event loop, although the door lives in the same thread.
    // That works because the system completes the connection in the listening socket's queue; the
    // door takes it up once a later wait runs the loop.
    explicit DoorClient(quint16 port)
    {
        socket.connectToHost(address, port);
        socket.waitForConnected(waitMs);
    }
    // The bytes are queued in the socket and leave when the event loop runs, which next() sees to.
    void send(const QByteArray& line) { socket.write(line + '\n'); }
    // The next line, without its LF; empty once nothing came in time.
    QByteArray next()
    {
        // qWaitFor() runs the event loop while it waits. The door and the session are served by
        // that same loop, so a plain blocking read here would keep the door from answering.
        if (!QTest::qWaitFor([this] { return socket.canReadLine() || !buffer.isEmpty(); }, waitMs))
            return {};
        // readLine() keeps the LF, which chop() takes off. A CR before it would stay in the result
        // and fail the exact comparisons in the tests.
        QByteArray line = socket.readLine();
        line.chop(1);
        return line;
    }
    // Takes the next line as the reply, whatever it is. On a watching client an event that is
    // still unread would be returned in its place, so read pending events first.
    QByteArray ask(const QByteArray& line)
    {
        send(line);
        return next();
    }
    // Waits for the door to hang up. A socket that never connected is in the same state, so the
    // tests first read the door's error line and then call this.
    bool closed()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; },
                               waitMs);
    }
    // Public so that a test can check for a waiting line without taking it, as
    // watchersSeeTheFrontPanel() does.
    QTcpSocket socket;

private:
    QByteArray buffer;
};

} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so each starts with a new
// simulator, session and door. The client, door and session share one event loop, driven by the
// waits of the tests. A test can therefore act from both sides: through a client's lines, or
// directly on the session, locks, names and presets the door was given, and then compare what the
// other side sees.
class TestAutomationDoor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void helloComesFirst_data();
    void helloComesFirst();
    void commandsAndErrors_data();
    void commandsAndErrors();
    void routesAnswerAfterTheTally();
    void locksRefuseAndAreTheDoorsOwn();
    void pacedRoutesAndRecalls();
    void watchersSeeRoutesLocksAndNames();
    void watchersSeeTheFrontPanel();
    void longLinesAndTooManyClients();

private:
    std::unique_ptr<DoorClient> signedIn();

    TestEnvironment env;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<DeviceSession> session;
    // The device's sequencer, locks, names and presets, as the program holds them.
    std::unique_ptr<DeviceParts> parts;
    // The four pointers are borrowed from what parts->automationParts() returns. init() sets them
    // anew, and they must not be used once cleanup() has reset parts.
    RecallSequencer* sequencer = nullptr;
    OutputLockStore* locks = nullptr;
    PresetStore* presets = nullptr;
    PortNameStore* portNames = nullptr;
    // Declared after the parts it works on, so it is also destroyed before them if cleanup() did
    // not get to it.
    std::unique_ptr<AutomationDoor> door;
};

void TestAutomationDoor::initTestCase()
{
    // The temporary QSettings writes the value out at the end of the statement, before the first
    // init() builds a DeviceParts. The interval has to be short: a whole recall, 35 steps in
    // pacedRoutesAndRecalls(), must be answered within the single waitMs of next().
    QSettings(env.configPath(), QSettings::IniFormat).setValue("Presets/RecallInterval", 10);
}

void TestAutomationDoor::init()
{
    // A simulator of its own for every test: each starts from the simulator's first routing.
    sim = std::make_unique<SimulatorProcess>(address, controlPort, QStringList{"--ignore-routes-to", "8"});
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The parts keep to the session passed here as a plain pointer, so the session is made first
    // and released after them.
    parts = std::make_unique<DeviceParts>(DeviceStore::FirstDevice, session.get());
    const AutomationDoor::Parts held = parts->automationParts();
    sequencer = held.sequencer;
    locks = held.locks;
    presets = held.presets;
    portNames = held.portNames;
    door = std::make_unique<AutomationDoor>(held);
    QString problem;
    // Port 0 lets the system pick a free port, which the clients then read from door->port(). The
    // folder given is where helloComesFirst() finds the token file.
    QVERIFY2(door->listen(address, 0, env.appDir(), &problem), qPrintable(problem));
    session->link()->connectToDevice(address, controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    // Being connected does not yet mean that the switcher's state has come in. The tests compare
    // routes and output counts at once, so they wait here until the state has begun to fill.
    QTRY_VERIFY_WITH_TIMEOUT(!session->state()->outputResolutions().isEmpty(), waitMs);
}

void TestAutomationDoor::cleanup()
{
    // The door goes first, then the parts it uses, then the session under them, then the
    // simulator: the reverse of init().
    door.reset();
    // Locks are lifted while parts still exists, because locks comes from it. keys() is a list of
    // its own, so unlocking does not disturb the loop. The call names no owner and passes true,
    // which has to lift the locks of alice, bob and the door alike.
    for (const LevelOutput& output : locks->allLocks().keys())
        locks->unlock(output, QString(), true);
    parts.reset();
    session.reset();
    sim.reset();
    // The presets are reached through new PresetStore objects, as the one in parts is gone by now.
    // A preset left behind would turn the bare OK that commandsAndErrors() expects from PRESETS
    // into a list.
    for (const PresetStore::Entry& entry : PresetStore().list())
        PresetStore().remove(entry.name);
}

std::unique_ptr<DoorClient> TestAutomationDoor::signedIn()
{
    auto client = std::make_unique<DoorClient>(door->port());
    const QByteArray reply = client->ask("HELLO " + door->token().toLatin1());
    // A refused HELLO only warns, since the checking macros of Qt Test cannot return from a
    // function with a result. The test then fails at its next ask(), with this line in the log as
    // the reason.
    if (!reply.startsWith("OK QVKControl"))
        qWarning() << "HELLO answered" << reply;
    return client;
}

void TestAutomationDoor::helloComesFirst_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("accepted");
    // The empty value stands for the real token. Data functions run before init(), so there is no
    // door to ask for it yet; the test fills it in.
    QTest::newRow("the token") << QByteArray() << true;
    // As long as a real token and made of valid hex digits, so it is refused for its value and not
    // for its form.
    QTest::newRow("a wrong token") << QByteArray("HELLO ") + QByteArray(64, 'a') << false;
    QTest::newRow("another command") << QByteArray("GET LINK") << false;
    QTest::newRow("nothing of the protocol") << QByteArray("\x01\x02") << false;
}

void TestAutomationDoor::helloComesFirst()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, accepted);
    QCOMPARE(door->token().size(), 64);
    // Loading from the same folder must give the door's token, which shows that the door uses the
    // stored file and not a token known to itself alone.
    QCOMPARE(AutomationToken::loadOrCreate(env.appDir(), nullptr), door->token());
    DoorClient client(door->port());
    if (first.isEmpty())
        first = "HELLO " + door->token().toLatin1();
    const QByteArray reply = client.ask(first);
    if (accepted) {
        // The version is left open as any text without spaces. The model and its nine outputs are
        // what the simulator reports when started without a model option.
        QVERIFY2(QRegularExpression("^OK QVKControl \\S+ model=QVK0809 outputs=9 link=connected$")
                     .match(QString::fromUtf8(reply))
                     .hasMatch(),
                 reply.constData());
        QCOMPARE(client.ask("GET LINK"), QByteArray("OK link=connected"));
    } else {
        // The reply is read before the hang-up is checked, so the client must be told why it was
        // refused and then be disconnected.
        QVERIFY2(reply.startsWith("ERR 401 "), reply.constData());
        QVERIFY(client.closed());
    }
}

void TestAutomationDoor::commandsAndErrors_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    // The simulator's first routing: output n shows input n, and the ninth output shows input 1.
    // It holds for this row because init() starts a new simulator for each one.
    QTest::newRow("video routes") << QByteArray("GET ROUTES video") << QByteArray("OK 1 2 3 4 5 6 7 8 1");
    QTest::newRow("output names") << QByteArray("GET NAMES video outputs")
                                  << QByteArray(
                                         R"(OK "Output 1" "Output 2" "Output 3" "Output 4" "Output 5" )"
                                         R"("Output 6" "Output 7" "Output 8" "Output 9")");
    QTest::newRow("no presets") << QByteArray("PRESETS") << QByteArray("OK");
    QTest::newRow("no such preset") << QByteArray(R"(RECALL "Nowhere")")
                                    << QByteArray("ERR 404 no such preset");
    // Unlocking is about the result: an output that is already free counts as success.
    QTest::newRow("unlocking what is not locked") << QByteArray("UNLOCK ir 2") << QByteArray("OK");
}

void TestAutomationDoor::commandsAndErrors()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    const auto client = signedIn();
    QCOMPARE(client->ask(line), reply);
    // A malformed line is answered and the connection goes on.
    LogCapture log;
    // The simulated switcher has nine outputs, so output 10 is just past the end.
    QVERIFY(client->ask("ROUTE video 10 1").startsWith("ERR 400 "));
    // The length is given because a plain literal would end at the NUL byte: 3 letters, the NUL
    // and 4 letters make 8.
    QVERIFY(client->ask(QByteArray("GET\0LINK", 8)).startsWith("ERR 400 "));
    QVERIFY(client->ask("GET\rLINK").startsWith("ERR 400 "));
    QCOMPARE(client->ask("GET LINK"), QByteArray("OK link=connected"));
    // The log has each line as one record, its control characters escaped.
    const QStringList logged = log.recordsStartingWith(QStringLiteral("automation:"));
    // The doubled backslashes stand for the escaped text in the log, not for the control bytes.
    // Only the end of a record is compared, so the wording before the client's line may change.
    for (const char* line : {"GET\\x00LINK", "GET\\rLINK"})
        QVERIFY2(std::any_of(logged.begin(), logged.end(),
                             [line](const QString& record) { return record.endsWith(QLatin1String(line)); }),
                 qPrintable(logged.join('\n')));
}

void TestAutomationDoor::routesAnswerAfterTheTally()
{
    const auto client = signedIn();
    QCOMPARE(client->ask("ROUTE video 2 5"), QByteArray("OK"));
    // Compared without a wait: the OK must not come before the session's state shows the route.
    QCOMPARE(session->state()->videoRoutes().value(2), 5);
    QCOMPARE(client->ask("ROUTE hdmi 3 104"), QByteArray("OK"));
    // The state keeps HDMI audio outputs at 100 plus their number, so output 3 is found at 103.
    // The input 104 is passed on as the client wrote it.
    QCOMPARE(session->state()->audioRoutes().value(103), 104);
    // The simulator ignores routes to output 8.
    QCOMPARE(client->ask("ROUTE video 8 2"), QByteArray("ERR 409 not taken by the switcher"));
    // Output 2 now shows input 5, while output 8 still shows 8 after its refused route.
    QCOMPARE(client->ask("GET ROUTES video"), QByteArray("OK 1 5 3 4 5 6 7 8 1"));
}

void TestAutomationDoor::locksRefuseAndAreTheDoorsOwn()
{
    // The lock is set in the store directly, so to the door it belongs to somebody else.
    QCOMPARE(locks->lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    const auto client = signedIn();
    QCOMPARE(client->ask("ROUTE video 4 1"), QByteArray("ERR 423 locked by alice"));
    QCOMPARE(client->ask("UNLOCK video 4"), QByteArray("ERR 423 locked by alice"));
    QCOMPARE(client->ask("LOCK video 4"), QByteArray("ERR 423 locked by alice"));
    QCOMPARE(client->ask("LOCK video 3"), QByteArray("OK"));
    // lockOf() may be dereferenced here because the OK before it means that the lock exists. Locks
    // set through the door are owned by "automation".
    QCOMPARE(locks->lockOf({RoutingLevel::Video, 3})->owner, QStringLiteral("automation"));
    // One locked output refuses the whole salvo, and the door's own lock on output 3 counts as
    // much as alice's on 4. Output 2 is free but must not be routed either, which the next line
    // checks: it still shows 2.
    QCOMPARE(client->ask("SALVO video 2=7 3=7 4=7"), QByteArray("ERR 423 2 locked: 3,4"));
    QCOMPARE(client->ask("GET ROUTES video"), QByteArray("OK 1 2 3 4 5 6 7 8 1"));
    QCOMPARE(client->ask("UNLOCK video 3"), QByteArray("OK"));
    QVERIFY(!locks->isLocked({RoutingLevel::Video, 3}));
}

void TestAutomationDoor::pacedRoutesAndRecalls()
{
    QCOMPARE(locks->lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    const auto client = signedIn();
    // Unlike a salvo, ALL passes over locked outputs: nine outputs less the locked one make 8
    // attempts, of which output 8 fails.
    QCOMPARE(client->ask("ROUTE video ALL 6"), QByteArray("ERR 409 1 of 8 not taken: 8"));
    // Output 4 keeps its input because of the lock, output 8 because the simulator ignored the
    // route.
    QCOMPARE(client->ask("GET ROUTES video"), QByteArray("OK 6 6 6 4 6 6 6 8 6"));
    QCOMPARE(client->ask("SALVO ir 1=2 2=3"), QByteArray("OK 2/2"));
    QCOMPARE(session->state()->irRoutes().value(2), 3);

    QString problem;
    // Captures the routing as it stands, with video output 1 on input 6. The next ROUTE moves that
    // output to 3, so the recall has a visible change to undo.
    const auto preset = RoutingPreset::capture(session->state()->routingSnapshot(), {}, &problem);
    QVERIFY2(preset, qPrintable(problem));
    QCOMPARE(presets->create("Evening", *preset), PresetStore::Result::Done);
    QCOMPARE(client->ask("PRESETS"), QByteArray(R"(OK "Evening")"));
    QCOMPARE(client->ask("ROUTE video 1 3"), QByteArray("OK"));
    // Output 4 is locked, output 8 ignored by the simulator and unchanged by the preset anyway.
    QCOMPARE(client->ask(R"(RECALL "Evening")"), QByteArray("OK 35/35 skipped=video:4"));
    // 35 steps and the one skipped make 36, as many as nine outputs on the four levels video,
    // hdmi, analog and ir. Output 1 is back on the captured input 6.
    QCOMPARE(session->state()->videoRoutes().value(1), 6);
}

void TestAutomationDoor::watchersSeeRoutesLocksAndNames()
{
    const auto watcher = signedIn();
    QCOMPARE(watcher->ask("WATCH"), QByteArray("OK"));
    // A route made in the window: the same link and tally.
    session->link()->switchRoute(7, 2, RoutingModel::SwitchVideo);
    // The orders differ: switchRoute() takes the input first (7, 2), while the tally's entry and
    // the event line give the output first (2, 7).
    session->tally()->expect({{RoutingModel::ReportedRoute::VideoMap, 2, 7}});
    QCOMPARE(watcher->next(), QByteArray("EVENT ROUTE video 2 7"));
    QCOMPARE(locks->lock({RoutingLevel::AnalogAudio, 5}, "bob"), OutputLockStore::Result::Done);
    QCOMPARE(watcher->next(), QByteArray("EVENT LOCK analog 5 bob"));
    // The quotes inside the name must arrive escaped in the event, or a client could not tell
    // where the name ends.
    portNames->setPortName(3, "Lectern \"left\"", OutputName);
    QCOMPARE(watcher->next(), QByteArray("EVENT NAME video outputs 3 \"Lectern \\\"left\\\"\""));
    // A client that does not watch hears only its replies.
    const auto other = signedIn();
    QCOMPARE(other->ask("ROUTE video 2 1"), QByteArray("OK"));
    QCOMPARE(watcher->next(), QByteArray("EVENT ROUTE video 2 1"));
    // The watcher has already read its event, so one sent to this client too would be waiting
    // ahead of the reply and be returned here.
    QCOMPARE(other->ask("GET LINK"), QByteArray("OK link=connected"));
}

void TestAutomationDoor::watchersSeeTheFrontPanel()
{
    // A simulator whose front panel routes output 6 to input 3 a second after its start.
    sim =
        std::make_unique<SimulatorProcess>(address, controlPort, QStringList{"--front-panel-route", "6:3@1"});
    // Started after the assignment, which destroys the simulator from init(): both use the same
    // address and port. Nothing here calls connectToDevice(), so the session has to find the new
    // one by itself.
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    const auto watcher = signedIn();
    QCOMPARE(watcher->ask("WATCH"), QByteArray("OK"));
    // The idle poll would ask; here the test asks until the panel's route shows.
    QTRY_VERIFY_WITH_TIMEOUT((session->requestStatus(), watcher->socket.canReadLine()), waitMs);
    // canReadLine() left the line in the socket, so next() still gets it.
    QCOMPARE(watcher->next(), QByteArray("EVENT ROUTE video 6 3"));
}

void TestAutomationDoor::longLinesAndTooManyClients()
{
    const auto client = signedIn();
    // Far longer than any command, to go past the door's limit on a line. This ends the
    // connection, unlike the malformed lines in commandsAndErrors().
    client->send(QByteArray(5000, 'x'));
    QVERIFY(client->next().startsWith("ERR 413 "));
    QVERIFY(client->closed());

    std::vector<std::unique_ptr<DoorClient>> many;
    // These clients send no HELLO, so connections count towards the limit from the moment they are
    // made. The client above is known to be closed and no longer takes a place.
    for (int i = 0; i < AutomationDoor::MaxClients; ++i)
        many.push_back(std::make_unique<DoorClient>(door->port()));
    DoorClient oneTooMany(door->port());
    // The refusal comes unasked, so next() is used without sending anything.
    QVERIFY(oneTooMany.next().startsWith("ERR 429 "));
    // The ones that came first still get their answer.
    QVERIFY(many.front()->ask("HELLO " + door->token().toLatin1()).startsWith("OK QVKControl"));
}

// A main() with an event loop, which the sockets need, but without a display.
QTEST_GUILESS_MAIN(TestAutomationDoor)
#include "TestAutomationDoor.moc"
