// Routing presets without a window: taking one from the reported routing, the rules a preset
// keeps, and the commands of a recall on either model.
#include "RoutingPreset.h"

#include <QtTest>

using Steps = QVector<RoutingModel::RoutingStep>;
// The rules and recallPlan tables hold whole presets, and QTest passes column values through Qt's
// metatype system, which in Qt 5 knows a custom type only once it is declared. The macro has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(RoutingPreset)
Q_DECLARE_METATYPE(Steps)

namespace {

using Step = RoutingModel::RoutingStep;

// Output o fed by input (o mod 8) + 1; its analog audio from audio input o, its HDMI audio from
// HDMI input o, infrared from input 9 - o, clipped to the inputs.
RoutingPreset sample(bool nine)
{
    RoutingPreset preset;
    // Set before the loop, whose bound outputCount() depends on the model: 9 outputs or 8.
    preset.nineOutputs = nine;
    // Any layout from 0 to 6 would be sound, but recallPlan() expects layoutStep(3), so the two
    // numbers change together.
    preset.spliceLayout = 3;
    for (int out = 1; out <= preset.outputCount(); ++out) {
        // There are eight inputs on either model, so output 9 shares the audio sources of output
        // 8.
        const int in = qMin(out, 8);
        // The order is video, analog audio, HDMI audio, infrared. Output 1 gets {2, 1, 101, 8},
        // output 8 gets {1, 8, 108, 1} and output 9 gets {2, 8, 108, 1}, where qMax lifts the
        // infrared input from 0 to 1.
        preset.routes.insert(out, {out % 8 + 1, in, 100 + in, qMax(1, 9 - out)});
    }
    // The names use ports both models have, so the sample is sound for eight outputs as well as
    // for nine.
    preset.names.videoInputs = {{1, "Camera"}, {2, "Lectern"}};
    preset.names.outputs = {{1, "Projector"}};
    return preset;
}

// The routing the switcher's reports show for the routes of the preset.
RoutingSnapshot reportedRouting(const RoutingPreset& preset)
{
    RoutingSnapshot reported;
    reported.nineOutputs = preset.nineOutputs;
    reported.spliceLayout = preset.spliceLayout;
    // capture() must not take this entry for the route of an output 0; the comparison with the
    // original preset would show it.
    reported.video.insert(0, preset.spliceLayout); // the "mode" key of the report lands on port 0
    for (auto route = preset.routes.constBegin(); route != preset.routes.constEnd(); ++route) {
        reported.video.insert(route.key(), route->video);
        reported.audio.insert(route.key(), route->analogAudio);
        // Both kinds of audio share one map, kept apart by the offset: output 4 has its analog
        // source at key 4 and its HDMI source at key 104.
        reported.audio.insert(100 + route.key(), route->hdmiAudio);
        reported.infrared.insert(route.key(), route->infrared);
    }
    return reported;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name without the ending, which then runs once per row.
class TestRoutingPreset : public QObject
{
    Q_OBJECT

private slots:
    void captureTakesTheReportedRoutesAndTheNamesInForce();
    void captureWaitsForEveryOutputsReport_data();
    void captureWaitsForEveryOutputsReport();
    void rules_data();
    void rules();
    void recallPlan_data();
    void recallPlan();
};

// A round trip: the preset is turned into a report, captured again and must equal the one it
// started from, names included.
void TestRoutingPreset::captureTakesTheReportedRoutesAndTheNamesInForce()
{
    const RoutingPreset reported = sample(true);
    RoutingPreset::PortNames caches;
    // The caches also hold the empty entries of mere look-ups and names of ports the model lacks.
    caches.videoInputs = {{0, ""}, {1, "Camera"}, {2, "Lectern"}, {3, ""}, {12, "Nowhere"}};
    // Output 10 lies beyond the nine outputs, as input 12 above lies beyond the eight inputs. What
    // may remain of both caches is inputs 1 and 2 and output 1, the names sample() gives.
    caches.outputs = {{1, "Projector"}, {10, "Output 10"}};
    QString problem;
    const auto preset = RoutingPreset::capture(reportedRouting(reported), caches, &problem);
    // A failed capture tests false and explains itself in problem. QVERIFY2 leaves the test in
    // that case, so the line below never dereferences an empty result.
    QVERIFY2(preset, qPrintable(problem));
    QCOMPARE(*preset, reported);
}

// Each row takes one entry out of an otherwise complete report, so each kind of route is shown to
// be required by itself.
void TestRoutingPreset::captureWaitsForEveryOutputsReport_data()
{
    QTest::addColumn<QString>("missing"); // the map that lacks output 4
    QTest::addColumn<int>("port");
    QTest::newRow("video") << "video" << 4;
    QTest::newRow("analog audio") << "audio" << 4;
    // Key 104 is the HDMI audio of output 4; the refusal must still name output 4, not 104.
    QTest::newRow("HDMI audio") << "audio" << 104;
    QTest::newRow("infrared") << "ir" << 4;
}

void TestRoutingPreset::captureWaitsForEveryOutputsReport()
{
    QFETCH(QString, missing);
    QFETCH(int, port);
    RoutingSnapshot reported = reportedRouting(sample(true));
    if (missing == "video")
        reported.video.remove(port);
    else if (missing == "audio")
        reported.audio.remove(port);
    else
        reported.infrared.remove(port);
    QString problem;
    QVERIFY(!RoutingPreset::capture(reported, {}, &problem));
    QCOMPARE(
        problem,
        QStringLiteral("The switcher has not reported the routes of output 4 yet; refresh and try again."));
}

// Each unsound row breaks one rule in a copy of a sound sample and gives the exact text expected.
// An empty text stands for a sound preset. The row stores its own copy, so the variable can be
// reused at once.
void TestRoutingPreset::rules_data()
{
    QTest::addColumn<RoutingPreset>("preset");
    QTest::addColumn<QString>("problem");

    QTest::newRow("sound, nine outputs") << sample(true) << QString();
    QTest::newRow("sound, eight outputs") << sample(false) << QString();
    RoutingPreset preset = sample(true);
    preset.spliceLayout = 7;
    QTest::newRow("layout") << preset << "The splice layout 7 is not one of 0 to 6.";
    preset = sample(false);
    // The four sources are valid in themselves, so what is refused is the key 9 on a model with
    // eight outputs.
    preset.routes.insert(9, {1, 1, 101, 1});
    QTest::newRow("output the model lacks") << preset << "Output 9 is not an output of the QVK0808 (1 to 8).";
    preset = sample(true);
    preset.routes.remove(6);
    QTest::newRow("output missing") << preset << "Output 6 has no routes.";
    preset = sample(true);
    preset.routes[2].video = 9;
    QTest::newRow("video source") << preset << "The video source 9 of output 2 is not an input (0 to 8).";
    preset = sample(true);
    // 100 falls in the gap between the analog sources (up to 8) and the HDMI sources (from 101).
    preset.routes[3].analogAudio = 100;
    QTest::newRow("analog audio source")
        << preset
        << "The analog-audio source 100 of output 3 is not an audio source (0, 1 to 8 or 101 to 108).";
    preset = sample(true);
    // 109 is the first number above the HDMI sources.
    preset.routes[4].hdmiAudio = 109;
    QTest::newRow("HDMI audio source")
        << preset
        << "The HDMI-audio source 109 of output 4 is not an audio source (0, 1 to 8 or 101 to 108).";
    preset = sample(true);
    preset.routes[5].infrared = -1;
    QTest::newRow("infrared source") << preset
                                     << "The infrared source -1 of output 5 is not an input (0 to 8).";
    preset = sample(true);
    // Source 0 is allowed for every kind of route. The output must still have its entry, unlike
    // output 6 in the row that removes it.
    preset.routes[1] = {0, 0, 0, 0};
    QTest::newRow("nothing routed is sound") << preset << QString();

    preset = sample(false);
    // Port 9 would be in range on the nine-output model, so this row needs the smaller one.
    preset.names.infraredOutputs = {{9, "Ceiling"}};
    QTest::newRow("name of an output the model lacks")
        << preset << "A name is given for infrared output 9, which the QVK0808 does not have (1 to 8).";
    preset = sample(true);
    // Input 0 may be the source of a route but is no port that can carry a name. Inputs end at 8
    // even with nine outputs.
    preset.names.audioInputs = {{0, "Zero"}};
    QTest::newRow("name of input 0")
        << preset << "A name is given for audio input 0, which the QVK0809 does not have (1 to 8).";
    preset = sample(true);
    preset.names.audioOutputs = {{2, ""}};
    QTest::newRow("empty name") << preset << "The name of audio output 2 is empty.";
    preset = sample(true);
    preset.names.outputs = {{3, QString(129, 'x')}};
    QTest::newRow("name too long") << preset << "The name of output 3 is longer than 128 characters.";
    // Replaces the name that was one character too long, so this row sits exactly on the limit of
    // 128.
    preset.names.outputs = {{3, QString(128, 'x')}};
    QTest::newRow("longest name") << preset << QString();
}

void TestRoutingPreset::rules()
{
    QFETCH(RoutingPreset, preset);
    QFETCH(QString, problem);
    // The whole text is compared, so a changed wording in problem() has to be changed in the table
    // too.
    QCOMPARE(preset.problem(), problem);
}

// The rows pair each model a preset was taken on with each model it is recalled on. The outputs
// recalled are the smaller of the two counts, and the note is empty when the models match.
void TestRoutingPreset::recallPlan_data()
{
    QTest::addColumn<RoutingPreset>("preset");
    QTest::addColumn<bool>("targetNine");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("note");

    QTest::newRow("nine on nine") << sample(true) << true << 9 << QString();
    QTest::newRow("eight on eight") << sample(false) << false << 8 << QString();
    QTest::newRow("nine on eight")
        << sample(true) << false << 8
        << "The preset was taken on the QVK0809 (nine outputs): only outputs 1 to 8 "
           "are recalled.";
    QTest::newRow("eight on nine")
        << sample(false) << true << 8
        << "The preset was taken on the QVK0808 (eight outputs): output 9 keeps its "
           "routes.";
}

void TestRoutingPreset::recallPlan()
{
    QFETCH(RoutingPreset, preset);
    QFETCH(bool, targetNine);
    QFETCH(int, outputs);
    QFETCH(QString, note);

    const RoutingPreset::RecallPlan plan = preset.recallPlan(targetNine);
    QCOMPARE(plan.outputs, outputs);
    QCOMPARE(plan.note, note);
    // The layout, then each kind of route for every output recalled.
    Steps expected{Step::layoutStep(3)};
    // The steps are grouped by kind, not by output, and the comparison below is sensitive to their
    // order. Nine outputs make 1 + 4 * 9 = 37 steps, eight make 33.
    for (int out = 1; out <= outputs; ++out)
        expected.append(Step::switchStep(preset.routes[out].video, out, RoutingModel::SwitchVideo));
    for (int out = 1; out <= outputs; ++out)
        expected.append(Step::switchStep(preset.routes[out].analogAudio, out, RoutingModel::SwitchAudio));
    // HDMI audio uses the same switch command as analog audio; the offset on the output tells them
    // apart.
    for (int out = 1; out <= outputs; ++out)
        expected.append(Step::switchStep(preset.routes[out].hdmiAudio, 100 + out, RoutingModel::SwitchAudio));
    for (int out = 1; out <= outputs; ++out)
        expected.append(Step::switchStep(preset.routes[out].infrared, out, RoutingModel::SwitchInfrared));
    QCOMPARE(plan.steps, expected);

    // What the switcher's report must show afterwards: every route once.
    const auto routes = RoutingModel::expectedRoutes(plan.steps, 6, targetNine);
    // The layout step counts as no route: 37 steps leave 36 routes for nine outputs, 33 leave 32
    // for eight.
    QCOMPARE(routes.size(), 4 * outputs);
    // Looks at the last output recalled, where a wrong count or offset would show. With nine
    // outputs this is port 109 of the audio map, fed by source 108.
    QVERIFY(routes.contains(
        {RoutingModel::ReportedRoute::AudioMap, 100 + outputs, preset.routes[outputs].hdmiAudio}));
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRoutingPreset)
#include "TestRoutingPreset.moc"
