// Several switchers through the doors, against simulators over real sockets: a device prefix sends
// an automation line to the named switcher only, DEVICES tells every link, events of a switcher
// but the first carry its prefix, every switcher has a router-protocol endpoint of its own, and a
// switcher renamed or removed while the program runs is known by its new name or no more.
#include "AutomationDoor.h"
#include "DeviceDoors.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "MessageDistance.h"
#include "RouterProtocolDoor.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

// The simulators have an address each, so they can use the same control port, as real switchers
// do.
const QString hallAddress = QStringLiteral("127.0.10.1");
const QString roomAddress = QStringLiteral("127.0.10.2");
// Nothing listens there.
const QString annexAddress = QStringLiteral("127.0.10.3");
constexpr quint16 controlPort = 5000;
// The base port from the settings. The room gets the next one, 9991, and the annex is given 9995,
// away from it, so the test can tell a configured port from a derived one.
constexpr quint16 routerPort = 9990;
constexpr quint16 annexRouterPort = 9995;
constexpr int waitMs = 10000;

// A client of a door on the hall's address: sends lines, reads lines.
class LineClient
{
public:
    // Works for both kinds of door, as they listen on the hall's address and differ in the port.
    explicit LineClient(quint16 port)
    {
        socket.connectToHost(hallAddress, port);
        socket.waitForConnected(waitMs);
    }
    // The next line, without its LF; empty once nothing came in time.
    QByteArray next()
    {
        // The doors run in this thread, so the wait must run the event loop for them to answer.
        if (!QTest::qWaitFor([this] { return socket.canReadLine(); }, waitMs))
            return {};
        QByteArray line = socket.readLine();
        line.chop(1);
        return line;
    }
    // Returns the next line, whatever it is, so the tests that watch for events send their
    // commands through a second client.
    QByteArray ask(const QByteArray& line)
    {
        socket.write(line + '\n');
        return next();
    }
    // The lines up to the first that starts with start, that one included.
    QByteArray nextStartingWith(const QByteArray& start)
    {
        // Passes over other lines, such as events from earlier routes. An empty line ends the
        // search, which is how a timeout in next() is noticed.
        for (QByteArray line = next(); !line.isEmpty(); line = next()) {
            if (line.startsWith(start))
                return line;
        }
        return {};
    }
    QTcpSocket socket;
};

} // namespace

// Unlike a fixture built anew for each test, this one is set up once: two simulators, a third
// switcher that never answers, and the doors over them. Routes and names therefore carry over from
// one test to the next, and the slots depend on the order of their declaration. The tests send
// lines through a client or switch routes on a session directly, and then look at replies, events
// and what each simulator received.
class TestDeviceDoors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void prefixedLinesReachTheNamedSwitcherOnly_data();
    void prefixedLinesReachTheNamedSwitcherOnly();
    void devicesTellEveryLink();
    void eventsCarryThePrefix();
    void everySwitcherHasARouterPort();
    void aRenamedSwitcherAnswersToItsNewName();
    // Last: the room is gone after it.
    void aRemovedSwitcherIsLetGo();

private:
    std::unique_ptr<LineClient> signedIn();

    TestEnvironment env;
    std::unique_ptr<SimulatorProcess> hall;
    std::unique_ptr<SimulatorProcess> room;
    std::unique_ptr<DeviceRoster> roster;
    std::unique_ptr<DeviceParts> hallParts;
    std::unique_ptr<AutomationDoor> door;
    std::unique_ptr<DeviceDoors> doors;
    QList<DeviceStore::Device> devices;
};

void TestDeviceDoors::initTestCase()
{
    {
        // The block ends the QSettings object and so writes the file before the doors that depend
        // on these values are built.
        QSettings config(env.configPath(), QSettings::IniFormat);
        config.setValue("RouterProtocol/Enabled", true);
        config.setValue("RouterProtocol/Listen", hallAddress);
        config.setValue("RouterProtocol/Port", routerPort);
        // Only the annex has an entry. It is entry 1 of the settings but the device with id 3
        // below, so the two numbers must not be mixed up. The room has no entry and so falls back
        // to a derived port.
        config.setValue("Devices/size", 1);
        config.setValue("Devices/1/Name", "Annex");
        config.setValue("Devices/1/Address", annexAddress);
        config.setValue("Devices/1/RouterProtocolPort", annexRouterPort);
    }
    hall = std::make_unique<SimulatorProcess>(hallAddress, controlPort);
    // A model with eight outputs against the hall's nine, so a reply shows which switcher it was
    // checked against.
    room = std::make_unique<SimulatorProcess>(roomAddress, controlPort, QStringList{"--model", "QVK0808"});
    QVERIFY2(hall->start(), qPrintable(hall->output()));
    QVERIFY2(room->start(), qPrintable(room->output()));

    // The room's name contains quotes on purpose: they have to be escaped in prefixes, in events
    // and in the list of devices.
    devices = {{1, "Hall", hallAddress, controlPort, {}, {}},
               {2, "Room \"A\"", roomAddress, controlPort, {}, {}},
               {3, "Annex", annexAddress, controlPort, {}, {}}};
    roster = std::make_unique<DeviceRoster>(TestTimings::link());
    for (const DeviceStore::Device& device : devices)
        roster->add(device.id, device.address, device.port);
    // The window's own parts for the first switcher.
    hallParts = std::make_unique<DeviceParts>(1, roster->first());
    door = std::make_unique<AutomationDoor>(hallParts->automationParts());
    doors = std::make_unique<DeviceDoors>();
    // The additional switchers are attached to the same automation door, which until now knows
    // only the hall's parts.
    doors->open(devices, *roster, door.get());
    // An empty list means that no router door reported a problem at its start.
    QCOMPARE(doors->startRouterDoors(devices), QStringList());
    QString problem;
    QVERIFY2(door->listen(hallAddress, 0, env.appDir(), &problem), qPrintable(problem));

    roster->first()->connectToDevice();
    roster->connectOthers();
    // The annex, id 3, is left out, as it never connects. For the others the model and the routes
    // must be in, since the tests check output ranges and routes right away.
    for (int id : {1, 2}) {
        DeviceSession* session = roster->session(id);
        QTRY_VERIFY_WITH_TIMEOUT(session->isConnected() && !session->state()->modelText().isEmpty() &&
                                     !session->state()->videoRoutes().isEmpty(),
                                 waitMs);
    }
}

void TestDeviceDoors::cleanupTestCase()
{
    // DeviceDoors was given both the door and the roster, so it goes first. The roster, whose
    // sessions the parts use, goes last.
    doors.reset();
    door.reset();
    hallParts.reset();
    roster.reset();
}

std::unique_ptr<LineClient> TestDeviceDoors::signedIn()
{
    auto client = std::make_unique<LineClient>(door->port());
    const QByteArray reply = client->ask("HELLO " + door->token().toLatin1());
    // Only a warning, because a checking macro cannot return from a function with a result; the
    // test fails at its next line.
    if (!reply.startsWith("OK QVKControl"))
        qWarning() << "HELLO answered" << reply;
    return client;
}

void TestDeviceDoors::prefixedLinesReachTheNamedSwitcherOnly_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("hallSees");
    QTest::addColumn<QString>("roomSees");
    // The switcher's command has the input first: output 2 to input 5 becomes 5VIDEO2. An empty
    // column means that the switcher must see no video route.
    QTest::newRow("no prefix: the first")
        << QByteArray("ROUTE video 2 5") << QByteArray("OK") << QString("{param=5VIDEO2}") << QString();
    QTest::newRow("the first by name") << QByteArray(R"(@"Hall" ROUTE video 4 7)") << QByteArray("OK")
                                       << QString("{param=7VIDEO4}") << QString();
    QTest::newRow("another by name") << QByteArray(R"(@"Room \"A\"" ROUTE video 3 6)") << QByteArray("OK")
                                     << QString() << QString("{param=6VIDEO3}");
    // Output 9 exists in the hall but not in the room, so the error proves that the line was
    // checked against the room's size.
    QTest::newRow("its own output count")
        << QByteArray(R"(@"Room \"A\"" ROUTE video 9 1)")
        << QByteArray("ERR 400 output must be 1 to 8 or ALL") << QString() << QString();
    // The 6 at the third place comes from the row "another by name", so this row has to stay
    // behind it.
    QTest::newRow("its own routes") << QByteArray(R"(@"Room \"A\"" GET ROUTES video)")
                                    << QByteArray("OK 1 2 6 4 5 6 7 8") << QString() << QString();
    QTest::newRow("a dead one refuses")
        << QByteArray(R"(@"Annex" ROUTE video 1 1)") << QByteArray("ERR 503 switcher not connected")
        << QString() << QString();
    QTest::newRow("no such device") << QByteArray(R"(@"Nowhere" GET LINK)")
                                    << QByteArray("ERR 404 no such device") << QString() << QString();
    QTest::newRow("an unquoted name")
        << QByteArray("@Hall GET LINK")
        << QByteArray("ERR 400 a device's name after @ must be in double quotes") << QString() << QString();
}

void TestDeviceDoors::prefixedLinesReachTheNamedSwitcherOnly()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(QString, hallSees);
    QFETCH(QString, roomSees);
    // The simulators run through all rows, so what they printed earlier is dropped, or an old
    // route would count for this row.
    hall->clearOutput();
    room->clearOutput();
    const auto client = signedIn();
    // A route is answered once its switcher reported it taken.
    QCOMPARE(client->ask(line), reply);
    if (!hallSees.isEmpty())
        QVERIFY(hall->waitForOutput(hallSees));
    if (!roomSees.isEmpty())
        QVERIFY(room->waitForOutput(roomSees));
    const QRegularExpression route(QStringLiteral("\\{param=\\d+VIDEO\\d+\\}"));
    // Checks that a switcher that should see nothing got no video route at all, not merely a
    // different one. By now the client has its reply, so the line has already been dealt with.
    QVERIFY2(!hallSees.isEmpty() || !route.match(hall->output()).hasMatch(), qPrintable(hall->output()));
    QVERIFY2(!roomSees.isEmpty() || !route.match(room->output()).hasMatch(), qPrintable(room->output()));
}

void TestDeviceDoors::devicesTellEveryLink()
{
    const auto client = signedIn();
    // The dead switcher is refused and retried while the others are connected.
    const QRegularExpression expected(
        R"(^OK "Hall" link=connected "Room \\"A\\"" link=connected "Annex" link=(disconnected|connecting)$)");
    QByteArray reply;
    // Each try asks again and stores the answer, so a failure shows the last list received.
    QTRY_VERIFY2_WITH_TIMEOUT(expected.match(QString::fromUtf8(reply = client->ask("DEVICES"))).hasMatch(),
                              reply.constData(), waitMs);
    // A prefix makes no difference to the list.
    QVERIFY(expected.match(QString::fromUtf8(client->ask(R"(@"Annex" DEVICES)"))).hasMatch());
}

void TestDeviceDoors::eventsCarryThePrefix()
{
    const auto watcher = signedIn();
    QCOMPARE(watcher->ask("WATCH"), QByteArray("OK"));
    // The input comes first here, so this is output 7 to input 2, and the event gives them as 7 2.
    // The route is made on the session itself, without the door asking for it.
    roster->session(2)->link()->switchRoute(2, 7, RoutingModel::SwitchVideo);
    QCOMPARE(watcher->nextStartingWith(R"(@"Room \"A\"" EVENT ROUTE)"),
             QByteArray(R"(@"Room \"A\"" EVENT ROUTE video 7 2)"));
    // The first switcher's events stay as they were without devices.
    roster->first()->link()->switchRoute(3, 8, RoutingModel::SwitchVideo);
    QCOMPARE(watcher->nextStartingWith("EVENT ROUTE"), QByteArray("EVENT ROUTE video 8 3"));
}

void TestDeviceDoors::everySwitcherHasARouterPort()
{
    // The second takes RouterProtocol/Port + 1, the third the port [Devices] gives it.
    QCOMPARE(doors->routerDoor(1), nullptr);
    QVERIFY(doors->routerDoor(2));
    // 9990 + 1 = 9991. The first switcher has no router door in this object, hence the null above.
    QCOMPARE(doors->routerDoor(2)->port(), quint16(routerPort + 1));
    QVERIFY(doors->routerDoor(3));
    QCOMPARE(doors->routerDoor(3)->port(), annexRouterPort);

    roster->session(2)->link()->switchRoute(4, 1, RoutingModel::SwitchVideo);
    // The dump is sent on connect, so the client must not connect before the session knows the new
    // route, or it could be told the old one.
    QTRY_COMPARE_WITH_TIMEOUT(roster->session(2)->state()->videoRoutes().value(1), 4, waitMs);
    LineClient client(routerPort + 1);
    // The routing block of the dump sent on connect, up to the blank line that ends it.
    const QByteArray header = "VIDEO OUTPUT ROUTING:\n";
    QByteArray received;
    // Adds what has arrived since the last call and returns the block only once it is complete;
    // until then the result is empty, so the wait below can call it repeatedly. The length leaves
    // out the LF of the last line, so splitting gives one entry for each output and no empty one
    // at the end.
    const auto routingBlock = [&] {
        received += client.socket.readAll();
        const int start = received.indexOf(header);
        const int end = start < 0 ? -1 : received.indexOf("\n\n", start);
        return end < 0 ? QByteArray() : received.mid(start + header.size(), end - start - header.size());
    };
    QTRY_VERIFY_WITH_TIMEOUT(!routingBlock().isEmpty(), waitMs);
    // Protocol port n is output and input n + 1; the room has eight outputs.
    const QList<QByteArray> routing = routingBlock().split('\n');
    QCOMPARE(routing.size(), 8);
    // Output 1 and input 4, both counted from 0: the route made above.
    QCOMPARE(routing.value(0), QByteArray("0 3"));
}

void TestDeviceDoors::aRenamedSwitcherAnswersToItsNewName()
{
    // Both clients sign in before the renaming, so the new names must work on connections that are
    // already open. Using two keeps the watcher's events out of the replies.
    const auto watcher = signedIn();
    QCOMPARE(watcher->ask("WATCH"), QByteArray("OK"));
    const auto client = signedIn();
    doors->renameDevice(2, "Stage", door.get());
    doors->renameDevice(1, "Main hall", door.get());
    QCOMPARE(client->ask(R"(@"Stage" ROUTE video 3 4)"), QByteArray("OK"));
    QCOMPARE(watcher->nextStartingWith(R"(@"Stage" EVENT ROUTE)"),
             QByteArray(R"(@"Stage" EVENT ROUTE video 3 4)"));
    // An old name is dropped at once and does not linger as a second name.
    QCOMPARE(client->ask(R"(@"Room \"A\"" GET LINK)"), QByteArray("ERR 404 no such device"));
    QCOMPARE(client->ask(R"(@"Main hall" GET LINK)"), QByteArray("OK link=connected"));
    QCOMPARE(client->ask(R"(@"Hall" GET LINK)"), QByteArray("ERR 404 no such device"));
    const QRegularExpression listed(
        R"(^OK "Main hall" link=connected "Stage" link=connected "Annex" link=(disconnected|connecting)$)");
    const QByteArray devicesReply = client->ask("DEVICES");
    QVERIFY2(listed.match(QString::fromUtf8(devicesReply)).hasMatch(), devicesReply.constData());
    // The next test addresses the switchers by their first names again.
    doors->renameDevice(1, "Hall", door.get());
    doors->renameDevice(2, "Room \"A\"", door.get());
}

void TestDeviceDoors::aRemovedSwitcherIsLetGo()
{
    const auto watcher = signedIn();
    QCOMPARE(watcher->ask("WATCH"), QByteArray("OK"));
    const auto client = signedIn();
    // A frozen room: the route waits for its confirmation when the room is removed.
    QSignalSpy sent(roster->session(2)->link(), &MessageDistance::commandSentSig);
    // Paused before the line is sent, so the room cannot confirm the route in the meantime.
    room->pause();
    // Written without ask(), because the reply is not due until the room is removed. The LF stands
    // in a literal of its own, as a raw string would keep the backslash and the n as two
    // characters.
    client->socket.write(R"(@"Room \"A\"" ROUTE video 5 2)"
                         "\n");
    // Waits until the command has gone out to the room. Removing it earlier would test a line not
    // yet handled and not a route that waits for its confirmation.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(sent.begin(), sent.end(),
                    [](const QList<QVariant>& arguments) { return arguments.at(0) == "{param=2VIDEO5}"; }),
        waitMs);
    doors->removeDevice(2, door.get());
    // The waiting client must get an answer to its pending route, or it would wait for good.
    QCOMPARE(client->next(), QByteArray("ERR 404 the device was removed"));
    QCOMPARE(doors->parts(2), nullptr);
    QCOMPARE(doors->routerDoor(2), nullptr);
    QCOMPARE(client->ask(R"(@"Room \"A\"" GET LINK)"), QByteArray("ERR 404 no such device"));
    const QRegularExpression listed(R"(^OK "Hall" link=connected "Annex" link=(disconnected|connecting)$)");
    const QByteArray devicesReply = client->ask("DEVICES");
    QVERIFY2(listed.match(QString::fromUtf8(devicesReply)).hasMatch(), devicesReply.constData());

    // The room's confirmation and its new route reach its session, and nothing of the door.
    room->resume();
    // The roster still has the session, as only the doors let go of the room. Once the state shows
    // input 2 on output 5, anything the door would wrongly report about it has had its cause.
    QTRY_COMPARE_WITH_TIMEOUT(roster->session(2)->state()->videoRoutes().value(5), 2, waitMs);
    // A route in the hall serves as the end mark: its event comes after any the room's route could
    // have caused, so nothing has to be waited out.
    roster->first()->link()->switchRoute(4, 6, RoutingModel::SwitchVideo);
    // Reads up to the end mark. An empty line means that it did not come in time, and a line with
    // the room's prefix means that the door still follows the removed switcher.
    for (QByteArray line = watcher->next(); line != "EVENT ROUTE video 6 4"; line = watcher->next()) {
        QVERIFY2(!line.isEmpty(), "the sentinel's event did not come");
        QVERIFY2(!line.startsWith(R"(@"Room)"), line.constData());
    }
}

QTEST_GUILESS_MAIN(TestDeviceDoors)
#include "TestDeviceDoors.moc"
