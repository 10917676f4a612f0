// Several switchers in one window: the device bar, routes that reach the shown device only, a dead
// switcher beside working ones, and names and presets that stay with their device.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "CrosspointPicture.h"
#include "DeviceBar.h"
#include "DeviceCard.h"
#include "DeviceDoors.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "DevicesPanel.h"
#include "DoviruState.h"
#include "ListWidget.h"
#include "MainWindowDriver.h"
#include "OverviewPage.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "SettingPage.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Two switchers that answer and a third address where nothing listens.
const QString hosts[] = {QStringLiteral("127.0.20.1"), QStringLiteral("127.0.20.2"),
                         QStringLiteral("127.0.20.3")};
// All three addresses share this port, so the devices differ by address alone. The join test adds
// hosts[1] again with port + 1, that is 5001, a pair the list does not hold yet.
constexpr quint16 port = 5000;

// The widget of that class and name the window shows (every device has one of each).
template <typename T> T* shownChild(QWidget* window, const QString& name)
{
    // isVisibleTo leaves the window's own visibility out of the question: a widget on a hidden tab
    // or on another device's page fails, while one on the page in front passes even if the window
    // itself is not on screen.
    for (T* candidate : window->findChildren<T*>(name))
        if (candidate->isVisibleTo(window))
            return candidate;
    // Null means that no device's widget of that name is in front. Callers test for it before they
    // use the result.
    return nullptr;
}

} // namespace

// Runs the main window against two simulated switchers and one address that does not answer. The
// simulators and the files are set up once and carry their contents from test to test, while
// init() and cleanup() build and take down the window, its sessions and its stores around each
// test. A test therefore starts on the first device, but may find routes, names and presets that
// an earlier one left.
class TestMainWindowDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneSwitcherShowsNoDeviceBar();
    void routesReachTheShownDeviceOnly();
    void deadSwitcherShowsWhileTheOthersWork();
    void keysMoveBetweenDevices();
    void namesAndPresetsStayWithTheirDevice();
    void overviewShowsEveryDeviceAndOpensOne();
    void devicesJoinAreRenamedAndLeaveWhileRunning();

private:
    // The window as the program opens it, on the device list in project.db and config.ini.
    void open();
    void close();
    // Gives null once the roster has dropped the device, which the join test relies on.
    DeviceSession* sessionOf(int id) const { return roster->session(id); }
    DeviceBar* bar() const { return window->findChild<DeviceBar*>(); }

    TestEnvironment env;
    std::unique_ptr<SimulatorProcess> simulators[2];
    // A snapshot taken in open(). Devices that a test adds to the store later do not appear here,
    // so the indexes 0 to 2 keep their meaning.
    QList<DeviceStore::Device> devices;
    std::unique_ptr<DeviceStore> store;
    std::unique_ptr<DeviceRoster> roster;
    std::unique_ptr<DeviceDoors> doors;
    // Declared last so that it is destroyed first: the window holds plain pointers to the store,
    // the roster and the doors above it.
    std::unique_ptr<Widget> window;
};

void TestMainWindowDevices::initTestCase()
{
    TabPages::setPlacedAtOnce(true);
    for (int k = 0; k < 2; ++k) {
        simulators[k] = std::make_unique<SimulatorProcess>(hosts[k], port);
        QVERIFY2(simulators[k]->start(), qPrintable(simulators[k]->output()));
    }
    env.writeConfig(hosts[0], port, 1);
    QSettings settings(env.configPath(), QSettings::IniFormat);
    const QString names[] = {QStringLiteral("Hall"), QStringLiteral("Room A"), QStringLiteral("Room B")};
    // The keys count from 1 as in a QSettings array: k = 0 writes Devices/1/Name as "Hall" with
    // the address 127.0.20.1. The size entry after the loop must match the number of groups
    // written.
    for (int k = 0; k < 3; ++k) {
        settings.setValue(QStringLiteral("Devices/%1/Name").arg(k + 1), names[k]);
        settings.setValue(QStringLiteral("Devices/%1/Address").arg(k + 1), hosts[k]);
        settings.setValue(QStringLiteral("Devices/%1/Port").arg(k + 1), port);
    }
    settings.setValue(QStringLiteral("Devices/size"), 3);
    // Puts the list into the file before any window of these tests reads it.
    settings.sync();
    AccountsStore accounts;
    // Called for its effect, not its result: the row that setLoginMode changes exists only after
    // the mode has been read once.
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    // With mode 1 the window opens without a login dialog. No test here drives one, so another
    // mode would leave open() waiting in it.
    accounts.setLoginMode(1);
    // A question before a bulk cut would stop a test that has nobody to answer it.
    AccountSettingsStore().setFlag(AccountsStore::AdminName, "AskBeforeBulkCut", false);
}

void TestMainWindowDevices::init()
{
    open();
}

void TestMainWindowDevices::cleanup()
{
    close();
}

// The order matters. The roster needs the devices from the store, the window is built on the
// roster's first session, and the doors need the window's automation door. Only then can the
// window be given all three, as plain pointers that stay owned by this class.
void TestMainWindowDevices::open()
{
    store = std::make_unique<DeviceStore>();
    // Brings the Devices groups of config.ini into the store; the ids used from here on are the
    // store's, not the group numbers.
    store->mergeConfig(*ConfigStore::instance());
    devices = store->devices();
    roster = std::make_unique<DeviceRoster>(TestTimings::link());
    for (const DeviceStore::Device& device : devices)
        roster->add(device.id, device.address, device.port);
    doors = std::make_unique<DeviceDoors>();
    window = std::make_unique<Widget>(roster->first());
    roster->connectOthers();
    doors->open(devices, *roster, window->automationDoor());
    window->holdDevices(store.get(), roster.get(), doors.get());
}

// Takes things down in the reverse order of open(), so the window never outlives what it points
// to. Resetting an empty pointer does nothing, so cleanup() may follow a test that has already
// closed and then failed.
void TestMainWindowDevices::close()
{
    window.reset();
    doors.reset();
    roster.reset();
    store.reset();
    MainWindowDriver::settle();
}

void TestMainWindowDevices::oneSwitcherShowsNoDeviceBar()
{
    // The window from init() has to go first, so that the single session is the one talking to the
    // first switcher.
    close();
    // The window of a single switcher, as every older config.ini and project.db open it.
    DeviceSession single(TestTimings::link());
    // Declared after the session it uses, so it is destroyed before it.
    Widget alone(&single);
    QTRY_VERIFY(single.isConnected());
    QVERIFY(!alone.findChild<DeviceBar*>());
    // Each device brings a source list of its own, so one list means pages for one device.
    QCOMPARE(alone.findChildren<ListWidget*>().size(), 1);
    open();
}

void TestMainWindowDevices::routesReachTheShownDeviceOnly()
{
    QCOMPARE(devices.size(), 3);
    QVERIFY(bar());
    QTRY_VERIFY(sessionOf(devices[0].id)->isConnected());
    QTRY_VERIFY(sessionOf(devices[1].id)->isConnected());
    // Without a first report both maps would be empty, and the comparison at the end would prove
    // nothing.
    QTRY_VERIFY(!sessionOf(devices[0].id)->state()->videoRoutes().isEmpty());
    QTRY_VERIFY(!sessionOf(devices[1].id)->state()->videoRoutes().isEmpty());
    const QMap<int, int> firstBefore = sessionOf(devices[0].id)->state()->videoRoutes();
    // Picks an input that output 1 of the first switcher does not show, so a route sent to the
    // wrong device would change its map. If that output has input 5 the test routes 6; with any
    // other input, or none, it routes 5.
    const int source = firstBefore.value(1) == 5 ? 6 : 5;

    // Chosen in the bar, as the operator clicks it.
    auto* entry = bar()->findChild<QToolButton*>(QStringLiteral("deviceEntry%1").arg(devices[1].id));
    QVERIFY(entry);
    entry->click();
    QCOMPARE(window->shownDevice(), devices[1].id);
    auto* list = shownChild<ListWidget>(window.get(), QStringLiteral("listWidget"));
    auto* table = shownChild<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    QVERIFY(list && table);
    const auto data = MainWindowDriver::dragOf(list, ListWidget::HdmiKind, source);
    // Cell 0,0 stands for output 1, the key read from the routes below. The drag data must live
    // until the drop has returned.
    QVERIFY(MainWindowDriver::dropOn(table, 0, 0, data.get()));
    QTRY_COMPARE(sessionOf(devices[1].id)->state()->videoRoutes().value(1), source);
    QTRY_VERIFY2(table->itemWidget(0, 0)->inputText().contains(QStringLiteral("Input %1").arg(source)),
                 qPrintable(table->itemWidget(0, 0)->inputText()));
    // The first switcher's routing stays as it was: a status query answers for it.
    QSignalSpy applied(sessionOf(devices[0].id), &DeviceSession::reportAppliedSig);
    // The spy is already listening, so the answer cannot slip by. Waiting for it makes the
    // comparison use a report applied after the drop instead of the state remembered from before.
    sessionOf(devices[0].id)->requestStatus();
    QVERIFY(applied.wait());
    QCOMPARE(sessionOf(devices[0].id)->state()->videoRoutes(), firstBefore);
}

void TestMainWindowDevices::deadSwitcherShowsWhileTheOthersWork()
{
    const int dead = devices[2].id;
    QTRY_VERIFY(sessionOf(devices[0].id)->isConnected());
    QTRY_VERIFY(sessionOf(devices[1].id)->isConnected());
    QVERIFY(!sessionOf(dead)->isConnected());
    auto* entry = bar()->findChild<QToolButton*>(QStringLiteral("deviceEntry%1").arg(dead));
    QVERIFY(entry);
    // A session that keeps trying moves between these two states, and timing decides which of them
    // the tooltip catches.
    QVERIFY2(entry->toolTip().contains(QStringLiteral("disconnected")) ||
                 entry->toolTip().contains(QStringLiteral("connecting")),
             qPrintable(entry->toolTip()));
    window->showDevice(dead);
    auto* status = window->findChild<QLabel*>(QStringLiteral("connectState"));
    QVERIFY(status->text().contains(hosts[2]));
    // The space and the capital letter matter: "Disconnected" ends in "connected" too, but not in
    // " Connected".
    QVERIFY2(!status->text().endsWith(QStringLiteral(" Connected")), qPrintable(status->text()));
    // Back on a working switcher, its own state shows.
    window->showDevice(devices[1].id);
    QTRY_VERIFY2(status->text().contains(hosts[1]) && status->text().endsWith(QStringLiteral(" Connected")),
                 qPrintable(status->text()));
}

void TestMainWindowDevices::keysMoveBetweenDevices()
{
    // Key shortcuts reach a window only while it is the active one.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(window->shownDevice(), devices[0].id);
    // The steps go round the ends: from the first device to the second, the third and back to the
    // first, then Page Up from the first to the third.
    const QList<std::pair<Qt::Key, int>> steps{{Qt::Key_PageDown, devices[1].id},
                                               {Qt::Key_PageDown, devices[2].id},
                                               {Qt::Key_PageDown, devices[0].id},
                                               {Qt::Key_PageUp, devices[2].id}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(window.get(), key, Qt::ControlModifier);
        QCOMPARE(window->shownDevice(), expected);
        QCOMPARE(bar()->current(), expected);
    }
}

void TestMainWindowDevices::namesAndPresetsStayWithTheirDevice()
{
    const int second = devices[1].id;
    {
        PortNameStore names(second);
        QVERIFY(names.setPortName(2, QStringLiteral("Lectern camera"), VideoInputName));
        PresetStore presets(second);
        RoutingPreset preset;
        // The same entry for outputs 1 to 9. The test later looks for the preset's name, not its
        // routes.
        for (int out = 1; out <= 9; ++out)
            preset.routes.insert(out, {1, 1, 101, 1});
        QCOMPARE(presets.create(QStringLiteral("Room A evening"), preset), PresetStore::Result::Done);
    }
    // The program starts again with the same files.
    close();
    open();
    auto listHolds = [this](const QString& text) {
        // A list that is not in front counts as not holding the name.
        auto* list = shownChild<ListWidget>(window.get(), QStringLiteral("listWidget"));
        for (int row = 0; list && row < list->count(); ++row)
            if (list->item(row)->data(ListWidget::NameRole).toString() == text)
                return true;
        return false;
    };
    auto presetListed = [this](const QString& name) {
        // Changes the tab as a side effect, because the preset table can be found only while its
        // page is in front.
        window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(4);
        auto* table = shownChild<QTableWidget>(window.get(), QStringLiteral("presetTable"));
        return table && !table->findItems(name, Qt::MatchExactly).isEmpty();
    };
    // The first device is shown after the restart, and it must know neither the name nor the
    // preset stored for the second.
    QVERIFY(!listHolds(QStringLiteral("Lectern camera")));
    QVERIFY(!presetListed(QStringLiteral("Room A evening")));
    window->showDevice(second);
    QVERIFY(presetListed(QStringLiteral("Room A evening")));
    // presetListed has left the Presets tab up; the source list has to be in front again before
    // listHolds can see it.
    window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
    QVERIFY(listHolds(QStringLiteral("Lectern camera")));
}

void TestMainWindowDevices::overviewShowsEveryDeviceAndOpensOne()
{
    auto* overview = window->findChild<OverviewPage*>();
    QVERIFY(overview);
    QVERIFY(!overview->isVisibleTo(window.get()));
    bar()->findChild<QToolButton*>(QStringLiteral("overviewEntry"))->click();
    QVERIFY(overview->isVisibleTo(window.get()));
    QVERIFY(!window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->isVisibleTo(window.get()));
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(overview->deviceIds(), (QList<int>{devices[0].id, devices[1].id, devices[2].id}));
    DeviceCard* card = overview->card(devices[1].id);
    QVERIFY(card);
    // The card draws from the switcher's report, which arrives some time after the window opens.
    QTRY_VERIFY(!card->picture()->routes().isEmpty());
    // A click on a card opens that device's pages.
    QTest::mouseClick(card, Qt::LeftButton);
    QCOMPARE(window->shownDevice(), devices[1].id);
    QCOMPARE(bar()->current(), devices[1].id);
    QVERIFY(!overview->isVisibleTo(window.get()));
    QVERIFY(window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->isVisibleTo(window.get()));
}

void TestMainWindowDevices::devicesJoinAreRenamedAndLeaveWhileRunning()
{
    auto* setting = window->findChild<SettingPage*>();
    QVERIFY(setting && !setting->devicesPanel());
    // Made with the Setting page, when it is first shown.
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(5);
    QVERIFY(setting->devicesPanel());
    DevicesPanel* panel = setting->devicesPanel();
    // What the panel tells once the list took an administrator's change.
    store->setActingAccount(AccountsStore::AdminName);
    QString problem;
    // Shares its address with the second device and differs by port. The join needs no answer from
    // it: the entry, session and doors are checked without a connection.
    const std::optional<DeviceStore::Device> added =
        store->add(QStringLiteral("Annex"), hosts[1], port + 1, &problem);
    QVERIFY2(added, qPrintable(problem));
    emit panel->deviceAddedSig(*added);
    QVERIFY(roster->session(added->id));
    auto* entry = bar()->findChild<QToolButton*>(QStringLiteral("deviceEntry%1").arg(added->id));
    QVERIFY(entry);
    QVERIFY(entry->text().startsWith(QStringLiteral("Annex")));
    QVERIFY(doors->parts(added->id));
    window->showDevice(added->id);
    QCOMPARE(window->shownDevice(), added->id);

    QVERIFY(store->rename(added->id, QStringLiteral("Annex hall"), &problem));
    emit panel->deviceRenamedSig(added->id, QStringLiteral("Annex hall"));
    // Reads the button found before the rename, so the entry has to be relabelled in place and not
    // replaced.
    QVERIFY(entry->text().startsWith(QStringLiteral("Annex hall")));

    // Removed while shown: the window goes back to the first device and lets the session go.
    QVERIFY(store->remove(added->id, &problem));
    emit panel->deviceRemovedSig(added->id);
    QCOMPARE(window->shownDevice(), devices[0].id);
    QVERIFY(!bar()->findChild<QToolButton*>(QStringLiteral("deviceEntry%1").arg(added->id)));
    // The session and the doors must both be gone, or a removed device would go on being served in
    // the background.
    QVERIFY(!roster->session(added->id));
    QVERIFY(!doors->parts(added->id));
    // The window still routes on the first device.
    tabs->setCurrentIndex(0);
    auto* table = shownChild<TableWidget>(window.get(), QStringLiteral("videoTableWidget"));
    QVERIFY(table && table->window() == window.get());
}

QTEST_MAIN(TestMainWindowDevices)
#include "TestMainWindowDevices.moc"
