// The router-protocol endpoint against the switcher simulator, over real sockets, with a client
// that reads blocks as the protocol describes them: the dump on connect, routes, labels and locks
// both ways, the device coming and going, and the blocks it refuses.
#include "DeviceParts.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "MessageDistance.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"
#include "RouterProtocolDoor.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Drives a RouterProtocolDoor from the client side and a simulated switcher from the device side,
// and compares the text blocks, the session state and the stores. A client's route travels through
// the door and the DeviceSession to the simulator, and comes back as a report that the door turns
// into an update block. Locks and names end in their stores, which announce changes to connected
// clients. Protocol ports count from zero while state and stores count from one, so "1 4" is
// output 2 on input 5. init() builds simulator, session, parts and door in that order, and
// cleanup() takes them down in reverse.
const QString address = QStringLiteral("127.0.1.1");
// The two clients come from different loopback addresses because the door names a lock's owner
// after the client's address.
const QString firstClient = QStringLiteral("127.0.1.11");
const QString secondClient = QStringLiteral("127.0.1.12");
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 10000;

// A client as the protocol has it: blocks of lines, each block ended by a blank line.
class RouterClient
{
public:
    // Binding before connecting fixes the source address the door sees. The blocking wait works
    // although the door shares this thread, since the system completes a TCP connection to a
    // listening socket before the program accepts it.
    RouterClient(quint16 port, const QString& from)
    {
        socket.bind(QHostAddress(from));
        socket.connectToHost(address, port);
        socket.waitForConnected(waitMs);
    }
    void send(const QByteArray& text) { socket.write(text); }
    // The next block, its header first; empty once none came in time.
    QStringList next()
    {
        QStringList block;
        for (;;) {
            // Waiting here also runs the event loop that the door, the session and the links need.
            // On a timeout the lines gathered so far are dropped and an empty list is returned.
            if (!QTest::qWaitFor([this] { return socket.canReadLine(); }, waitMs))
                return {};
            QByteArray line = socket.readLine();
            line.chop(1);
            // A blank line ends the block only once it has content; blank lines ahead of the
            // header are skipped. "ACK\n\n" thus gives a list with the single entry "ACK".
            if (line.isEmpty() && !block.isEmpty())
                return block;
            if (!line.isEmpty())
                block.append(QString::fromUtf8(line));
        }
    }
    // Returns whichever block comes first after sending. An update still unread is returned in
    // place of the ACK, which is what quiet() relies on to notice stray blocks.
    QStringList ask(const QByteArray& text)
    {
        send(text);
        return next();
    }
    // Past the blocks sent on connect.
    void skipDump()
    {
        // The headers are listed in the order the door sends them. A mismatch only logs a warning;
        // the test itself then fails at its next comparison, as the blocks no longer line up.
        for (const QString header : {"PROTOCOL PREAMBLE:", "VIDEOHUB DEVICE:", "INPUT LABELS:",
                                     "OUTPUT LABELS:", "VIDEO OUTPUT ROUTING:", "VIDEO OUTPUT LOCKS:"}) {
            const QStringList block = next();
            // value(0) gives an empty string for an empty list, so a timeout shows up as a
            // mismatch instead of an invalid access.
            if (block.value(0) != header)
                qWarning() << "expected" << header << "got" << block;
        }
    }
    // Nothing else came before the answer to a ping.
    bool quiet() { return ask("PING:\n\n") == QStringList{"ACK"}; }
    bool closed()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; },
                               waitMs);
    }
    QTcpSocket socket;
};

// Builds the block expected for a list of ports, numbered from zero. With "INPUT LABELS:" and 8
// ports the lines run from "0 Input 1" to "7 Input 8", the callback adding the one.
QStringList numbered(const QString& header, int count, const std::function<QString(int)>& value)
{
    QStringList block{header};
    for (int port = 0; port < count; ++port)
        block.append(QStringLiteral("%1 %2").arg(port).arg(value(port)));
    return block;
}

} // namespace

// Each test gets a fresh simulator, session, parts and door, while env and the files in it last
// for the whole run.
class TestRouterProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dumpOnConnect_data();
    void dumpOnConnect();
    void routeBlocksReachTheSwitcher();
    void routesMadeElsewhereReachEveryClient();
    void labelsBothWays();
    void locksBothWays();
    void theDeviceBlockFollowsTheLink();
    void badBlocksAreRefused_data();
    void badBlocksAreRefused();
    void hugeBlocksAndTooManyClients();

private:
    bool connectSession();
    std::unique_ptr<RouterClient> client(const QString& from = firstClient);

    TestEnvironment env;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<DeviceSession> session;
    // The device's sequencer, locks, names and presets, as the program holds them.
    std::unique_ptr<DeviceParts> parts;
    // These three are borrowed from parts in init() and must not be used once cleanup() has reset
    // it.
    RecallSequencer* sequencer = nullptr;
    OutputLockStore* locks = nullptr;
    PortNameStore* portNames = nullptr;
    std::unique_ptr<RouterProtocolDoor> door;
};

void TestRouterProtocol::initTestCase()
{
    // Written before init() first builds the parts. The temporary QSettings saves the value when
    // it is destroyed at the end of the statement.
    QSettings(env.configPath(), QSettings::IniFormat).setValue("Presets/RecallInterval", 10);
}

void TestRouterProtocol::init()
{
    // The simulator ignores routes to output 8, so that one route is not taken.
    sim = std::make_unique<SimulatorProcess>(address, controlPort, QStringList{"--ignore-routes-to", "8"});
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The parts keep working on this session, so the session has to outlive them; cleanup() resets
    // them in that order.
    parts = std::make_unique<DeviceParts>(DeviceStore::FirstDevice, session.get());
    const AutomationDoor::Parts held = parts->automationParts();
    sequencer = held.sequencer;
    locks = held.locks;
    portNames = held.portNames;
    door = std::make_unique<RouterProtocolDoor>(parts->routerParts());
    QString problem;
    // Port 0 lets the system choose a free port, which client() then reads from door->port().
    QVERIFY2(door->listen(address, 0, &problem), qPrintable(problem));
    session->link()->connectToDevice(address, controlPort);
    QVERIFY(connectSession());
}

// Starts no connection, only waits for one. init() calls it after connectToDevice(), and
// dumpOnConnect() again after exchanging the simulator. Without the full set of reports a client
// could connect too early and get a dump with parts still unknown.
bool TestRouterProtocol::connectSession()
{
    // Connected, and every status report in: the model, the routes and the hardware address.
    return QTest::qWaitFor(
        [this] {
            const DoviruState* state = session->state();
            return session->isConnected() && !state->modelText().isEmpty() &&
                   !state->videoRoutes().isEmpty() && !state->macAddress().isEmpty() &&
                   !state->outputResolutions().isEmpty();
        },
        waitMs);
}

void TestRouterProtocol::cleanup()
{
    // The door goes first, so undoing locks and names below is not sent to clients.
    door.reset();
    // keys() makes a list of its own, so locks can be removed while the loop runs.
    for (const LevelOutput& output : locks->allLocks().keys())
        locks->unlock(output, QString(), true);
    // The names the tests give, back to the defaults (project.db lasts the whole run).
    portNames->setPortName(5, "Input 5", VideoInputName);
    portNames->setPortName(3, "Output 3", OutputName);
    // From here on locks, portNames and sequencer point to nothing valid, so the clearing above
    // has to come first.
    parts.reset();
    session.reset();
    sim.reset();
}

// Hands out a client that has already read the dump, so its next block is one caused by the test.
std::unique_ptr<RouterClient> TestRouterProtocol::client(const QString& from)
{
    auto made = std::make_unique<RouterClient>(door->port(), from);
    made->skipDump();
    return made;
}

void TestRouterProtocol::dumpOnConnect_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("outputs");
    QTest::newRow("nine outputs") << "QVK0809" << 9;
    QTest::newRow("eight outputs") << "QVK0808" << 8;
}

void TestRouterProtocol::dumpOnConnect()
{
    QFETCH(QString, model);
    QFETCH(int, outputs);
    if (model != session->state()->modelText()) {
        // The old simulator object is destroyed by this assignment, before start() brings up the
        // new one on the same address and port. The session is not told to connect again; it has
        // to find the new switcher by itself.
        sim = std::make_unique<SimulatorProcess>(address, controlPort, QStringList{"--model", model});
        QVERIFY2(sim->start(), qPrintable(sim->output()));
        // Waiting for the new model name first keeps connectSession() from being satisfied by
        // reports left from the previous switcher.
        QVERIFY(QTest::qWaitFor([&] { return session->state()->modelText() == model; }, waitMs));
        QVERIFY(connectSession());
    }
    // Output 4 in the store is port 3 in the lock block expected below. The owner is not this
    // client, so the letter is L and not O.
    QCOMPARE(locks->lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    // The door sends the hardware address as its unique ID, without colons and in lower case:
    // "AA:0B" would become "aa0b".
    const QString id = session->state()->macAddress().remove(':').toLower();

    // Made directly and not through client(), which would read away the very dump this test
    // checks.
    RouterClient watcher(door->port(), firstClient);
    QCOMPARE(watcher.next(), QStringList({"PROTOCOL PREAMBLE:", "Version: 2.3"}));
    QCOMPARE(watcher.next(),
             QStringList({"VIDEOHUB DEVICE:", "Device present: true", "Model name: QVKControl " + model,
                          "Unique ID: " + id, "Video inputs: 8", "Video processing units: 0",
                          QString("Video outputs: %1").arg(outputs), "Video monitoring outputs: 0",
                          "Serial ports: 0"}));
    QCOMPARE(watcher.next(),
             numbered("INPUT LABELS:", 8, [](int port) { return QString("Input %1").arg(port + 1); }));
    QCOMPARE(watcher.next(), numbered("OUTPUT LABELS:", outputs,
                                      [](int port) { return QString("Output %1").arg(port + 1); }));
    // The simulator starts with output n on input n, output 9 on input 1.
    const QStringList routing =
        numbered("VIDEO OUTPUT ROUTING:", outputs, [](int port) { return QString::number(port % 8); });
    // With nine outputs the last line is "8 0", since 8 % 8 is 0.
    QCOMPARE(watcher.next(), routing);
    const QStringList locked =
        numbered("VIDEO OUTPUT LOCKS:", outputs, [](int port) { return port == 3 ? "L" : "U"; });
    QCOMPARE(watcher.next(), locked);
    // A header alone asks for that block again.
    QCOMPARE(watcher.ask("VIDEO OUTPUT ROUTING:\n\n"), QStringList{"ACK"});
    QCOMPARE(watcher.next(), routing);
    QCOMPARE(watcher.ask("VIDEO OUTPUT LOCKS:\n\n"), QStringList{"ACK"});
    QCOMPARE(watcher.next(), locked);
}

void TestRouterProtocol::routeBlocksReachTheSwitcher()
{
    const auto asking = client(firstClient);
    const auto other = client(secondClient);
    // The ACK comes before the update block, and the client that asked gets that update as well.
    // In the session state the same route is input 5 on output 2.
    QCOMPARE(asking->ask("VIDEO OUTPUT ROUTING:\n1 4\n\n"), QStringList{"ACK"});
    const QStringList update{"VIDEO OUTPUT ROUTING:", "1 4"};
    QCOMPARE(asking->next(), update);
    QCOMPARE(other->next(), update);
    QCOMPARE(session->state()->videoRoutes().value(2), 5);

    // Several routes in one block go paced; each shows as the switcher reports it.
    QSignalSpy finished(sequencer, &RecallSequencer::finishedSig);
    QCOMPARE(asking->ask("VIDEO OUTPUT ROUTING:\n2 6\n3 6\n\n"), QStringList{"ACK"});
    // The two routes may arrive in one update block or in two, so lines are gathered until both
    // are there. If next() times out, the empty header fails the check and ends the loop.
    for (RouterClient* watching : {asking.get(), other.get()}) {
        QStringList seen;
        while (seen.size() < 2) {
            const QStringList block = watching->next();
            QVERIFY2(block.value(0) == "VIDEO OUTPUT ROUTING:", qPrintable(block.join('|')));
            seen += block.mid(1);
        }
        QCOMPARE(seen, QStringList({"2 6", "3 6"}));
    }
    // Port 3 on source 6 is output 4 on input 7.
    QCOMPARE(session->state()->videoRoutes().value(4), 7);
    // Until the paced routes are judged, routes wait.
    QVERIFY(!finished.isEmpty() || finished.wait(waitMs));

    // A route the switcher does not take, and one in force already, come back to the client that
    // asked, as the switcher reports them; the others hear nothing.
    QCOMPARE(asking->ask("VIDEO OUTPUT ROUTING:\n7 2\n\n"), QStringList{"ACK"});
    // Port 7 is output 8, whose routes the simulator ignores. The request for source 2 is still
    // acknowledged, and the update then shows the old source 7: an ACK means the block was
    // accepted, not that the switcher took the route.
    QCOMPARE(asking->next(), QStringList({"VIDEO OUTPUT ROUTING:", "7 7"}));
    QCOMPARE(asking->ask("VIDEO OUTPUT ROUTING:\n0 0\n\n"), QStringList{"ACK"});
    QCOMPARE(asking->next(), QStringList({"VIDEO OUTPUT ROUTING:", "0 0"}));
    // Updates sent to this client would have arrived ahead of the ACK and been returned in its
    // place.
    QVERIFY(other->quiet());
}

void TestRouterProtocol::routesMadeElsewhereReachEveryClient()
{
    const auto first = client(firstClient);
    const auto second = client(secondClient);
    // A route made in the window: the same link and tally.
    session->link()->switchRoute(7, 2, RoutingModel::SwitchVideo);
    // The argument order changes here: switchRoute() takes input 7 and then output 2, while the
    // reported route names output 2 first and then input 7. Clients see it as "1 6".
    session->tally()->expect({{RoutingModel::ReportedRoute::VideoMap, 2, 7}});
    const QStringList update{"VIDEO OUTPUT ROUTING:", "1 6"};
    QCOMPARE(first->next(), update);
    QCOMPARE(second->next(), update);
    // Other levels are not the protocol's.
    session->link()->switchRoute(3, 2, RoutingModel::SwitchInfrared);
    session->tally()->expect({{RoutingModel::ReportedRoute::InfraredMap, 2, 3}});
    // The infrared route must have been reported before quiet() is asked, or the test could pass
    // merely because nothing had happened yet.
    QVERIFY(QTest::qWaitFor([this] { return session->state()->irRoutes().value(2) == 3; }, waitMs));
    QVERIFY(first->quiet());
}

void TestRouterProtocol::labelsBothWays()
{
    const auto renaming = client(firstClient);
    const auto other = client(secondClient);
    // The blanks around the name are dropped: the update reads "2 Lectern", and the store holds
    // "Lectern" for output 3.
    QCOMPARE(renaming->ask("OUTPUT LABELS:\n2  Lectern \n\n"), QStringList{"ACK"});
    const QStringList update{"OUTPUT LABELS:", "2 Lectern"};
    QCOMPARE(renaming->next(), update);
    QCOMPARE(other->next(), update);
    QCOMPARE(portNames->nameInForce(OutputName, 3), QString("Lectern"));

    // A name set in the store, not by a client, has to reach both of them. Input 5 is port 4 in
    // the block.
    portNames->setPortName(5, "Camera", VideoInputName);
    QCOMPARE(renaming->next(), QStringList({"INPUT LABELS:", "4 Camera"}));
    QCOMPARE(other->next(), QStringList({"INPUT LABELS:", "4 Camera"}));
    // Audio names are not the protocol's.
    portNames->setPortName(5, "Mic", AudioInputName);
    QVERIFY(other->quiet());
}

void TestRouterProtocol::locksBothWays()
{
    const auto first = client(firstClient);
    const auto second = client(secondClient);
    QCOMPARE(locks->lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    QCOMPARE(first->next(), QStringList({"VIDEO OUTPUT LOCKS:", "3 L"}));
    QCOMPARE(second->next(), QStringList({"VIDEO OUTPUT LOCKS:", "3 L"}));
    // An operator's rights: another's lock is neither taken, forced nor routed through.
    QCOMPARE(first->ask("VIDEO OUTPUT LOCKS:\n3 O\n\n"), QStringList{"NAK"});
    QCOMPARE(first->ask("VIDEO OUTPUT LOCKS:\n3 F\n\n"), QStringList{"NAK"});
    QCOMPARE(first->ask("VIDEO OUTPUT ROUTING:\n3 0\n\n"), QStringList{"NAK"});

    QCOMPARE(first->ask("VIDEO OUTPUT LOCKS:\n1 O\n\n"), QStringList{"ACK"});
    // One lock, two views: the owner is sent O and the other client L, so the door has to write
    // lock updates for each client separately.
    QCOMPARE(first->next(), QStringList({"VIDEO OUTPUT LOCKS:", "1 O"}));
    QCOMPARE(second->next(), QStringList({"VIDEO OUTPUT LOCKS:", "1 L"}));
    QCOMPARE(locks->lockOf({RoutingLevel::Video, 2})->owner, QString("router ") + firstClient);
    // Neither the plain unlock U nor the forced F works on a lock held by another client.
    QCOMPARE(second->ask("VIDEO OUTPUT LOCKS:\n1 U\n\n"), QStringList{"NAK"});
    QCOMPARE(second->ask("VIDEO OUTPUT LOCKS:\n1 F\n\n"), QStringList{"NAK"});
    // A locked output takes no route, its owner's neither.
    QCOMPARE(first->ask("VIDEO OUTPUT ROUTING:\n1 5\n\n"), QStringList{"NAK"});
    // F from the owner does release the lock. Both clients then see U, as an open output looks the
    // same to everyone.
    QCOMPARE(first->ask("VIDEO OUTPUT LOCKS:\n1 F\n\n"), QStringList{"ACK"});
    QCOMPARE(first->next(), QStringList({"VIDEO OUTPUT LOCKS:", "1 U"}));
    QCOMPARE(second->next(), QStringList({"VIDEO OUTPUT LOCKS:", "1 U"}));
    QVERIFY(!locks->isLocked({RoutingLevel::Video, 2}));
}

void TestRouterProtocol::theDeviceBlockFollowsTheLink()
{
    const auto watcher = client();
    sim->stop();
    // Only the changed presence is sent, without model or port counts. The NAK that follows
    // directly shows that no further block came with it.
    QCOMPARE(watcher->next(), QStringList({"VIDEOHUB DEVICE:", "Device present: false"}));
    // Without a switcher routes are refused; names are the program's own.
    QCOMPARE(watcher->ask("VIDEO OUTPUT ROUTING:\n1 4\n\n"), QStringList{"NAK"});
    // The same simulator is started again and the session reconnects without being asked.
    QVERIFY(sim->start());
    // The switcher back: every block but the preamble again.
    QCOMPARE(watcher->next().value(1), QString("Device present: true"));
    // Reading this header right after the device block shows that the rest of the dump follows in
    // its usual order.
    QCOMPARE(watcher->next().value(0), QString("INPUT LABELS:"));
}

void TestRouterProtocol::badBlocksAreRefused_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("reply");
    // Ports count from zero, so even a switcher with nine outputs ends at port 8.
    QTest::newRow("an output beyond the last") << QByteArray("VIDEO OUTPUT ROUTING:\n9 1\n\n") << "NAK";
    // With eight inputs the highest source is 7, which makes 8 the first one refused.
    QTest::newRow("an input beyond the last") << QByteArray("VIDEO OUTPUT ROUTING:\n1 8\n\n") << "NAK";
    QTest::newRow("a source that is no number") << QByteArray("VIDEO OUTPUT ROUTING:\n1 -1\n\n") << "NAK";
    QTest::newRow("a port without a value") << QByteArray("VIDEO OUTPUT ROUTING:\n1\n\n") << "NAK";
    // The good line must not be carried out either. "1 2" would put output 2 on input 3, and the
    // test checks that it is still on input 2.
    QTest::newRow("one bad line among good ones")
        << QByteArray("VIDEO OUTPUT ROUTING:\n1 2\n2 x\n\n") << "NAK";
    QTest::newRow("a lock letter only the endpoint sends")
        << QByteArray("VIDEO OUTPUT LOCKS:\n1 L\n\n") << "NAK";
    // Only blanks follow the port number, so nothing is left as a name once they are trimmed.
    QTest::newRow("an empty label") << QByteArray("INPUT LABELS:\n1  \n\n") << "NAK";
    QTest::newRow("a label with an escape") << QByteArray("INPUT LABELS:\n1 A\x1b[2J\n\n") << "NAK";
    QTest::newRow("a label that is not UTF-8") << QByteArray("OUTPUT LABELS:\n1 \xff\xfe\n\n") << "NAK";
    QTest::newRow("a block of another level") << QByteArray("SERIAL PORT ROUTING:\n1 2\n\n") << "NAK";
    QTest::newRow("a header without its colon") << QByteArray("hello\n\n") << "NAK";
    QTest::newRow("a block only the endpoint sends")
        << QByteArray("VIDEOHUB DEVICE:\nVideo inputs: 4\n\n") << "NAK";
    // A line that does not start with a port number is skipped and the block still gets its ACK,
    // unlike a numbered line with a bad value.
    QTest::newRow("unknown lines are ignored") << QByteArray("OUTPUT LABELS:\nsomething new\n\n") << "ACK";
    // Covers a blank line ahead of the header and a CR before each line end; neither may become
    // part of the header.
    QTest::newRow("CR LF line ends") << QByteArray("\r\nPING:\r\n\r\n") << "ACK";
}

void TestRouterProtocol::badBlocksAreRefused()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, reply);
    const auto sending = client();
    const auto other = client(secondClient);
    QCOMPARE(sending->ask(block), QStringList{reply});
    // Nothing changed, and the connection goes on.
    QVERIFY(sending->quiet());
    // The second client would have been sent an update if any part of a refused block had been
    // applied.
    QVERIFY(other->quiet());
    QCOMPARE(session->state()->videoRoutes().value(2), 2);
    QCOMPARE(portNames->nameInForce(VideoInputName, 2), QString("Input 2"));
}

void TestRouterProtocol::hugeBlocksAndTooManyClients()
{
    // Lines that never end a block, and one line that never ends.
    for (const QByteArray& huge : {QByteArray("OUTPUT LABELS:\n") + QByteArray("0 Stage\n").repeated(9000),
                                   QByteArray(70 * 1024, 'x')}) {
        const auto sending = client();
        // The first text is 15 + 9000 * 8 = 72015 bytes of valid label lines, the second 71680
        // bytes without a line end. Neither contains the blank line that ends a block, so the door
        // has to give up on size and close the connection.
        sending->send(huge);
        QVERIFY(sending->closed());
    }
    // The label lines were well formed, but their block never ended, so none of them may have been
    // applied.
    QCOMPARE(portNames->nameInForce(OutputName, 1), QString("Output 1"));

    std::vector<std::unique_ptr<RouterClient>> many;
    for (int i = 0; i < RouterProtocolDoor::MaxClients; ++i)
        many.push_back(client());
    // Made directly because no dump is expected: client() would wait for each of the six blocks in
    // turn. The connection itself may succeed before the door closes it.
    RouterClient oneTooMany(door->port(), secondClient);
    QVERIFY(oneTooMany.closed());
    // Turning the extra client away must leave those already connected in service.
    QVERIFY(many.front()->quiet());
}

QTEST_GUILESS_MAIN(TestRouterProtocol)
#include "TestRouterProtocol.moc"
