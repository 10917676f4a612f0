// The main window's routing: replies from the switcher, through the link, into the device state
// and the views; drops from the signal list onto every table; the splice layout buttons.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "CheckPushButton.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "ListWidget.h"
#include "MainWindowDriver.h"
#include "PortNameStore.h"
#include "ScriptedPeer.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

using RouteMap = QMap<int, int>;
// Registering the map type lets it travel through QTest::addColumn and QFETCH in the drop tests.
// The alias also keeps the comma of QMap<int, int> out of the macro's argument list.
Q_DECLARE_METATYPE(RouteMap)

namespace {

// A loopback address, used both for the listening peer and for the written configuration, so the
// two must stay the same.
const QString host = QStringLiteral("127.0.0.72");
// The requests that reach the peer after connecting, in this exact order. init() waits for the
// whole text, so a request added, dropped or moved elsewhere makes every test fail in init().
const QByteArray queries("{param=version}{param=status}{param=inputinfo}{param=netInfo}{param=resolution}");

// Searches the widget tree by object name and type together. The result is null when either
// differs, and the tests use it unchecked, so the names given here must match the object names set
// in the window.
template <typename T> T* child(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// Reads the text a cell shows for its source. The placeholder keeps a cell without a widget apart
// from a cell whose label is empty, which several tests expect for an output without a source.
QString sourceLabel(TableWidget* table, int row, int column)
{
    TableItemWidget* cell = table->itemWidget(row, column);
    return cell ? cell->inputText() : QStringLiteral("<no cell>");
}

} // namespace

class TestMainWindowRouting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionReplySizesTheTables_data();
    void versionReplySizesTheTables();
    void anotherModelRedrawsTheNineScreenButton();
    void videoMapReportsRoutesAndLayout_data();
    void videoMapReportsRoutesAndLayout();
    void audioMapLabelsBothAudioTables();
    void videoRouteFromAnAudioSourceKeepsTheLabel();
    void reportsOfUnknownPortsAddNoNames();
    void inputResolutionsMarkTheInputsWithSignal();
    void inputStateLeavesTheResolutions();
    void inputStateCountsOnlyTheTextTrue();
    void volumeReplyReplacesTheVolumes();
    void captionReplyOverwritesEveryField();
    void dropsSendTheirRoutes_data();
    void dropsSendTheirRoutes();
    void clearingACellSendsSourceZero();
    void jointDropOnTheEightOutputModelFillsEightScreens();
    void layoutButtonSendsTheModeAndReportDoesNot();

private:
    // Sends reply frames as the switcher would and waits until the window has handled them all.
    void deliver(const QByteArray& replies);

    TestEnvironment env;
    // One peer listens for the whole run, because the configuration with its port is written once.
    // Between tests just the client connection is dropped.
    ScriptedPeer peer;
    // Declared before the window, which is given a raw pointer to it, so member destruction also
    // takes the window down first.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestMainWindowRouting::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // Port 0 lets the system choose a free port. The real number is known after listen() has
    // succeeded, which is why the configuration is written afterwards.
    QVERIFY(peer.listen(host, 0));
    env.writeConfig(host, peer.port(), 1);
    // The acting account is the administrator, the same account whose bulk-cut question is
    // switched off below. With different accounts the joint drops could wait for an answer instead
    // of sending their commands.
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    // Bulk cuts are asked about in tests of their own; here they go out as asked.
    AccountSettingsStore().setFlag(AccountsStore::AdminName, "AskBeforeBulkCut", false);
}

// Gives every test and every data row a fresh session and window, connected and with an empty
// receive buffer, so that a test can compare all of peer.received() with the commands it expects.
void TestMainWindowRouting::init()
{
    // What the device state holds before the switcher's first report.

    const int connectionsBefore = peer.connectionCount();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    // The peer outlives the single test, so a new connection is recognised by the count rising
    // above the value taken before the session was made.
    QTRY_VERIFY(peer.connectionCount() > connectionsBefore);
    QTRY_VERIFY(session->isConnected());
    // Waiting for the complete text matters: if the buffer were cleared after part of the queries,
    // the rest would turn up in the test's own comparison.
    QTRY_COMPARE(peer.received(), queries);
    peer.clearReceived();
}

// Takes things down in the reverse order of init(): the window goes before the session it points
// to, and the peer lets go of its client last.
void TestMainWindowRouting::cleanup()
{
    window.reset();
    session.reset();
    MainWindowDriver::settle();
    peer.dropClient();
}

// A failing QVERIFY in here returns from deliver() alone. The failure is recorded, but the calling
// test runs on to its next statement.
void TestMainWindowRouting::deliver(const QByteArray& replies)
{
    QVERIFY(MainWindowDriver::deliver(session->state(), peer, replies));
}

// Eight outputs are laid out as 4 columns by 2 rows, nine as 3 by 3. The last column holds the
// full label text, prefix included.
void TestMainWindowRouting::versionReplySizesTheTables_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("nineOutputs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("miniatureScreens");
    QTest::addColumn<QString>("fpga");

    QTest::newRow("QVK0808") << QByteArray(R"({"type":"QVK0808","FPGA":"2.1","MCU":"3.4"})") << 0 << 4 << 2
                             << 8 << "FPGA: 2.1";
    QTest::newRow("QVK0809") << QByteArray(R"({"type":"QVK0809","FPGA":"2.1","MCU":"3.4"})") << 1 << 3 << 3
                             << 9 << "FPGA: 2.1";
    // The model name is matched with its case: "qvk0808" is not taken for the eight-output model
    // and gets the nine-output layout.
    QTest::newRow("lower case") << QByteArray(R"({"type":"qvk0808","FPGA":"2.1"})") << 1 << 3 << 3 << 9
                                << "FPGA: 2.1";
    // Without the key the label keeps its prefix and ends after the space.
    QTest::newRow("no FPGA") << QByteArray(R"({"type":"QVK0809","MCU":"3.4"})") << 1 << 3 << 3 << 9
                             << "FPGA: ";
}

void TestMainWindowRouting::versionReplySizesTheTables()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, nineOutputs);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, miniatureScreens);
    QFETCH(QString, fpga);

    deliver(reply);

    QCOMPARE(session->state()->nineOutputs(), nineOutputs);
    // JointTableWidget is left out because its size follows the splice layout as well as the
    // model.
    for (const char* name : {"videoTableWidget", "AudioTable", "audioHDMITable", "InfaredTable"}) {
        auto* table = child<TableWidget>(window.get(), QLatin1String(name));
        QCOMPARE(table->columnCount(), columns);
        QCOMPARE(table->rowCount(), rows);
    }
    auto* hdmi = child<TableWidget>(window.get(), QStringLiteral("audioHDMITable"));
    // HDMI audio outputs are numbered from 101 inside the program but shown from 1, so the first
    // cell carries 101 in its role and "[1] Output 1" as its text.
    QCOMPARE(hdmi->item(0, 0)->data(TableWidget::OutputRole).toInt(), 101);
    QCOMPARE(hdmi->itemWidget(0, 0)->outputText(), QStringLiteral("[1] Output 1"));
    QCOMPARE(child<CheckPushButton>(window.get(), QStringLiteral("threeRowThreeColBtn"))->gridCells().size(),
             miniatureScreens);
    QCOMPARE(child<QLabel>(window.get(), QStringLiteral("deviceFPGA_label"))->text(), fpga);
    // No reply sets this text; it must be the same for every data row.
    QCOMPARE(child<QLabel>(window.get(), QStringLiteral("softwareLabel"))->text(),
             QStringLiteral("V1.0.2(20231215)"));
}

// Sends both models to one window, the smaller first, so that the second reply is a real change
// and the button has to be drawn again from 8 to 9 cells.
void TestMainWindowRouting::anotherModelRedrawsTheNineScreenButton()
{
    auto* button = child<CheckPushButton>(window.get(), QStringLiteral("threeRowThreeColBtn"));
    deliver(R"({"type":"QVK0808"})");
    QCOMPARE(button->gridCells().size(), 8);
    deliver(R"({"type":"QVK0809"})");
    QCOMPARE(button->gridCells().size(), 9);
    auto* joint = child<TableWidget>(window.get(), QStringLiteral("JointTableWidget"));
    QCOMPARE(joint->columnCount() * joint->rowCount(), 9);
}

// The two rows carry the same routes and differ in the mode alone. Mode 3 selects two by two, 4
// cells; a reply without a mode gives layout 0, shown as the single layout with 1 cell.
void TestMainWindowRouting::videoMapReportsRoutesAndLayout_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("checkedButton");
    QTest::addColumn<int>("jointCells");

    QTest::newRow("mode 3") << QByteArray(R"({"video1":8,"video2":7,"video3":6,"video4":5,"video5":4,)"
                                          R"("video6":3,"video7":2,"video8":1,"video9":2,"mode":3})")
                            << 3 << "twoRowTwoColBtn" << 4;
    QTest::newRow("no mode") << QByteArray(R"({"video1":8,"video2":7,"video3":6,"video4":5,"video5":4,)"
                                           R"("video6":3,"video7":2,"video8":1,"video9":2})")
                             << 0 << "SingleLayoutBtn" << 1;
}

void TestMainWindowRouting::videoMapReportsRoutesAndLayout()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, layout);
    QFETCH(QString, checkedButton);
    QFETCH(int, jointCells);

    deliver(reply);

    DoviruState* state = session->state();
    const RouteMap routes = state->videoRoutes();
    // Sources fall as outputs rise: output 1 has source 8, output 8 has source 1. Output 9 breaks
    // the pattern with source 2, which output 7 shows too, so one source may feed several outputs.
    for (int out = 1; out <= 8; ++out)
        QCOMPARE(routes.value(out), 9 - out);
    QCOMPARE(routes.value(9), 2);
    // The "mode" key has no marker word and lands on port 0.
    QCOMPARE(routes.contains(0), layout != 0);
    QCOMPARE(state->spliceLayout(), layout);
    QVERIFY(child<CheckPushButton>(window.get(), checkedButton)->isChecked());
    auto* joint = child<TableWidget>(window.get(), QStringLiteral("JointTableWidget"));
    QCOMPARE(joint->rowCount() * joint->columnCount(), jointCells);
    QCOMPARE(sourceLabel(joint, 0, 0), QStringLiteral("[8] Input 8"));

    auto* video = child<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    QCOMPARE(sourceLabel(video, 0, 0), QStringLiteral("[8] Input 8"));
    // Cells count row by row from output 1, so row 2, column 2 of the three-column table is 2 * 3
    // + 2 + 1 = output 9, which has source 2.
    QCOMPARE(sourceLabel(video, 2, 2), QStringLiteral("[2] Input 2"));
    // A mode command sent back by mistake would need time to reach the peer. Without this wait the
    // check below could pass before it arrived.
    MainWindowDriver::settle();
    QVERIFY(!peer.received().contains("mode"));
}

void TestMainWindowRouting::audioMapLabelsBothAudioTables()
{
    // Output numbers choose the table: 1 and 2 belong to the analog one, 101 and 102 to the HDMI
    // one. Source numbers choose the name: 103 is shown as video input 3, while plain 3 is audio
    // input 3.
    deliver(R"({"audio1":103,"audio2":3,"audio101":2,"audio102":104})");

    auto* analog = child<TableWidget>(window.get(), QStringLiteral("AudioTable"));
    QCOMPARE(sourceLabel(analog, 0, 0), QStringLiteral("[3] Input 3"));
    QCOMPARE(sourceLabel(analog, 0, 1), QStringLiteral("[3] Audio 3"));
    auto* hdmi = child<TableWidget>(window.get(), QStringLiteral("audioHDMITable"));
    QCOMPARE(sourceLabel(hdmi, 0, 0), QStringLiteral("[2] Audio 2"));
    QCOMPARE(sourceLabel(hdmi, 0, 1), QStringLiteral("[4] Input 4"));
}

void TestMainWindowRouting::videoRouteFromAnAudioSourceKeepsTheLabel()
{
    // Two reports apart: of two in one burst only the later one counts.
    deliver(R"({"video1":4,"mode":6})");
    deliver(R"({"video1":104,"mode":6})");
    QCOMPARE(sourceLabel(child<TableWidget>(window.get(), QStringLiteral("videoTableWidget")), 0, 0),
             QStringLiteral("[4] Input 4"));
}

void TestMainWindowRouting::reportsOfUnknownPortsAddNoNames()
{
    // The store is found by its type alone, as a child of the window.
    const PortNameStore* store = window->findChild<PortNameStore*>();
    QVERIFY(store);
    // The names given, defaults aside.
    const auto names = [store] {
        // Collects one map per kind of port, so a single comparison covers a name added under any
        // of the five kinds.
        QList<QMap<int, QString>> given;
        for (int kind : {VideoInputName, OutputName, AudioInputName, AudioOutputName, InfraredOutputName})
            given.append(store->namesInForce(kind, 0));
        return given;
    };
    const auto before = names();
    // One burst with three replies: sources far too high, a negative one, the largest int, and
    // outputs 7000 and 3000 that no table has.
    deliver(R"({"audio1":5000,"audio2":50,"audio101":250,"audio7000":3})"
            R"({"video1":77,"video2":-4,"mode":6}{"IR1":2147483647,"IR3000":1})");
    QCOMPARE(names(), before);
    // A source that is no input of the switcher leaves the cell as it was.
    auto* analog = child<TableWidget>(window.get(), QStringLiteral("AudioTable"));
    // The cell had no source before the report with 5000, so unchanged means empty here.
    QCOMPARE(sourceLabel(analog, 0, 0), QString());
}

void TestMainWindowRouting::inputResolutionsMarkTheInputsWithSignal()
{
    // As the switcher writes it, with doubled quotes; "noinput" also makes it an input-state reply,
    // handled first, which the resolution handling then overrides.
    session->state()->setInputSignals({{1, false}, {5, true}});
    // The signals set above are the opposite of what this reply means for inputs 1 and 5, so
    // leftovers of the old state would show.
    deliver(R"({"in1":""1920x1080"","in2":""noinput""})");

    DoviruState* state = session->state();
    QMap<int, bool> expected;
    // The resolution handling fills in all eight inputs. Port 1 has a real resolution and is true;
    // port 2 says "noinput", and ports 3 to 8 are not mentioned, so they are false, including port
    // 5, which was true before.
    for (int port = 1; port <= 8; ++port)
        expected.insert(port, port == 1);
    QCOMPARE(state->inputSignals(), expected);
    // Unlike the signals, the resolutions hold just the ports that were reported, with "noinput"
    // kept as text.
    QCOMPARE(state->inputResolutions().size(), 2);
    QCOMPARE(state->inputResolutions().value(1), QStringLiteral("1920x1080"));

    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        // The list also holds entries of other kinds, and their numbers could match an HDMI
        // input's, so they are passed over before the number is read.
        if (entry->data(ListWidget::KindRole).toInt() != ListWidget::HdmiKind)
            continue;
        const bool present = entry->data(ListWidget::NumberRole).toInt() == 1;
        QCOMPARE(entry->foreground().color(), QColor(present ? "#338c56" : "#2c3e50"));
    }
}

// The second reply claims the opposite of the first: input 1 without signal, input 2 with one. The
// signals must follow it while the resolutions stay as first reported.
void TestMainWindowRouting::inputStateLeavesTheResolutions()
{
    deliver(R"({"in1":""1920x1080"","in2":""noinput""})");
    // Its keys contain "in", so the input-state reply also reaches the resolution handling.
    deliver(R"({"input-1":""false"","input-2":""true""})");

    DoviruState* state = session->state();
    // Two entries, not eight: the input-state reply replaces the whole map instead of merging into
    // the one the resolutions filled.
    QCOMPARE(state->inputSignals(), (QMap<int, bool>{{1, false}, {2, true}}));
    QCOMPARE(state->inputResolutions(),
             (QMap<int, QString>{{1, QStringLiteral("1920x1080")}, {2, QStringLiteral("noinput")}}));
}

// Signal means the quoted text "true". A bare true for input 1 counts as false, and the key "bad",
// which has no port number, adds no entry.
void TestMainWindowRouting::inputStateCountsOnlyTheTextTrue()
{
    deliver(R"({"input-1":true,"input-2":""true"","input-3":""false"","bad":""true""})");
    const QMap<int, bool> expected{{1, false}, {2, true}, {3, false}};
    QCOMPARE(session->state()->inputSignals(), expected);
}

void TestMainWindowRouting::volumeReplyReplacesTheVolumes()
{
    // Set before the spy exists, so this change is not counted. Port 1 is missing from the reply
    // and must vanish, which shows that the map is replaced as a whole.
    session->state()->setVolumes({{1, 10}, {3, 5}});
    QSignalSpy announced(session->state(), &DoviruState::volumesChangedSig);
    deliver(R"({"Volume3":40})");
    QCOMPARE(session->state()->volumes(), (RouteMap{{3, 40}}));
    QCOMPARE(announced.count(), 1);
    // The same report again changes nothing and says nothing.
    deliver(R"({"Volume3":40})");
    QCOMPARE(announced.count(), 1);
}

void TestMainWindowRouting::captionReplyOverwritesEveryField()
{
    // The raw form with bare values, and without "Move_dir".
    deliver(R"({"Switch":true,"Color":255,0,0,"Bg_switch":false,"Bg_Color":0,0,0,"Speed":4,)"
            R"("Position_x":10,"Position_y":20})");
    // The colours are bare comma lists, which is not valid JSON, so "255,0,0" has to come out
    // whole although commas also separate the fields. The missing "Move_dir" gives an empty
    // direction.
    const OsdSettings caption = session->state()->captionSettings();
    QVERIFY(caption.displayOn);
    QCOMPARE(caption.speed, 4);
    QCOMPARE(caption.textColor, QStringLiteral("255,0,0"));
    QCOMPARE(caption.positionX, 10);
    QCOMPARE(caption.positionY, 20);
    QVERIFY(!caption.backgroundOn);
    QCOMPARE(caption.backgroundColor, QStringLiteral("0,0,0"));
    QCOMPARE(caption.moveDirection, QString());
}

// Each row names a list entry to drag, the cell to drop it on, the commands expected from that,
// the switcher's answer, and the label and video routes after it.
void TestMainWindowRouting::dropsSendTheirRoutes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("commands");
    // What the switcher answers once it has done them.
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("label");
    QTest::addColumn<RouteMap>("videoRoutes");

    const int hdmi = ListWidget::HdmiKind;
    const int audio = ListWidget::AudioKind;
    // The reported mode stays in the map under port 0.
    const RouteMap reported{{0, 3}, {1, 0}};
    // Row 1, column 1 of a three-column table is 1 * 3 + 1 + 1 = output 5. The route of output 1
    // from the first report stays in the map.
    QTest::newRow("video") << 0 << "videoTableWidget" << hdmi << 3 << 1 << 1 << QByteArray("{param=3VIDEO5}")
                           << QByteArray(R"({"video1":0,"video5":3,"mode":3})") << "[3] Input 3"
                           << RouteMap{{0, 3}, {1, 0}, {5, 3}};
    // One drop sends two commands: the picture goes to port 101 and comes back as routes of
    // outputs 1 to 4, while the sound goes to output 2, the cell that was hit.
    QTest::newRow("joint, four screens")
        << 1 << "JointTableWidget" << hdmi << 2 << 0 << 1 << QByteArray("{param=2VIDEO101}{param=2AUDIO2}")
        << QByteArray(R"({"video1":2,"video2":2,"video3":2,"video4":2,"mode":3}{"audio2":2})")
        << "[2] Input 2" << RouteMap{{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};
    QTest::newRow("analog audio") << 2 << "AudioTable" << audio << 3 << 0 << 0
                                  << QByteArray("{param=3AUDIO1}") << QByteArray(R"({"audio1":3})")
                                  << "[3] Audio 3" << reported;
    // Both numbers are shifted by 100 here: HDMI input 3 is sent as source 103 and the first HDMI
    // output as 101, while the label still says 3.
    QTest::newRow("HDMI audio") << 2 << "audioHDMITable" << hdmi << 3 << 0 << 0
                                << QByteArray("{param=103AUDIO101}") << QByteArray(R"({"audio101":103})")
                                << "[3] Input 3" << reported;
    // Like the two audio rows, this one expects the video routes to stay as first reported, since
    // its answer carries no video keys.
    QTest::newRow("infrared") << 3 << "InfaredTable" << hdmi << 2 << 0 << 1 << QByteArray("{param=2IR2}")
                              << QByteArray(R"({"IR2":2})") << "[2] Input 2" << reported;
}

void TestMainWindowRouting::dropsSendTheirRoutes()
{
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QByteArray, commands);
    QFETCH(QByteArray, report);
    QFETCH(QString, label);
    QFETCH(RouteMap, videoRoutes);

    // The four-screen layout, as the switcher reports it with its routing.
    deliver(R"({"video1":0,"mode":3})");
    // Starts the receive buffer afresh, so the comparison after the drop sees nothing from the
    // setup.
    peer.clearReceived();
    child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    MainWindowDriver::settle();

    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    auto* target = child<TableWidget>(window.get(), table);
    // The test owns the dragged data and lends it to dropOn() as a raw pointer, so it has to live
    // until the drop is done.
    const std::unique_ptr<QMimeData> drag = MainWindowDriver::dragOf(list, kind, number);
    QVERIFY(drag);
    // Read before the drop, to prove later that the cell does not show the new source ahead of the
    // switcher's report.
    const QString before = sourceLabel(target, row, column);
    QVERIFY(MainWindowDriver::dropOn(target, row, column, drag.get()));
    QTRY_COMPARE(peer.received(), commands);

    // Until the switcher reports it the cell shows what it had, marked as waiting.
    const int output = target->item(row, column)->data(TableWidget::OutputRole).toInt();
    // Marks are kept by output number, not by cell, so the number is read from the cell that was
    // hit.
    QCOMPARE(sourceLabel(target, row, column), before);
    QCOMPARE(target->routeMark(output), RouteMark::Pending);
    QCOMPARE(target->item(row, column)->toolTip(), QStringLiteral("Waiting for the switcher"));

    deliver(report);
    QCOMPARE(sourceLabel(target, row, column), label);
    // The report, not the sending of the command, ends the waiting.
    QCOMPARE(target->routeMark(output), RouteMark::None);
    QCOMPARE(session->state()->videoRoutes(), videoRoutes);
}

// Goes through the whole cycle for output 5: a reported source, a double click that sends source
// 0, the old label marked as pending, and an empty cell once the switcher reports 0.
void TestMainWindowRouting::clearingACellSendsSourceZero()
{
    deliver(R"({"video5":3,"mode":6})");
    peer.clearReceived();
    auto* video = child<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    QCOMPARE(sourceLabel(video, 1, 1), QStringLiteral("[3] Input 3"));
    MainWindowDriver::settle();
    // visualRect() gives viewport coordinates, so the mouse events below are sent to the viewport
    // and not to the table itself.
    const QRect cell = video->visualRect(video->model()->index(1, 1));
    // A double click as the platform delivers it: a whole click, then the second press.
    QTest::mouseClick(video->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(video->viewport(), Qt::LeftButton, {}, cell.center());

    QTRY_COMPARE(peer.received(), QByteArray("{param=0VIDEO5}"));
    QCOMPARE(sourceLabel(video, 1, 1), QStringLiteral("[3] Input 3"));
    QCOMPARE(video->routeMark(5), RouteMark::Pending);
    deliver(R"({"video5":0,"mode":6})");
    QCOMPARE(sourceLabel(video, 1, 1), QString());
    QCOMPARE(video->routeMark(5), RouteMark::None);
}

void TestMainWindowRouting::jointDropOnTheEightOutputModelFillsEightScreens()
{
    // The model and the routing come in one burst. Mode 6 on this model gives 4 by 2 cells, where
    // the nine-output model has 3 by 3.
    deliver(R"({"type":"QVK0808"}{"video1":0,"mode":6})");
    auto* joint = child<TableWidget>(window.get(), QStringLiteral("JointTableWidget"));
    QCOMPARE(joint->columnCount(), 4);
    QCOMPARE(joint->rowCount(), 2);
    child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(1);
    MainWindowDriver::settle();

    const auto drag = MainWindowDriver::dragOf(child<ListWidget>(window.get(), QStringLiteral("listWidget")),
                                               ListWidget::HdmiKind, 6);
    // Row 1, column 3 is 1 * 4 + 3 + 1 = output 8, the last screen. The drop must still mark all
    // eight outputs as pending, not just this one.
    QVERIFY(MainWindowDriver::dropOn(joint, 1, 3, drag.get()));
    for (int out = 1; out <= 8; ++out)
        QCOMPARE(joint->routeMark(out), RouteMark::Pending);

    deliver(R"({"video1":6,"video2":6,"video3":6,"video4":6,"video5":6,"video6":6,"video7":6,"video8":6,)"
            R"("mode":6})");
    RouteMap expected;
    for (int out = 1; out <= 8; ++out)
        expected.insert(out, 6);
    expected.insert(0, 6); // the reported mode
    QCOMPARE(session->state()->videoRoutes(), expected);
    // The bottom row holds outputs 5 to 8, hence 5 + c for the mark of column c.
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(sourceLabel(joint, 1, c), QStringLiteral("[6] Input 6"));
        QCOMPARE(joint->routeMark(5 + c), RouteMark::None);
    }
}

// Checks both directions: a click changes the layout and sends a command, while a reported mode
// changes the layout and sends nothing, so that a report is not echoed back to the switcher.
void TestMainWindowRouting::layoutButtonSendsTheModeAndReportDoesNot()
{
    child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(1);
    MainWindowDriver::clickChild(window.get(), QStringLiteral("twoRowThreeColBtn"));

    auto* joint = child<TableWidget>(window.get(), QStringLiteral("JointTableWidget"));
    // No reply has been delivered yet: the table, the stored layout and the button follow the
    // click at once, unlike a route, which waits for the report.
    QCOMPARE(joint->columnCount(), 3);
    QCOMPARE(joint->rowCount(), 2);
    QCOMPARE(session->state()->spliceLayout(), 4);
    QVERIFY(child<CheckPushButton>(window.get(), QStringLiteral("twoRowThreeColBtn"))->isChecked());
    QTRY_COMPARE(peer.received(), QByteArray("{param=mode4}"));
    // Removes the expected mode command, so the check for an empty buffer at the end covers just
    // what the report caused.
    peer.clearReceived();

    deliver(R"({"video1":1,"mode":1})");
    QVERIFY(child<CheckPushButton>(window.get(), QStringLiteral("oneRowTwoColumn"))->isChecked());
    // The layout buttons exclude one another, also when the change comes from a report and not
    // from a click.
    QVERIFY(!child<CheckPushButton>(window.get(), QStringLiteral("twoRowThreeColBtn"))->isChecked());
    QCOMPARE(joint->columnCount(), 2);
    QCOMPARE(joint->rowCount(), 1);
    // Gives a wrongly sent command time to arrive before the buffer is checked for being empty.
    MainWindowDriver::settle();
    QVERIFY(peer.received().isEmpty());
}

// The generated moc code is included after this line because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QVK_TEST_MAIN_SHARDED(TestMainWindowRouting)
#include "TestMainWindowRouting.moc"
