// The MQTT bridge against a real broker and the switcher simulator: the retained state, commands
// that route and those that must not, the last will, the discovery, a broker that goes and comes.
#include "BrokerProcess.h"
#include "BrokerWatcher.h"
#include "DeviceParts.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "MessageDistance.h"
#include "MqttBridge.h"
#include "MqttDiscovery.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"
#include "RoutingPreset.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

// Each share of the program (tests/mqtt/CMakeLists.txt) runs at the same time as the others, with a
// broker and switchers of its own: 127.0.2.1 to .3 for the whole program or its first share, then
// ten addresses further for each next one.
QString shareAddress(int last)
{
    // max() gives share 0 the same addresses as share 1. Share 3 asking for 2 gets 2 + 10 * 2,
    // which is 127.0.2.22.
    return QStringLiteral("127.0.2.%1").arg(last + 10 * std::max(0, TestShard::share() - 1));
}
QString brokerAddress()
{
    return shareAddress(1);
}
QString simAddress()
{
    return shareAddress(2);
}
// The switcher of the program that is killed.
QString otherSimAddress()
{
    return shareAddress(3);
}
// The shares can all use one port because each has a broker address of its own.
constexpr quint16 brokerPort = 18831;

constexpr quint16 controlPort = 5000;
constexpr int waitMs = 10000;

// A watcher of this program's (or share's) broker.
class Watcher : public BrokerWatcher
{
public:
    explicit Watcher(const QString& filter) : BrokerWatcher({brokerAddress(), brokerPort, {}, {}}, filter) {}
};

} // namespace

// Each test, and each row of a test with data, gets a new broker, simulator, session and bridge
// from init(). The bridge is left unstarted there, so that a test can first set a lock, leave a
// retained message or restart the broker with other settings, and then call startBridge() or start
// the bridge itself.
class TestMqttBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void retainedStateAfterConnect_data();
    void retainedStateAfterConnect();
    void commandsReachTheSwitcherOnlyWhenValid_data();
    void commandsReachTheSwitcherOnlyWhenValid();
    void retainedCommandsAreStale();
    void recallPublishesItsOutcome();
    void lastWillWhenTheProgramDies();
    void discoveryOffersTheSources();
    void discoveryRemovesAPortThatGoes();
    void brokerThatGoesAndComesBack();
    void passwordAskedWhereNoSecretStoreKeepsIt();
    void tlsWithTheSitesAuthority();

private:
    // Connects the session and the bridge; topics under prefix, or the default one when empty.
    void startBridge(const QString& prefix = QString());
    // The routing commands among those the link sent.
    static QStringList routeCommands(const QSignalSpy& sent);
    // Of use only once the prefix is known, which with the default prefix means after
    // startBridge(). Before that, the result would begin with the slash.
    QString topic(const QString& tail) const { return bridge->prefix() + QLatin1Char('/') + tail; }

    // Declared first and so destroyed last. One environment serves all the tests, which is why
    // what a test leaves in it has to be cleared away.
    TestEnvironment env;
    std::unique_ptr<BrokerProcess> broker;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<DeviceSession> session;
    // The device's sequencer, locks, names and presets, as the program holds them.
    std::unique_ptr<DeviceParts> parts;
    // These four point into what parts holds, so they must not be used after parts is reset.
    // init() sets them anew for each test.
    RecallSequencer* sequencer = nullptr;
    OutputLockStore* locks = nullptr;
    PresetStore* presets = nullptr;
    PortNameStore* portNames = nullptr;
    std::unique_ptr<MqttBridge> bridge;
};

void TestMqttBridge::initTestCase()
{
    // The temporary QSettings writes the file when it is destroyed at the end of this statement,
    // before init() builds the first session and its parts.
    QSettings(env.configPath(), QSettings::IniFormat).setValue("Presets/RecallInterval", 10);
}

void TestMqttBridge::init()
{
    broker = std::make_unique<BrokerProcess>(brokerAddress(), brokerPort);
    QVERIFY2(broker->start(), qPrintable(broker->output()));
    // The simulator ignores routes to output 8.
    sim =
        std::make_unique<SimulatorProcess>(simAddress(), controlPort, QStringList{"--ignore-routes-to", "8"});
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    session = std::make_unique<DeviceSession>(TestTimings::link());
    parts = std::make_unique<DeviceParts>(DeviceStore::FirstDevice, session.get());
    const AutomationDoor::Parts held = parts->automationParts();
    sequencer = held.sequencer;
    locks = held.locks;
    presets = held.presets;
    portNames = held.portNames;
    bridge = std::make_unique<MqttBridge>(parts->mqttParts(), BrokerWatcher::shortTimings());
}

// Starts the bridge first and connects the switcher second, so that the bridge is seen without a
// prefix before the switcher has reported anything. On return both links are up, and the tests can
// build topics and read routes.
void TestMqttBridge::startBridge(const QString& prefix)
{
    ConfigStore::Mqtt settings;
    settings.host = brokerAddress();
    settings.port = brokerPort;
    settings.topic = prefix;
    QString problem;
    QVERIFY2(bridge->start(settings, QString(), &problem), qPrintable(problem));
    // Nothing is published before the switcher's hardware address is known.
    QVERIFY(bridge->prefix().isEmpty());
    session->link()->connectToDevice(simAddress(), controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(bridge->isConnected(), waitMs);
    // The bridge's connection says nothing about the switcher. Resolutions in the state show that
    // the switcher has reported, which the comparison with its hardware address below relies on.
    QTRY_VERIFY_WITH_TIMEOUT(!session->state()->outputResolutions().isEmpty(), waitMs);
    if (!prefix.isEmpty()) {
        QCOMPARE(bridge->prefix(), prefix);
        return;
    }
    QCOMPARE(bridge->prefix(),
             QStringLiteral("qvkcontrol/") + MqttBridge::deviceIdOf(session->state()->macAddress()));
    // The comparison above uses deviceIdOf() on both sides in effect, so it would accept an empty
    // or oddly written id. The pattern demands twelve lower-case hexadecimal digits.
    QVERIFY(QRegularExpression("^qvkcontrol/[0-9a-f]{12}$").match(bridge->prefix()).hasMatch());
}

QStringList TestMqttBridge::routeCommands(const QSignalSpy& sent)
{
    // Matches source, level and output, as in {param=5VIDEO3} or {param=106AUDIO102}. The link
    // also sends other commands, and these must not count in the comparisons.
    static const QRegularExpression route(QStringLiteral("^\\{param=\\d+(VIDEO|AUDIO|IR)\\d+\\}$"));
    QStringList routes;
    for (const QList<QVariant>& arguments : sent) {
        if (route.match(arguments.at(0).toString()).hasMatch())
            routes.append(arguments.at(0).toString());
    }
    return routes;
}

void TestMqttBridge::cleanup()
{
    // The order matters: the bridge goes first because it works on the session and the parts.
    // Locks and presets are removed while parts still holds their stores, then parts goes before
    // the session it was built on, and the two processes go last.
    bridge.reset();
    // keys() makes a list of its own, so unlocking inside the loop does not disturb it. The locks
    // must go because later tests and rows lock the same output and expect Done again.
    for (const LevelOutput& output : locks->allLocks().keys())
        locks->unlock(output, QString(), true);
    for (const PresetStore::Entry& entry : presets->list())
        presets->remove(entry.name);
    parts.reset();
    session.reset();
    sim.reset();
    broker.reset();
}

void TestMqttBridge::retainedStateAfterConnect_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("link") << "link" << QByteArray("online");
    QTest::newRow("video") << "video/2" << QByteArray("2");
    // The simulator starts with each output on the input of its own number. There are eight
    // inputs, so the ninth output shows input 1.
    QTest::newRow("video of output 9") << "video/9" << QByteArray("1");
    QTest::newRow("analog") << "analog/3" << QByteArray("3");
    // Audio sources above 100 are the sound of the HDMI inputs, so 104 belongs to input 4.
    QTest::newRow("hdmi audio") << "hdmi/4" << QByteArray("104");
    QTest::newRow("infrared") << "ir/5" << QByteArray("5");
    // The payload of a lock's topic is the name of its holder, here the one the test locks with.
    QTest::newRow("a lock") << "analog/2/locked" << QByteArray("alice");
}

void TestMqttBridge::retainedStateAfterConnect()
{
    QFETCH(QString, tail);
    QFETCH(QByteArray, payload);
    // Locked before the bridge starts, so the lock has to appear in the state the bridge publishes
    // on connecting, not as a later change.
    QCOMPARE(locks->lock({RoutingLevel::AnalogAudio, 2}, "alice"), OutputLockStore::Result::Done);
    startBridge();
    // A client that comes later finds the state kept on the broker.
    QTRY_VERIFY_WITH_TIMEOUT(Watcher(topic("link")).waitFor(topic("link"), "online"), waitMs);
    Watcher watcher(bridge->prefix() + "/#");
    QVERIFY2(watcher.waitFor(topic(tail), payload), qPrintable(watcher.last.value(topic(tail))));
    // An MQTT broker sets this flag on a message it had kept when the client subscribed, and
    // clears it on one passed on as it is published. A true flag therefore shows that the payload
    // came from the broker's store.
    QVERIFY(watcher.retainedFlags.value(topic(tail)));
}

void TestMqttBridge::commandsReachTheSwitcherOnlyWhenValid_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("command"); // what reaches the switcher, or empty for nothing
    QTest::addColumn<QString>("state");   // then the state topic and what it shows
    // The command puts the source before the level and the output after it, so input 5 to output 3
    // becomes 5VIDEO3.
    QTest::newRow("video") << "video/3/set" << QByteArray("5") << "{param=5VIDEO3}"
                           << "video/3=5";
    // In the command, HDMI audio has 100 added to the output as well: output 2 is written 102,
    // while the topic keeps the plain 2.
    QTest::newRow("hdmi audio from an HDMI input")
        << "hdmi/2/set" << QByteArray("106") << "{param=106AUDIO102}"
        << "hdmi/2=106";
    // Source 0 is valid and switches the output off, unlike output 0 below.
    QTest::newRow("cleared") << "ir/4/set" << QByteArray("0") << "{param=0IR4}"
                             << "ir/4=0";
    QTest::newRow("no such output") << "video/10/set" << QByteArray("1") << ""
                                    << "";
    QTest::newRow("output 0") << "video/0/set" << QByteArray("1") << ""
                              << "";
    // There is an output 9 but no input 9, so a check of the source against the number of outputs
    // would let this through.
    QTest::newRow("no such source") << "video/3/set" << QByteArray("9") << ""
                                    << "";
    // 101 is a valid source for audio, so the range has to depend on the level.
    QTest::newRow("no HDMI audio on video") << "video/3/set" << QByteArray("101") << ""
                                            << "";
    // The length is given because the NUL would otherwise end the array after the 5. The literal
    // is in two pieces because "\07" would be read as a single octal character. A reader that
    // stops at the NUL would see 5 and route it.
    QTest::newRow("a NUL after the number") << "video/3/set"
                                            << QByteArray("5\0"
                                                          "7",
                                                          3)
                                            << ""
                                            << "";
    // As a number 03 equals 3, but the topic is not the one the bridge uses for output 3, so it
    // must not act.
    QTest::newRow("output spelt otherwise") << "video/03/set" << QByteArray("5") << ""
                                            << "";
    QTest::newRow("not a number") << "video/3/set" << QByteArray("5x") << ""
                                  << "";
    QTest::newRow("blank before") << "video/3/set" << QByteArray(" 5") << ""
                                  << "";
    QTest::newRow("empty") << "video/3/set" << QByteArray() << ""
                           << "";
    QTest::newRow("no such level") << "dolby/3/set" << QByteArray("1") << ""
                                   << "";
    // Source and output are both valid here. What stops the command is the lock the test sets on
    // analog output 2.
    QTest::newRow("locked") << "analog/2/set" << QByteArray("3") << ""
                            << "";
    QTest::newRow("no such preset") << "preset/recall" << QByteArray("Nowhere") << ""
                                    << "";
}

void TestMqttBridge::commandsReachTheSwitcherOnlyWhenValid()
{
    QFETCH(QString, tail);
    QFETCH(QByteArray, payload);
    QFETCH(QString, command);
    QFETCH(QString, state);
    QCOMPARE(locks->lock({RoutingLevel::AnalogAudio, 2}, "alice"), OutputLockStore::Result::Done);
    startBridge();
    Watcher watcher(bridge->prefix() + "/#");
    // Shows that the watcher is subscribed and that infrared output 1 starts on 1, so a later 2
    // can only come from the sentinel.
    QVERIFY(watcher.waitFor(topic("ir/1"), "1"));
    QSignalSpy sent(session->link(), &MessageDistance::commandSentSig);
    QVERIFY(watcher.publish(topic(tail), payload));
    // The sentinel: a valid route after it, whose report shows that everything before was handled.
    QVERIFY(watcher.publish(topic("ir/1/set"), "2"));
    QVERIFY(watcher.waitFor(topic("ir/1"), "2"));
    QStringList expected{QStringLiteral("{param=2IR1}")};
    if (!command.isEmpty())
        expected.prepend(command);
    // The whole list is compared, so an extra, repeated or misplaced route fails too. A refused
    // row leaves only {param=2IR1}, while the first row gives {param=5VIDEO3} and then
    // {param=2IR1}.
    QCOMPARE(routeCommands(sent), expected);
    if (!state.isEmpty()) {
        const QStringList shown = state.split(QLatin1Char('='));
        QVERIFY(watcher.waitFor(topic(shown.at(0)), shown.at(1).toLatin1()));
    }
}

void TestMqttBridge::retainedCommandsAreStale()
{
    // A command kept on the broker from before would act again on every connection.
    Watcher watcher(QStringLiteral("site/room1/#"));
    // The topic has to be known before the bridge has a prefix, and the default prefix depends on
    // the switcher's hardware address. That is why this test chooses a prefix of its own.
    QVERIFY(watcher.publish(QStringLiteral("site/room1/video/3/set"), "5", true));
    // Once the message has come back, the broker has it, and the bridge will meet it when it
    // subscribes.
    QVERIFY(watcher.waitFor(QStringLiteral("site/room1/video/3/set"), "5"));
    startBridge(QStringLiteral("site/room1"));
    QVERIFY(watcher.waitFor(topic("ir/1"), "1"));
    QSignalSpy sent(session->link(), &MessageDistance::commandSentSig);
    QVERIFY(watcher.publish(topic("ir/1/set"), "2"));
    QVERIFY(watcher.waitFor(topic("ir/1"), "2"));
    QCOMPARE(routeCommands(sent), QStringList{"{param=2IR1}"});
    // The spy was set up only after the bridge had connected and would miss a route sent during
    // the connection. Output 3 still being on input 3, not 5, covers that time.
    QCOMPARE(session->state()->videoRoutes().value(3), 3);
    // An empty retained payload makes an MQTT broker forget the message it kept on that topic.
    QVERIFY(watcher.publish(QStringLiteral("site/room1/video/3/set"), QByteArray(), true));
}

void TestMqttBridge::recallPublishesItsOutcome()
{
    startBridge();
    QString problem;
    // Captures the routes as they stand, so the recall has to bring back exactly the state before
    // the changes below.
    const auto preset = RoutingPreset::capture(session->state()->routingSnapshot(), {}, &problem);
    QVERIFY2(preset, qPrintable(problem));
    QCOMPARE(presets->create("Evening", *preset), PresetStore::Result::Done);
    session->link()->switchRoute(6, 1, RoutingModel::SwitchVideo);
    // The order differs from the line above: switchRoute() takes source 6 and then output 1, while
    // the reported route names output 1 and then source 6.
    session->tally()->expect({{RoutingModel::ReportedRoute::VideoMap, 1, 6}});
    // Locked after the capture, so the preset still contains video output 4 and the recall has to
    // leave it out.
    QCOMPARE(locks->lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    Watcher watcher(bridge->prefix() + "/#");
    QVERIFY(watcher.waitFor(topic("video/1"), "6"));
    QVERIFY(watcher.publish(topic("preset/recall"), "Evening"));
    // The payload carries the time of the recall and cannot be known beforehand, so only its
    // arrival is awaited and its fields are checked one by one.
    QVERIFY(watcher.waitForTopic(topic("preset/last")));
    QVERIFY(watcher.waitFor(topic("video/1"), "1"));
    const QJsonObject last = QJsonDocument::fromJson(watcher.last.value(topic("preset/last"))).object();
    QCOMPARE(last.value("name").toString(), QStringLiteral("Evening"));
    // Four levels of nine outputs make 36 routes, less the locked video output 4. Output 8 counts
    // as confirmed although the simulator ignores routes to it, because the preset asks for what
    // it already shows.
    QCOMPARE(last.value("confirmed").toInt(), 35);
    QCOMPARE(last.value("total").toInt(), 35);
    QCOMPARE(last.value("skipped").toArray(), QJsonArray{"video:4"});
    const QDateTime at = QDateTime::fromString(last.value("at").toString(), Qt::ISODate);
    QVERIFY(at.isValid());
    // An ISO time without a zone would be read as local time, so this holds only if the published
    // text marks itself as UTC.
    QCOMPARE(at.timeSpec(), Qt::UTC);
}

void TestMqttBridge::lastWillWhenTheProgramDies()
{
    // The program to be killed gets a switcher of its own, and with it topics apart from those of
    // this test's session.
    SimulatorProcess otherSim(otherSimAddress(), controlPort);
    QVERIFY2(otherSim.start(), qPrintable(otherSim.output()));
    QProcess program;
    program.start(QStringLiteral(QVK_MQTT_RUNNER), {brokerAddress(), QString::number(brokerPort),
                                                    otherSimAddress(), QString::number(controlPort)});
    // The program prints its line only when both the broker and the switcher are connected. If it
    // ends early, no line comes and this wait runs out.
    QVERIFY(QTest::qWaitFor([&] { return program.canReadLine(); }, waitMs));
    const QString line = QString::fromUtf8(program.readLine()).trimmed();
    QVERIFY2(line.startsWith("connected qvkcontrol/"), qPrintable(line));
    // Takes what follows the first blank, so "connected qvkcontrol/..." gives the program's
    // prefix, which this process could not know otherwise.
    const QString link = line.section(QLatin1Char(' '), 1) + QStringLiteral("/link");
    Watcher watcher(link);
    // "online" has to be seen before the kill, so that the "offline" afterwards is a change.
    QVERIFY(watcher.waitFor(link, "online"));
    // kill() gives the program no chance to say goodbye to the broker. An MQTT broker sends the
    // last will only when a client is lost without a proper disconnect.
    program.kill();
    QVERIFY(program.waitForFinished(waitMs));
    QVERIFY(watcher.waitFor(link, "offline"));
}

void TestMqttBridge::discoveryOffersTheSources()
{
    startBridge();
    const QString id = MqttBridge::deviceIdOf(session->state()->macAddress());
    Watcher watcher(QStringLiteral("homeassistant/select/qvkcontrol_%1/#").arg(id));
    const QString video = MqttDiscovery::topic(id, RoutingLevel::Video, 2);
    const QString analog = MqttDiscovery::topic(id, RoutingLevel::AnalogAudio, 9);
    QVERIFY(watcher.waitForTopic(video));
    QVERIFY(watcher.waitForTopic(analog));
    const QJsonObject config = QJsonDocument::fromJson(watcher.last.value(video)).object();
    QCOMPARE(config.value("state_topic").toString(), topic("video/2"));
    QCOMPARE(config.value("command_topic").toString(), topic("video/2/set"));
    QCOMPARE(config.value("unique_id").toString(), QStringLiteral("qvkcontrol_%1_video_2").arg(id));
    // Each option starts with the number of its source, so that a choice can be turned back into a
    // number whatever the input is called.
    QCOMPARE(config.value("options").toArray(),
             QJsonArray({"0 Off", "1 Input 1", "2 Input 2", "3 Input 3", "4 Input 4", "5 Input 5",
                         "6 Input 6", "7 Input 7", "8 Input 8"}));
    // Takes the part before the first blank: "3 Input 3" is sent as "3", a payload the set topic
    // accepts.
    QCOMPARE(config.value("command_template").toString(), QStringLiteral("{{ value.split(' ')[0] }}"));
    // The way back: the state topic carries only "3", and the template holds a table that turns it
    // into the option's full text.
    QVERIFY2(config.value("value_template").toString().contains(R"("3":"3 Input 3")"),
             qPrintable(config.value("value_template").toString()));
    // Analog audio offers more than video does: the audio inputs from 1 and, after them, the sound
    // of the HDMI inputs up to 108.
    const QJsonArray audio =
        QJsonDocument::fromJson(watcher.last.value(analog)).object().value("options").toArray();
    QCOMPARE(audio.first().toString(), QStringLiteral("0 Off"));
    QCOMPARE(audio.at(1).toString(), QStringLiteral("1 Audio 1"));
    QCOMPARE(audio.last().toString(), QStringLiteral("108 Input 8"));

    // A renamed input is offered under its new name, quotes and all.
    portNames->setPortName(3, "Lectern \"left\"", VideoInputName);
    // The old configuration is already in last, so waiting for the topic would succeed at once.
    // The newest document is parsed again until it contains the new name.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return QJsonDocument::fromJson(watcher.last.value(video))
                .object()
                .value("options")
                .toArray()
                .contains("3 Lectern \"left\"");
        },
        waitMs));
}

void TestMqttBridge::discoveryRemovesAPortThatGoes()
{
    startBridge();
    const QString id = MqttBridge::deviceIdOf(session->state()->macAddress());
    Watcher watcher(QStringLiteral("homeassistant/select/qvkcontrol_%1/#").arg(id));
    const QString ninth = MqttDiscovery::topic(id, RoutingLevel::Infrared, 9);
    QVERIFY(watcher.waitForTopic(ninth));
    // The topic must first carry a configuration, or the empty payload awaited below would not
    // show a removal.
    QVERIFY(!watcher.last.value(ninth).isEmpty());
    // The same switcher, now reporting eight outputs.
    sim = std::make_unique<SimulatorProcess>(simAddress(), controlPort, QStringList{"--model", "QVK0808"});
    // The assignment has already destroyed the first simulator, so the new one can take the same
    // address and port. The test does not connect again: the session has to find the switcher by
    // itself.
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    // An empty payload on a discovery topic is how Home Assistant is told that the entity is gone.
    QVERIFY(watcher.waitFor(ninth, QByteArray()));
    // Output 8 exists on both models, so its entry has to survive. This catches a bridge that
    // removes them all.
    QVERIFY(!watcher.last.value(MqttDiscovery::topic(id, RoutingLevel::Infrared, 8)).isEmpty());
}

void TestMqttBridge::brokerThatGoesAndComesBack()
{
    startBridge();
    // Set up after the first connection, so it records only the loss and the return.
    QSignalSpy reachable(bridge.get(), &MqttBridge::brokerReachableChangedSig);
    broker->stop();
    QVERIFY(reachable.wait(waitMs));
    // takeFirst() also empties the spy, so the count after the restart covers the return alone.
    QCOMPARE(reachable.takeFirst().at(0).toBool(), false);
    // The program works on without the broker.
    session->link()->switchRoute(4, 2, RoutingModel::SwitchVideo);
    // Output 2 was on input 2 before. The change happens while the broker is away, so the 4 found
    // there later shows that the bridge publishes the present state and not what it last sent.
    QTRY_COMPARE_WITH_TIMEOUT(session->state()->videoRoutes().value(2), 4, waitMs);
    QVERIFY2(broker->start(), qPrintable(broker->output()));
    QVERIFY(reachable.wait(waitMs));
    // Told once, however many retries it took.
    QCOMPARE(reachable.size(), 1);
    QCOMPARE(reachable.takeFirst().at(0).toBool(), true);
    // The broker kept nothing; the bridge gives it the state again.
    Watcher watcher(bridge->prefix() + "/#");
    QVERIFY(watcher.waitFor(topic("video/2"), "4"));
    QVERIFY(watcher.waitFor(topic("link"), "online"));
}

void TestMqttBridge::passwordAskedWhereNoSecretStoreKeepsIt()
{
    // init() started a broker that lets anybody in, so it has to be started again to demand the
    // password.
    broker->stop();
    broker->requirePassword(QStringLiteral("site"), QStringLiteral("s3cret"));
    QVERIFY2(broker->start(), qPrintable(broker->output()));
    QSettings config(env.configPath(), QSettings::IniFormat);
    config.setValue("Mqtt/Enabled", true);
    config.setValue("Mqtt/Host", brokerAddress());
    config.setValue("Mqtt/Port", brokerPort);
    config.setValue("Mqtt/User", "site");
    // Writes the settings to the file now, before startFromConfig() reads them.
    config.sync();
    QStringList asked;
    const MqttPassword::Asker ask = [&asked](const QString& user, const QString& host, bool kept) {
        // Notes each question with its arguments, so the test can check both how often the
        // password was asked for and with what. The last argument appears as 0 or 1.
        asked.append(QStringLiteral("%1@%2 kept=%3").arg(user, host).arg(kept));
        return std::optional<QString>(QStringLiteral("s3cret"));
    };
    QString problem;
    QVERIFY(bridge->startFromConfig(ask, &problem));
    session->link()->connectToDevice(simAddress(), controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(bridge->isConnected(), waitMs);
    // The test machine has no secret store: asked once, kept in memory, asked no more.
    QCOMPARE(asked, QStringList{QStringLiteral("site@%1 kept=0").arg(brokerAddress())});
    QVERIFY(bridge->startFromConfig(ask, &problem));
    QTRY_VERIFY_WITH_TIMEOUT(bridge->isConnected(), waitMs);
    QCOMPARE(asked.size(), 1);
    // Removes the whole group, since the tests after this one use the same configuration file.
    config.remove("Mqtt");
}

void TestMqttBridge::tlsWithTheSitesAuthority()
{
    // An authority of the site's own, and the broker's certificate for its address.
    QTemporaryDir certificates;
    const auto file = [&certificates](const char* name) {
        return certificates.filePath(QLatin1String(name));
    };
    QFile extension(file("san.cnf"));
    QVERIFY(extension.open(QIODevice::WriteOnly));
    // The bridge connects by address and not by name, so the certificate has to list it as an IP
    // entry for the check of the broker's identity to succeed.
    extension.write("subjectAltName=IP:" + brokerAddress().toLatin1() + "\n");
    // The text has to be on disk before openssl, a process of its own, reads the file.
    extension.close();
    // The order is fixed, as each run uses files of those before: first the authority's key and
    // certificate, then the broker's key and request, last the request signed by the authority
    // with the address added. -nodes leaves the keys without a passphrase, so nothing stops to ask
    // for one.
    for (const QStringList& arguments :
         {QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", file("ca.key"), "-out",
                      file("ca.crt"), "-days", "2", "-subj", "/CN=site authority"},
          QStringList{"req", "-newkey", "rsa:2048", "-nodes", "-keyout", file("broker.key"), "-out",
                      file("broker.csr"), "-subj", "/CN=" + brokerAddress()},
          QStringList{"x509", "-req", "-in", file("broker.csr"), "-CA", file("ca.crt"), "-CAkey",
                      file("ca.key"), "-CAcreateserial", "-out", file("broker.crt"), "-days", "2", "-extfile",
                      file("san.cnf")}}) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        // Also false when openssl cannot be started, so a machine without it fails here.
        QVERIFY(openssl.waitForFinished(waitMs));
        QVERIFY2(openssl.exitCode() == 0, openssl.readAllStandardError().constData());
    }
    broker->stop();
    broker->useTls(file("broker.crt"), file("broker.key"));
    QVERIFY2(broker->start(), qPrintable(broker->output()));

    ConfigStore::Mqtt settings;
    settings.host = brokerAddress();
    settings.port = brokerPort;
    settings.tls = true;
    // The authority was made a moment ago and is known to no system store, so the bridge has to be
    // given its certificate to accept the broker's.
    settings.caFile = file("ca.crt");
    QString problem;
    QVERIFY2(bridge->start(settings, QString(), &problem), qPrintable(problem));
    session->link()->connectToDevice(simAddress(), controlPort);
    // The broker now speaks TLS on the same port, so being connected shows that the certificate
    // was accepted.
    QTRY_VERIFY_WITH_TIMEOUT(bridge->isConnected(), waitMs);
}

QVK_TEST_GUILESS_MAIN_SHARDED(TestMqttBridge)
#include "TestMqttBridge.moc"
