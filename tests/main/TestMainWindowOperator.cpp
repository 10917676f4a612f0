// The main window as an operator meets it: unavailable while the switcher is not connected, long
// names shortened with their tooltip, routing by click and by keys as by a drag, the keyboard
// between tabs and cells, and the switcher's model on the About page.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "CellFocusFrame.h"
#include "CheckPushButton.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "DoviruState.h"
#include "EdidSettingDilog.h"
#include "ElidedLabel.h"
#include "FontSubstitutes.h"
#include "GraphicsTestDialog.h"
#include "ListWidget.h"
#include "LogCapture.h"
#include "MainWindowDriver.h"
#include "MsgDlg.h"
#include "OfflineVeil.h"
#include "PortNameStore.h"
#include "ResolutionSetDialog.h"
#include "ScriptedPeer.h"
#include "Styles.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"
#include "VolumnSettingDialog.h"
#include "Widget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

namespace {

// The switcher while it answers; nothing listens on the other address.
const QString host = QStringLiteral("127.0.0.181");
const QString unreachableHost = QStringLiteral("127.0.0.182");
constexpr quint16 unreachablePort = 5182;
// What the session sends on connecting, in this order. startConnected waits for exactly these
// bytes and then drops them, so a change to the opening queries has to be made here as well.
const QByteArray queries("{param=version}{param=status}{param=inputinfo}{param=netInfo}{param=resolution}");
// Compared word for word with the tooltip, so it holds only while the interface is in English.
// Tests that switch the language switch it back.
const QString refusal = QStringLiteral("The switcher is not connected: nothing was sent.");

// Given to input 1 and output 1 in initTestCase, and long enough not to fit into a table cell.
const QString longInput = QStringLiteral("Conference Camera Left");
const QString longOutput = QStringLiteral("Auditorium Projector Main Screen");

// Searches the whole tree below the window, hidden tabs included, and gives null if no object has
// both the class and the name.
template <typename T> T* child(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// What the operator sees of the routing: every cell's source label, the checked layout button, and
// what the device state records.
QStringList routingShown(QWidget* window, const DoviruState* state)
{
    // The result is meant to be compared as a whole before and after a gesture. Any cell, layout
    // or recorded route that moved makes the lists differ.
    QStringList shown;
    for (TableWidget* table : window->findChildren<TableWidget*>()) {
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                // Builds lines such as "videoTableWidget 1,1 [3] Input 3". Cells without a widget
                // of their own are passed over.
                if (TableItemWidget* cell = table->itemWidget(r, c))
                    shown << QStringLiteral("%1 %2,%3 %4")
                                 .arg(table->objectName())
                                 .arg(r)
                                 .arg(c)
                                 .arg(cell->inputText());
            }
        }
    }
    const auto* group = window->findChild<CheckPushButton*>(QStringLiteral("SingleLayoutBtn"))->group();
    shown << (group && group->checkedButton() ? group->checkedButton()->objectName()
                                              : QStringLiteral("none"));
    shown << QStringLiteral("layout %1").arg(state->spliceLayout());
    // Each map becomes one line of output>input pairs, so {5: 3} reads "5>3". An empty map still
    // adds an empty line, which keeps video, audio and infrared at fixed places.
    for (const auto& routes : {state->videoRoutes(), state->audioRoutes(), state->irRoutes()}) {
        QStringList pairs;
        for (auto it = routes.begin(); it != routes.end(); ++it)
            pairs << QStringLiteral("%1>%2").arg(it.key()).arg(it.value());
        shown << pairs.join(QLatin1Char(' '));
    }
    return shown;
}

// What a dialog shows of the switcher: its checked buttons, chosen entries and slider values.
QStringList dialogShown(QWidget* dialog)
{
    QStringList shown;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isChecked())
            shown << button->objectName();
    }
    for (QComboBox* list : dialog->findChildren<QComboBox*>())
        shown << QStringLiteral("%1 %2").arg(list->objectName()).arg(list->currentIndex());
    // Value and position are both taken because a slider without tracking can move its handle
    // while its value stays.
    for (QSlider* slider : dialog->findChildren<QSlider*>())
        shown << QStringLiteral("%1 %2 %3")
                     .arg(slider->objectName())
                     .arg(slider->value())
                     .arg(slider->sliderPosition());
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // A tip is a window of its own that the widget it points at holds.
        if (!label->isWindow())
            shown << label->text();
    }
    return shown;
}

// The kind is needed beside the number, since HDMI input 3 and audio input 3 are different entries
// of one list. Gives null if there is no such entry.
QListWidgetItem* entryOf(ListWidget* list, int kind, int number)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == kind &&
            entry->data(ListWidget::NumberRole).toInt() == number)
            return entry;
    }
    return nullptr;
}

// Mouse events as the platform delivers them to the window, which finds the widget under the
// pointer: through a veil, onto a cell's own widget.
void clickAt(QWidget* widget, const QPoint& pos, bool twice = false)
{
    // The native window exists only once the widget's window has been created for the screen, so
    // this works on shown windows. The position has to be turned into that window's coordinates.
    QWindow* window = widget->window()->windowHandle();
    const QPoint inWindow = widget->mapTo(widget->window(), pos);
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
}

void clickEntry(ListWidget* list, QListWidgetItem* entry)
{
    // Item rectangles are in the coordinates of the viewport, not of the list around it; the same
    // holds for table cells below.
    clickAt(list->viewport(), list->visualItemRect(entry).center());
}

QPoint cellCentre(TableWidget* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

void clickCell(TableWidget* table, int row, int column, bool twice = false)
{
    clickAt(table->viewport(), cellCentre(table, row, column), twice);
}

// The gestures that route a source onto a cell.
enum class Gesture
{
    Drop,
    Click,
    Keys
};

// Leaves the outcome to the caller, since some tests expect the route to be refused. A failed
// check in here returns from this helper alone, and the test function goes on with the failure
// recorded.
void routeBy(Gesture gesture, ListWidget* list, QListWidgetItem* entry, TableWidget* table, int row,
             int column)
{
    switch (gesture) {
    case Gesture::Drop: {
        const std::unique_ptr<QMimeData> drag = MainWindowDriver::dragOf(
            list, entry->data(ListWidget::KindRole).toInt(), entry->data(ListWidget::NumberRole).toInt());
        // The drop's result is not looked at: the offline tests expect no route from it.
        MainWindowDriver::dropOn(table, row, column, drag.get());
        break;
    }
    case Gesture::Click:
        clickEntry(list, entry);
        // The first click only arms the source; the click on the cell is what routes. Without this
        // check a click that armed nothing would look like a refused route.
        QVERIFY(entry->data(ListWidget::ArmedRole).toBool());
        clickCell(table, row, column);
        break;
    case Gesture::Keys:
        list->setFocus();
        // Making the entry current does not arm it. Return does, and a second Return on the
        // current cell then routes.
        list->setCurrentItem(entry);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(entry->data(ListWidget::ArmedRole).toBool());
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_Return);
        break;
    }
}

} // namespace

// Lets the test data carry a Gesture as a column. It has to stand outside the namespace above and
// before the first use of the column.
Q_DECLARE_METATYPE(Gesture)

class TestMainWindowOperator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offlineViewsAreGreyedAndLetEventsThrough();
    void offlineGesturesAreRefusedAndSendNothing_data();
    void offlineGesturesAreRefusedAndSendNothing();
    void offlineDialogsSendNothing_data();
    void offlineDialogsSendNothing();
    void connectingLiftsTheVeils();

    void everyGestureSendsWhatADropSends_data();
    void everyGestureSendsWhatADropSends();
    void armedSourceIsDisarmedWithoutRouting_data();
    void armedSourceIsDisarmedWithoutRouting();
    void doubleClickWhileArmedClearsAndNeverRoutes();

    void longNamesEndInAnEllipsisWithTheirTooltip();
    void cellLabelsAreNinePointsAtTheLeast();

    void ctrlDigitBringsUpTheTab_data();
    void ctrlDigitBringsUpTheTab();
    void tabLeavesTheGridAndTheFocusedCellIsFramed();
    void frameAndBarStayOnTheCurrentCellAcrossALanguageChange();

    void aboutPageShowsTheModelOnceReported();

private:
    void startConnected();
    void startOffline();
    void deliver(const QByteArray& replies);

    TestEnvironment env;
    // Lives as long as the test object, so its connection count and received bytes run on from
    // test to test unless cleanup() drops them.
    ScriptedPeer peer;
    std::unique_ptr<DeviceSession> session;
    // Declared after the session it shows, so it also goes first if the object is destroyed
    // without cleanup().
    std::unique_ptr<Widget> window;
};

void TestMainWindowOperator::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // A click routes once the double-click time is over; the test's clicks and double clicks are
    // told apart by their time stamps, not by the clock.
    QApplication::setDoubleClickInterval(100);
    // The fonts the program runs with.
    FontSubstitutes::install();
    // Port 0 lets the system pick a free one; startConnected writes the chosen number into the
    // configuration.
    QVERIFY(peer.listen(host, 0));
    AccountsStore accounts;
    // Reading the mode creates the row that setLoginMode changes two lines down, and the acting
    // account has to be set before that change.
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    // Bulk cuts are asked about in tests of their own; here they go out as asked.
    AccountSettingsStore().setFlag(AccountsStore::AdminName, "AskBeforeBulkCut", false);
    // Stored before any window is built. Input 1 and output 1 share a number and are kept apart by
    // the kind of name.
    PortNameStore names;
    names.setPortName(1, longInput, VideoInputName);
    names.setPortName(1, longOutput, OutputName);
}

// Nothing common to prepare: a test calls startConnected or startOffline itself, depending on the
// link it needs.
void TestMainWindowOperator::init() {}

void TestMainWindowOperator::cleanup()
{
    // The window uses the session, so it goes first. The peer's client is dropped after the
    // session has gone, when nothing is left to connect again.
    window.reset();
    session.reset();
    MainWindowDriver::settle();
    peer.dropClient();
    // The next startConnected compares the received bytes with the opening queries exactly, and
    // leftovers would make it fail.
    peer.clearReceived();
    // The tooltip belongs to the application, not to the window. One left showing would satisfy
    // the next test that waits for a refusal.
    QToolTip::hideText();
}

// Leaves a connected window with an empty record at the peer, so what a test reads there
// afterwards comes from its own gestures.
void TestMainWindowOperator::startConnected()
{
    // The session gets only its timings when it is made, so the address must be in the
    // configuration before that.
    env.writeConfig(host, peer.port());
    // The peer has counted the connections of earlier tests too; only a rise above this number
    // shows that the new session got through.
    const int connectionsBefore = peer.connectionCount();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    QTRY_VERIFY(peer.connectionCount() > connectionsBefore);
    QTRY_VERIFY(session->isConnected());
    QTRY_COMPARE(peer.received(), queries);
    peer.clearReceived();
    MainWindowDriver::settle();
}

void TestMainWindowOperator::startOffline()
{
    env.writeConfig(unreachableHost, unreachablePort);
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    // Waits until the attempt to connect has been given up, the state in which gestures are
    // refused and the veils lie over the views.
    QTRY_COMPARE(session->state()->linkState(), LinkState::Disconnected);
    MainWindowDriver::settle();
}

// Needs a connected session, because the replies travel through the peer. A failed check returns
// from here only, not from the calling test.
void TestMainWindowOperator::deliver(const QByteArray& replies)
{
    QVERIFY(MainWindowDriver::deliver(session->state(), peer, replies));
}

// ---- Offline

void TestMainWindowOperator::offlineViewsAreGreyedAndLetEventsThrough()
{
    startOffline();
    auto* tabs = child<QTabWidget>(window.get(), QStringLiteral("tabWidget"));
    // Each pair is a tab index and an object name. The names must be spelled as the widgets have
    // them, since a lookup goes by the exact text.
    const QList<QPair<int, QString>> views{
        {0, "videoTableWidget"},  {0, "listWidget"},    {0, "refrenshBtn"},    {1, "JointTableWidget"},
        {1, "scrollArea"},        {2, "AudioTable"},    {2, "audioHDMITable"}, {3, "InfaredTable"},
        {5, "netWorkConfirmBtn"}, {5, "factorResetBtn"}};
    for (const auto& [tab, name] : views) {
        // A veil counts as visible, and childAt can find its view, only while the tab is in front.
        tabs->setCurrentIndex(tab);
        MainWindowDriver::settle();
        auto* view = child<QWidget>(window.get(), name);
        QVERIFY2(view, qPrintable(name));
        // Limited to direct children, so that a veil inside some inner widget does not pass for
        // the view's own.
        auto* veil = view->findChild<OfflineVeil*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY2(veil && veil->isVisible() && veil->geometry() == view->rect(), qPrintable(name));
        // The veil takes no clicks or drops: what lies under it gets them, and refuses them.
        const QPoint centre = view->mapTo(window.get(), view->rect().center());
        // childAt passes over widgets that are transparent for the mouse, so it answers as the
        // window would for a real click. The hit may be the view or something inside it, such as a
        // cell's label.
        QWidget* hit = window->childAt(centre);
        QVERIFY2(hit && !qobject_cast<OfflineVeil*>(hit) && (hit == view || view->isAncestorOf(hit)),
                 qPrintable(name));
    }
    // The operator's own settings stay at hand.
    tabs->setCurrentWidget(child<QWidget>(window.get(), QStringLiteral("SettingTabWidget")));
    MainWindowDriver::settle();
    for (const char* name : {"btnReLogin", "usermanageBtn", "languageComboBox"})
        QVERIFY(!child<QWidget>(window.get(), QLatin1String(name))->findChild<OfflineVeil*>());
}

void TestMainWindowOperator::offlineGesturesAreRefusedAndSendNothing_data()
{
    // A string and not a Gesture, since "clear" and "button" are not ways of routing and have no
    // value in that enum.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");

    const int hdmi = ListWidget::HdmiKind;
    const int audio = ListWidget::AudioKind;
    QTest::newRow("drop on video") << "drop" << 0 << "videoTableWidget" << hdmi << 3;
    QTest::newRow("drop on joint") << "drop" << 1 << "JointTableWidget" << hdmi << 3;
    QTest::newRow("drop on analog audio") << "drop" << 2 << "AudioTable" << audio << 3;
    QTest::newRow("drop on HDMI audio") << "drop" << 2 << "audioHDMITable" << hdmi << 3;
    QTest::newRow("drop on infrared") << "drop" << 3 << "InfaredTable" << hdmi << 3;
    // Clears and buttons take no source, so their kind and number are zero and are not read.
    QTest::newRow("clear on video") << "clear" << 0 << "videoTableWidget" << 0 << 0;
    QTest::newRow("clear on infrared") << "clear" << 3 << "InfaredTable" << 0 << 0;
    QTest::newRow("click-to-route") << "click" << 0 << "videoTableWidget" << hdmi << 3;
    QTest::newRow("keys-to-route") << "keys" << 3 << "InfaredTable" << hdmi << 3;
    QTest::newRow("layout button") << "button" << 1 << "twoRowThreeColBtn" << 0 << 0;
    QTest::newRow("refresh") << "button" << 0 << "refrenshBtn" << 0 << 0;
    QTest::newRow("network confirm") << "button" << 5 << "netWorkConfirmBtn" << 0 << 0;
    QTest::newRow("factory reset") << "button" << 5 << "factorResetBtn" << 0 << 0;
}

void TestMainWindowOperator::offlineGesturesAreRefusedAndSendNothing()
{
    QFETCH(QString, gesture);
    QFETCH(int, tab);
    QFETCH(QString, target);
    QFETCH(int, kind);
    QFETCH(int, number);

    startOffline();
    // Routes the switcher reported before the link went, so that a clear has something to take.
    DoviruState* state = session->state();
    // Output 5 is the cell at row 1, column 1, the one the gestures below aim at.
    state->setVideoRoutes({{5, 3}});
    // HDMI audio uses the numbers from 101 up: 105 fed by 103 is output 5 taking input 3, beside
    // the analog pair with the plain numbers.
    state->setAudioRoutes({{5, 3}, {105, 103}});
    state->setIrRoutes({{5, 2}});
    child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    MainWindowDriver::settle();
    // An address unlike the configured one, so that a silent network confirm cannot be put down to
    // nothing having changed.
    child<QLineEdit>(window.get(), QStringLiteral("IpEdit"))->setText(QStringLiteral("127.0.0.9"));
    // Taken once the routes are in and the events have run, so any later difference is the
    // gesture's doing.
    const QStringList before = routingShown(window.get(), session->state());

    bool asked = false;
    // A question box would mean the factory reset got past the gate.
    QTimer watch;
    // A modal box runs an event loop of its own, in which this timer still fires. Without the
    // reject the test would wait in that box for ever.
    connect(&watch, &QTimer::timeout, [&asked] {
        if (auto* box = qobject_cast<MsgDlg*>(QApplication::activeModalWidget())) {
            asked = true;
            box->reject();
        }
    });
    watch.start(10);

    // Starts after the window is up, so it holds the records of the gesture and not those of the
    // start.
    LogCapture log;
    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    if (gesture == QLatin1String("button")) {
        auto* button = child<QWidget>(window.get(), target);
        QVERIFY(button && button->isVisible());
        clickAt(button, button->rect().center());
    } else if (gesture == QLatin1String("clear")) {
        // The last argument makes it a double click, the gesture that clears a cell.
        clickCell(child<TableWidget>(window.get(), target), 1, 1, true);
    } else {
        const Gesture how = gesture == QLatin1String("drop")    ? Gesture::Drop
                            : gesture == QLatin1String("click") ? Gesture::Click
                                                                : Gesture::Keys;
        routeBy(how, list, entryOf(list, kind, number), child<TableWidget>(window.get(), target), 1, 1);
    }

    // A click routes once the double-click time is over; then the tip appears.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), refusal);
    MainWindowDriver::settle();
    // Both the labels and the recorded routes must be as before: a refused gesture may not show a
    // route that was never sent.
    QCOMPARE(routingShown(window.get(), session->state()), before);
    QCOMPARE(log.recordsStartingWith(QStringLiteral("send:")), QStringList());
    QVERIFY(!asked);
    // A refusal also uses up the armed source, so a later click on a cell does not route by
    // surprise once the link is back.
    QVERIFY(!list->armedEntry());
}

void TestMainWindowOperator::offlineDialogsSendNothing_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("test pattern") << "pattern";
    QTest::newRow("output timing") << "timing";
    QTest::newRow("volume") << "volume";
    QTest::newRow("EDID copy") << "copy";
    QTest::newRow("EDID upload") << "upload";
    // The one row that opens no dialog. It reaches the last branch of the test, which goes through
    // a table's context menu.
    QTest::newRow("audio mode of an output") << "audio mode";
}

void TestMainWindowOperator::offlineDialogsSendNothing()
{
    QFETCH(QString, dialog);
    startOffline();
    LogCapture log;
    // The dialogs' own message boxes would mean that something got past the gate.
    bool told = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<MsgDlg*>(QApplication::activeModalWidget())) {
            told = true;
            box->reject();
        }
    });
    watch.start(10);

    // Stays empty for the audio mode row. For the others it owns the dialog and destroys it at the
    // end of the test, before cleanup() takes the session away.
    std::unique_ptr<QDialog> opened;
    QStringList before;
    // Shows the dialog without exec(), so control comes back to the test. The picture of its
    // controls is taken once it is on screen and before anything is touched.
    const auto open = [&](QDialog* created) {
        opened.reset(created);
        opened->show();
        QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
        before = dialogShown(opened.get());
    };
    if (dialog == QLatin1String("pattern")) {
        open(new GraphicsTestDialog(session.get(), 3, true));
        auto* button = opened->findChild<QRadioButton*>(QStringLiteral("radioButton_RGB_bars"));
        // Aims near the left edge, at the round mark. A radio button reacts on its mark and text,
        // and the middle of a wide one may lie beyond both.
        clickAt(button, QPoint(5, button->height() / 2));
    } else if (dialog == QLatin1String("timing")) {
        open(new ResolutionSetDialog(session.get(), 2, -1));
        DialogDriver::chooseEntry(opened->findChild<QComboBox*>(QStringLiteral("comBoxResolution")),
                                  QStringLiteral("1280x720x60Hz"));
    } else if (dialog == QLatin1String("volume")) {
        open(new VolumnSettingDialog(session.get(), 3));
        auto* slider = opened->findChild<QSlider*>(QStringLiteral("volumnSplider"));
        slider->setFocus();
        // Page Up moves the slider by a page step. The comparison further down then demands that
        // the refused move is taken back.
        QTest::keyClick(slider, Qt::Key_PageUp);
    } else if (dialog == QLatin1String("copy") || dialog == QLatin1String("upload")) {
        open(new EdidSettingDilog(session.get(), 3));
        // Copying and uploading are two buttons of the same dialog, so both rows share this
        // branch.
        auto* button =
            opened->findChild<QPushButton*>(dialog == QLatin1String("copy") ? "btnApply" : "UploadBtn");
        clickAt(button, button->rect().center());
    } else {
        // The menu's entry runs once the menu has gone; its tip, shown then, goes with the
        // right button's release that this driver sends last, so the log tells of the refusal.
        auto* audio = child<TableWidget>(window.get(), QStringLiteral("AudioTable"));
        child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(2);
        MainWindowDriver::settle();
        // Has to be arranged before the right click, because the open menu holds up the code that
        // follows until it closes.
        DialogDriver::whenMenu([](QMenu* menu) {
            DialogDriver::choose(menu, {QStringLiteral("Audio Mode"), QStringLiteral("Digital Audio")});
        });
        DialogDriver::rightClick(audio, cellCentre(audio, 0, 0));
        MainWindowDriver::settle();
        QVERIFY(
            !log.recordsStartingWith(QStringLiteral("not sent, the switcher is not connected")).isEmpty());
    }
    if (opened) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), refusal);
        MainWindowDriver::settle();
        // The choice made above must have been undone: a dialog that kept it would claim a setting
        // the switcher does not have.
        QCOMPARE(dialogShown(opened.get()), before);
    }
    QCOMPARE(log.recordsStartingWith(QStringLiteral("send:")), QStringList());
    QVERIFY(!told);
}

void TestMainWindowOperator::connectingLiftsTheVeils()
{
    startConnected();
    // isHidden asks about the veil itself. isVisible would be false for every veil on a tab that
    // is not in front, lifted or not.
    for (OfflineVeil* veil : window->findChildren<OfflineVeil*>())
        QVERIFY2(veil->isHidden(), qPrintable(veil->parentWidget()->objectName()));
    // The peer goes on listening, so the session can find it again later in this test.
    peer.dropClient();
    QTRY_COMPARE(session->state()->linkState(), LinkState::Disconnected);
    auto* refresh = child<QPushButton>(window.get(), QStringLiteral("refrenshBtn"));
    QVERIFY(!refresh->findChild<OfflineVeil*>()->isHidden());
    clickAt(refresh, refresh->rect().center());
    QTRY_VERIFY(QToolTip::isVisible());
    // The link comes back by itself; the refusal goes with the veils.
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), 10000);
    for (OfflineVeil* veil : window->findChildren<OfflineVeil*>())
        QVERIFY(veil->isHidden());
    // The tip was on screen when the link came back, so this wait shows that reconnecting takes it
    // away before it misleads anyone.
    QTRY_VERIFY(!QToolTip::isVisible());
}

// ---- Routing by click and by keys

void TestMainWindowOperator::everyGestureSendsWhatADropSends_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("commands");
    // What the switcher answers once it has done them, and the cell's label then.
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("label");

    struct Route
    {
        const char* name;
        int tab;
        const char* table;
        int kind;
        int number;
        int row;
        int column;
        QByteArray commands;
        QByteArray report;
        const char* label;
    };
    const int hdmi = ListWidget::HdmiKind;
    // Builds the answer to a route on the joint wall: video1 to video9 all on input 2, then audio2
    // on input 2 in a second object. Each pass of the loop ends in a comma, so the mode entry has
    // to follow it.
    QByteArray wall = "{";
    for (int out = 1; out <= 9; ++out)
        wall += "\"video" + QByteArray::number(out) + "\":2,";
    wall += "\"mode\":6}{\"audio2\":2}";
    // The commands name the source before the output. The video row puts input 3 on cell 1,1,
    // which is output 5, hence 3VIDEO5; the HDMI audio row adds 100 to both numbers, hence
    // 103AUDIO101. The joint row sends two commands for one gesture, video and audio.
    const Route routes[] = {
        {"video", 0, "videoTableWidget", hdmi, 3, 1, 1, "{param=3VIDEO5}", R"({"video5":3,"mode":6})",
         "[3] Input 3"},
        {"joint", 1, "JointTableWidget", hdmi, 2, 0, 1, "{param=2VIDEO101}{param=2AUDIO2}", wall,
         "[2] Input 2"},
        {"analog audio", 2, "AudioTable", ListWidget::AudioKind, 3, 0, 0, "{param=3AUDIO1}",
         R"({"audio1":3})", "[3] Audio 3"},
        {"HDMI audio", 2, "audioHDMITable", hdmi, 3, 0, 0, "{param=103AUDIO101}", R"({"audio101":103})",
         "[3] Input 3"},
        {"infrared", 3, "InfaredTable", hdmi, 2, 0, 1, "{param=2IR2}", R"({"IR2":2})", "[2] Input 2"},
    };
    const QPair<Gesture, const char*> gestures[] = {
        {Gesture::Drop, "drop"}, {Gesture::Click, "click"}, {Gesture::Keys, "keys"}};
    // Five routes by three gestures give fifteen rows, named like "video by drop". The expected
    // bytes depend on the route alone, which is the point of the test.
    for (const Route& route : routes) {
        for (const auto& [gesture, how] : gestures) {
            QTest::newRow(qPrintable(QStringLiteral("%1 by %2").arg(route.name, how)))
                << gesture << route.tab << route.table << route.kind << route.number << route.row
                << route.column << route.commands << route.report << route.label;
        }
    }
}

void TestMainWindowOperator::everyGestureSendsWhatADropSends()
{
    QFETCH(Gesture, gesture);
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QByteArray, commands);
    QFETCH(QByteArray, report);
    QFETCH(QString, label);

    startConnected();
    child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    MainWindowDriver::settle();
    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    auto* target = child<TableWidget>(window.get(), table);
    routeBy(gesture, list, entryOf(list, kind, number), target, row, column);

    // Compares everything received, so a second command or a repeated one fails as well.
    QTRY_COMPARE(peer.received(), commands);
    const int output = target->item(row, column)->data(TableWidget::OutputRole).toInt();
    // The command has gone out but no report has come back, so the cell is marked as waiting. The
    // report delivered below clears the mark and brings the label.
    QCOMPARE(target->routeMark(output), RouteMark::Pending);
    QVERIFY(!list->armedEntry());
    deliver(report);
    QCOMPARE(target->itemWidget(row, column)->inputText(), label);
    QCOMPARE(target->routeMark(output), RouteMark::None);
}

void TestMainWindowOperator::armedSourceIsDisarmedWithoutRouting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("second click on the source") << "source";
    QTest::newRow("click elsewhere") << "elsewhere";
    // The one row that ends with a source armed; the test returns early for it.
    QTest::newRow("click on another source arms that one") << "other";
    QTest::newRow("another source dragged onto a cell") << "drag";
}

void TestMainWindowOperator::armedSourceIsDisarmedWithoutRouting()
{
    QFETCH(QString, how);
    startConnected();
    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    QListWidgetItem* entry = entryOf(list, ListWidget::HdmiKind, 4);
    clickEntry(list, entry);
    QCOMPARE(list->armedEntry(), entry);

    // Null stands for "nothing armed" and is replaced only in the last branch.
    QListWidgetItem* expectedArmed = nullptr;
    if (how == QLatin1String("Escape")) {
        QTest::keyClick(list, Qt::Key_Escape);
    } else if (how == QLatin1String("source")) {
        clickEntry(list, entry);
    } else if (how == QLatin1String("elsewhere")) {
        auto* header = child<QLabel>(window.get(), QStringLiteral("label"));
        clickAt(header, header->rect().center());
    } else if (how == QLatin1String("drag")) {
        auto* infrared = child<TableWidget>(window.get(), QStringLiteral("InfaredTable"));
        child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(3);
        MainWindowDriver::settle();
        // Input 4 is armed while input 2 is dragged. The drop must send input 2 and also disarm
        // input 4, which would otherwise route on the next click.
        routeBy(Gesture::Drop, list, entryOf(list, ListWidget::HdmiKind, 2), infrared, 0, 0);
        QTRY_COMPARE(peer.received(), QByteArray("{param=2IR1}"));
        // The drag has rightly sent a command. It is dropped here so that the check at the end can
        // ask for nothing at all.
        peer.clearReceived();
        child<QTabWidget>(window.get(), QStringLiteral("tabWidget"))->setCurrentIndex(0);
        MainWindowDriver::settle();
    } else {
        expectedArmed = entryOf(list, ListWidget::HdmiKind, 6);
        clickEntry(list, expectedArmed);
    }
    QCOMPARE(list->armedEntry(), expectedArmed);
    // The list's armed entry and the entry's own role are two records of the same fact, and both
    // must let go.
    QCOMPARE(entry->data(ListWidget::ArmedRole).toBool(), false);

    // Another source is armed now, so the click below would route it, as it should.
    if (expectedArmed)
        return;
    // Disarmed: a click on a cell is only a click.
    clickCell(child<TableWidget>(window.get(), QStringLiteral("videoTableWidget")), 0, 0);
    // Long enough for a route that a click would start.
    QTest::qWait(2 * QApplication::doubleClickInterval());
    // The wait is twice the interval of 100 ms, so a route held back for a possible double click
    // would have gone out by now.
    QCOMPARE(peer.received(), QByteArray());
}

void TestMainWindowOperator::doubleClickWhileArmedClearsAndNeverRoutes()
{
    startConnected();
    // Gives output 5 a source, so that the double click has something to clear.
    deliver(R"({"video5":3,"mode":6})");
    peer.clearReceived();
    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    auto* video = child<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    clickEntry(list, entryOf(list, ListWidget::HdmiKind, 7));

    // A double click begins like a single one, and a single click with input 7 armed would route
    // it. The window must hold that route back until it knows which of the two it is.
    clickCell(video, 1, 1, true);

    // Source 0 takes the output's input away.
    QTRY_COMPARE(peer.received(), QByteArray("{param=0VIDEO5}"));
    // Long enough for the route that the first click would have sent.
    QTest::qWait(2 * QApplication::doubleClickInterval());
    // Compared again after the wait: a late route of input 7 would stand behind the clear command.
    QCOMPARE(peer.received(), QByteArray("{param=0VIDEO5}"));
    QCOMPARE(video->routeMark(5), RouteMark::Pending);
    // The cell empties on the report of input 0, and the source armed before the double click is
    // no longer armed.
    deliver(R"({"video5":0,"mode":6})");
    QCOMPARE(video->itemWidget(1, 1)->inputText(), QString());
    QVERIFY(!list->armedEntry());
}

// ---- Names

void TestMainWindowOperator::longNamesEndInAnEllipsisWithTheirTooltip()
{
    startConnected();
    deliver(R"({"video1":1,"mode":6})");
    MainWindowDriver::settle();

    auto* list = child<ListWidget>(window.get(), QStringLiteral("listWidget"));
    QListWidgetItem* entry = entryOf(list, ListWidget::HdmiKind, 1);
    QCOMPARE(entry->toolTip(), QStringLiteral("[1] ") + longInput);
    // A new name of the entry is its tooltip at once.
    entry->setText(QStringLiteral(" [1] Lectern"));
    // The entry's text starts with a space and the tooltip does not, so the tooltip is derived
    // from the text and not merely copied.
    QCOMPARE(entry->toolTip(), QStringLiteral("[1] Lectern"));

    // Cell 0,0 is output 1 in both tables and the report put input 1 on it, so it carries both
    // long names.
    for (const char* name : {"videoTableWidget", "JointTableWidget"}) {
        TableItemWidget* cell = child<TableWidget>(window.get(), QLatin1String(name))->itemWidget(0, 0);
        for (const auto& [label, whole] :
             {qMakePair(QStringLiteral("InputName"), QStringLiteral("[1] ") + longInput),
              qMakePair(QStringLiteral("OutputName"), QStringLiteral("[1] ") + longOutput)}) {
            auto* shown = cell->findChild<ElidedLabel*>(label);
            // The label keeps the whole name as its text and shortens only what it paints, so code
            // that reads the text never sees the ellipsis.
            QCOMPARE(shown->text(), whole);
            QVERIFY2(shown->isElided(), qPrintable(QStringLiteral("%1 %2").arg(name, label)));
            QCOMPARE(shown->toolTip(), whole);
        }
    }
}

void TestMainWindowOperator::cellLabelsAreNinePointsAtTheLeast()
{
    startConnected();
    for (TableWidget* table : window->findChildren<TableWidget*>()) {
        for (ElidedLabel* label : table->findChildren<ElidedLabel*>()) {
            // Style sheet fonts are applied when a widget is polished, which otherwise waits until
            // it is first shown. Labels on tabs never opened would report a font they will not
            // have.
            label->ensurePolished();
            // A font set in pixels reports a point size of -1 and fails here too.
            QVERIFY2(label->font().pointSizeF() >= 9,
                     qPrintable(QStringLiteral("%1 %2 %3pt")
                                    .arg(table->objectName(), label->objectName())
                                    .arg(label->font().pointSizeF())));
        }
    }
}

// ---- Keyboard

void TestMainWindowOperator::ctrlDigitBringsUpTheTab_data()
{
    // Carried as a plain int and turned back into a key in the test. The digit is one more than
    // the tab's index: Ctrl+3 brings up tab 2.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << 0 << "VideoTabWidget";
    QTest::newRow("Ctrl+2") << int(Qt::Key_2) << 1 << "JointTabWidget";
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << 2 << "AudioWidget";
    QTest::newRow("Ctrl+4") << int(Qt::Key_4) << 3 << "InfaredWidget";
    QTest::newRow("Ctrl+5") << int(Qt::Key_5) << 4 << "PresetsTabWidget";
    QTest::newRow("Ctrl+6") << int(Qt::Key_6) << 5 << "SettingTabWidget";
    QTest::newRow("Ctrl+7") << int(Qt::Key_7) << 6 << "About";
}

void TestMainWindowOperator::ctrlDigitBringsUpTheTab()
{
    QFETCH(int, key);
    QFETCH(int, tab);
    QFETCH(QString, page);

    startConnected();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* tabs = child<QTabWidget>(window.get(), QStringLiteral("tabWidget"));
    // From a table and from the other end of the tabs alike.
    const int last = tabs->count() - 1;
    // Starts from a tab other than the expected one, so a key that does nothing fails. With seven
    // tabs, Ctrl+1 to Ctrl+6 start at index 6, and Ctrl+7 starts at 0.
    tabs->setCurrentIndex(tab == last ? 0 : last);
    auto* video = child<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    // The video table can take the focus only in the row that starts on its tab; the others start
    // from the tab bar. The cast gives both branches one pointer type.
    QWidget* focus = tab == last ? static_cast<QWidget*>(video) : tabs->tabBar();
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), tab);
    QCOMPARE(tabs->currentWidget()->objectName(), page);
}

void TestMainWindowOperator::tabLeavesTheGridAndTheFocusedCellIsFramed()
{
    startConnected();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* video = child<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    // The frame is a child of the viewport, so its rectangle and those of the cells share one
    // coordinate system.
    auto* frame = video->viewport()->findChild<CellFocusFrame*>();
    QVERIFY(frame);
    QVERIFY(!frame->isVisible());

    // Tabbing into the grid makes its first cell current and frames it.
    video->setFocus(Qt::TabFocusReason);
    MainWindowDriver::settle();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->framedRect(), video->visualRect(video->model()->index(0, 0)));
    QTest::keyClick(video, Qt::Key_Right);
    QTest::keyClick(video, Qt::Key_Down);
    // Right and then Down lead from 0,0 over 0,1 to 1,1.
    QCOMPARE(frame->framedRect(), video->visualRect(video->model()->index(1, 1)));
    // The frame lies above the cell's own widget.
    QVERIFY(video->viewport()->children().indexOf(frame) >
            video->viewport()->children().indexOf(video->itemWidget(1, 1)));

    // Tab leaves the table instead of stepping to the next cell. The current cell stays 1,1 so
    // that coming back finds the old place, while the frame goes with the focus.
    QTest::keyClick(video, Qt::Key_Tab);
    QVERIFY(!video->hasFocus());
    QCOMPARE(video->currentRow(), 1);
    QCOMPARE(video->currentColumn(), 1);
    QVERIFY(!frame->isVisible());
}

void TestMainWindowOperator::frameAndBarStayOnTheCurrentCellAcrossALanguageChange()
{
    startConnected();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* video = child<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    auto* frame = video->viewport()->findChild<CellFocusFrame*>();
    video->setFocus(Qt::TabFocusReason);
    QTest::keyClick(video, Qt::Key_Right);
    MainWindowDriver::settle();
    // Index 0 is Chinese and index 1 English. The change must leave the current cell at 0,1, where
    // the Right key put it.
    child<QComboBox>(window.get(), QStringLiteral("languageComboBox"))->setCurrentIndex(0);
    MainWindowDriver::settle();
    // The frame shows only while the table has the focus, so it is asked for again after the
    // change.
    video->setFocus(Qt::TabFocusReason);
    MainWindowDriver::settle();
    QCOMPARE(frame->framedRect(), video->visualRect(video->model()->index(0, 1)));

    // Output 5, a row down: the frame and the green bar go with the current cell.
    QTest::keyClick(video, Qt::Key_Down);
    // Down and Left lead from 0,1 over 1,1 to 1,0.
    QTest::keyClick(video, Qt::Key_Left);
    MainWindowDriver::settle();
    QCOMPARE(frame->framedRect(), video->visualRect(video->model()->index(1, 0)));
    // Renders the bar and reads one pixel just inside its corner, which tests the colour as
    // painted and not a property that promises it.
    const auto barOf = [video](int row, int column) {
        QWidget* bar = video->itemWidget(row, column)->findChild<QWidget*>(QStringLiteral("outportWidget"));
        return bar->grab().toImage().pixelColor(1, 1);
    };
    const QColor green(QLatin1String(Styles::selectedCellColour()));
    QCOMPARE(barOf(1, 0), green);
    // The cell that was current earlier must have lost the colour, or two cells would look
    // selected.
    QVERIFY(barOf(0, 1) != green);
    // Back to English for the tests that follow, which compare English texts.
    child<QComboBox>(window.get(), QStringLiteral("languageComboBox"))->setCurrentIndex(1);
}

// ---- About

void TestMainWindowOperator::aboutPageShowsTheModelOnceReported()
{
    startConnected();
    auto* model = child<QLabel>(window.get(), QStringLiteral("deviceModel_label"));
    // The peer has received the queries but answered none of them, so no model is known yet.
    QCOMPARE(model->text(), QString());
    deliver(R"({"type":"QVK0808","MCU":"V1.3.0","FPGA":"V2.1.4"})");
    QCOMPARE(model->text(), QStringLiteral("QVK0808"));
    QCOMPARE(session->state()->modelText(), QStringLiteral("QVK0808"));
    // A reply that names no model leaves the one shown.
    deliver(R"({"type":"qvk0809","MCU":"V1.3.0"})");
    // The lower-case "qvk0809" is not taken for a model, and the reply that carried it does not
    // blank the label either.
    QCOMPARE(model->text(), QStringLiteral("QVK0808"));
    // A proper model name replaces the earlier one, even when the reply holds nothing else.
    deliver(R"({"type":"QVK0809"})");
    QCOMPARE(model->text(), QStringLiteral("QVK0809"));

    auto* selector = child<QComboBox>(window.get(), QStringLiteral("languageComboBox"));
    selector->setCurrentIndex(0);
    MainWindowDriver::settle();
    // Changing the language renews the captions but must keep what the switcher reported. The
    // caption checked next proves that the language really changed.
    QCOMPARE(model->text(), QStringLiteral("QVK0809"));
    QCOMPARE(child<QLabel>(window.get(), QStringLiteral("label_model"))->text(), QStringLiteral("设备型号"));
    selector->setCurrentIndex(1);
}

QVK_TEST_MAIN_SHARDED(TestMainWindowOperator)
#include "TestMainWindowOperator.moc"
