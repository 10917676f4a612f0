// The main window against the switcher simulator: the queries on connecting, routing reports in
// the tables, a drop that changes the simulator's routing, losing and regaining the switcher.
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "ListWidget.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString address = QStringLiteral("127.0.0.78");
// Where the operator moves the switcher from the Setting page.
const QString movedAddress = QStringLiteral("127.0.0.81");
constexpr quint16 controlPort = 5000;
// Many retry periods of the test link, so that a reconnect is never cut short.
constexpr int waitMs = 10000;

const QStringList refreshQueries{QStringLiteral("{param=version}"), QStringLiteral("{param=status}"),
                                 QStringLiteral("{param=inputinfo}"), QStringLiteral("{param=netInfo}"),
                                 QStringLiteral("{param=resolution}")};

// The commands the simulator logged as received, in order.
QStringList receivedCommands(const SimulatorProcess& simulator)
{
    QStringList commands;
    const QRegularExpression recv(QStringLiteral("recv\\s+\\S+\\s+(\\{param=[^}]*\\})"));
    auto match = recv.globalMatch(simulator.output());
    while (match.hasNext())
        commands.append(match.next().captured(1));
    return commands;
}

// The English catalogue's status text, filled in; the window must show exactly this.
QString statusText(const char* source, const QString& english, const QString& ip = address)
{
    QTranslator catalogue;
    const QString text = catalogue.load(QStringLiteral(":/English")) ? catalogue.translate("Widget", source)
                                                                     : QStringLiteral("<no catalogue>");
    return (text == english ? text : QStringLiteral("<catalogue differs: %1>").arg(text))
        .arg(ip, QString::number(controlPort), ConfigStore::instance()->currentUser());
}

QString cellSource(TableWidget* table, int row, int column)
{
    TableItemWidget* cell = table->itemWidget(row, column);
    return cell ? cell->inputText() : QString();
}

void dropEntry(ListWidget* list, int kind, int number, TableWidget* table, int row, int column)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == kind &&
            entry->data(ListWidget::NumberRole).toInt() == number)
            list->setCurrentItem(entry);
    }
    const std::unique_ptr<QMimeData> data(list->model()->mimeData({list->currentIndex()}));
    const QPoint pos = table->visualRect(table->model()->index(row, column)).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(pos, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(pos, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
}

} // namespace

class TestMainWindowE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectingSendsTheRefreshQueriesInOrder();
    void routingReportRelabelsTheTables();
    void dropChangesTheSimulatorsRouting();
    void losingAndRegainingTheSwitcher();
    // Last: the simulator stays at its new address.
    void movingTheSwitcherFollowsIt();
    void cleanupTestCase();

private:
    TestEnvironment env;
    SimulatorProcess simulator{address, controlPort};
    // Before the window, so that it outlives the window.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestMainWindowE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(address, controlPort, 1);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
}

void TestMainWindowE2E::cleanupTestCase()
{
    window.reset();
    session.reset();
    simulator.stop();
}

void TestMainWindowE2E::connectingSendsTheRefreshQueriesInOrder()
{
    QTRY_COMPARE_WITH_TIMEOUT(receivedCommands(simulator).mid(0, 5), refreshQueries, waitMs);
    QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("connectState"))->text(),
                 statusText("QVKControl  User:%3   Ip:%1  Port:%2  connected",
                            QStringLiteral("QVKControl  User:%3   Ip:%1  Port:%2  Connected")));
    QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("deviceMCU_label"))->text(),
                 QStringLiteral("MCU : V1.3.0"));
}

void TestMainWindowE2E::routingReportRelabelsTheTables()
{
    // The simulator starts with output o fed by input ((o - 1) mod 8) + 1.
    auto* video = window->findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    QTRY_COMPARE(cellSource(video, 0, 1), QStringLiteral("[2] Input 2"));
    QCOMPARE(cellSource(video, 2, 2), QStringLiteral("[1] Input 1"));
    QCOMPARE(session->state()->spliceLayout(), 6);
}

void TestMainWindowE2E::dropChangesTheSimulatorsRouting()
{
    auto* list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    simulator.clearOutput();

    auto* video = window->findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    dropEntry(list, ListWidget::HdmiKind, 3, video, 1, 1);
    QTRY_VERIFY(receivedCommands(simulator).contains(QStringLiteral("{param=3VIDEO5}")));
    // The cell shows the route once the switcher has reported it, and is no longer waiting then.
    QTRY_COMPARE(cellSource(video, 1, 1), QStringLiteral("[3] Input 3"));
    QCOMPARE(video->routeMark(5), RouteMark::None);

    // Audio routes reach the device state only through the switcher's report.
    tabs->setCurrentIndex(2);
    QCoreApplication::sendPostedEvents();
    auto* audio = window->findChild<TableWidget*>(QStringLiteral("AudioTable"));
    dropEntry(list, ListWidget::HdmiKind, 4, audio, 0, 1);
    QTRY_VERIFY(receivedCommands(simulator).contains(QStringLiteral("{param=104AUDIO2}")));
    QTRY_COMPARE(session->state()->audioRoutes().value(2), 104);
    QCOMPARE(cellSource(audio, 0, 1), QStringLiteral("[4] Input 4"));
    QCOMPARE(session->state()->videoRoutes().value(5), 3);
    tabs->setCurrentIndex(0);
}

void TestMainWindowE2E::losingAndRegainingTheSwitcher()
{
    auto* title = window->findChild<QLabel*>(QStringLiteral("connectState"));
    simulator.stop();
    QTRY_COMPARE_WITH_TIMEOUT(title->text(),
                              statusText("QVKControl  User:%3  Ip:%1  Port:%2 disconnected",
                                         QStringLiteral("QVKControl  User:%3  Ip:%1  Port:%2 Disconnected")),
                              waitMs);
    // Read with no event in between: the next retry of the link shows it connecting.
    QCOMPARE(session->state()->linkState(), LinkState::Disconnected);

    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    QTRY_COMPARE_WITH_TIMEOUT(receivedCommands(simulator).mid(0, 5), refreshQueries, waitMs);
    QTRY_COMPARE(session->state()->linkState(), LinkState::Connected);
    QTRY_COMPARE(title->text(),
                 statusText("QVKControl  User:%3   Ip:%1  Port:%2  connected",
                            QStringLiteral("QVKControl  User:%3   Ip:%1  Port:%2  Connected")));
}

void TestMainWindowE2E::movingTheSwitcherFollowsIt()
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("SettingTabWidget")));
    auto* ip = window->findChild<QLineEdit*>(QStringLiteral("IpEdit"));
    // The switcher's network report fills the page.
    QTRY_COMPARE(ip->text(), address);
    simulator.clearOutput();
    ip->selectAll();
    QTest::keyClicks(ip, movedAddress);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("netWorkConfirmBtn")), Qt::LeftButton);

    QVERIFY(simulator.waitForOutput(QStringLiteral("moved from %1 to %2").arg(address, movedAddress)));
    // The program follows it there and keeps the address for the next start.
    QTRY_COMPARE_WITH_TIMEOUT(receivedCommands(simulator).mid(receivedCommands(simulator).size() - 5),
                              refreshQueries, waitMs);
    QTRY_COMPARE(session->state()->linkState(), LinkState::Connected);
    QCOMPARE(QSettings(env.configPath(), QSettings::IniFormat).value("NetWork/Ip").toString(), movedAddress);
    QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("connectState"))->text(),
                 statusText("QVKControl  User:%3   Ip:%1  Port:%2  connected",
                            QStringLiteral("QVKControl  User:%3   Ip:%1  Port:%2  Connected"), movedAddress));
    QTRY_COMPARE(ip->text(), movedAddress);
}

QTEST_MAIN(TestMainWindowE2E)
#include "TestMainWindowE2E.moc"
