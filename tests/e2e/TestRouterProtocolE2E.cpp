// The main window with the router-protocol endpoint that config.ini enables, against the switcher
// simulator: a control surface sees a drop in the window, and the window shows the surface's route.
#include "AccountsStore.h"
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
#include <QMimeData>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Passes a route each way through the real window: the simulator plays the switcher and a plain
// TCP socket plays the control surface. The setup writes the endpoint's settings first, then
// builds the session and last the window that takes its pointer. The case makes a drop that the
// socket must read, then a request on the socket that the window must show. Blocks on the wire
// count from zero, the window's labels from one.
const QString address = QStringLiteral("127.0.1.2");
constexpr quint16 controlPort = 5000;
constexpr quint16 routerPort = 9990;
constexpr int waitMs = 10000;

// A cell without a widget reads as an empty string, so a polling comparison keeps waiting instead
// of following a null pointer.
QString cellSource(TableWidget* table, int row, int column)
{
    TableItemWidget* cell = table->itemWidget(row, column);
    return cell ? cell->inputText() : QString();
}

// Imitates a mouse drag by sending enter, move and drop straight to the viewport. The entry must
// be in the list, otherwise whatever was selected before is dropped.
void dropEntry(ListWidget* list, int kind, int number, TableWidget* table, int row, int column)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == kind &&
            entry->data(ListWidget::NumberRole).toInt() == number)
            list->setCurrentItem(entry);
    }
    // The caller owns what mimeData returns, and the events hold only its plain pointer, so it has
    // to outlive the drop.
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

// The next block the endpoint sends, its header first; empty once none came in time.
QStringList nextBlock(QTcpSocket& socket)
{
    QStringList block;
    for (;;) {
        // This wait keeps the event loop running, which the window in this same process needs to
        // answer. The limit applies to each line, and a block cut short by it is given up whole.
        if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, waitMs))
            return {};
        const QString line = QString::fromUtf8(socket.readLine()).chopped(1);
        // Blank lines ahead of a block are skipped; the first one after its text ends it.
        if (line.isEmpty() && !block.isEmpty())
            return block;
        if (!line.isEmpty())
            block.append(line);
    }
}

} // namespace

class TestRouterProtocolE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aSurfaceAndTheWindowShareTheRoutes();
    void cleanupTestCase();

private:
    TestEnvironment env;
    SimulatorProcess simulator{address, controlPort};
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestRouterProtocolE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(address, controlPort, 1);
    QSettings config(env.configPath(), QSettings::IniFormat);
    config.setValue("RouterProtocol/Enabled", true);
    config.setValue("RouterProtocol/Port", routerPort);
    config.setValue("RouterProtocol/Listen", address);
    config.sync();
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
}

void TestRouterProtocolE2E::cleanupTestCase()
{
    // Taken down in reverse order of building, since the window was given the session's plain
    // pointer.
    window.reset();
    session.reset();
    simulator.stop();
}

void TestRouterProtocolE2E::aSurfaceAndTheWindowShareTheRoutes()
{
    auto* video = window->findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    QTRY_COMPARE_WITH_TIMEOUT(cellSource(video, 0, 1), QStringLiteral("[2] Input 2"), waitMs);
    QTcpSocket surface;
    surface.connectToHost(address, routerPort);
    QVERIFY(surface.waitForConnected(waitMs));
    QStringList block;
    // Reads past the state sent on connecting, up to the locks block, so that the next block read
    // is the answer to the drop. A timeout ends the loop too, with an empty block.
    do
        block = nextBlock(surface);
    while (!block.isEmpty() && block.first() != "VIDEO OUTPUT LOCKS:");
    QVERIFY(!block.isEmpty());

    // The window's drop of input 3 onto output 5.
    dropEntry(window->findChild<ListWidget*>(QStringLiteral("listWidget")), ListWidget::HdmiKind, 3, video, 1,
              1);
    // Output first, then input, both from zero: output 5 and input 3 become "4 2".
    QCOMPARE(nextBlock(surface), QStringList({"VIDEO OUTPUT ROUTING:", "4 2"}));

    // The blank line ends the request; "0 6" puts input 7 on output 1, the first cell.
    surface.write("VIDEO OUTPUT ROUTING:\n0 6\n\n");
    QCOMPARE(nextBlock(surface), QStringList{"ACK"});
    QCOMPARE(nextBlock(surface), QStringList({"VIDEO OUTPUT ROUTING:", "0 6"}));
    QTRY_COMPARE(cellSource(video, 0, 0), QStringLiteral("[7] Input 7"));
}

QTEST_MAIN(TestRouterProtocolE2E)
#include "TestRouterProtocolE2E.moc"
