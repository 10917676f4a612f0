// The last recall on the broker, whoever asked for it: the window's presets page, the automation
// door and MQTT alike, while paced routing that recalls no preset leaves it alone.
#include "AutomationDoor.h"
#include "BrokerProcess.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "LevelPorts.h"
#include "MqttBridge.h"
#include "MqttClient.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "PresetsPage.h"
#include "RecallSequencer.h"
#include "RoutingPreset.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTableWidget>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// For each data row init builds a broker, a simulator and the program's objects anew, with the
// automation door and the MQTT bridge sharing one session, one sequencer and the same stores. The
// test sends paced routing that must publish nothing, then asks for a recall in one of three ways.
// The recall runs through the shared sequencer, whose finishedSig carries the outcome, while the
// bridge's message comes back through the broker to watcher and is kept in lastRecalls. The two
// are then compared. The preset has to be captured before the paced routing changes the routes.
const QString brokerAddress = QStringLiteral("127.0.13.1");
constexpr quint16 brokerPort = 18861;
const QString simAddress = QStringLiteral("127.0.13.2");
const QString doorAddress = QStringLiteral("127.0.13.3");
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 10000;
const QString presetName = QStringLiteral("Evening");

} // namespace

class TestMqttPresetLast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyRecallOfAPresetIsPublished_data();
    void everyRecallOfAPresetIsPublished();

private:
    // A line to the automation door and its answer.
    QByteArray askDoor(const QByteArray& line);
    // Paced routing to every video output, as the window's route to all sends it.
    void routeAllFromTheWindow(int source);

    TestEnvironment env;
    std::unique_ptr<BrokerProcess> broker;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<DeviceSession> session;
    // The window's page, the door and the bridge are all given this one sequencer, so its
    // finishedSig tells the end of a recall whoever asked for it.
    std::unique_ptr<RecallSequencer> sequencer;
    std::unique_ptr<OutputLockStore> locks;
    std::unique_ptr<PresetStore> presets;
    std::unique_ptr<PortNameStore> portNames;
    std::unique_ptr<AutomationDoor> door;
    std::unique_ptr<MqttBridge> bridge;
    std::unique_ptr<QTcpSocket> doorClient;
    // Independent of the bridge under test: it listens on preset/last and, in the MQTT row, also
    // publishes the request for the recall.
    std::unique_ptr<MqttClient> watcher;
    // What arrived on preset/last, in order.
    QList<QByteArray> lastRecalls;
};

void TestMqttPresetLast::initTestCase()
{
    // The temporary QSettings is destroyed at the end of the statement and writes the value out
    // then. routeAllFromTheWindow reads the interval back through ConfigStore.
    QSettings(env.configPath(), QSettings::IniFormat).setValue("Presets/RecallInterval", 10);
}

void TestMqttPresetLast::init()
{
    broker = std::make_unique<BrokerProcess>(brokerAddress, brokerPort);
    QVERIFY2(broker->start(), qPrintable(broker->output()));
    sim = std::make_unique<SimulatorProcess>(simAddress, controlPort);
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    session = std::make_unique<DeviceSession>(TestTimings::link());
    sequencer = std::make_unique<RecallSequencer>(session.get());
    locks = std::make_unique<OutputLockStore>();
    presets = std::make_unique<PresetStore>();
    portNames = std::make_unique<PortNameStore>();
    // The door and the bridge get plain pointers to the same objects and own none of them, which
    // fixes the order in cleanup.
    door = std::make_unique<AutomationDoor>(
        AutomationDoor::Parts{session.get(), sequencer.get(), locks.get(), presets.get(), portNames.get()});
    bridge = std::make_unique<MqttBridge>(
        MqttBridge::Parts{session.get(), sequencer.get(), locks.get(), presets.get(), portNames.get()});
    QString problem;
    // Port 0 lets the system pick a free port; door->port() tells which one it was.
    QVERIFY2(door->listen(doorAddress, 0, env.appDir(), &problem), qPrintable(problem));
    ConfigStore::Mqtt settings;
    settings.host = brokerAddress;
    settings.port = brokerPort;
    QVERIFY2(bridge->start(settings, QString(), &problem), qPrintable(problem));
    session->link()->connectToDevice(simAddress, controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(bridge->isConnected(), waitMs);
    // The capture below reads the session's state, so answers from the simulator must have come in
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(!session->state()->outputResolutions().isEmpty(), waitMs);

    // Taken from the routes the simulator starts with. The paced routing of the test moves the
    // video outputs to other sources afterwards, so the recall has something to restore.
    const auto preset = RoutingPreset::capture(session->state()->routingSnapshot(), {}, &problem);
    QVERIFY2(preset, qPrintable(problem));
    QCOMPARE(presets->create(presetName, *preset), PresetStore::Result::Done);

    doorClient = std::make_unique<QTcpSocket>();
    doorClient->connectToHost(doorAddress, door->port());
    QVERIFY(doorClient->waitForConnected(waitMs));
    // The greeting with the token opens the conversation; the requests of the test follow on this
    // same connection.
    QVERIFY(askDoor("HELLO " + door->token().toLatin1()).startsWith("OK "));

    // The list is a member and outlives a row, so messages of the row before have to go.
    lastRecalls.clear();
    watcher = std::make_unique<MqttClient>(MqttTimings());
    const QString topic = bridge->prefix() + QStringLiteral("/preset/last");
    // Subscribing from connectedSig puts the subscription after the connection is up, and repeats
    // it if the client has to connect again.
    connect(watcher.get(), &MqttClient::connectedSig, this, [this, topic] { watcher->subscribe(topic); });
    connect(watcher.get(), &MqttClient::messageSig, this,
            [this](const QString&, const QByteArray& payload, bool) { lastRecalls.append(payload); });
    MqttClient::Options options;
    options.host = brokerAddress;
    options.port = brokerPort;
    options.clientId = QStringLiteral("preset-last-watcher");
    watcher->start(options);
    QTRY_VERIFY_WITH_TIMEOUT(watcher->isConnected(), waitMs);
}

// The door and the bridge go before the sequencer, the session and the stores they point to, and
// the simulator and the broker stop last.
void TestMqttPresetLast::cleanup()
{
    watcher.reset();
    doorClient.reset();
    bridge.reset();
    door.reset();
    sequencer.reset();
    session.reset();
    locks.reset();
    // The directory of env lasts for all rows. The preset is removed by name so that init can
    // create "Evening" again and get Done.
    for (const PresetStore::Entry& entry : presets->list())
        presets->remove(entry.name);
    presets.reset();
    portNames.reset();
    sim.reset();
    broker.reset();
}

// Sends one line and returns one line without its line end. On a timeout the result is empty, so a
// caller's startsWith check fails.
QByteArray TestMqttPresetLast::askDoor(const QByteArray& line)
{
    doorClient->write(line + '\n');
    // The door runs in this same thread, so the wait has to keep the event loop going; a blocking
    // read on the socket would keep the door from answering.
    if (!QTest::qWaitFor([this] { return doorClient->canReadLine(); }, waitMs))
        return {};
    return doorClient->readLine().trimmed();
}

void TestMqttPresetLast::routeAllFromTheWindow(int source)
{
    QVector<RoutingModel::RoutingStep> steps;
    // Outputs count from 1 and the last one is included; each gets a step of its own with the same
    // source.
    for (int output = 1; output <= RoutingModel::outputCount(true); ++output)
        steps.append(LevelPorts::stepOf(RoutingLevel::Video, output, source));
    // Set up before start, so that the end of the run cannot be missed.
    QSignalSpy finished(sequencer.get(), &RecallSequencer::finishedSig);
    QString refusal;
    QVERIFY2(sequencer->start(steps, ConfigStore::instance()->recallInterval(), true,
                              session->state()->spliceLayout(), QString(), &refusal),
             qPrintable(refusal));
    QVERIFY(finished.wait(waitMs));
}

void TestMqttPresetLast::everyRecallOfAPresetIsPublished_data()
{
    QTest::addColumn<QString>("asker");
    // The second column picks the branch in the test; whatever is neither "window" nor
    // "automation" takes the MQTT branch.
    QTest::newRow("the window's presets page") << "window";
    QTest::newRow("the automation door") << "automation";
    QTest::newRow("MQTT") << "mqtt";
}

void TestMqttPresetLast::everyRecallOfAPresetIsPublished()
{
    QFETCH(QString, asker);
    // Paced routing of either kind that recalls no preset goes first; had it published, its
    // message would arrive before the recall's.
    QVERIFY(askDoor("ROUTE video ALL 6").startsWith("OK"));
    // Source 5 differs from the 6 that the door has just routed, so this is a real change on the
    // video outputs.
    routeAllFromTheWindow(5);

    // Created after the paced routing has ended, so its first entry belongs to the recall.
    QSignalSpy finished(sequencer.get(), &RecallSequencer::finishedSig);
    std::unique_ptr<PresetsPage> page;
    if (asker == "window") {
        CommandGate::instance()->follow(session->state());
        page = std::make_unique<PresetsPage>(session.get(), presets.get(), portNames.get(), sequencer.get());
        page->resize(900, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // init created a single preset, so row 0 is the one to recall.
        page->findChild<QTableWidget*>(QStringLiteral("presetTable"))->selectRow(0);
        // Both answers are arranged before the click that leads to the dialogs: the first confirms
        // the recall, the second closes the report of its outcome.
        DialogDriver::whenModal(QStringLiteral("MsgDlg"),
                                [](QDialog* d) { DialogDriver::click(d, QStringLiteral("btnYes")); });
        DialogDriver::whenModal(QStringLiteral("RecallOutcomeDialog"),
                                [](QDialog* d) { DialogDriver::click(d, QStringLiteral("btnOk")); });
        DialogDriver::click(page.get(), QStringLiteral("recallBtn"));
    } else if (asker == "automation") {
        // Written directly and not through askDoor, which would run the event loop while waiting
        // for the answer. The recall could finish in that time, and QSignalSpy::wait only reports
        // signals that arrive while it waits.
        doorClient->write("RECALL \"" + presetName.toUtf8() + "\"\n");
    } else {
        QVERIFY(watcher->publish(bridge->prefix() + QStringLiteral("/preset/recall"), presetName.toUtf8(),
                                 false));
    }
    QVERIFY(finished.wait(waitMs));
    const RecallOutcome outcome = finished.first().first().value<RecallOutcome>();
    // The message makes a trip through the broker, so it can arrive after finishedSig and needs a
    // wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!lastRecalls.isEmpty(), waitMs);
    // The first message there is the recall's.
    const QJsonObject last = QJsonDocument::fromJson(lastRecalls.first()).object();
    QCOMPARE(last.value("name").toString(), presetName);
    QVERIFY(outcome.succeeded());
    // The numbers are compared with the outcome the sequencer signalled and not with fixed values,
    // so they hold for whatever number of routes the preset has.
    QCOMPARE(last.value("confirmed").toInt(), outcome.confirmed.size());
    QCOMPARE(last.value("total").toInt(), outcome.routeCount());
    QCOMPARE(last.value("skipped").toArray(), QJsonArray());
    const QDateTime at = QDateTime::fromString(last.value("at").toString(), Qt::ISODate);
    QVERIFY(at.isValid());
    // Qt parses an ISO time with a trailing "Z" as UTC and one without an offset as local time, so
    // this fails if the zone is left out of the message.
    QCOMPARE(at.timeSpec(), Qt::UTC);
}

// The window row shows a real widget, which needs the QApplication that this macro creates.
QTEST_MAIN(TestMqttPresetLast)
#include "TestMqttPresetLast.moc"
