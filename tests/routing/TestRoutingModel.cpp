// The routing rules without a window: splice layouts, the commands of a drop, the routes a drop
// records at once, and the labels of routed sources.
#include "RoutingModel.h"

#include <QtTest>

using Commands = QVector<RoutingModel::SwitchCommand>;
using Outputs = QVector<int>;
using Steps = QVector<RoutingModel::RoutingStep>;
using Routes = QVector<RoutingModel::ReportedRoute>;
// addColumn() and QFETCH pass values through Qt's metatype system, which must know these types.
// The declarations have to stand at global scope, before the first use.
Q_DECLARE_METATYPE(Commands)
Q_DECLARE_METATYPE(Outputs)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Routes)

namespace {

// Names for inputs 1 to 8 of both kinds. There is deliberately no ninth: the rows about a source
// with no input rely on 9 and 109 finding no name.
RoutingModel::SourceNames names()
{
    RoutingModel::SourceNames names;
    for (int n = 1; n <= 8; ++n) {
        names.video.insert(n, QStringLiteral("Input %1").arg(n));
        names.audio.insert(n, QStringLiteral("Audio %1").arg(n));
    }
    return names;
}

} // namespace

// The tests call static functions of RoutingModel with plain values, so they share no state and
// may run in any order. In the rows, audio sources and outputs from 101 up are the HDMI ones, 100
// above their own number; lower ones are audio inputs and analog outputs.
class TestRoutingModel : public QObject
{
    Q_OBJECT

private slots:
    void labelsShowWhatANameHolds_data();
    void labelsShowWhatANameHolds();
    void spliceLayouts_data();
    void spliceLayouts();
    void dropCommands_data();
    void dropCommands();
    void videoRoutesRecordedByADrop_data();
    void videoRoutesRecordedByADrop();
    void routeLabels_data();
    void routeLabels();
    void dropLabels_data();
    void dropLabels();
    void expectedRoutes_data();
    void expectedRoutes();
    void routeToAll_data();
    void routeToAll();
};

void TestRoutingModel::spliceLayouts_data()
{
    QTest::addColumn<int>("index");
    // Whether the switcher has nine outputs or eight; among the rows only the layout of all
    // screens appears with both.
    QTest::addColumn<bool>("nine");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("screens");

    QTest::newRow("single") << 0 << true << true << 1 << 1 << 1;
    QTest::newRow("one row, two columns") << 1 << true << true << 2 << 1 << 2;
    QTest::newRow("two rows, one column") << 2 << true << true << 1 << 2 << 2;
    QTest::newRow("four") << 3 << false << true << 2 << 2 << 4;
    QTest::newRow("three by two") << 4 << false << true << 3 << 2 << 6;
    QTest::newRow("two by three") << 5 << false << true << 2 << 3 << 6;
    // Index 6 is the one layout whose shape depends on the model: 3 by 3 makes 9 screens, 4 by 2
    // makes 8.
    QTest::newRow("all, nine outputs") << 6 << true << true << 3 << 3 << 9;
    QTest::newRow("all, eight outputs") << 6 << false << true << 4 << 2 << 8;
    // The values next to the valid range of 0 to 6 on either side must give no layout.
    QTest::newRow("below range") << -1 << true << false << 0 << 0 << 0;
    QTest::newRow("above range") << 7 << true << false << 0 << 0 << 0;
}

void TestRoutingModel::spliceLayouts()
{
    QFETCH(int, index);
    QFETCH(bool, nine);
    QFETCH(bool, valid);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, screens);
    const auto layout = RoutingModel::spliceLayout(index, nine);
    QCOMPARE(layout.has_value(), valid);
    // An invalid index gives an empty optional, which must not be dereferenced below.
    if (!valid)
        return;
    QCOMPARE(layout->columns, columns);
    QCOMPARE(layout->rows, rows);
    QCOMPARE(layout->screens, screens);
}

void TestRoutingModel::dropCommands_data()
{
    // Kept as int, not as the enumeration, so that a row can pass a kind that does not exist.
    QTest::addColumn<int>("kind");
    QTest::addColumn<Commands>("expected");
    using M = RoutingModel;
    // In each expected command 3 is the source and 5 the output, the fixed values dropCommands()
    // passes.
    QTest::newRow("video") << int(M::VideoView) << Commands{{3, 5, M::SwitchVideo}};
    QTest::newRow("analog audio") << int(M::AnalogAudioView) << Commands{{3, 5, M::SwitchAudio}};
    // The same command as for analog audio: the output goes in as given, with no 100 added for the
    // HDMI view.
    QTest::newRow("HDMI audio") << int(M::HdmiAudioView) << Commands{{3, 5, M::SwitchAudio}};
    // The splice wall's video goes to output 101, the audio to the dropped output.
    QTest::newRow("splice") << int(M::SpliceView)
                            << Commands{{3, 5, M::SwitchSpliceVideo}, {3, 5, M::SwitchAudio}};
    QTest::newRow("infrared") << int(M::InfraredView) << Commands{{3, 5, M::SwitchInfrared}};
    // A kind outside the known views sends nothing at all.
    QTest::newRow("unknown kind") << 7 << Commands{};
}

void TestRoutingModel::dropCommands()
{
    QFETCH(int, kind);
    QFETCH(Commands, expected);
    QCOMPARE(RoutingModel::dropCommands(kind, 3, 5), expected);
}

void TestRoutingModel::videoRoutesRecordedByADrop_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("nine");
    QTest::addColumn<Outputs>("expected");
    using M = RoutingModel;
    // A plain video drop changes just the output it landed on, 5.
    QTest::newRow("video") << int(M::VideoView) << 3 << true << Outputs{5};
    // Layout 3 has four screens, so outputs 1 to 4 are recorded; output 5, where the drop landed,
    // is not among them.
    QTest::newRow("splice, four screens") << int(M::SpliceView) << 3 << true << Outputs{1, 2, 3, 4};
    QTest::newRow("splice, all of eight")
        << int(M::SpliceView) << 6 << false << Outputs{1, 2, 3, 4, 5, 6, 7, 8};
    // Layout 9 is out of range, so there are no screens to record.
    QTest::newRow("splice, unknown layout") << int(M::SpliceView) << 9 << true << Outputs{};
    // An empty list means nothing is recorded at the drop; the label waits for what the switcher
    // reports.
    QTest::newRow("audio follows the report") << int(M::AnalogAudioView) << 3 << true << Outputs{};
    QTest::newRow("infrared follows the report") << int(M::InfraredView) << 3 << true << Outputs{};
}

void TestRoutingModel::videoRoutesRecordedByADrop()
{
    QFETCH(int, kind);
    QFETCH(int, layout);
    QFETCH(bool, nine);
    QFETCH(Outputs, expected);
    QCOMPARE(RoutingModel::videoOutputsSetByDrop(kind, 5, layout, nine), expected);
}

void TestRoutingModel::routeLabels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("source");
    // Separates two kinds of empty label: true with "" clears what is shown, false leaves it as it
    // is.
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("label");
    using M = RoutingModel;
    QTest::newRow("video source") << int(M::VideoView) << 1 << 3 << true << "[3] Input 3";
    QTest::newRow("video cleared") << int(M::VideoView) << 1 << 0 << true << "";
    // Numbers from 101 up are sources in the audio map only, so for video 104 is not taken as
    // input 4.
    QTest::newRow("video from an audio source") << int(M::VideoView) << 1 << 104 << false << "";
    // Input 9 has no name in names(), so the shown label stays.
    QTest::newRow("video from no input") << int(M::VideoView) << 1 << 9 << false << "";
    QTest::newRow("infrared source") << int(M::InfraredView) << 2 << 8 << true << "[8] Input 8";
    QTest::newRow("analog from audio input") << int(M::AnalogAudioView) << 1 << 3 << true << "[3] Audio 3";
    // 103 is HDMI input 3, so the label takes the video name and shows the number without the 100.
    QTest::newRow("analog from HDMI input") << int(M::AnalogAudioView) << 1 << 103 << true << "[3] Input 3";
    // 50 lies between the audio inputs and the HDMI inputs and belongs to neither.
    QTest::newRow("analog from no input") << int(M::AnalogAudioView) << 1 << 50 << false << "";
    // 109 would be HDMI input 9, one past the last named one.
    QTest::newRow("analog beyond the HDMI inputs") << int(M::AnalogAudioView) << 1 << 109 << false << "";
    // Both audio tables are fed from one map, so each passes over the other's outputs: this one
    // those from 101 up, the HDMI table those below.
    QTest::newRow("analog table, HDMI output") << int(M::AnalogAudioView) << 101 << 3 << false << "";
    QTest::newRow("HDMI from HDMI input") << int(M::HdmiAudioView) << 102 << 104 << true << "[4] Input 4";
    QTest::newRow("HDMI from audio input") << int(M::HdmiAudioView) << 101 << 2 << true << "[2] Audio 2";
    QTest::newRow("HDMI table, analog output") << int(M::HdmiAudioView) << 2 << 2 << false << "";
}

void TestRoutingModel::routeLabels()
{
    QFETCH(int, kind);
    QFETCH(int, output);
    QFETCH(int, source);
    QFETCH(bool, changes);
    QFETCH(QString, label);
    const auto shown = RoutingModel::routeLabel(kind, output, source, names());
    QCOMPARE(shown.has_value(), changes);
    // Without a change there is no value to compare, and dereferencing the empty optional would be
    // undefined.
    if (changes)
        QCOMPARE(*shown, label);
}

void TestRoutingModel::dropLabels_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("label");
    QTest::newRow("audio input") << 3 << "[3] Audio 3";
    // 105 less 100 is 5, looked up among the video names, while 3 above is looked up among the
    // audio names.
    QTest::newRow("HDMI input") << 105 << "[5] Input 5";
    QTest::newRow("clear") << 0 << "";
    // "%1" in a name stays text.
    QTest::newRow("name with a placeholder") << 101 << "[1] Input %1";
}

void TestRoutingModel::dropLabels()
{
    QFETCH(int, source);
    QFETCH(QString, label);
    RoutingModel::SourceNames shown = names();
    // Replaces the name "Input 1" that names() supplied; only the row with source 101 reads it.
    shown.video.insert(1, QStringLiteral("Input %1"));
    QCOMPARE(RoutingModel::dropLabel(source, shown), label);
}

void TestRoutingModel::expectedRoutes_data()
{
    using Step = RoutingModel::RoutingStep;
    using Route = RoutingModel::ReportedRoute;
    // A step is written source first, then output, while a route has the port before the source:
    // switchStep(3, 2, ...) becomes {VideoMap, 2, 3}.
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("layoutBefore");
    QTest::addColumn<bool>("nine");
    QTest::addColumn<Routes>("routes");

    // The routes are expected in the order of their steps, and the comparison of the lists depends
    // on it. The infrared step with source 0 still yields a route, one that expects nothing on
    // port 7.
    QTest::newRow("one of each map") << Steps{Step::switchStep(3, 2, RoutingModel::SwitchVideo),
                                              Step::switchStep(104, 102, RoutingModel::SwitchAudio),
                                              Step::switchStep(5, 2, RoutingModel::SwitchAudio),
                                              Step::switchStep(0, 7, RoutingModel::SwitchInfrared)}
                                     << 6 << true
                                     << Routes{{Route::VideoMap, 2, 3},
                                               {Route::AudioMap, 102, 104},
                                               {Route::AudioMap, 2, 5},
                                               {Route::InfraredMap, 7, 0}};
    // One route per port: source 4 replaces 3 on output 2 instead of adding a second route that
    // could never be confirmed.
    QTest::newRow("a later switch of the same port wins")
        << Steps{Step::switchStep(3, 2, RoutingModel::SwitchVideo),
                 Step::switchStep(4, 2, RoutingModel::SwitchVideo)}
        << 6 << true << Routes{{Route::VideoMap, 2, 4}};
    // Layout 1 has two screens, so outputs 1 and 2 are expected to show source 2. The step's own
    // output, 5, plays no part.
    QTest::newRow("splice switch feeds the layout in force")
        << Steps{Step::switchStep(2, 5, RoutingModel::SwitchSpliceVideo)} << 1 << true
        << Routes{{Route::VideoMap, 1, 2}, {Route::VideoMap, 2, 2}};
    // The layout step takes effect for the switches after it: layout 3 replaces the single screen
    // of layout 0, so four outputs are expected instead of one.
    QTest::newRow("splice switch after a layout step")
        << Steps{Step::layoutStep(3), Step::switchStep(6, 1, RoutingModel::SwitchSpliceVideo)} << 0 << true
        << Routes{{Route::VideoMap, 1, 6},
                  {Route::VideoMap, 2, 6},
                  {Route::VideoMap, 3, 6},
                  {Route::VideoMap, 4, 6}};
    Routes all;
    for (int out = 1; out <= 8; ++out)
        all.append({Route::VideoMap, out, 7});
    // Layout 6 with eight outputs covers 1 to 8; with nine it would add output 9.
    QTest::newRow("all screens of the eight-output model")
        << Steps{Step::switchStep(7, 1, RoutingModel::SwitchSpliceVideo)} << 6 << false << all;
    // A layout changes how a later splice switch spreads, but routes nothing by itself.
    QTest::newRow("a layout alone expects no route") << Steps{Step::layoutStep(2)} << 6 << true << Routes{};
}

void TestRoutingModel::expectedRoutes()
{
    QFETCH(Steps, steps);
    QFETCH(int, layoutBefore);
    QFETCH(bool, nine);
    QFETCH(Routes, routes);
    QCOMPARE(RoutingModel::expectedRoutes(steps, layoutBefore, nine), routes);
}

void TestRoutingModel::routeToAll_data()
{
    using Step = RoutingModel::RoutingStep;
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("nine");
    QTest::addColumn<Steps>("steps");

    // One step per output, all from source 4. The eight-output row below reuses the list without
    // its last step.
    Steps nine;
    for (int out = 1; out <= 9; ++out)
        nine.append(Step::switchStep(4, out, RoutingModel::SwitchVideo));
    QTest::newRow("video, nine outputs") << int(RoutingModel::VideoView) << true << nine;
    QTest::newRow("video, eight outputs") << int(RoutingModel::VideoView) << false << nine.mid(0, 8);
    // The wall is fed through output 101, so a single step reaches all its screens.
    QTest::newRow("splice") << int(RoutingModel::SpliceView) << true
                            << Steps{Step::switchStep(4, 101, RoutingModel::SwitchSpliceVideo)};
    // No steps rather than an error for a view that does not offer this.
    QTest::newRow("infrared has none") << int(RoutingModel::InfraredView) << true << Steps{};
}

void TestRoutingModel::routeToAll()
{
    QFETCH(int, kind);
    QFETCH(bool, nine);
    QFETCH(Steps, steps);
    // Source 4 is fixed here and has to match the source in the expected steps above.
    QCOMPARE(RoutingModel::routeToAllSteps(kind, 4, nine), steps);
}

void TestRoutingModel::labelsShowWhatANameHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "Camera"
                           << "[3] Camera";
    // Letters and signs outside ASCII pass unchanged; only characters that cannot be seen or that
    // alter the display are spelled out.
    QTest::newRow("other Unicode") << QString::fromUtf8("摄像机 – Grüße")
                                   << QString::fromUtf8("[3] 摄像机 – Grüße");
    // A name stored before names refused them: shown for what it holds, not acted on.
    QTest::newRow("an escape") << QString("Cam\x1b"
                                          "era")
                               << "[3] Cam<U+001B>era";
    // This literal needs no split: \n ends by itself, while \x1b in the row above would take the
    // following "e" as one more hexadecimal digit.
    QTest::newRow("a line break") << QString("Cam\nera") << "[3] Cam<U+000A>era";
    // U+202E makes the text after it run from right to left on screen, so the label spells out its
    // code point.
    QTest::newRow("a direction override") << QString::fromUtf8("Cam\u202Eera") << "[3] Cam<U+202E>era";
}

void TestRoutingModel::labelsShowWhatANameHolds()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(RoutingModel::portLabel(3, name), label);
    // An entry is the port label with one space in front; checking both on each name keeps their
    // treatment of special characters the same.
    QCOMPARE(RoutingModel::entryLabel(3, name), QLatin1Char(' ') + label);
}

QTEST_GUILESS_MAIN(TestRoutingModel)
#include "TestRoutingModel.moc"
