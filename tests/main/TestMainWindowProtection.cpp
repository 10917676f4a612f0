// What protects the outputs on air, as an operator meets it in the main window: locked outputs
// refuse every way of routing and survive a restart, bulk cuts ask first, undo takes an action
// back, and Take stages routes until they are taken.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "Database.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "DoviruState.h"
#include "ListWidget.h"
#include "MainWindowDriver.h"
#include "MsgDlg.h"
#include "OutputLockStore.h"
#include "RecallOutcomeDialog.h"
#include "RecallSequencer.h"
#include "ScriptedPeer.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

namespace {

const QString host = QStringLiteral("127.0.0.74");
// What the window asks on connecting, in this order; openWindow() compares it byte for byte, so a
// new or reordered startup query has to be changed here too.
const QByteArray queries("{param=version}{param=status}{param=inputinfo}{param=netInfo}{param=resolution}");
// Nine outputs, output o fed by input o, the four-screen wall; audio and infrared alike.
const QByteArray routing(R"({"type":"QVK0809"}{"video1":1,"video2":2,"video3":3,"video4":4,"video5":5,)"
                         R"("video6":6,"video7":7,"video8":8,"video9":9,"mode":3})"
                         R"({"audio1":1,"audio2":2,"audio3":3,"audio101":101,"audio102":102})"
                         R"({"IR1":1,"IR2":2,"IR3":3})");

// Gives null when no child has that name and type; the callers use the result without checking.
template <typename T> T* child(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// The point is in the coordinates of the table's viewport, which is why clickAt() is given the
// viewport and not the table.
QPoint cellCentre(TableWidget* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

// Mouse events as the platform delivers them to the window.
void clickAt(QWidget* widget, const QPoint& pos, bool twice = false)
{
    // The native window knows only its own coordinates, so the position is mapped from the widget
    // to its top-level window first. The window must have been created by then, or there is no
    // handle.
    QWindow* window = widget->window()->windowHandle();
    const QPoint inWindow = widget->mapTo(widget->window(), pos);
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
}

// Drop, Click and Keys put a source on a cell; Clear takes the cell's source away.
enum class Gesture
{
    Drop,
    Click,
    Keys,
    Clear
};

// Plays one gesture from start to end but does not wait for its effect. A click routes only after
// the double-click time, so callers wait with a QTRY macro. Clear works on the cell alone, so the
// number given with it plays no part.
void routeBy(Gesture gesture, ListWidget* list, int number, TableWidget* table, int row, int column)
{
    QListWidgetItem* entry = list->entryOf(ListWidget::HdmiKind, number);
    switch (gesture) {
    case Gesture::Drop: {
        // The mime data is owned here and must outlive the drop. The result of dropOn() is left
        // unused because a locked output is expected to refuse.
        const std::unique_ptr<QMimeData> drag = MainWindowDriver::dragOf(list, ListWidget::HdmiKind, number);
        MainWindowDriver::dropOn(table, row, column, drag.get());
        break;
    }
    case Gesture::Click:
        clickAt(list->viewport(), list->visualItemRect(entry).center());
        clickAt(table->viewport(), cellCentre(table, row, column));
        break;
    // Return on the list arms the source, and Return on the table then routes it to the current
    // cell, so the list has to come first.
    case Gesture::Keys:
        list->setFocus();
        list->setCurrentItem(entry);
        QTest::keyClick(list, Qt::Key_Return);
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_Return);
        break;
    // A real double click starts with a single one, so both are sent to the same cell.
    case Gesture::Clear:
        clickAt(table->viewport(), cellCentre(table, row, column));
        clickAt(table->viewport(), cellCentre(table, row, column), true);
        break;
    }
}

} // namespace

// Needed for both enums to travel through the test table as QVariant values with addColumn() and
// QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(RoutingLevel)

class TestMainWindowProtection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lockedOutputRefusesEveryWayOfRouting_data();
    void lockedOutputRefusesEveryWayOfRouting();
    void lockAndUnlockFromTheCellMenu();
    void routeToAllAsksFirstAndSkipsLockedOutputs();
    void dontAskAgainIsKeptForTheAccount();
    void undoTakesBackTheLastAction();
    void previousSourceStepsBack();
    void takeSendsNothingUntilTaken();
    void ctrlEnterNeverRoutesAnArmedSource();

private:
    void openWindow();
    void deliver(const QByteArray& replies);
    // Nothing went out since the last clear: a version query sent now is the first thing the peer hears.
    void verifyNothingSent();
    TableWidget* table(const QString& name);
    // The sequencer is a child of the window, so a pointer to it is worth nothing once the window
    // has been reset.
    RecallSequencer* findSequencer() { return window->findChild<RecallSequencer*>(); }
    ListWidget* list();

    TestEnvironment env;
    ScriptedPeer peer;
    // The window holds a plain pointer to the session. Members are destroyed in reverse order, so
    // keeping the session above the window lets the window go first.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestMainWindowProtection::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // A click routes once the double-click time is over; the test's clicks and double clicks are
    // told apart by their time stamps, not by the clock.
    QApplication::setDoubleClickInterval(100);
    QVERIFY(peer.listen(host, 0));
    env.writeConfig(host, peer.port(), 1);
    AccountsStore accounts;
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.loginMode();
    QVERIFY(accounts.setLoginMode(1));
    // Every test starts without locks and without choices of the account.
    OutputLockStore();
    // init() runs next and deletes from output_lock and account_setting, so both tables have to
    // exist by the end of this function.
    AccountSettingsStore();
    // The short pacing keeps the paced actions quick.
    QSettings(env.configPath(), QSettings::IniFormat).setValue("Presets/RecallInterval", 10);
}

// Runs before each data row as well as each plain test. Locks and account settings are stored in
// the database and outlive the window, so they would otherwise carry over to the next row.
void TestMainWindowProtection::init()
{
    Database::executeStatement("delete from output_lock", env.databasePath());
    Database::executeStatement("delete from account_setting", env.databasePath());
}

// Runs after a failed test too, so tests need not tidy up themselves. The window goes before the
// session it points to, and the tip is hidden because the next row might otherwise match the text
// left from this one.
void TestMainWindowProtection::cleanup()
{
    window.reset();
    session.reset();
    MainWindowDriver::settle();
    peer.dropClient();
    peer.clearReceived();
    QToolTip::hideText();
}

// Expects an empty record on the peer's side, since the startup queries are compared exactly.
// Tests that reopen the window midway must have cleared what was sent, or have sent nothing. On
// return the routing is known and the record is empty again.
void TestMainWindowProtection::openWindow()
{
    // The peer counts connections over the whole run, so a new one shows only as a rise above the
    // earlier count.
    const int connectionsBefore = peer.connectionCount();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    QTRY_VERIFY(peer.connectionCount() > connectionsBefore);
    QTRY_VERIFY(session->isConnected());
    QTRY_COMPARE(peer.received(), queries);
    deliver(routing);
    peer.clearReceived();
    MainWindowDriver::settle();
}

void TestMainWindowProtection::deliver(const QByteArray& replies)
{
    QVERIFY(MainWindowDriver::deliver(session->state(), peer, replies));
}

// Waiting cannot prove silence, so a query of its own marks the end. A stray route would stand in
// front of it, as in {param=5VIDEO2}{param=version}, and fail the exact comparison. The record is
// left empty for the next step.
void TestMainWindowProtection::verifyNothingSent()
{
    MainWindowDriver::settle();
    session->link()->requestVersion();
    QTRY_COMPARE(peer.received(), QByteArray("{param=version}"));
    peer.clearReceived();
}

TableWidget* TestMainWindowProtection::table(const QString& name)
{
    return child<TableWidget>(window.get(), name);
}

ListWidget* TestMainWindowProtection::list()
{
    return child<ListWidget>(window.get(), QStringLiteral("listWidget"));
}

// ---- Locks

void TestMainWindowProtection::lockedOutputRefusesEveryWayOfRouting_data()
{
    QTest::addColumn<RoutingLevel>("level");
    QTest::addColumn<int>("lockedOutput");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tip");

    // The tip names the output and the lock's owner, so it depends on the lock being taken as
    // alice in the test body.
    const QString video = "Output 2 is locked by alice: nothing was sent.";
    // Output 2 is the middle cell of the first row of the three by three grid.
    QTest::newRow("drop") << RoutingLevel::Video << 2 << 0 << "videoTableWidget" << Gesture::Drop << 0 << 1
                          << video;
    QTest::newRow("click") << RoutingLevel::Video << 2 << 0 << "videoTableWidget" << Gesture::Click << 0 << 1
                           << video;
    QTest::newRow("keys") << RoutingLevel::Video << 2 << 0 << "videoTableWidget" << Gesture::Keys << 0 << 1
                          << video;
    QTest::newRow("clear") << RoutingLevel::Video << 2 << 0 << "videoTableWidget" << Gesture::Clear << 0 << 1
                           << video;
    // The four-screen wall: a drop on screen 1 re-routes screen 2 as well.
    QTest::newRow("a wall with a locked screen")
        << RoutingLevel::Video << 2 << 1 << "JointTableWidget" << Gesture::Drop << 0 << 0
        << "Output 2 on this wall is locked by alice: nothing was sent.";
    // Only the analog audio of output 1 is locked here, while the video of the wall is free. The
    // refusal must still hold back the whole drop, video included.
    QTest::newRow("the audio that follows a splice drop")
        << RoutingLevel::AnalogAudio << 1 << 1 << "JointTableWidget" << Gesture::Drop << 0 << 0
        << "The analog audio of output 1 is locked by alice: nothing was sent.";
    QTest::newRow("HDMI audio") << RoutingLevel::HdmiAudio << 2 << 2 << "audioHDMITable" << Gesture::Drop << 0
                                << 1 << "The HDMI audio of output 2 is locked by alice: nothing was sent.";
    QTest::newRow("infrared") << RoutingLevel::Infrared << 2 << 3 << "InfaredTable" << Gesture::Click << 0
                              << 1 << "The infrared of output 2 is locked by alice: nothing was sent.";
}

void TestMainWindowProtection::lockedOutputRefusesEveryWayOfRouting()
{
    QFETCH(RoutingLevel, level);
    QFETCH(int, lockedOutput);
    QFETCH(int, tab);
    QFETCH(QString, tableName);
    QFETCH(Gesture, gesture);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, tip);

    // Locked before the start: the lock is the stored one.
    QCOMPARE(OutputLockStore().lock({level, lockedOutput}, "alice"), OutputLockStore::Result::Done);
    openWindow();
    child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(tab);
    MainWindowDriver::settle();
    TableWidget* target = table(tableName);
    // The cells of the HDMI audio table count from 101: output 2 is cell 102, matching the
    // audio102 key of the routing report.
    const int cellNumber = level == RoutingLevel::HdmiAudio ? 100 + lockedOutput : lockedOutput;
    // The joint table's cells show their video; the audio that follows a drop has its own table.
    if (level != RoutingLevel::AnalogAudio) {
        QVERIFY(target->isLocked(cellNumber));
        QVERIFY2(target->cellOf(cellNumber)->toolTip().startsWith("Locked by alice since "),
                 qPrintable(target->cellOf(cellNumber)->toolTip()));
    }

    // Input 5 is on neither output 1 nor output 2 in the routing report, so each routing gesture
    // would be a real change if it got through.
    routeBy(gesture, list(), 5, target, row, column);
    // A refused click shows its tip only after the double-click time, so the tip is waited for.
    // Once it is there the refusal has happened, and the check for silence means something.
    QTRY_COMPARE(QToolTip::text(), tip);
    verifyNothingSent();
}

void TestMainWindowProtection::lockAndUnlockFromTheCellMenu()
{
    openWindow();
    TableWidget* video = table("videoTableWidget");
    // The menu's handler must be waiting before the right click that opens it.
    DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Lock"}); });
    // The grid counts row by row, so row 0, column 2 is output 3; further down, row 1, column 0 is
    // output 4.
    DialogDriver::rightClick(video, cellCentre(video, 0, 2));
    QTRY_VERIFY(video->isLocked(3));
    QVERIFY(video->itemWidget(0, 2)->isLocked());
    QVERIFY(video->cellOf(3)->toolTip().startsWith("Locked by ADMIN since "));
    // The joint table shows the same output locked.
    QVERIFY(table("JointTableWidget")->isLocked(3));
    // A fresh store is asked, so this checks the lock as stored and not only as drawn in the
    // table.
    QVERIFY(OutputLockStore().isLocked({RoutingLevel::Video, 3}));

    DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Unlock"}); });
    DialogDriver::rightClick(video, cellCentre(video, 0, 2));
    QTRY_VERIFY(!video->isLocked(3));
    QVERIFY(!OutputLockStore().isLocked({RoutingLevel::Video, 3}));

    // Another's lock: the administrator is asked, naming the owner.
    QCOMPARE(OutputLockStore().lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    // Alice's lock was written straight to the store, past the running window, so the window is
    // opened anew. No record is cleared in between: openWindow() therefore also shows that locking
    // and unlocking sent nothing to the switcher.
    window.reset();
    session.reset();
    peer.dropClient();
    openWindow();
    // The earlier table went with the old window, so the pointer has to be fetched again.
    video = table("videoTableWidget");
    QString asked;
    // Choosing Unlock leads to the question, so its handler is set before the menu's.
    DialogDriver::whenModal("MsgDlg", [&asked](QDialog* dialog) {
        asked = dialog->findChild<QLabel*>("label")->text();
        DialogDriver::click(dialog, "btnYes");
    });
    DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Unlock"}); });
    DialogDriver::rightClick(video, cellCentre(video, 1, 0));
    QTRY_VERIFY(!video->isLocked(4));
    QCOMPARE(asked, QStringLiteral("This output is locked by alice. Unlock it?"));
}

// ---- Bulk cuts

void TestMainWindowProtection::routeToAllAsksFirstAndSkipsLockedOutputs()
{
    // Output 4 is locked before the window opens, and input 3 is the source throughout, so one
    // output must be skipped and another already shows what is asked for.
    QCOMPARE(OutputLockStore().lock({RoutingLevel::Video, 4}, "alice"), OutputLockStore::Result::Done);
    openWindow();
    QString question;
    // The first round answers No, which must leave every output alone; the second round answers
    // Yes.
    DialogDriver::whenModal("MsgDlg", [&question](QDialog* dialog) {
        question = dialog->findChild<QLabel*>("label")->text();
        DialogDriver::click(dialog, "btnNo");
    });
    ListWidget* sources = list();
    DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Route to all outputs"}); });
    DialogDriver::rightClick(sources,
                             sources->visualItemRect(sources->entryOf(ListWidget::HdmiKind, 3)).center());
    // Outputs 3 and 4 stay as they are: 3 already shows input 3, 4 is locked.
    QTRY_COMPARE(question, QStringLiteral("This changes 7 outputs at once. Go ahead?"));
    verifyNothingSent();

    QStringList outcome;
    DialogDriver::whenModal("MsgDlg", [](QDialog* dialog) { DialogDriver::click(dialog, "btnYes"); });
    DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Route to all outputs"}); });
    // This dialog comes last, after the routes have gone out and the peer has reported, but its
    // handler is set before any of that starts.
    DialogDriver::whenModal("RecallOutcomeDialog", [&outcome](QDialog* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            outcome << label->text();
        auto* details = dialog->findChild<QListWidget*>("detailsList");
        // The details list may be missing from the dialog; the loop then adds nothing.
        for (int row = 0; details && row < details->count(); ++row)
            outcome << details->item(row)->text();
        dialog->accept();
    });
    DialogDriver::rightClick(sources,
                             sources->visualItemRect(sources->entryOf(ListWidget::HdmiKind, 3)).center());
    QTRY_VERIFY(peer.received().contains("{param=3VIDEO9}"));
    QVERIFY(!peer.received().contains("{param=3VIDEO4}"));
    // The run ends its routes with a status query. The report is delivered only after that, so it
    // counts as the answer to the query.
    QTRY_VERIFY(peer.received().endsWith("{param=status}"));
    // Output 4 still reports input 4, as a skipped output should, and the others report input 3.
    deliver(R"({"video1":3,"video2":3,"video3":3,"video4":4,"video5":3,"video6":3,"video7":3,"video8":3,)"
            R"("video9":3,"mode":3}{"audio1":1}{"IR1":1})");
    QTRY_VERIFY(!outcome.isEmpty());
    // The question counted 7 changes, but 8 routes are confirmed: output 3 is included although it
    // already showed input 3. Only locked output 4 is missing from the nine.
    QVERIFY2(outcome.contains("All 8 routes confirmed; 1 skipped at locked outputs"),
             qPrintable(outcome.join('|')));
    QVERIFY2(outcome.join('\n').contains("Video of output 4 from input 3: locked, skipped"),
             qPrintable(outcome.join('|')));
}

void TestMainWindowProtection::dontAskAgainIsKeptForTheAccount()
{
    openWindow();
    // The splice wall's clear changes its four screens.
    child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(1);
    MainWindowDriver::settle();
    TableWidget* joint = table("JointTableWidget");
    // Ticking the box alone is not enough for this test: the dialog is also answered with Yes, so
    // the clear goes ahead.
    DialogDriver::whenModal("MsgDlg", [](QDialog* dialog) {
        dialog->findChild<QCheckBox*>("dontAskCheck")->setChecked(true);
        DialogDriver::click(dialog, "btnYes");
    });
    // Cell 0, 0 stands for wall 101 as a whole. The clear sends source 0 to the wall and to the
    // analog audio of output 1, the cell's own output.
    routeBy(Gesture::Clear, list(), 0, joint, 0, 0);
    QTRY_COMPARE(peer.received(), QByteArray("{param=0VIDEO101}{param=0AUDIO1}"));
    peer.clearReceived();
    // init() emptied the settings, so a false here comes from the ticked box.
    QVERIFY(!AccountSettingsStore().flag("ADMIN", "AskBeforeBulkCut", true));

    // Not asked again, also after a restart.
    window.reset();
    session.reset();
    peer.dropClient();
    openWindow();
    child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(1);
    MainWindowDriver::settle();
    // No handler is set for the question this time; the route is expected to go out without one.
    // Cell 0, 1 is on the same wall 101, but the audio that follows is that of output 2.
    const std::unique_ptr<QMimeData> drag = MainWindowDriver::dragOf(list(), ListWidget::HdmiKind, 6);
    QVERIFY(MainWindowDriver::dropOn(table("JointTableWidget"), 0, 1, drag.get()));
    QTRY_COMPARE(peer.received(), QByteArray("{param=6VIDEO101}{param=6AUDIO2}"));
}

// ---- Undo

void TestMainWindowProtection::undoTakesBackTheLastAction()
{
    openWindow();
    auto* undo = child<QPushButton>(window.get(), "undoBtn");
    QVERIFY(!undo->isEnabled());
    TableWidget* video = table("videoTableWidget");
    // Output 2 showed input 2 in the first report, and that is the source undo has to bring back.
    routeBy(Gesture::Drop, list(), 7, video, 0, 1);
    QTRY_COMPARE(peer.received(), QByteArray("{param=7VIDEO2}"));
    deliver(R"({"video2":7,"mode":3})");
    peer.clearReceived();
    QVERIFY(undo->isEnabled());

    // Undo goes through the sequencer: it sends the old route and then asks for the status, so it
    // finishes only when a report has come back.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(peer.received(), QByteArray("{param=2VIDEO2}{param=status}"));
    // There was one action to take back, so the button goes off as soon as the undo is sent,
    // before the report arrives.
    QVERIFY(!undo->isEnabled());
    // The spy has to exist before the report is delivered, or the signal would be missed.
    QSignalSpy ended(findSequencer(), &RecallSequencer::finishedSig);
    deliver(R"({"video2":2,"mode":3}{"audio1":1}{"IR1":1})");
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(session->state()->videoRoutes().value(2), 2);
}

void TestMainWindowProtection::previousSourceStepsBack()
{
    openWindow();
    TableWidget* video = table("videoTableWidget");
    // Output 5 goes from 5 to 6 to 7, whoever routed it.
    deliver(R"({"video5":6,"mode":3})");
    deliver(R"({"video5":7,"mode":3})");
    peer.clearReceived();
    // Each step is reported back before the next one. The second step must go on to 5 and not
    // return to 7, so the reports caused by stepping back must not count as new sources.
    for (const char* expected : {"{param=6VIDEO5}", "{param=5VIDEO5}"}) {
        DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Previous source"}); });
        DialogDriver::rightClick(video, cellCentre(video, 1, 1));
        QTRY_COMPARE(peer.received(), QByteArray(expected));
        peer.clearReceived();
        // The source is the character at index 7, just after "{param=": for {param=6VIDEO5} this
        // gives 6. It works only for inputs of one digit.
        const int source = QByteArray(expected).mid(7, 1).toInt();
        deliver(QStringLiteral(R"({"video5":%1,"mode":3})").arg(source).toUtf8());
    }
    // Nothing older is known.
    QString told;
    // Input 5 came with the first report after the start, so the history of output 5 ends there.
    // The operator is told so, and nothing may be sent.
    DialogDriver::whenModal("MsgDlg", [&told](QDialog* dialog) {
        told = dialog->findChild<QLabel*>("label")->text();
        dialog->accept();
    });
    DialogDriver::whenMenu([](QMenu* menu) { DialogDriver::choose(menu, {"Previous source"}); });
    DialogDriver::rightClick(video, cellCentre(video, 1, 1));
    QTRY_COMPARE(told, QStringLiteral("This program has not seen another source on it yet."));
    verifyNothingSent();
}

// ---- Take

void TestMainWindowProtection::takeSendsNothingUntilTaken()
{
    // Set before the window opens, because the Take button is expected to be visible from the
    // start.
    QVERIFY(AccountSettingsStore().setFlag("ADMIN", "TakeMode", true));
    openWindow();
    auto* take = child<QPushButton>(window.get(), "takeBtn");
    QVERIFY(take->isVisible());
    QVERIFY(!take->isEnabled());
    TableWidget* video = table("videoTableWidget");
    routeBy(Gesture::Drop, list(), 4, video, 0, 0);
    // This route is staged only after the double-click time, so it lands behind the keyboard route
    // and the second drop that follow it here.
    routeBy(Gesture::Click, list(), 6, video, 0, 1);
    routeBy(Gesture::Keys, list(), 8, video, 0, 2);
    // A second route onto output 1 replaces the first one staged there.
    routeBy(Gesture::Drop, list(), 5, video, 0, 0);
    // Output 2 is the last to be staged, so once its label is there the others can be compared
    // without waiting.
    QTRY_COMPARE(video->stagedLabel(2), QStringLiteral("→ [6] Input 6"));
    QCOMPARE(video->stagedLabel(1), QStringLiteral("→ [5] Input 5"));
    QCOMPARE(video->itemWidget(0, 0)->stagedText(), QStringLiteral("→ [5] Input 5"));
    // The source on air stays as it was; only the staged text changes.
    QCOMPARE(video->itemWidget(0, 0)->inputText(), QStringLiteral("[1] Input 1"));
    // Four gestures were made, but two of them were for output 1, so three routes are staged.
    QCOMPARE(take->text(), QStringLiteral("Take (3)"));
    verifyNothingSent();

    // A report that changes a staged output keeps the route and says so.
    deliver(R"({"video3":9,"mode":3})");
    QVERIFY(video->cellOf(3)->toolTip().contains("reported a change here since"));
    QCOMPARE(video->stagedLabel(3), QStringLiteral("→ [8] Input 8"));
    // Leaving the tab keeps them.
    child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(2);
    child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(0);
    // Whatever changing tabs may have sent is dropped, so the next comparison holds only what Take
    // sends.
    peer.clearReceived();

    QSignalSpy ended(findSequencer(), &RecallSequencer::finishedSig);
    // Output 3 goes first. Output 1 was staged before it, but its second route moved it behind 3,
    // and the delayed click on output 2 comes last.
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    // In the order staged: the click routes once the double-click time has passed.
    QTRY_COMPARE(peer.received(), QByteArray("{param=8VIDEO3}{param=5VIDEO1}{param=6VIDEO2}{param=status}"));
    QCOMPARE(video->stagedLabel(1), QString());
    QVERIFY(!take->isEnabled());

    // Cancel drops what is staged, and so does Escape.
    deliver(R"({"video1":5,"video2":6,"video3":8,"mode":3}{"audio1":1}{"IR1":1})");
    // The run has to be over before new routes are staged, so that the record cleared next stays
    // empty.
    QTRY_COMPARE(ended.count(), 1);
    peer.clearReceived();
    // Row 1, column 0 is output 4, which has nothing staged so far.
    routeBy(Gesture::Drop, list(), 2, video, 1, 0);
    QTRY_COMPARE(video->stagedLabel(4), QStringLiteral("→ [2] Input 2"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTRY_COMPARE(video->stagedLabel(4), QString());
    routeBy(Gesture::Drop, list(), 2, video, 1, 0);
    DialogDriver::click(window.get(), "cancelTakeBtn");
    QCOMPARE(video->stagedLabel(4), QString());
    // Covers both cancelled routes: neither Escape nor the button may let one out.
    verifyNothingSent();
}

void TestMainWindowProtection::ctrlEnterNeverRoutesAnArmedSource()
{
    openWindow();
    ListWidget* sources = list();
    TableWidget* video = table("videoTableWidget");
    QListWidgetItem* entry = sources->entryOf(ListWidget::HdmiKind, 4);
    sources->setFocus();
    sources->setCurrentItem(entry);
    QTest::keyClick(sources, Qt::Key_Return);
    // With a source armed and a cell current, everything for a route is in place, so only the Ctrl
    // key can be what holds it back.
    QVERIFY(entry->data(ListWidget::ArmedRole).toBool());
    video->setFocus();
    video->setCurrentCell(0, 1);
    QTest::keyClick(video, Qt::Key_Return, Qt::ControlModifier);
    verifyNothingSent();
    // Enter alone still routes it.
    QTest::keyClick(video, Qt::Key_Return);
    QTRY_COMPARE(peer.received(), QByteArray("{param=4VIDEO2}"));
}

QVK_TEST_MAIN_SHARDED(TestMainWindowProtection)
#include "TestMainWindowProtection.moc"
