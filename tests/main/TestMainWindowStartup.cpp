// The main window coming up: the login gate in both login modes, the title and link state, the
// tab handlers, the language switch, the re-login and the Setting page's controls.
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "ListWidget.h"
#include "LogCapture.h"
#include "MainWindowDriver.h"
#include "MessageBoxRecorder.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

namespace {

// Loopback address that the peer listens on and that the configuration names as the switcher, so
// no test leaves the machine. The title texts and the stored settings are compared with it too.
const QString host = QStringLiteral("127.0.0.71");
// The requests a window sends once its link is up, joined exactly as they arrive. The whole byte
// string is compared, so a changed order, a missing request or an extra one fails startConnected()
// and every test built on it.
const QString queries =
    QStringLiteral("{param=version}{param=status}{param=inputinfo}{param=netInfo}{param=resolution}");

// Searches the window's whole object tree by object name. A miss returns null after a warning, and
// most callers dereference the result at once, so that warning is what names the missing widget
// ahead of a crash. A page that has not yet joined the window is not found.
template <typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no child" << name;
    return found;
}

QString statusOf(Widget& window)
{
    return child<QLabel>(&window, "connectState")->text();
}

// Not the built-in initial password, whose login ends in a reminder box.
const QString adminPassword = QStringLiteral("startup-admin-pass");

// The login mode row exists only once the mode has been read. The first call seeds ADMIN
// with a cheap hash; the window's own store replaces it at the first login.
void setLoginMode(int mode)
{
    AccountsStore accounts(adminPassword, {1, 8});
    // The result is dropped on purpose: reading the mode is what creates the row, so this has to
    // come before setLoginMode().
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(mode);
}

// The main window's text as the compiled-in catalogue of that language holds it, read with a
// translator of the test's own, so that a window that failed to load it shows something else.
QString catalogueText(int language, const char* source)
{
    // Language 0 loads the Chinese catalogue and any other value the English one. A failed load
    // gives a marker text that no window shows, so the comparison fails with a readable reason. A
    // source text the catalogue lacks gives an empty string.
    QTranslator catalogue;
    if (!catalogue.load(language == 0 ? QStringLiteral(":/Chinese") : QStringLiteral(":/English")))
        return QStringLiteral("<catalogue missing>");
    return catalogue.translate("Widget", source);
}

// Catalogue keys, which have to match the entries to the last space: the connected one has three
// spaces after the user and two before its state word, unlike the other two. languageSwitch_data()
// uses a connected text with other spacing, which is a separate key. %1 is the address, %2 the
// port and %3 the user.
const char* const connectingSource = "QVKControl  User:%3  Ip:%1  Port:%2 connecting";
const char* const disconnectedSource = "QVKControl  User:%3  Ip:%1  Port:%2 disconnected";
const char* const connectedSource = "QVKControl  User:%3   Ip:%1  Port:%2  connected";

// A status text of the English interface, filled in; the catalogue writes its state word with a
// capital letter, so the source text never passes for it.
QString englishStatus(const char* source, const QString& user, quint16 port)
{
    // Builds the expected English text from the key by raising the first letter after the last
    // space: "Port:%2 connecting" becomes "Port:%2 Connecting". If the catalogue holds anything
    // else, the result carries a marker and fails the caller's comparison. The three values go in
    // with a single arg() call, so a percent sign inside one of them is not taken for a
    // placeholder.
    QString english = QString::fromUtf8(source);
    const int last = english.lastIndexOf(QLatin1Char(' ')) + 1;
    english[last] = english[last].toUpper();
    const QString text = catalogueText(1, source);
    return (text == english ? text : QStringLiteral("<catalogue differs: %1>").arg(text))
        .arg(host, QString::number(port), user);
}

// While it lives, windows place their pages as the program does: each when its tab is first shown.
struct PagesPlacedWhenShown
{
    // The setting is shared by all windows, and initTestCase() turns it on for the whole run. The
    // destructor puts back true rather than the earlier value, so these objects must not be
    // nested. Declare one before the window it is meant for, so that it also outlives that window.
    PagesPlacedWhenShown() { TabPages::setPlacedAtOnce(false); }
    ~PagesPlacedWhenShown() { TabPages::setPlacedAtOnce(true); }
};

} // namespace

// Runs the real main window against a scripted switcher on a loopback port and checks what the
// operator sees, what is stored and which bytes are sent. One peer and one configuration serve all
// tests, while init() gives each test a new session and cleanup() empties the peer again. Most
// tests get their window from startConnected(), which waits for the opening queries and discards
// them, so later comparisons see only what the test itself caused. Modal dialogs are answered by
// handlers that must be registered before the action that opens the dialog.
class TestMainWindowStartup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // each data row, also when the test fails. Rows therefore never inherit a session from one
    // another.
    void initTestCase();
    void init();
    void cleanup();

    void loginModeOneConnectsToTheStoredSwitcher();
    void loginModeZeroRunsTheLoginDialogFirst();
    void cancellingTheLoginLeavesTheWindowUnshown();
    void connectionSettingsAreReachedFromTheLoginDialog();
    void retryTicksKeepTheConnectedTitle();
    void lostLinkShowsTheDisconnectedTitle();
    // Qt Test pairs a data slot with its test by the _data suffix, so the two must be renamed
    // together.
    void tabHandlers_data();
    void tabHandlers();
    void reportReachesAPageBeforeItsTabIsShown();
    void languageSwitch_data();
    void languageSwitch();
    void reLoginShowsTheWindowAgain();
    void networkConfirmSendsTheTypedSettings_data();
    void networkConfirmSendsTheTypedSettings();
    void fieldHoldingNoAddressIsRefused_data();
    void fieldHoldingNoAddressIsRefused();
    void addressFieldsTakeOnlyDigitsAndDots();
    void factoryResetAsksFirst_data();
    void factoryResetAsksFirst();
    void noLoginBoxWritesTheLoginMode();
    void maximiseAndRestore();
    void cancelledReLoginKeepsTheAccount_data();
    void cancelledReLoginKeepsTheAccount();

private:
    std::unique_ptr<Widget> startConnected();

    TestEnvironment env;
    ScriptedPeer peer;
    // Windows hold a plain pointer to the session, so it has to outlive them. The tests keep their
    // windows as locals, which are gone by the time cleanup() resets it.
    std::unique_ptr<DeviceSession> session;
};

void TestMainWindowStartup::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // Port 0 lets the system pick a free port. The peer therefore has to listen before the
    // configuration is written, because peer.port() is only known from then on.
    QVERIFY(peer.listen(host, 0));
    env.writeConfig(host, peer.port(), 1, QStringLiteral("operator7"));
    // The account the window signs in without a login may change the switcher's settings.
    AccountsStore accounts(adminPassword, {1, 8});
    // The acting account is set before the change is made, in the same order as in setLoginMode().
    accounts.setActingAccount(AccountsStore::AdminName);
    QVERIFY(accounts.addUser(QStringLiteral("operator7"), QStringLiteral("operator7-pass"), nullptr,
                             AccountRole::Administrator));
}

void TestMainWindowStartup::init()
{
    // A login in an earlier test stores its user name.
    env.writeConfig(host, peer.port(), 1, QStringLiteral("operator7"));
    // Every window starts from what a fresh process would have.
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The configuration store is a single instance shared by all tests, so a language chosen in an
    // earlier one would otherwise carry over. 1 is English, which the expected texts here rely on.
    ConfigStore::instance()->setLanguage(1);
    // Mode 1 starts without a login dialog. Tests of the dialog set mode 0 themselves before they
    // create the window, because the constructor is what runs the login.
    setLoginMode(1);
}

// The session goes before the peer drops its client, so no link is left to notice the drop and
// connect again. The received bytes are cleared last, since the next test compares them exactly.
void TestMainWindowStartup::cleanup()
{
    MainWindowDriver::settle();
    session.reset();
    peer.dropClient();
    peer.clearReceived();
}

// Returns a window whose link is up and whose opening queries have been consumed, or null if that
// did not happen in time. Callers must check the pointer with QVERIFY, which ends the test there.
std::unique_ptr<Widget> TestMainWindowStartup::startConnected()
{
    // The peer lives through the whole run and its count keeps growing, so a new connection shows
    // only as a rise over this value.
    const int connectionsBefore = peer.connectionCount();
    auto window = std::make_unique<Widget>(session.get());
    // The queries follow the link's success on the window's own connection.
    [&] {
        // The QTRY macros leave by a bare return when they fail, which a function returning a
        // pointer cannot contain. The enclosing void lambda takes that return, and the check after
        // it turns the failure into null.
        QTRY_VERIFY(peer.connectionCount() > connectionsBefore);
        QTRY_VERIFY(session->isConnected());
        QTRY_COMPARE(peer.received(), queries.toUtf8());
    }();
    if (QTest::currentTestFailed())
        return nullptr;
    // From here on peer.received() holds only what the test provokes.
    peer.clearReceived();
    return window;
}

void TestMainWindowStartup::loginModeOneConnectsToTheStoredSwitcher()
{
    // A login dialog here would block the constructor and fail the test by its time-out.
    const int connectionsBefore = peer.connectionCount();
    Widget window(session.get());

    QVERIFY(!window.loginCancelled());
    QVERIFY(window.isVisible());
    QCOMPARE(ConfigStore::instance()->currentUser(), QStringLiteral("operator7"));
    // This and the link state below must be read before the first QTRY macro, which runs the event
    // loop and lets the connection complete.
    QCOMPARE(statusOf(window), englishStatus(connectingSource, QStringLiteral("operator7"), peer.port()));
    QCOMPARE(session->state()->linkState(), LinkState::Connecting);
    QCOMPARE(child<QTabWidget>(&window, "tabWidget")->currentIndex(), 0);
    QVERIFY(child<QWidget>(&window, "leftContentWidget")->isVisible());
    // Without a report from the switcher no input is assigned yet, so each cell of the table must
    // be blank.
    auto* video = child<TableWidget>(&window, "videoTableWidget");
    for (int r = 0; r < video->rowCount(); ++r)
        for (int c = 0; c < video->columnCount(); ++c)
            QVERIFY(video->itemWidget(r, c)->inputText().isEmpty());

    QTRY_VERIFY(peer.connectionCount() > connectionsBefore);
    QTRY_COMPARE(peer.received(), queries.toUtf8());
    QTRY_VERIFY(session->isConnected());
    QCOMPARE(statusOf(window), englishStatus(connectedSource, QStringLiteral("operator7"), peer.port()));
}

void TestMainWindowStartup::loginModeZeroRunsTheLoginDialogFirst()
{
    setLoginMode(0);
    // Starts as true so that the test also fails if the dialog never opens: only the handler can
    // set it to false.
    bool windowShownDuringLogin = true;
    // Registered before the window is created, because the login runs inside the constructor,
    // which does not return until the dialog is finished.
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [&](QDialog* dialog) {
        windowShownDuringLogin = false;
        // The window variable is still under construction at this point, so the window is looked
        // for among the application's top-level widgets instead.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<Widget*>(top) && top->isVisible())
                windowShownDuringLogin = true;
        MainWindowDriver::logIn(dialog, QStringLiteral("ADMIN"), adminPassword);
    });
    Widget window(session.get());

    QVERIFY(!windowShownDuringLogin);
    QVERIFY(!window.loginCancelled());
    QVERIFY(window.isVisible());
    QCOMPARE(ConfigStore::instance()->currentUser(), QStringLiteral("ADMIN"));
    QVERIFY(statusOf(window).contains(QStringLiteral("User:ADMIN")));
    QTRY_COMPARE(peer.received(), queries.toUtf8());
    QTRY_COMPARE(statusOf(window), englishStatus(connectedSource, QStringLiteral("ADMIN"), peer.port()));
    // The box says that no login is needed, so in mode 0 it has to be clear.
    QVERIFY(!child<QCheckBox>(&window, "IsNotNeedLoginCheck")->isChecked());
}

void TestMainWindowStartup::cancellingTheLoginLeavesTheWindowUnshown()
{
    setLoginMode(0);
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [](QDialog* dialog) {
        MainWindowDriver::clickChild(dialog, QStringLiteral("btnClose"));
    });
    Widget window(session.get());
    // A cancelled login does not throw: the constructor returns normally, and the caller has to
    // ask loginCancelled() before using the window.
    QVERIFY(window.loginCancelled());
    QVERIFY(!window.isVisible());
}

void TestMainWindowStartup::connectionSettingsAreReachedFromTheLoginDialog()
{
    setLoginMode(0);
    QString shownAddress;
    QString shownPort;
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [&](QDialog* login) {
        // The handlers form a chain: the login dialog's handler registers this one and then
        // presses the button that opens the settings. This one reads the two fields, closes the
        // dialog and registers a last handler, which closes the login dialog when it is back, so
        // that the constructor can return.
        MainWindowDriver::whenModal(QStringLiteral("LoginSettingDialog"), [&, login](QDialog* settings) {
            shownAddress = settings->findChild<QLineEdit*>(QStringLiteral("DeviceIP"))->text();
            shownPort = settings->findChild<QLineEdit*>(QStringLiteral("DevicePort"))->text();
            MainWindowDriver::clickChild(settings, QStringLiteral("btnClose"));
            MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [](QDialog* again) {
                MainWindowDriver::clickChild(again, QStringLiteral("btnClose"));
            });
        });
        MainWindowDriver::clickChild(login, QStringLiteral("settingBtn"));
    });
    Widget window(session.get());
    QVERIFY(window.loginCancelled());
    // Read inside the handler and compared only here, when the dialogs are closed. The strings
    // stay empty if the settings dialog was never reached, which fails the comparison.
    QCOMPARE(shownAddress, host);
    QCOMPARE(shownPort, QString::number(peer.port()));
}

void TestMainWindowStartup::retryTicksKeepTheConnectedTitle()
{
    auto window = startConnected();
    QVERIFY(window);
    QTRY_VERIFY(session->isConnected());
    // Nothing listens on the file-transfer port here, so the link keeps ticking.
    QSignalSpy ticks(session->link(), &MessageDistance::connectingSig);
    // Waits up to ten seconds for a real tick. Without it the checks below would pass before
    // anything had a chance to overwrite the title.
    QVERIFY(ticks.wait(10000));
    QVERIFY(session->isConnected());
    QCOMPARE(statusOf(*window), englishStatus(connectedSource, QStringLiteral("operator7"), peer.port()));
}

void TestMainWindowStartup::lostLinkShowsTheDisconnectedTitle()
{
    auto window = startConnected();
    QVERIFY(window);
    peer.dropClient();
    QTRY_COMPARE(session->state()->linkState(), LinkState::Disconnected);
    // Compared at once, not polled: the title has to be right as soon as the state reads
    // disconnected, and a later retry could replace the text.
    QCOMPARE(statusOf(*window), englishStatus(disconnectedSource, QStringLiteral("operator7"), peer.port()));
}

// Setting and About hide the left column, and the tab bar makes up for its 200 pixels. Audio is
// the only tab that shows the audio entries of the signal list. The numbers in the first column
// are tab indexes, so a reordered tab widget needs new rows.
void TestMainWindowStartup::tabHandlers_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("leftColumnShown");
    QTest::addColumn<int>("tabBarOffset");
    QTest::addColumn<bool>("audioEntriesShown");

    QTest::newRow("Video") << 0 << true << 0 << false;
    QTest::newRow("Joint") << 1 << true << 0 << false;
    QTest::newRow("Audio") << 2 << true << 0 << true;
    QTest::newRow("Infared") << 3 << true << 0 << false;
    QTest::newRow("Presets") << 4 << true << 0 << false;
    QTest::newRow("Setting") << 5 << false << 200 << false;
    QTest::newRow("About") << 6 << false << 200 << false;
}

void TestMainWindowStartup::tabHandlers()
{
    QFETCH(int, tab);
    QFETCH(bool, leftColumnShown);
    QFETCH(int, tabBarOffset);
    QFETCH(bool, audioEntriesShown);

    // Every page but the first joins the window here, when its tab is first shown.
    PagesPlacedWhenShown placedWhenShown;
    Widget window(session.get());
    auto* tabs = child<QTabWidget>(&window, "tabWidget");
    // Through Setting first, so that every row also shows what leaving it restores.
    tabs->tabBar()->setCurrentIndex(5);
    // Proves that index 5 really is the Setting page and that selecting it has placed the page in
    // the window.
    QVERIFY(tabs->currentWidget()->isAncestorOf(child<QWidget>(&window, "SettingTabWidget")));
    tabs->tabBar()->setCurrentIndex(tab);
    MainWindowDriver::settle();

    QCOMPARE(child<QWidget>(&window, "leftContentWidget")->isVisible(), leftColumnShown);
    // The tabs keep their place on screen: the tab bar moves right by the left column's width
    // while the column is hidden.
    QCOMPARE(tabs->tabBar()->x(), tabBarOffset);
    // Both layouts must give the same position. With the column shown, the tab widget starts 200
    // pixels in and the bar sits at 0 within it; with the column hidden, the widget starts at 0
    // and the bar at 200. The shadow margin is added because the window's own origin lies outside
    // its body.
    QCOMPARE(tabs->tabBar()->mapTo(&window, QPoint()).x(), 200 + BaseWidget::ShadowMargin);
    QLabel* logo = nullptr;
    // The label is found by its place, as a direct child of this widget. The last one found wins,
    // so a second direct label there could make the checks below look at the wrong one.
    for (QLabel* label :
         child<QWidget>(&window, "widget_2")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        logo = label;
    QVERIFY(logo);
    QCOMPARE(logo->isVisible(), !leftColumnShown);
    QCOMPARE(logo->geometry(), QRect(0, 0, 200, 45));

    auto* list = child<ListWidget>(&window, "listWidget");
    QCOMPARE(list->count(), 16);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        const bool audioEntry = entry->data(ListWidget::KindRole).toInt() == ListWidget::AudioKind;
        // Entries of other kinds must stay visible on each tab; an audio entry is hidden unless
        // the row says otherwise.
        QCOMPARE(entry->isHidden(), audioEntry && !audioEntriesShown);
    }
}

// Each row holds the key and, written out in full, the translation expected for it. That way a
// wrong catalogue entry is caught even when the window shows the catalogue faithfully.
void TestMainWindowStartup::languageSwitch_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("catalogueEntry");

    QTest::newRow("connected, Chinese") << true << 0 << "QVKControl  User:%3  Ip:%1  Port:%2 connected"
                                        << "QVKControl  用户:%3   Ip:%1  Port:%2  已连接";
    QTest::newRow("connected, English") << true << 1 << "QVKControl  User:%3  Ip:%1  Port:%2 connected"
                                        << "QVKControl  User:%3  Ip:%1  Port:%2 Connected";
    QTest::newRow("disconnected, Chinese") << false << 0 << "QVKControl  User:%3  Ip:%1  Port:%2 disconnected"
                                           << "QVKControl  用户:%3  Ip:%1  Port:%2 未连接";
    QTest::newRow("disconnected, English") << false << 1 << "QVKControl  User:%3  Ip:%1  Port:%2 disconnected"
                                           << "QVKControl  User:%3  Ip:%1  Port:%2 Disconnected";
}

void TestMainWindowStartup::languageSwitch()
{
    QFETCH(bool, connected);
    QFETCH(int, language);
    QFETCH(QString, source);
    QFETCH(QString, catalogueEntry);

    if (!connected) {
        // No retry comes between the drop and the check, however long the language switch takes
        // (seconds under the sanitizers).
        LinkTimings patient = TestTimings::link();
        patient.retryIntervalMs = 60000;
        // Replaces the session made by init(). This must happen before the window exists, because
        // the window keeps the pointer it is given.
        session = std::make_unique<DeviceSession>(patient);
    }
    auto window = startConnected();
    QVERIFY(window);
    QTRY_VERIFY(session->isConnected());
    if (!connected) {
        peer.dropClient();
        QTRY_COMPARE(session->state()->linkState(), LinkState::Disconnected);
    }
    auto* selector = child<QComboBox>(window.get(), "languageComboBox");
    // Leave the language first, so that every row is a real change.
    selector->setCurrentIndex(1 - language);
    selector->setCurrentIndex(language);
    MainWindowDriver::settle();

    QCOMPARE(ConfigStore::instance()->language(), language);
    // Checked in two steps so that a failure tells its cause: first the catalogue against the
    // row's literal, then the window against the catalogue.
    const QString expected = catalogueText(language, source.toUtf8().constData());
    QCOMPARE(expected, catalogueEntry);
    QCOMPARE(statusOf(*window),
             expected.arg(host, QString::number(peer.port()), QStringLiteral("operator7")));
    QCOMPARE(child<QLabel>(window.get(), "softwareLabel")->text(), QStringLiteral("V1.0.2(20231215)"));
    QCOMPARE(child<QLabel>(window.get(), "label")->text(),
             language == 0 ? QStringLiteral("信号列表") : QStringLiteral("Signal List"));
}

void TestMainWindowStartup::reLoginShowsTheWindowAgain()
{
    auto window = startConnected();
    QVERIFY(window);
    bool hiddenDuringLogin = false;
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [&](QDialog* dialog) {
        // Visibility has to be sampled inside the handler, since by the time the click returns the
        // window is shown again.
        hiddenDuringLogin = !window->isVisible();
        MainWindowDriver::logIn(dialog, QStringLiteral("ADMIN"), adminPassword);
    });
    child<QTabWidget>(window.get(), "tabWidget")
        ->setCurrentWidget(child<QWidget>(window.get(), "SettingTabWidget"));
    // The handler is already registered, and the click returns only after the dialog has been
    // answered, so the results can be checked directly.
    MainWindowDriver::clickChild(window.get(), QStringLiteral("btnReLogin"));

    QVERIFY(hiddenDuringLogin);
    QVERIFY(window->isVisible());
    QVERIFY(statusOf(*window).contains(QStringLiteral("User:ADMIN")));
    // The dialog's login reconnects the link, which asks for the switcher's state again.
    QTRY_COMPARE(peer.received(), queries.toUtf8());
    QTRY_COMPARE(statusOf(*window), englishStatus(connectedSource, QStringLiteral("ADMIN"), peer.port()));
}

// An empty name stands for closing the dialog without trying a login.
void TestMainWindowStartup::cancelledReLoginKeepsTheAccount_data()
{
    QTest::addColumn<QString>("triedUser");
    QTest::newRow("closed at once") << QString();
    QTest::newRow("closed during a login") << QStringLiteral("ADMIN");
}

void TestMainWindowStartup::cancelledReLoginKeepsTheAccount()
{
    QFETCH(QString, triedUser);
    auto window = startConnected();
    QVERIFY(window);
    bool quitAsked = false;
    connect(qApp, &QCoreApplication::aboutToQuit, this, [&quitAsked] { quitAsked = true; });
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [&](QDialog* dialog) {
        // The login has put the typed name into the title; closing cancels its check.
        if (!triedUser.isEmpty())
            MainWindowDriver::logIn(dialog, triedUser, QStringLiteral("not-the-password"));
        MainWindowDriver::clickChild(dialog, QStringLiteral("btnClose"));
    });
    child<QTabWidget>(window.get(), "tabWidget")
        ->setCurrentWidget(child<QWidget>(window.get(), "SettingTabWidget"));
    MainWindowDriver::clickChild(window.get(), QStringLiteral("btnReLogin"));

    // The operator who only looked is back at the panel, signed in as before.
    QVERIFY(window->isVisible());
    QVERIFY(!quitAsked);
    // The failed attempt must not have replaced the stored user.
    QCOMPARE(ConfigStore::instance()->currentUser(), QStringLiteral("operator7"));
    QTRY_COMPARE(statusOf(*window), englishStatus(connectedSource, QStringLiteral("operator7"), peer.port()));
}

void TestMainWindowStartup::reportReachesAPageBeforeItsTabIsShown()
{
    PagesPlacedWhenShown placedWhenShown;
    auto window = startConnected();
    QVERIFY(window);
    // In this mode the page is not yet part of the window, so a search from the window must miss
    // it. This also shows that the setting took effect.
    QVERIFY(!window->findChild<QWidget*>(QStringLiteral("SettingTabWidget")));
    QSignalSpy reported(session->state(), &DoviruState::networkChangedSig);
    peer.send(
        R"({"ip":"127.0.9.9","gateway":"127.0.1.1","subnet":"255.255.255.0","mac":"00-11-22-33-44-55"})");
    // The report has to arrive while the page is still outside the window; selecting the tab
    // earlier would test the ordinary case instead.
    QVERIFY(reported.wait());
    // Waiting, the page is not styled on its own: it would be styled again once placed.
    QWidget* waiting = nullptr;
    // The waiting page is not in the window's object tree, so it is searched for among all widgets
    // of the application.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("SettingTabWidget"))
            waiting = widget;
    }
    QVERIFY(waiting);
    // Gives pending events, styling included, a chance to run, so that the check below means more
    // than that nothing has happened yet.
    QCoreApplication::processEvents();
    QVERIFY(!waiting->testAttribute(Qt::WA_WState_Polished));
    child<QTabWidget>(window.get(), "tabWidget")->setCurrentIndex(5);

    auto* ip = child<QLineEdit>(window.get(), "IpEdit");
    QVERIFY(ip);
    QVERIFY(ip->isVisible());
    QCOMPARE(ip->text(), QStringLiteral("127.0.9.9"));
    QCOMPARE(child<QLineEdit>(window.get(), "MacEdit")->text(), QStringLiteral("00-11-22-33-44-55"));
    // Placed, it wears the window's rules for the labels and fields the tabs hold.
    QVERIFY(ip->font().bold());
}

// "Same" means the address the program is configured to connect to, not the one the switcher's
// report names.
void TestMainWindowStartup::networkConfirmSendsTheTypedSettings_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("moves");
    QTest::newRow("same address") << host << false;
    QTest::newRow("new address") << QStringLiteral("127.0.1.50") << true;
}

void TestMainWindowStartup::networkConfirmSendsTheTypedSettings()
{
    QFETCH(QString, address);
    QFETCH(bool, moves);
    auto window = startConnected();
    QVERIFY(window);
    // The switcher's report fills the fields and names an address of its own; the program keeps
    // connecting to the configured one.
    peer.send(
        R"({"ip":"127.0.9.9","gateway":"127.0.1.1","subnet":"255.255.255.0","mac":"00-11-22-33-44-55"})");
    // Wait for the report to reach the fields before typing; arriving later, it would overwrite
    // the typed address.
    QTRY_COMPARE(child<QLineEdit>(window.get(), "IpEdit")->text(), QStringLiteral("127.0.9.9"));
    QCOMPARE(session->state()->deviceIp(), host);
    child<QTabWidget>(window.get(), "tabWidget")
        ->setCurrentWidget(child<QWidget>(window.get(), "SettingTabWidget"));
    auto* ip = child<QLineEdit>(window.get(), "IpEdit");
    ip->clear();
    // Typed key by key, not set with setText(), so the text passes through the field's input
    // filter as an operator's would.
    QTest::keyClicks(ip, address);
    MainWindowDriver::clickChild(window.get(), QStringLiteral("netWorkConfirmBtn"));

    // Only the address is typed. Gateway, subnet and MAC go back as the report gave them, which
    // shows that the command is built from the fields.
    const QByteArray command = QStringLiteral("{param=&ip,ip=%1,gateway=127.0.1.1,subnet=255.255.255.0,"
                                              "mac=00-11-22-33-44-55}")
                                   .arg(address)
                                   .toUtf8();
    if (!moves) {
        // When the address stays, the link stays too, and the command is followed by a query for
        // the settings now in force.
        QTRY_COMPARE(peer.received(), command + "{param=netInfo}");
        QCOMPARE(ConfigStore::instance()->ip(), host);
        return;
    }
    // The operator asked the switcher to move: the program follows it there and keeps the new
    // address for the next start.
    QTRY_VERIFY(!peer.isClientConnected());
    // No query follows this time, because the program leaves the old address straight after the
    // command.
    QCOMPARE(peer.received(), command);
    QCOMPARE(ConfigStore::instance()->ip(), address);
    // Read through a separate QSettings object, so the value must have reached the file and not
    // just the store's memory.
    QCOMPARE(QSettings(env.configPath(), QSettings::IniFormat).value("NetWork/Ip").toString(), address);
    QCOMPARE(session->state()->deviceIp(), address);
    // The peer listens only on the old address, so just the address in the title is checked and
    // not its state word.
    QTRY_VERIFY(statusOf(*window).contains(QStringLiteral("Ip:127.0.1.50")));
}

void TestMainWindowStartup::fieldHoldingNoAddressIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    const QString address =
        QStringLiteral("%1: \"%2\" is not an IPv4 address (four numbers from 0 to 255 separated by dots).");
    QTest::newRow("gateway above 255") << "GateWayEdit"
                                       << "999.1.1.1" << address.arg("Gateway", "999.1.1.1");
    QTest::newRow("half-typed address") << "IpEdit"
                                        << "127.0." << address.arg("Ip", "127.0.");
    QTest::newRow("empty subnet") << "SubnetEdit"
                                  << "" << address.arg("Subnet", "");
    QTest::newRow("short MAC") << "MacEdit"
                               << "00-11-22"
                               << "Mac: \"00-11-22\" is not a MAC address (six pairs of hexadecimal digits, "
                                  "for example 00-11-22-33-44-55).";
}

void TestMainWindowStartup::fieldHoldingNoAddressIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    auto window = startConnected();
    QVERIFY(window);
    child<QTabWidget>(window.get(), "tabWidget")
        ->setCurrentWidget(child<QWidget>(window.get(), "SettingTabWidget"));
    // The other three fields get usable values, so the message can name just the one problem the
    // row is about.
    const QMap<QString, QString> usable{{"IpEdit", host},
                                        {"GateWayEdit", "127.0.6.1"},
                                        {"SubnetEdit", "255.255.255.0"},
                                        {"MacEdit", "00-11-22-33-44-55"}};
    for (auto entry = usable.constBegin(); entry != usable.constEnd(); ++entry) {
        auto* edit = child<QLineEdit>(window.get(), entry.key().toLatin1().constData());
        edit->clear();
        QTest::keyClicks(edit, entry.key() == field ? typed : entry.value());
    }
    auto* refused = child<QLineEdit>(window.get(), field.toLatin1().constData());
    // The field keeps every keystroke, so the operator sees what the switcher would have got.
    QCOMPARE(refused->text(), typed);
    {
        // Lives only for the click. The comparison demands exactly one box with exactly this text,
        // so a second message fails too.
        MessageBoxRecorder boxes;
        MainWindowDriver::clickChild(window.get(), QStringLiteral("netWorkConfirmBtn"));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Network Setting: Nothing was sent.\n") + problem});
    }
    // Asks the window which widget holds its focus, which works even if the test window is not the
    // active one on the desktop.
    QCOMPARE(refused->window()->focusWidget(), refused);
    QVERIFY(!refused->styleSheet().isEmpty());
    // Lets anything wrongly queued go out before the peer is checked for silence.
    MainWindowDriver::settle();
    QVERIFY(peer.received().isEmpty());
    // Editing the field takes the mark away.
    QTest::keyClick(refused, Qt::Key_End);
    // The text really has to change: Backspace does nothing in an empty field, so the empty row
    // types a digit instead. End puts the cursor behind the last character for Backspace to
    // remove.
    QTest::keyClick(refused, typed.isEmpty() ? Qt::Key_1 : Qt::Key_Backspace);
    QVERIFY(refused->styleSheet().isEmpty());
}

void TestMainWindowStartup::addressFieldsTakeOnlyDigitsAndDots()
{
    Widget window(session.get());
    auto* ip = child<QLineEdit>(&window, "IpEdit");
    // The letter is dropped while 300 stays: typing is filtered by character only, and the range
    // is judged when the settings are confirmed, as fieldHoldingNoAddressIsRefused() shows.
    QTest::keyClicks(ip, QStringLiteral("12a7.0.0.300"));
    QCOMPARE(ip->text(), QStringLiteral("127.0.0.300"));
    auto* mac = child<QLineEdit>(&window, "MacEdit");
    // Six hexadecimal pairs are accepted in either letter case, with colons, hyphens or a mixture
    // of both between them.
    for (const QString& text : {QStringLiteral("00:1A:2b:3C:4d:5E"), QStringLiteral("00-1A-2B-3C-4D-5E"),
                                QStringLiteral("00:1A-2B:3C:4D:5E")}) {
        mac->clear();
        QTest::keyClicks(mac, text);
        QVERIFY2(mac->hasAcceptableInput(), qPrintable(text));
    }
}

void TestMainWindowStartup::factoryResetAsksFirst_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("confirmed") << true << QByteArray("{param=Default}");
    QTest::newRow("declined") << false << QByteArray();
}

void TestMainWindowStartup::factoryResetAsksFirst()
{
    QFETCH(bool, confirmed);
    QFETCH(QByteArray, sent);
    auto window = startConnected();
    QVERIFY(window);
    child<QTabWidget>(window.get(), "tabWidget")
        ->setCurrentWidget(child<QWidget>(window.get(), "SettingTabWidget"));
    QString question;
    // Runs while the click on the reset button is still in progress, so the local it fills is
    // valid. If no box opens, the question stays empty and the comparison below fails.
    MainWindowDriver::whenModal(QStringLiteral("MsgDlg"), [confirmed, &question](QDialog* box) {
        question = box->findChild<QLabel*>(QStringLiteral("label"))->text();
        MainWindowDriver::clickChild(box, confirmed ? QStringLiteral("btnYes") : QStringLiteral("btnNo"));
    });
    MainWindowDriver::clickChild(window.get(), QStringLiteral("factorResetBtn"));
    QCOMPARE(question, QStringLiteral("Reset the switcher to its factory settings?"));
    if (confirmed)
        QTRY_COMPARE(peer.received(), sent);
    // Settling and comparing again catches a command sent twice after a yes, and one sent at all
    // after a no.
    MainWindowDriver::settle();
    QCOMPARE(peer.received(), sent);
}

void TestMainWindowStartup::noLoginBoxWritesTheLoginMode()
{
    Widget window(session.get());
    auto* box = child<QCheckBox>(&window, "IsNotNeedLoginCheck");
    // init() stored mode 1, which the box must show as checked.
    QVERIFY(box->isChecked());
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(child<QWidget>(&window, "SettingTabWidget"));
    MainWindowDriver::settle();
    // Aimed near the left edge, where the indicator is: a check box reacts only on its indicator
    // and label, so a click in the middle of a wide one could miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!box->isChecked());
    // A new store reads the saved value, so this passes only if the click wrote the mode at once.
    // The second click proves the way back.
    QCOMPARE(AccountsStore().loginMode(), 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(AccountsStore().loginMode(), 1);
}

void TestMainWindowStartup::maximiseAndRestore()
{
    // Created before the window, so that records from its construction are captured as well.
    LogCapture log;
    Widget window(session.get());
    MainWindowDriver::settle();
    // The window follows its 1080 by 680 body plus the 15-pixel shadow margin on every side.
    QCOMPARE(window.size(), QSize(1110, 710));
    auto* button = child<QPushButton>(&window, "btn_RestoreOrMax");

    MainWindowDriver::clickChild(&window, QStringLiteral("btn_RestoreOrMax"));
    MainWindowDriver::settle();
    QVERIFY(window.isMaximized());
    QVERIFY(button->styleSheet().contains(QStringLiteral(":/Images/window/restore.png")));
    // Free of the fixed size, the window takes the screen's whole working area.
    QTRY_COMPARE(window.size(), window.screen()->availableGeometry().size());

    MainWindowDriver::clickChild(&window, QStringLiteral("btn_RestoreOrMax"));
    MainWindowDriver::settle();
    QVERIFY(!window.isMaximized());
    QVERIFY(button->styleSheet().contains(QStringLiteral(":/Images/window/fullscreen.png")));
    // The exact starting size has to come back, which means the fixed size given up for maximising
    // is in force again.
    QTRY_COMPARE(window.size(), QSize(1110, 710));
    // A resize is no news for the log.
    QCOMPARE(log.recordsStartingWith(QStringLiteral("QSize(")), QStringList());
}

QVK_TEST_MAIN_SHARDED(TestMainWindowStartup)
#include "TestMainWindowStartup.moc"
