// The Presets tab and "Route to all outputs" against the switcher simulator: a saved routing comes
// back on recall while the routing views are unavailable, a route to all outputs on the video and
// the splice tab, and an import whose port names the views then show.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "ListWidget.h"
#include "OfflineVeil.h"
#include "PortNameStore.h"
#include "PresetFile.h"
#include "PresetsPage.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// The simulator is started on this address and the configuration is written with it, so the
// session under test finds the simulator only while both use the same constant.
const QString address = QStringLiteral("127.0.0.228");
constexpr quint16 controlPort = 5000;
// Many retry periods of the test link, so that a reconnect is never cut short.
constexpr int waitMs = 10000;

// Reads back what the simulator has logged since its output was last cleared, in order of arrival.
// A test that counts commands or looks at the first one must therefore call clearOutput() just
// before the action it checks. With nothing logged the list is empty, and first() or last() may
// not be called on it.
QStringList receivedCommands(const SimulatorProcess& simulator)
{
    QStringList commands;
    // The token between "recv" and the brace is skipped, and the capture runs to the first closing
    // brace, so a logged line ending in {param=mode6} yields exactly that text, braces included.
    const QRegularExpression recv(QStringLiteral("recv\\s+\\S+\\s+(\\{param=[^}]*\\})"));
    auto match = recv.globalMatch(simulator.output());
    while (match.hasNext())
        commands.append(match.next().captured(1));
    return commands;
}

// Walks the cells row by row and skips those without a widget. Comparing the result with a list of
// nine texts thus also checks that nine cells are filled, not just that the filled ones agree.
QStringList sources(TableWidget* table)
{
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (const TableItemWidget* cell = table->itemWidget(row, column))
                shown.append(cell->inputText());
        }
    }
    return shown;
}

QStringList repeated(const QString& text, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list.append(text);
    return list;
}

// Only a direct child counts, so a veil lying on some nested view does not make the outer one look
// veiled. A view that has no veil at all counts as not veiled.
bool veiled(QWidget* view)
{
    const auto* veil = view->findChild<OfflineVeil*>(QString(), Qt::FindDirectChildrenOnly);
    // The view may sit on a tab not shown: the veil is up when it is not hidden.
    return veil && !veil->isHidden();
}

void typeName(QDialog* dialog, const QString& name)
{
    DialogDriver::retype(dialog, QStringLiteral("nameEdit"), name);
    DialogDriver::click(dialog, QStringLiteral("btnOk"));
}

} // namespace

// One simulator, session and window serve the whole class, and Qt Test runs the slots in the order
// they are declared, so each test starts from what the previous ones left. The import counts on
// the preset "Start" from the first test and on input 7 from the splice row of the route test; the
// undo test comes after it because it adds a preset of its own, which would change the import's
// row count. Moving, adding or removing a slot means checking those expectations again.
class TestPresetsE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recallBringsTheSavedRoutingBack();
    void routeToAllOutputs_data();
    void routeToAllOutputs();
    void importTakesTheFilesPortNames();
    void undoAfterARecallRestoresTheEarlierRouting();

private:
    void showTab(const char* page);
    QPoint entryPoint(int kind, int number) const;
    void chooseFromList(int kind, int number, const QString& entry);
    // Searches the whole window by object name and type and gives null when either does not match.
    // Callers use the result unchecked, so a widget renamed in the window has to be renamed here
    // too.
    template <typename T> T* child(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }

    // Declared first and so destroyed last, after the window, the session and the simulator.
    TestEnvironment env;
    SimulatorProcess simulator{address, controlPort};
    // Before the window, so that it outlives the window.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestPresetsE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // The simulator has to be up and the configuration written before the session and the window
    // are built below. If the start fails, the simulator's own output becomes the failure message.
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(address, controlPort, 1);
    // The shortest pacing the program takes: the pacing itself is tested against the simulator
    // elsewhere, here what a recall and its undo bring back.
    QSettings(env.configPath(), QSettings::IniFormat).setValue(QStringLiteral("Presets/RecallInterval"), 10);
    // The account made the acting one here is the same one the flag below is stored for. Both are
    // settled before the window exists.
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    // Bulk cuts are asked about in tests of their own; here they go out as asked.
    AccountSettingsStore().setFlag(AccountsStore::AdminName, "AskBeforeBulkCut", false);
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    // The simulator starts with output o fed by input o (input 1 for output 9).
    QTRY_COMPARE_WITH_TIMEOUT(child<TableWidget>("videoTableWidget")->itemWidget(0, 1)->inputText(),
                              QStringLiteral("[2] Input 2"), waitMs);
    // An output not yet reported reads as 0, so waiting for 1 proves that the answer for output 9
    // has come in. Without that wait, the first test could save a preset from an incomplete state.
    QTRY_COMPARE_WITH_TIMEOUT(session->state()->irRoutes().value(9), 1, waitMs);
}

void TestPresetsE2E::cleanupTestCase()
{
    // The window was given a plain pointer to the session, so it goes first. The simulator stops
    // last, when no session is left to notice the lost connection.
    window.reset();
    session.reset();
    simulator.stop();
}

void TestPresetsE2E::showTab(const char* page)
{
    // Zero milliseconds still gives the event loop a turn, so the events raised by the change of
    // tab are handled before a caller clicks or measures anything.
    child<QTabWidget>("tabWidget")->setCurrentWidget(child<QWidget>(page));
    QTest::qWait(0);
}

// Finds an entry by its two data roles rather than by its text, because a text such as "Input 7"
// changes when the port is renamed. The point is in the coordinates of the list's viewport. If no
// entry matches, the result is the origin, not an error.
QPoint TestPresetsE2E::entryPoint(int kind, int number) const
{
    auto* list = child<ListWidget>("listWidget");
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->data(ListWidget::KindRole).toInt() == kind &&
            item->data(ListWidget::NumberRole).toInt() == number)
            return list->visualItemRect(item).center();
    }
    return {};
}

// Picks one entry of the context menu of a signal. The menu is answered while the right click is
// still running, so the handler must be in place before the click, and the flag can be checked
// directly after it. A failed QVERIFY leaves only this helper: the test is marked as failed, but
// its caller goes on.
void TestPresetsE2E::chooseFromList(int kind, int number, const QString& entry)
{
    bool shown = false;
    QPointer<QTimer> poll = DialogDriver::whenMenu([&](QMenu* menu) {
        shown = true;
        DialogDriver::choose(menu, {entry});
    });
    DialogDriver::rightClick(child<ListWidget>("listWidget"), entryPoint(kind, number));
    // The handler refers to local variables, so its timer may not outlive this call. The QPointer
    // turns null if the timer is already gone, and deleting null does nothing.
    delete poll;
    QVERIFY(shown);
}

void TestPresetsE2E::recallBringsTheSavedRoutingBack()
{
    showTab("PresetsTabWidget");
    // The name dialog is modal and holds up the click on the save button, so its answer is
    // arranged first. When the click returns, the dialog has closed and the new row can be checked
    // without waiting.
    DialogDriver::whenModal(QStringLiteral("PresetNameDialog"),
                            [](QDialog* dialog) { typeName(dialog, QStringLiteral("Start")); });
    DialogDriver::click(window.get(), QStringLiteral("saveBtn"));
    QCOMPARE(child<QTableWidget>("presetTable")->item(0, 0)->text(), QStringLiteral("Start"));
    // A copy, to be compared after the recall; the session's own map changes with the routing in
    // between.
    const QMap<int, int> savedVideo = session->state()->videoRoutes();

    // Another routing: input 4 everywhere.
    showTab("VideoTabWidget");
    chooseFromList(ListWidget::HdmiKind, 4, QStringLiteral("Route to all outputs"));
    auto* video = child<TableWidget>("videoTableWidget");
    QTRY_COMPARE_WITH_TIMEOUT(sources(video), repeated(QStringLiteral("[4] Input 4"), 9), waitMs);
    // The route to all outputs veils the table as well. Waiting until that veil is gone ensures
    // that the one seen further down belongs to the recall.
    QTRY_VERIFY(!veiled(video));

    showTab("PresetsTabWidget");
    // From here the log holds the recall alone, which the exact count of 38 below depends on.
    simulator.clearOutput();
    QString question;
    QString summary;
    DialogDriver::whenModal(QStringLiteral("MsgDlg"), [&](QDialog* box) {
        question = box->findChild<QLabel*>(QStringLiteral("label"))->text();
        DialogDriver::click(box, QStringLiteral("btnYes"));
    });
    DialogDriver::click(window.get(), QStringLiteral("recallBtn"));
    QCOMPARE(question, QStringLiteral("Recall the preset \"Start\" (37 commands)?"));

    // While the recall runs, the routing views are unavailable and say why; nothing else may send.
    DialogDriver::whenModal(QStringLiteral("RecallOutcomeDialog"), [&](QDialog* dialog) {
        summary = dialog->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
    });
    // No event loop runs between the click on recall and the QTRY below, so the recall cannot
    // finish while these checks look at its unfinished state.
    QVERIFY(veiled(video));
    QVERIFY(veiled(child<QWidget>("listWidget")));
    QCOMPARE(CommandGate::closedText(), QStringLiteral("Sending routes"));
    QVERIFY(!CommandGate::allows(nullptr));

    QTRY_COMPARE_WITH_TIMEOUT(summary, QStringLiteral("All 36 routes confirmed"), waitMs);
    // Checked without waiting: by the time the outcome has been read, the views must be available
    // again.
    QVERIFY(!veiled(video));
    QCOMPARE(child<QLabel>("recallStateLabel")->text(), QStringLiteral("\"Start\": All 36 routes confirmed"));
    const QStringList sent = receivedCommands(simulator);
    // Nine outputs with four routes each make 36 routes. The mode command in front and the status
    // query at the end bring that to 38, one more than the question announced.
    QCOMPARE(sent.size(), 38);
    QCOMPARE(sent.first(), QStringLiteral("{param=mode6}"));
    // The number before VIDEO is the input and the one after it the output, so the routes begin
    // with input 1 to output 1, as saved.
    QCOMPARE(sent.at(1), QStringLiteral("{param=1VIDEO1}"));
    QCOMPARE(sent.last(), QStringLiteral("{param=status}"));
    QCOMPARE(session->state()->videoRoutes(), savedVideo);
    QCOMPARE(video->itemWidget(0, 1)->inputText(), QStringLiteral("[2] Input 2"));
}

void TestPresetsE2E::undoAfterARecallRestoresTheEarlierRouting()
{
    showTab("PresetsTabWidget");
    DialogDriver::whenModal(QStringLiteral("PresetNameDialog"),
                            [](QDialog* dialog) { typeName(dialog, QStringLiteral("Before")); });
    DialogDriver::click(window.get(), QStringLiteral("saveBtn"));
    showTab("VideoTabWidget");
    chooseFromList(ListWidget::HdmiKind, 5, QStringLiteral("Route to all outputs"));
    auto* video = child<TableWidget>("videoTableWidget");
    QTRY_COMPARE_WITH_TIMEOUT(sources(video), repeated(QStringLiteral("[5] Input 5"), 9), waitMs);
    QTRY_VERIFY(!veiled(video));
    // The routing the undo has to bring back. The preset saved above holds the one before it, so
    // recall and undo pull in opposite directions: with the tests run in order, the outputs go
    // from input 7 to 5, back to 7 by the recall, and to 5 again by the undo.
    const QMap<int, int> fives = session->state()->videoRoutes();

    showTab("PresetsTabWidget");
    auto* presets = child<QTableWidget>("presetTable");
    // Other presets are in the table by now, so the row is looked up by name. The recall takes the
    // current row, which is why it is set before the click.
    const QList<QTableWidgetItem*> found = presets->findItems(QStringLiteral("Before"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    presets->setCurrentItem(found.first());
    DialogDriver::whenModal(QStringLiteral("MsgDlg"),
                            [](QDialog* box) { DialogDriver::click(box, "btnYes"); });
    QString summary;
    DialogDriver::whenModal(QStringLiteral("RecallOutcomeDialog"), [&](QDialog* dialog) {
        summary = dialog->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
    });
    DialogDriver::click(window.get(), QStringLiteral("recallBtn"));
    QTRY_COMPARE_WITH_TIMEOUT(summary, QStringLiteral("All 36 routes confirmed"), waitMs);
    // Without this the undo could pass by doing nothing, since its expected result is the routing
    // from before the recall.
    QVERIFY(session->state()->videoRoutes() != fives);

    // One undo takes the whole recall back, at the switcher.
    simulator.clearOutput();
    DialogDriver::click(window.get(), QStringLiteral("undoBtn"));
    QTRY_COMPARE_WITH_TIMEOUT(sources(video), repeated(QStringLiteral("[5] Input 5"), 9), waitMs);
    // The status query closes the batch. Once it is logged, the route commands sent ahead of it
    // are in the log too and can be searched below.
    QTRY_VERIFY_WITH_TIMEOUT(receivedCommands(simulator).contains("{param=status}"), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(session->state()->videoRoutes(), fives, waitMs);
    QStringList undone = receivedCommands(simulator);
    // The first and the last output stand for the rest: the undo must send real routes to the
    // switcher and not merely redraw the table.
    QVERIFY2(undone.contains("{param=5VIDEO1}") && undone.contains("{param=5VIDEO9}"),
             qPrintable(undone.join(' ')));
    QTRY_VERIFY(!veiled(video));
}

// The command column is the first command expected, and the test also takes the input number from
// it. The splice row must stay last, because the import test finds input 7 on the outputs.
void TestPresetsE2E::routeToAllOutputs_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("command");
    QTest::newRow("video tab") << "VideoTabWidget"
                               << "videoTableWidget"
                               << "{param=6VIDEO1}";
    QTest::newRow("splice tab") << "JointTabWidget"
                                << "JointTableWidget"
                                << "{param=7VIDEO101}";
}

void TestPresetsE2E::routeToAllOutputs()
{
    QFETCH(QString, page);
    QFETCH(QString, table);
    QFETCH(QString, command);
    // "{param=" is seven characters long, so position 7 is the input: "{param=6VIDEO1}" gives 6.
    // Only one digit is read, which limits the rows to inputs 1 to 9.
    const int input = command.mid(7, 1).toInt();
    showTab(page.toLatin1().constData());
    simulator.clearOutput();
    chooseFromList(ListWidget::HdmiKind, input, QStringLiteral("Route to all outputs"));
    auto* view = child<TableWidget>(table.toLatin1().constData());
    // arg() replaces both places of %1, giving "[6] Input 6" for input 6. The length comes from
    // the table's own size, so a cell without a widget makes the comparison fail.
    const QStringList everywhere =
        repeated(QStringLiteral("[%1] Input %1").arg(input), view->rowCount() * view->columnCount());
    QTRY_COMPARE_WITH_TIMEOUT(sources(view), everywhere, waitMs);
    QTRY_VERIFY(!veiled(view));
    QCOMPARE(receivedCommands(simulator).first(), command);
    // The closing status query may still be on its way through the simulator's output.
    QTRY_COMPARE_WITH_TIMEOUT(receivedCommands(simulator).last(), QStringLiteral("{param=status}"), waitMs);
}

// Only the names are expected to take effect. The routes in the file all ask for input 1, yet the
// video cell must still show input 7 afterwards, now under its new name: an import stores the
// preset and does not recall it.
void TestPresetsE2E::importTakesTheFilesPortNames()
{
    RoutingPreset preset;
    for (int out = 1; out <= 9; ++out)
        preset.routes.insert(out, {1, 1, 101, 1});
    // The splice route before left input 7 on every output.
    preset.names.videoInputs = {{7, QStringLiteral("Camera")}};
    preset.names.outputs = {{3, QStringLiteral("Projector")}};
    const QString path = env.workDir() + QStringLiteral("/hall.json");
    QString error;
    QVERIFY2(PresetFile::save(path, preset, QStringLiteral("Hall"), &error), qPrintable(error));

    showTab("PresetsTabWidget");
    // The chooser is replaced so that no file dialog opens. It stays set on the page after this
    // test, hence the path is captured by value.
    window->findChild<PresetsPage*>()->setFileChooser(
        [path](QWidget*, const FileChooser::Request&) { return path; });
    // The question about the file's names follows.
    DialogDriver::whenModal(QStringLiteral("MsgDlg"),
                            [](QDialog* box) { DialogDriver::click(box, QStringLiteral("btnYes")); });
    DialogDriver::click(window.get(), QStringLiteral("importBtn"));

    auto* presets = child<QTableWidget>("presetTable");
    // "Start" from the first test and the imported "Hall", which is expected on top.
    QCOMPARE(presets->rowCount(), 2);
    QCOMPARE(presets->item(0, 0)->text(), QStringLiteral("Hall"));
    // Shown and kept as renames are: the output's cell, the source labels, the signal list.
    auto* video = child<TableWidget>("videoTableWidget");
    // Row 0, column 2 is output 3, the one named in the file.
    QCOMPARE(video->itemWidget(0, 2)->outputText(), QStringLiteral("[3] Projector"));
    QCOMPARE(video->itemWidget(0, 1)->inputText(), QStringLiteral("[7] Camera"));
    bool listed = false;
    auto* list = child<ListWidget>("listWidget");
    for (int i = 0; i < list->count(); ++i)
        listed = listed || list->item(i)->text() == QLatin1String(" [7] Camera");
    QVERIFY(listed);
    // A store object made here, apart from the window, shows that the names were saved and not
    // only displayed.
    PortNameStore stored;
    QCOMPARE(stored.portNames(VideoInputName).value(7), QStringLiteral("Camera"));
    QCOMPARE(stored.portNames(OutputName).value(3), QStringLiteral("Projector"));
}

QTEST_MAIN(TestPresetsE2E)
#include "TestPresetsE2E.moc"
