// Several switchers on one broker, against a real broker and simulators: each publishes under a
// prefix of its own with a broker session of its own, a command reaches only the switcher of its
// prefix, a [Devices] entry's MqttTopic is taken, a prefix that meets another's is refused, the
// password is asked once for all of them, and a removed switcher leaves nothing on the broker.
#include "BrokerProcess.h"
#include "BrokerWatcher.h"
#include "ConfigStore.h"
#include "DeviceDoors.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "MessageDistance.h"
#include "MqttBridge.h"
#include "MqttDiscovery.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A real broker, three simulators and the program's own objects are built once in initTestCase and
// shared by the tests, so a route one test leaves behind is seen by the next. The first switcher's
// bridge is held in hallBridge, the bridges of the others belong to doors, and bridgeOf hides that
// difference. A test acts on a switcher through its session or through a Watcher, a further client
// of the broker, and reads the result from the topics that the Watcher collects. The order counts:
// switcher 2, which the other tests use, is destroyed by the removal test.
const QString brokerAddress = QStringLiteral("127.0.18.1");
const QString hallAddress = QStringLiteral("127.0.18.2");
const QString roomAddress = QStringLiteral("127.0.18.3");
const QString annexAddress = QStringLiteral("127.0.18.4");
// Nothing listens there.
const QString clashAddress = QStringLiteral("127.0.18.5");
constexpr quint16 brokerPort = 18832;
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 10000;
const QString user = QStringLiteral("site");
const QString password = QStringLiteral("s3cret");

// A watcher of the test's broker, which asks for the site's password.
class Watcher : public BrokerWatcher
{
public:
    // The filter is an MQTT topic filter, so it may end in "#" to take in a whole subtree. What
    // arrived is read through waitFor and through last, which maps a topic to its latest payload.
    explicit Watcher(const QString& filter)
        : BrokerWatcher({brokerAddress, brokerPort, user, password}, filter)
    {
    }
};

// The routing commands among those a link sent.
QStringList routeCommands(const QSignalSpy& sent)
{
    // Takes a command such as {param=6IR3}: source 6 to infrared output 3. The anchors make the
    // whole text count, so a command that merely contains such a part is left out.
    static const QRegularExpression route(QStringLiteral("^\\{param=\\d+(VIDEO|AUDIO|IR)\\d+\\}$"));
    QStringList routes;
    // A QSignalSpy is a list of emissions, each a list of arguments. The first argument is the
    // command text, and the order of sending is kept.
    for (const QList<QVariant>& arguments : sent) {
        if (route.match(arguments.at(0).toString()).hasMatch())
            routes.append(arguments.at(0).toString());
    }
    return routes;
}

} // namespace

class TestMqttDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everySwitcherHasItsOwnPrefix_data();
    void everySwitcherHasItsOwnPrefix();
    void commandsReachTheirSwitcherOnly_data();
    void commandsReachTheirSwitcherOnly();
    void discoveryIdsDoNotMeet();
    // Last: the room is gone after it.
    void aRemovedSwitcherLeavesNothingOnTheBroker();

private:
    // Switcher 1 is not asked of doors, because its bridge is the one made here for the window's
    // part. For an id without a bridge, such as the refused 4 or the removed 2, doors gives null,
    // so callers that dereference the result must pass an id that has one.
    MqttBridge* bridgeOf(int id) const { return id == 1 ? hallBridge.get() : doors->mqttBridge(id); }

    TestEnvironment env;
    // Members are destroyed in reverse order of declaration, so the simulators and the broker stop
    // after the objects that talk to them, and env goes last.
    std::unique_ptr<BrokerProcess> broker;
    std::unique_ptr<SimulatorProcess> hall;
    std::unique_ptr<SimulatorProcess> room;
    std::unique_ptr<SimulatorProcess> annex;
    // Holds the sessions that hallParts and doors work on, so it has to outlive both.
    std::unique_ptr<DeviceRoster> roster;
    std::unique_ptr<DeviceParts> hallParts;
    std::unique_ptr<MqttBridge> hallBridge;
    std::unique_ptr<DeviceDoors> doors;
    // These spies count changes of broker reachability over all the tests, not per test. A single
    // lost broker session anywhere before the check makes it fail.
    std::unique_ptr<QSignalSpy> hallLost;
    std::unique_ptr<QSignalSpy> roomLost;
    // One "user@host" entry for each time the password was asked for.
    QStringList asked;
};

// The steps depend on each other: the configuration is written before the bridges read it, the
// broker and the simulators run before anything connects, and the hall's bridge starts before the
// others, whose prefixes are checked against its own.
void TestMqttDevices::initTestCase()
{
    {
        // The inner block ends this object before the bridges start; its destructor writes the
        // pending values to the file.
        QSettings config(env.configPath(), QSettings::IniFormat);
        config.setValue("Mqtt/Enabled", true);
        config.setValue("Mqtt/Host", brokerAddress);
        config.setValue("Mqtt/Port", brokerPort);
        config.setValue("Mqtt/Topic", "site/hall");
        config.setValue("Mqtt/User", user);
        // This is the QSettings array layout: a size and entries counted from 1. The entry number
        // is not the switcher's id: Annex is entry 1 here but runs as switcher 3.
        config.setValue("Devices/size", 2);
        config.setValue("Devices/1/Name", "Annex");
        config.setValue("Devices/1/Address", annexAddress);
        config.setValue("Devices/1/MqttTopic", "site/annex");
        config.setValue("Devices/2/Name", "Clash");
        config.setValue("Devices/2/Address", clashAddress);
        // Lies below the hall's own prefix, so a subscription to site/hall/# would take in this
        // switcher's topics as well. That is the overlap which startMqttBridges has to refuse.
        config.setValue("Devices/2/MqttTopic", "site/hall/clash");
    }
    broker = std::make_unique<BrokerProcess>(brokerAddress, brokerPort);
    broker->requirePassword(user, password);
    QVERIFY2(broker->start(), qPrintable(broker->output()));
    hall = std::make_unique<SimulatorProcess>(hallAddress, controlPort);
    room = std::make_unique<SimulatorProcess>(roomAddress, controlPort);
    annex = std::make_unique<SimulatorProcess>(annexAddress, controlPort);
    for (SimulatorProcess* sim : {hall.get(), room.get(), annex.get()})
        QVERIFY2(sim->start(), qPrintable(sim->output()));

    // Annex, id 3, is left out on purpose of the running order: it joins later through addDevice.
    // Room has no entry in [Devices], so its prefix has to be derived.
    const QList<DeviceStore::Device> devices{{1, "Hall", hallAddress, controlPort, {}, {}},
                                             {2, "Room", roomAddress, controlPort, {}, {}},
                                             {4, "Clash", clashAddress, controlPort, {}, {}}};
    roster = std::make_unique<DeviceRoster>(TestTimings::link());
    for (const DeviceStore::Device& device : devices)
        roster->add(device.id, device.address, device.port);
    // The same asker goes to the hall's bridge and to doors, so asked collects the questions of
    // both. It answers at once, without a dialog.
    const MqttPassword::Asker ask = [this](const QString& user, const QString& host, bool) {
        asked.append(user + QLatin1Char('@') + host);
        return std::optional<QString>(password);
    };
    // The window's own bridge for the first switcher.
    hallParts = std::make_unique<DeviceParts>(1, roster->first());
    hallBridge = std::make_unique<MqttBridge>(hallParts->mqttParts(), BrokerWatcher::shortTimings());
    QString problem;
    QVERIFY2(hallBridge->startFromConfig(ask, &problem), qPrintable(problem));
    doors = std::make_unique<DeviceDoors>();
    doors->open(devices, *roster, nullptr);
    // The list holds a line for each switcher that got no bridge. Only Clash may appear in it;
    // Room starts although another switcher of the same call is refused.
    QCOMPARE(
        doors->startMqttBridges(devices, ask, BrokerWatcher::shortTimings()),
        QStringList{"Clash: the MQTT topic prefix \"site/hall/clash\" meets \"site/hall\" of Hall; give it "
                    "an MqttTopic of its own in [Devices]"});
    QCOMPARE(doors->mqttBridge(4), nullptr);
    // A switcher added while the program runs.
    roster->add(3, annexAddress, controlPort);
    // An empty list means that no problem was reported. No asker is passed here, and the check of
    // asked at the end shows that this bridge caused no second question.
    QCOMPARE(doors->addDevice({3, "Annex", annexAddress, controlPort, {}, {}}, *roster, nullptr),
             QStringList());

    // The spies are set up before the wait for the connections, so a session lost while the
    // bridges are still connecting is counted too.
    hallLost = std::make_unique<QSignalSpy>(hallBridge.get(), &MqttBridge::brokerReachableChangedSig);
    roomLost = std::make_unique<QSignalSpy>(doors->mqttBridge(2), &MqttBridge::brokerReachableChangedSig);
    roster->first()->connectToDevice();
    roster->connectOthers();
    // The tests start from known routes, so being connected is not enough: the video routes must
    // have been read as well. Id 4 is missing because it has no bridge and nothing answers at its
    // address.
    for (int id : {1, 2, 3}) {
        QTRY_VERIFY_WITH_TIMEOUT(bridgeOf(id)->isConnected() && roster->session(id)->isConnected() &&
                                     !roster->session(id)->state()->videoRoutes().isEmpty(),
                                 waitMs);
    }
    // One question for every bridge of the program.
    QCOMPARE(asked, QStringList{user + QLatin1Char('@') + brokerAddress});
}

// Users go before what they use: the spies, then the bridges, then the parts, and the roster with
// its sessions at the end.
void TestMqttDevices::cleanupTestCase()
{
    roomLost.reset();
    hallLost.reset();
    doors.reset();
    hallBridge.reset();
    hallParts.reset();
    roster.reset();
}

void TestMqttDevices::everySwitcherHasItsOwnPrefix_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("the first: Mqtt/Topic") << 1 << "site/hall";
    // Without an MqttTopic the prefix is the first switcher's with "-" and the id added.
    // "site/hall-2" is a neighbour of "site/hall" and not a child, since "#" matches whole topic
    // levels: site/hall/# does not take it in.
    QTest::newRow("another: beside it") << 2 << "site/hall-2";
    QTest::newRow("its MqttTopic") << 3 << "site/annex";
}

void TestMqttDevices::everySwitcherHasItsOwnPrefix()
{
    QFETCH(int, id);
    QFETCH(QString, prefix);
    QCOMPARE(bridgeOf(id)->prefix(), prefix);
    Watcher watcher(prefix + "/#");
    QVERIFY(watcher.waitFor(prefix + "/link", "online"));
    // Each switcher's own routes: the simulators start alike, so a route tells them apart.
    const int source = 1 + id;
    // The route is sent on the switcher's link and not over MQTT, so this follows the way from the
    // device to the broker. For id 2, source 3 goes to output 7 and "3" is expected on
    // site/hall-2/video/7.
    roster->session(id)->link()->switchRoute(source, 7, RoutingModel::SwitchVideo);
    QVERIFY(watcher.waitFor(prefix + "/video/7", QByteArray::number(source)));
}

void TestMqttDevices::commandsReachTheirSwitcherOnly_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("other");
    QTest::newRow("the room's prefix") << 2 << 1;
    QTest::newRow("the hall's prefix") << 1 << 2;
    QTest::newRow("the annex's prefix") << 3 << 2;
}

// That a command did not reach the other switcher cannot be seen by waiting for nothing. So a
// second command is sent to the other one, and once its effect is on the broker, the commands of
// both links are compared with exact lists.
void TestMqttDevices::commandsReachTheirSwitcherOnly()
{
    QFETCH(int, id);
    QFETCH(int, other);
    const QString prefix = bridgeOf(id)->prefix();
    const QString otherPrefix = bridgeOf(other)->prefix();
    // Everything of the broker, whoever publishes it.
    Watcher watcher("#");
    // Both switchers must show infrared output 3 on source 3 first, so that the later "6" can only
    // come from the command of this test.
    QVERIFY(watcher.waitFor(prefix + "/ir/3", "3"));
    QVERIFY(watcher.waitFor(otherPrefix + "/ir/3", "3"));
    // The spies start after the initial reading, so they hold only what this test causes.
    QSignalSpy sent(roster->session(id)->link(), &MessageDistance::commandSentSig);
    QSignalSpy otherSent(roster->session(other)->link(), &MessageDistance::commandSentSig);
    QVERIFY(watcher.publish(prefix + "/ir/3/set", "6"));
    QVERIFY(watcher.waitFor(prefix + "/ir/3", "6"));
    // The sentinel: a route on the other switcher after it.
    QVERIFY(watcher.publish(otherPrefix + "/ir/2/set", "5"));
    QVERIFY(watcher.waitFor(otherPrefix + "/ir/2", "5"));
    // The payload is the source and the topic names the output: "6" on ir/3/set becomes
    // {param=6IR3}. An exact list also fails on a command that was sent twice.
    QCOMPARE(routeCommands(sent), QStringList{"{param=6IR3}"});
    QCOMPARE(routeCommands(otherSent), QStringList{"{param=5IR2}"});
    // Puts both routes back, because the rows share the simulators and the next one waits for ir/3
    // to be "3" again.
    QVERIFY(watcher.publish(prefix + "/ir/3/set", "3"));
    QVERIFY(watcher.publish(otherPrefix + "/ir/2/set", "2"));
    QVERIFY(watcher.waitFor(prefix + "/ir/3", "3"));
    QVERIFY(watcher.waitFor(otherPrefix + "/ir/2", "2"));
    // No bridge took another's broker session on the way.
    QCOMPARE(hallLost->size(), 0);
    QCOMPARE(roomLost->size(), 0);
}

void TestMqttDevices::discoveryIdsDoNotMeet()
{
    // Even two switchers that reported one hardware address would not.
    const QString hallId = hallBridge->discoveryId();
    const QString roomId = doors->mqttBridge(2)->discoveryId();
    // The first switcher's id comes from the hardware address alone; the others add "_d" and their
    // own id, here "_d2", which keeps them apart even with equal addresses.
    QCOMPARE(hallId, MqttBridge::deviceIdOf(roster->first()->state()->macAddress()));
    QCOMPARE(roomId, MqttBridge::deviceIdOf(roster->session(2)->state()->macAddress()) + "_d2");
    Watcher watcher("homeassistant/select/#");
    const QString topic = MqttDiscovery::topic(roomId, RoutingLevel::Video, 2);
    // A topic that has not arrived yet reads as an empty payload, so waiting for a non-empty one
    // covers both cases.
    QVERIFY(QTest::qWaitFor([&] { return !watcher.last.value(topic).isEmpty(); }, waitMs));
    const QJsonObject config = QJsonDocument::fromJson(watcher.last.value(topic)).object();
    // The entity must point back to its own switcher in its id, its command topic and its
    // availability; a mix-up would let the room's entity switch the hall.
    QCOMPARE(config.value("unique_id").toString(), QStringLiteral("qvkcontrol_%1_video_2").arg(roomId));
    QCOMPARE(config.value("command_topic").toString(), QStringLiteral("site/hall-2/video/2/set"));
    QCOMPARE(config.value("availability").toArray().at(0).toObject().value("topic").toString(),
             QStringLiteral("site/hall-2/link"));
    QVERIFY(QTest::qWaitFor(
        [&] { return !watcher.last.value(MqttDiscovery::topic(hallId, RoutingLevel::Video, 2)).isEmpty(); },
        waitMs));
}

void TestMqttDevices::aRemovedSwitcherLeavesNothingOnTheBroker()
{
    // Read before the removal, as the bridge that knows the id is gone afterwards.
    const QString roomId = doors->mqttBridge(2)->discoveryId();
    // Two watchers are needed because the discovery topics lie outside the switcher's prefix.
    Watcher state("site/hall-2/#");
    Watcher discovery(QStringLiteral("homeassistant/select/qvkcontrol_%1/#").arg(roomId));
    // Waiting for content first matters: allEmpty is also true for a watcher that has received
    // nothing, so without these waits the check after the removal would prove nothing.
    QVERIFY(state.waitFor("site/hall-2/link", "online"));
    const QString someEntity = MqttDiscovery::topic(roomId, RoutingLevel::Infrared, 9);
    QVERIFY(QTest::qWaitFor([&] { return !discovery.last.value(someEntity).isEmpty(); }, waitMs));
    doors->removeDevice(2, nullptr);
    QCOMPARE(doors->mqttBridge(2), nullptr);
    QCOMPARE(doors->parts(2), nullptr);
    // Every retained topic it had is emptied, the link and the entities too.
    const auto allEmpty = [](const Watcher& watcher) {
        // Publishing an empty retained payload is how MQTT deletes a retained message. Subscribers
        // still get the empty payload, so the topic stays in last with an empty value.
        return std::all_of(watcher.last.begin(), watcher.last.end(),
                           [](const QByteArray& payload) { return payload.isEmpty(); });
    };
    QVERIFY(QTest::qWaitFor([&] { return allEmpty(state) && allEmpty(discovery); }, waitMs));
    QVERIFY(state.last.contains("site/hall-2/link"));
    // The others serve on.
    Watcher hallState("site/hall/link");
    // This watcher subscribes after the removal, so "online" is what the broker holds for the hall
    // now and not a message seen earlier.
    QVERIFY(hallState.waitFor("site/hall/link", "online"));
}

QTEST_GUILESS_MAIN(TestMqttDevices)
#include "TestMqttDevices.moc"
