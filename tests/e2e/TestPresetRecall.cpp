// Recalling a routing preset against the switcher simulator: the simulator's routing afterwards, the
// outcome when routes are ignored or the model differs, and recalls without a connection.
#include "DeviceSession.h"
#include "RecallSequencer.h"
#include "ReplyDecoder.h"
#include "RoutingPreset.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// Recalls the preset made by sample() through a RecallSequencer and checks the result from two
// sides: the RecallOutcome that finishedSig carries, and the simulator, by its log of received
// commands and by its routing asked over a separate socket. init() builds a new session and
// sequencer for each test or data row, and startSimulator() connects them and clears the log once
// the connection's own queries are through, so what is logged later belongs to the recall. The
// tests on locked outputs also give the sequencer a function that says which routes are held. The
// metatype lets routing steps travel through the test data columns.
Q_DECLARE_METATYPE(RoutingModel::RoutingStep)

namespace {

constexpr quint16 controlPort = 5000;
// Many retry periods of the test timings, so that a reconnect is never cut short.
constexpr int waitMs = 15000;
// What the session asks on every connection, in order.
const QStringList statusQueries{"{param=version}", "{param=status}", "{param=inputinfo}", "{param=netInfo}",
                                "{param=resolution}"};

// Differs from the simulator's start in every route: output o is fed by input o there.
RoutingPreset sample()
{
    // The four values of a route are the video input, the analog audio source, the source of audio
    // output 100 + out, and the infrared input. For output 2 they are 3, 104, 5 and 7, where 104
    // is HDMI input 4. Inputs wrap round after 8, so output 8 gets video from input 1. The
    // expected texts in recallOutcome_data() are worked out from these formulas and change with
    // them.
    RoutingPreset preset;
    preset.spliceLayout = 3;
    for (int out = 1; out <= 9; ++out)
        preset.routes.insert(out, {out % 8 + 1, 100 + (out + 1) % 8 + 1, (out + 2) % 8 + 1, 9 - out});
    preset.names.outputs = {{1, "Projector"}};
    return preset;
}

// The simulator's routing, asked on a connection of its own.
struct SwitcherRouting
{
    // Stays -1 when the simulator gave no answer, so that a failed query does not pass for a real
    // layout.
    int layout = -1;
    QMap<int, RoutingPreset::OutputRoute> routes;
};

// Uses a plain socket beside the session, so the result does not depend on what the session
// believes. If the connection fails or too little arrives, the result is the default one, with
// layout -1 and no routes.
SwitcherRouting askRouting(const QString& address)
{
    QTcpSocket socket;
    socket.connectToHost(address, controlPort);
    if (!socket.waitForConnected(waitMs))
        return {};
    socket.write("{param=status}");
    QByteArray pending;
    (void)QTest::qWaitFor(
        [&] {
            pending += socket.readAll();
            // The answer to one status query is three lines: video, audio and infrared, in this
            // order. They may arrive in pieces, so the bytes are collected until three line ends
            // are there.
            return pending.count("\r\n") >= 3;
        },
        waitMs);
    // Splitting at the line feed leaves a carriage return at the end of each line, which JSON
    // takes as white space.
    const QList<QByteArray> lines = pending.split('\n');
    if (lines.size() < 3)
        return {};
    const ReplyDecoder::VideoMap video =
        ReplyDecoder::videoMap(QJsonDocument::fromJson(lines.at(0)).object());
    const QMap<int, int> audio = ReplyDecoder::audioMap(QJsonDocument::fromJson(lines.at(1)).object());
    const QMap<int, int> infrared = ReplyDecoder::irMap(QJsonDocument::fromJson(lines.at(2)).object());
    SwitcherRouting routing;
    routing.layout = video.spliceLayout;
    for (auto route = video.routes.constBegin(); route != video.routes.constEnd(); ++route) {
        // The audio map holds both kinds of audio output: output 2 has its analog source under key
        // 2 and its other one under key 102.
        if (route.key() >= 1)
            routing.routes.insert(route.key(), {route.value(), audio.value(route.key()),
                                                audio.value(100 + route.key()), infrared.value(route.key())});
    }
    return routing;
}

// Reads the whole log anew at each call, in the order of arrival and across all connections. Where
// the list begins is therefore set by the last clearOutput(), and the status query of askRouting()
// is in it too.
QStringList receivedCommands(const SimulatorProcess& simulator)
{
    QStringList commands;
    const QRegularExpression recv(QStringLiteral("recv\\s+\\S+\\s+(\\{param=[^}]*\\})"));
    auto match = recv.globalMatch(simulator.output());
    while (match.hasNext())
        commands.append(match.next().captured(1));
    return commands;
}

// Writes a step as the simulator logs it: layout 3 becomes {param=mode3}, and video from input 3
// to output 2 becomes {param=3VIDEO2}.
QString commandText(const RoutingModel::RoutingStep& step)
{
    if (step.kind == RoutingModel::RoutingStep::Layout)
        return QStringLiteral("{param=mode%1}").arg(step.layout);
    // Indexed directly by the command's kind, so the words must keep the order of those values;
    // there is room for three kinds.
    const char* words[] = {"VIDEO", "AUDIO", "IR"};
    return QStringLiteral("{param=%1%2%3}")
        .arg(step.command.input)
        .arg(QLatin1String(words[step.command.kind]))
        .arg(step.command.output);
}

} // namespace

class TestPresetRecall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recallOutcome_data();
    void recallOutcome();
    void recallWhileDisconnectedSendsNothing();
    void lostConnectionStopsTheRecall();
    void oneRecallAtATime();
    void lockedOutputsAreLeftOut_data();
    void lockedOutputsAreLeftOut();
    void recallSkipsLockedOutputsAtTheSwitcher();

private:
    // Starts a simulator of its own on address, connects the session to it and waits until the
    // simulator has heard the status queries of the connection and, unless silent, the session
    // has their answers; what the simulator heard so far is then forgotten.
    void startSimulator(const QString& address, const QStringList& options);
    RecallOutcome recall(const RoutingPreset& preset, bool nineOutputs, int intervalMs);

    TestEnvironment environment;
    std::unique_ptr<DeviceSession> session;
    // Belongs to the session. It is valid only between init() and cleanup().
    MessageDistance* link = nullptr;
    std::unique_ptr<RecallSequencer> sequencer;
    std::unique_ptr<SimulatorProcess> sim;
};

// Without the simulator's program each test would fail at its start; checking here gives one
// failure that names the path.
void TestPresetRecall::initTestCase()
{
    QVERIFY2(QFile::exists(SimulatorProcess::executablePath()),
             qPrintable(SimulatorProcess::executablePath()));
}

// Qt Test calls this before each data row too, so a report timeout or held routes set in one row
// do not reach the next.
void TestPresetRecall::init()
{
    session = std::make_unique<DeviceSession>(TestTimings::link());
    link = session->link();
    sequencer = std::make_unique<RecallSequencer>(session.get());
}

// The sequencer works on the session and goes first. The simulator goes last, so the session is
// not left to notice a lost connection and try again.
void TestPresetRecall::cleanup()
{
    sequencer.reset();
    session.reset();
    link = nullptr;
    sim.reset();
}

// Each wait covers a later stage: the session is connected, the simulator has logged it, and it
// has heard exactly the five queries in their order. Clearing the log any earlier would let a late
// query appear among the commands of the recall.
void TestPresetRecall::startSimulator(const QString& address, const QStringList& options)
{
    sim = std::make_unique<SimulatorProcess>(address, controlPort, options);
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    link->connectToDevice(address, controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(sim->output().contains("control "), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(receivedCommands(*sim), statusQueries, waitMs);
    // The output timings answer the last query; no answer of the connection is left to arrive
    // during a recall.
    if (!options.contains("--silent"))
        QTRY_VERIFY_WITH_TIMEOUT(!session->state()->outputResolutions().isEmpty(), waitMs);
    sim->clearOutput();
}

// Runs one recall to its end and gives back its outcome. A refused start or a recall that does not
// end in time gives a default outcome, which then fails the caller's comparisons; the reason for a
// refusal goes to the test's log.
RecallOutcome TestPresetRecall::recall(const RoutingPreset& preset, bool nineOutputs, int intervalMs)
{
    const RoutingPreset::RecallPlan plan = preset.recallPlan(nineOutputs);
    // Set up before the start, so that no end of the recall can be missed.
    QSignalSpy finished(sequencer.get(), &RecallSequencer::finishedSig);
    QString refusal;
    if (!sequencer->start(plan.steps, intervalMs, nineOutputs, 6, plan.note, &refusal)) {
        qWarning() << "refused:" << refusal;
        return {};
    }
    // wait() reports only a signal that arrives during the call. If it gives false, the spy may
    // still hold one that came earlier, so both are asked.
    if (!finished.wait(waitMs) && finished.isEmpty())
        return {};
    return finished.first().first().value<RecallOutcome>();
}

void TestPresetRecall::recallOutcome_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("nine");    // the simulated model
    QTest::addColumn<int>("interval"); // milliseconds between commands
    QTest::addColumn<QList<int>>("ignored");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("reportTimeout");
    QTest::addColumn<bool>("succeeded");

    // Nine outputs with four routes each make 36. The layout command is sent as well but is not
    // counted as a route.
    QTest::newRow("the default interval")
        << "127.0.0.220" << QStringList() << true << RecallSequencer::DefaultIntervalMs << QList<int>()
        << "All 36 routes confirmed" << QStringList() << QString() << RecallSequencer::DefaultReportTimeoutMs
        << true;
    // Three routes fail and not four, because the fourth goes to audio output 102 and the
    // simulator ignores number 2 only. The reported inputs are 2 because at its start the
    // simulator feeds each output from the input of the same number.
    QTest::newRow("a switcher that ignores output 2")
        << "127.0.0.221" << QStringList{"--ignore-routes-to", "2"} << true << 10 << QList<int>{2}
        << "3 of 36 routes not confirmed"
        << QStringList{"Video of output 2 from input 3: the switcher reports input 2",
                       "Analog audio of output 2 from HDMI input 4: the switcher reports audio input 2",
                       "Infrared of output 2 from input 7: the switcher reports input 2"}
        << QString() << RecallSequencer::DefaultReportTimeoutMs << false;
    // Eight outputs with four routes each make 32: the plan leaves out output 9 and says so in its
    // note.
    QTest::newRow("a nine-output preset on the eight-output model")
        << "127.0.0.222" << QStringList{"--model", "QVK0808"} << false << 10 << QList<int>()
        << "All 32 routes confirmed" << QStringList()
        << "The preset was taken on the QVK0809 (nine outputs): only outputs 1 to 8 are recalled."
        << RecallSequencer::DefaultReportTimeoutMs << true;
    // It takes every route but never answers.
    QTest::newRow("a switcher that never reports")
        << "127.0.0.225" << QStringList{"--silent"} << true << 10 << QList<int>()
        << "The switcher did not report its routing; 36 routes not confirmed" << QStringList() << QString()
        << 300 << false;
}

// Checks three things in turn: what the sequencer says of the recall, which commands the simulator
// heard, and how it routes afterwards. The silent row ends after the second, as there is no
// routing to ask for.
void TestPresetRecall::recallOutcome()
{
    QFETCH(QString, address);
    QFETCH(QStringList, options);
    QFETCH(bool, nine);
    QFETCH(int, interval);
    QFETCH(QList<int>, ignored);
    QFETCH(QString, summary);
    QFETCH(QStringList, details);
    QFETCH(QString, note);
    QFETCH(int, reportTimeout);
    QFETCH(bool, succeeded);

    startSimulator(address, options);
    // A switcher that never answers cannot be asked for its routing.
    const bool answers = !options.contains("--silent");
    const SwitcherRouting before = answers ? askRouting(address) : SwitcherRouting();
    // askRouting() has just sent a status query of its own, which would otherwise stand before the
    // commands of the recall.
    sim->clearOutput();
    // Has to be set before the recall starts. The silent row uses 300 milliseconds, so the
    // sequencer soon stops waiting for a report that will not come.
    sequencer->setReportTimeout(reportTimeout);
    const RoutingPreset preset = sample();
    const RecallOutcome outcome = recall(preset, nine, interval);
    QCOMPARE(outcome.summary(), summary);
    QCOMPARE(outcome.details(), details);
    QCOMPARE(outcome.note, note);
    QCOMPARE(outcome.succeeded(), succeeded);

    // The commands reached the switcher in the order of the plan, then the status request.
    QStringList sent;
    for (const RoutingModel::RoutingStep& step : preset.recallPlan(nine).steps)
        sent.append(commandText(step));
    // The sequencer ends a recall by asking for the routing, which it needs to confirm the routes.
    // For nine outputs this makes 38 commands: one layout, 36 routes and the query.
    sent.append(QStringLiteral("{param=status}"));
    QCOMPARE(receivedCommands(*sim), sent);
    if (!answers)
        return;

    // The switcher now routes as the preset says, apart from the outputs it ignores.
    const SwitcherRouting after = askRouting(address);
    QCOMPARE(after.layout, preset.spliceLayout);
    QCOMPARE(after.routes.size(), nine ? 9 : 8);
    for (auto route = after.routes.constBegin(); route != after.routes.constEnd(); ++route) {
        const int out = route.key();
        RoutingPreset::OutputRoute expected = preset.routes.value(out);
        if (ignored.contains(out)) {
            // An ignored output keeps these three routes as they were before the recall. The
            // fourth is still expected to follow the preset, since its command goes to 100 + out.
            expected.video = before.routes.value(out).video;
            expected.analogAudio = before.routes.value(out).analogAudio;
            expected.infrared = before.routes.value(out).infrared;
        }
        QVERIFY2(route.value() == expected, qPrintable(QString::number(out)));
    }
}

// Stops the simulator, checks that a recall is refused with a reason, then brings the simulator
// back to see that nothing of the refused recall was kept for the next connection.
void TestPresetRecall::recallWhileDisconnectedSendsNothing()
{
    startSimulator("127.0.0.223", {});
    sim->stop();
    // The session must have noticed the loss before the start is tried; until then it would still
    // count as connected.
    QTRY_VERIFY_WITH_TIMEOUT(!session->isConnected(), waitMs);

    const RoutingPreset::RecallPlan plan = sample().recallPlan(true);
    QSignalSpy progress(sequencer.get(), &RecallSequencer::progressSig);
    QString refusal;
    QVERIFY(!sequencer->start(plan.steps, 10, true, 6, QString(), &refusal));
    QCOMPARE(refusal,
             QStringLiteral("The switcher is not connected, so nothing was sent. Wait until the title "
                            "says connected, then try again."));
    QVERIFY(!sequencer->isRunning());
    QVERIFY(progress.isEmpty());

    // Once the switcher is back, the first commands it hears are the status queries of the new
    // connection and the one sent after the refusal.
    QVERIFY2(sim->restart(), qPrintable(sim->output()));
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    // Serves as a marker: commands arrive in the order they are sent, so a step left over from the
    // refused recall would show up before it and break the exact comparison below.
    link->requestVersion();
    QTRY_VERIFY_WITH_TIMEOUT(receivedCommands(*sim).size() > statusQueries.size(), waitMs);
    QCOMPARE(receivedCommands(*sim), statusQueries + QStringList{"{param=version}"});
}

// The simulator closes the connection after 15 commands, 5 queries and 10 of the recall's 37. The
// sequencer has to end with ConnectionLost and must not carry on over the next connection.
void TestPresetRecall::lostConnectionStopsTheRecall()
{
    // The connection's five status queries, then ten commands of the recall.
    startSimulator("127.0.0.224", {"--drop-after", "15"});
    const RecallOutcome outcome = recall(sample(), true, 10);
    QCOMPARE(outcome.end, RecallOutcome::ConnectionLost);
    // More than ten may count as sent, because commands can leave the program before it learns
    // that the other side has closed.
    QVERIFY2(outcome.commandsSent >= 10 && outcome.commandsSent < 37, qPrintable(outcome.summary()));
    QCOMPARE(outcome.summary(), QStringLiteral("Connection lost after %1 of 37 commands; the recall stopped")
                                    .arg(outcome.commandsSent));
    QVERIFY(!sequencer->isRunning());
    // What the switcher heard of the recall is what reached it before the connection closed; the
    // next connection starts with its status queries.
    const auto heardOfTheRecall = [this] {
        const QStringList commands = receivedCommands(*sim);
        // Takes what stands before the first query of the next connection. As long as there is
        // none, indexOf() gives -1, and mid() then returns the whole list.
        return commands.mid(0, commands.indexOf(statusQueries.first()));
    };
    QTRY_COMPARE_WITH_TIMEOUT(heardOfTheRecall().size(), 10, waitMs);
}

// Tries the two refusals that do not depend on the connection: an empty list of steps, and a
// second start while the first is under way. The running recall has to finish as if the second had
// never been asked for.
void TestPresetRecall::oneRecallAtATime()
{
    startSimulator("127.0.0.226", {});
    const RoutingPreset::RecallPlan plan = sample().recallPlan(true);
    QSignalSpy finished(sequencer.get(), &RecallSequencer::finishedSig);
    QString refusal;
    QVERIFY(!sequencer->start({}, 10, true, 6, QString(), &refusal));
    QCOMPARE(refusal, QStringLiteral("There is nothing to send."));
    QVERIFY(sequencer->start(plan.steps, 10, true, 6, QString(), &refusal));
    QVERIFY(!sequencer->start(plan.steps, 10, true, 6, QString(), &refusal));
    QCOMPARE(refusal, QStringLiteral("A recall is running; wait for its outcome."));
    QVERIFY(finished.wait(waitMs));
    QCOMPARE(finished.first().first().value<RecallOutcome>().summary(),
             QStringLiteral("All 36 routes confirmed"));
    // The 37 steps and one closing status query; steps of the refused start would raise the
    // number.
    QCOMPARE(receivedCommands(*sim).size(), plan.steps.size() + 1);
}

// Each row gives the steps of a plan, those that remain when the video of output 2 is held, and
// the number of routes left out. That number counts routes and not steps, so one wall step can add
// several.
void TestPresetRecall::lockedOutputsAreLeftOut_data()
{
    using Step = RoutingModel::RoutingStep;
    QTest::addColumn<QVector<Step>>("steps");
    QTest::addColumn<QVector<Step>>("sent");
    QTest::addColumn<int>("skipped");
    const Step layout = Step::layoutStep(3);
    const Step toTwo = Step::switchStep(4, 2, RoutingModel::SwitchVideo);
    const Step toThree = Step::switchStep(4, 3, RoutingModel::SwitchVideo);
    // Goes to the held output but carries audio, so it has to stay: a lock holds one kind of route
    // and not the whole output.
    const Step audioToTwo = Step::switchStep(4, 2, RoutingModel::SwitchAudio);
    const Step wall = Step::switchStep(4, 1, RoutingModel::SwitchSpliceVideo);
    // Video of output 2 is held.
    QTest::newRow("a held route") << QVector<Step>{layout, toTwo, audioToTwo, toThree}
                                  << QVector<Step>{layout, audioToTwo, toThree} << 1;
    // Layout 3 is the four-screen wall: output 2 is one of its screens.
    QTest::newRow("a wall with a held screen goes whole")
        << QVector<Step>{layout, wall, toThree} << QVector<Step>{layout, toThree} << 4;
    // With layout 0 the wall is a single screen and does not reach output 2, so the same wall step
    // is sent.
    QTest::newRow("a one-screen wall has none")
        << QVector<Step>{Step::layoutStep(0), wall} << QVector<Step>{Step::layoutStep(0), wall} << 0;
    // A layout on its own is not sent once the routes it was meant for are gone, so the list comes
    // out empty.
    QTest::newRow("nothing left but layouts") << QVector<Step>{layout, toTwo} << QVector<Step>() << 1;
}

// Asks the sequencer for its choice of steps without starting a recall, so neither a simulator nor
// a connection is needed.
void TestPresetRecall::lockedOutputsAreLeftOut()
{
    QFETCH(QVector<RoutingModel::RoutingStep>, steps);
    QFETCH(QVector<RoutingModel::RoutingStep>, sent);
    QFETCH(int, skipped);
    sequencer->setHeldRoutes([](const RoutingModel::ReportedRoute& route) {
        return route.map == RoutingModel::ReportedRoute::VideoMap && route.port == 2;
    });
    // Filled with the routes that were left out, which is how the wall row can tell its four
    // screens from the one step they came from.
    QVector<RoutingModel::ReportedRoute> left;
    QCOMPARE(sequencer->stepsToSend(steps, true, 6, &left), sent);
    QCOMPARE(left.size(), skipped);
}

void TestPresetRecall::recallSkipsLockedOutputsAtTheSwitcher()
{
    startSimulator("127.0.0.150", {});
    // The locked routes are expected to stay as they are, so their values have to be read before
    // the recall.
    const SwitcherRouting before = askRouting("127.0.0.150");
    sim->clearOutput();
    // The video of output 2 and the infrared of output 5 are locked.
    sequencer->setHeldRoutes([](const RoutingModel::ReportedRoute& route) {
        return (route.map == RoutingModel::ReportedRoute::VideoMap && route.port == 2) ||
               (route.map == RoutingModel::ReportedRoute::InfraredMap && route.port == 5);
    });
    const RoutingPreset preset = sample();
    const RecallOutcome outcome = recall(preset, true, 10);
    // The two locked routes are taken off the 36 and named apart, and the recall still counts all
    // the others as confirmed.
    QCOMPARE(outcome.summary(), QStringLiteral("All 34 routes confirmed; 2 skipped at locked outputs"));
    QCOMPARE(outcome.details(), (QStringList{"Video of output 2 from input 3: locked, skipped",
                                             "Infrared of output 5 from input 4: locked, skipped"}));
    QVERIFY(!receivedCommands(*sim).contains("{param=3VIDEO2}"));
    // The layout and 36 routes make 37 commands; two are left out and the closing status query is
    // added, which gives 36.
    QCOMPARE(receivedCommands(*sim).size(), 37 - 2 + 1);

    const SwitcherRouting after = askRouting("127.0.0.150");
    for (int out = 1; out <= 9; ++out) {
        RoutingPreset::OutputRoute expected = preset.routes.value(out);
        // Only the locked kind keeps its old value: output 2 stays on video input 2 where the
        // preset asks for 3, while its audio and infrared follow the preset.
        if (out == 2)
            expected.video = before.routes.value(2).video;
        if (out == 5)
            expected.infrared = before.routes.value(5).infrared;
        QVERIFY2(after.routes.value(out) == expected, qPrintable(QString::number(out)));
    }
}

// No widgets are used here, so an application object without a display is enough for the event
// loop that sockets, timers and the simulator's process need.
QTEST_GUILESS_MAIN(TestPresetRecall)
#include "TestPresetRecall.moc"
