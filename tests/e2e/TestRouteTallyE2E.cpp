// The screen is the switcher: against simulators that answer late, refuse routes to an output and
// stand for another switcher, a route shows as pending until reported, a refused one is flagged
// with the source asked for, and another switcher starts with nothing of the first on screen.
#include "AccountsStore.h"
#include "DeviceSession.h"
#include "ListWidget.h"
#include "RouteTally.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

namespace {

const QString address = QStringLiteral("127.0.0.96");
// Both simulators run at the same time on the same port, so they need different addresses.
const QString otherAddress = QStringLiteral("127.0.0.97");
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 10000;
// Long enough for a test to see the pending mark before the answer arrives, and well below the
// reply deadline set in init().
constexpr int replyDelayMs = 400;

// A cell without a widget and a cell without a source both give an empty text, so waiting for a
// text that is not empty covers both.
QString cellSource(TableWidget* table, int row, int column)
{
    TableItemWidget* cell = table->itemWidget(row, column);
    return cell ? cell->inputText() : QString();
}

// Plays a drag by hand: the entry's own mime data is sent to the table as enter, move and drop,
// without a real mouse or drag loop. sendEvent() delivers directly, so the drop has been handled
// when this returns and the caller can check the mark at once.
void dropEntry(ListWidget* list, int number, TableWidget* table, int row, int column)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == ListWidget::HdmiKind &&
            entry->data(ListWidget::NumberRole).toInt() == number)
            list->setCurrentItem(entry);
    }
    const std::unique_ptr<QMimeData> data(list->model()->mimeData({list->currentIndex()}));
    // Drop positions are relative to the viewport, as visualRect() gives them, so the events go to
    // the viewport and not to the table itself.
    const QPoint pos = table->visualRect(table->model()->index(row, column)).center();
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
}

} // namespace

// Each test gets a fresh session and window, while both simulators run through the whole class.
// Marks and tooltips therefore never carry over, but a routing accepted by a simulator does.
class TestRouteTallyE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lateAnswerIsPendingThenConfirmed();
    void refusedRouteIsFlaggedAndShowsTheReportedSource();
    void anotherSwitcherShowsNothingOfTheFirst();

private:
    // Looked up on each call, because init() builds a new window for every test.
    TableWidget* video() const { return window->findChild<TableWidget*>(QStringLiteral("videoTableWidget")); }
    ListWidget* list() const { return window->findChild<ListWidget*>(QStringLiteral("listWidget")); }

    TestEnvironment env;
    // Answers late and refuses the routes to output 2.
    SimulatorProcess simulator{address,
                               controlPort,
                               {QStringLiteral("--reply-delay"), QString::number(replyDelayMs),
                                QStringLiteral("--ignore-routes-to"), QStringLiteral("2")}};
    // Runs from the beginning, but the written configuration names only the first simulator; the
    // last test turns the session to this one.
    SimulatorProcess other{otherAddress, controlPort, {QStringLiteral("--model"), QStringLiteral("QVK0808")}};
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestRouteTallyE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    QVERIFY2(other.start(), qPrintable(other.output()));
    env.writeConfig(address, controlPort, 1);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
}

void TestRouteTallyE2E::init()
{
    LinkTimings timings = TestTimings::link();
    // Raised for a simulator that holds its answers back by 400 ms: a late answer has to count as
    // late, not as missing.
    timings.replyDeadlineMs = 3000;
    session = std::make_unique<DeviceSession>(timings);
    window = std::make_unique<Widget>(session.get());
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    // The status queries' answers have labelled the tables.
    QTRY_VERIFY_WITH_TIMEOUT(!cellSource(video(), 0, 0).isEmpty(), waitMs);
}

void TestRouteTallyE2E::cleanup()
{
    // The window goes before the session it points to. The simulators stay up for the next test.
    window.reset();
    session.reset();
}

void TestRouteTallyE2E::lateAnswerIsPendingThenConfirmed()
{
    TableWidget* table = video();
    // The table has three columns, so row 1, column 1 is output 1 * 3 + 1 + 1 = 5, the number used
    // for the mark below.
    dropEntry(list(), 3, table, 1, 1);
    QCOMPARE(table->routeMark(5), RouteMark::Pending);
    QCOMPARE(table->item(1, 1)->toolTip(), QStringLiteral("Waiting for the switcher"));
    // The cell keeps the reported source while the route is pending; the one asked for must not
    // appear before the switcher confirms it.
    QVERIFY(cellSource(table, 1, 1) != QStringLiteral("[3] Input 3"));

    QTRY_COMPARE_WITH_TIMEOUT(table->routeMark(5), RouteMark::None, waitMs);
    QCOMPARE(cellSource(table, 1, 1), QStringLiteral("[3] Input 3"));
    QCOMPARE(table->item(1, 1)->toolTip(), QString());
}

void TestRouteTallyE2E::refusedRouteIsFlaggedAndShowsTheReportedSource()
{
    TableWidget* table = video();
    const QString before = cellSource(table, 0, 1);
    // If input 4 were already there, a refused route and an accepted one would look the same.
    QVERIFY(before != QStringLiteral("[4] Input 4"));
    dropEntry(list(), 4, table, 0, 1);
    QCOMPARE(table->routeMark(2), RouteMark::Pending);

    QTRY_COMPARE_WITH_TIMEOUT(table->routeMark(2), RouteMark::NotTaken, waitMs);
    const QString told = QStringLiteral("Input 4 was not taken by the switcher");
    QCOMPARE(table->item(0, 1)->toolTip(), told);
    // The refused source appears in the tooltip alone; the cell goes on showing what the switcher
    // reports.
    QCOMPARE(cellSource(table, 0, 1), before);
    // This is the tip actually popped up on screen, not the text stored in the cell, and it may
    // take a moment to appear.
    QTRY_COMPARE(QToolTip::text(), told);
}

void TestRouteTallyE2E::anotherSwitcherShowsNothingOfTheFirst()
{
    TableWidget* table = video();
    // Leaves a flagged cell on purpose, so that there is a mark as well as a routing to be cleared
    // by the change of switcher.
    dropEntry(list(), 4, table, 0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(table->routeMark(2), RouteMark::NotTaken, waitMs);
    QCOMPARE(session->state()->nineOutputs(), 1);

    // The address must be changed before connecting. The checks that follow run before the event
    // loop turns again, so they see the state from before any answer of the second switcher.
    session->state()->setDeviceIp(otherAddress);
    session->connectToDevice();
    // Nothing of the first switcher is left before the second one has answered.
    QCOMPARE(table->routeMark(2), RouteMark::None);
    QVERIFY(session->state()->videoRoutes().isEmpty());
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            QCOMPARE(cellSource(table, row, column), QString());
    // Then its own answers: the eight-output model and its routing.
    QTRY_COMPARE_WITH_TIMEOUT(session->state()->nineOutputs(), 0, waitMs);
    // The first cell was empty a moment ago, so a source in it now can only come from the second
    // switcher.
    QTRY_VERIFY_WITH_TIMEOUT(!cellSource(video(), 0, 0).isEmpty(), waitMs);
}

QTEST_MAIN(TestRouteTallyE2E)
#include "TestRouteTallyE2E.moc"
