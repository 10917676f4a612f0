// The tally of sent routes against a scripted switcher: a route is pending until the report that
// answers its command, then confirmed or not taken; an older report on its way decides nothing;
// an unanswered route gets one status query, then it is not taken. The count of not-taken routes
// follows the verdicts.
#include "DeviceSession.h"
#include "LinkProbe.h"
#include "NotTakenRoutes.h"
#include "RouteTally.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString address = QStringLiteral("127.0.0.231");
constexpr int deadlineMs = 300;

using Route = RoutingModel::ReportedRoute;

} // namespace

class TestRouteTally : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportAnsweringTheCommandDecides_data();
    void reportAnsweringTheCommandDecides();
    void olderReportDecidesNothing();
    void unansweredRouteGetsOneStatusQuery();
    void lostLinkClearsThePendingRoutes();
    void notTakenCountFollowsTheVerdicts();

private:
    // Sends the route's command as the routing pages do and tells the tally.
    void route(int input, int output);

    TestEnvironment env;
    std::unique_ptr<ScriptedPeer> switcher;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<RouteTally> tally;
};

void TestRouteTally::init()
{
    switcher = std::make_unique<ScriptedPeer>();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    QVERIFY(LinkProbe::connectLink(*session, address, *switcher));
    tally = std::make_unique<RouteTally>(session.get(), deadlineMs);
    connect(session->link(), &MessageDistance::commandSentSig, tally.get(), &RouteTally::noteCommandSent);
}

void TestRouteTally::cleanup()
{
    tally.reset();
    session.reset();
    switcher.reset();
}

void TestRouteTally::route(int input, int output)
{
    session->link()->switchRoute(input, output, RoutingModel::SwitchVideo);
    tally->expect({{Route::VideoMap, output, input}});
}

void TestRouteTally::reportAnsweringTheCommandDecides_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("reported");
    QTest::newRow("as asked") << QByteArray(R"({"video5":3,"mode":6})") << true << 3;
    QTest::newRow("another source") << QByteArray(R"({"video5":1,"mode":6})") << false << 1;
}

void TestRouteTally::reportAnsweringTheCommandDecides()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, taken);
    QFETCH(int, reported);
    QSignalSpy pending(tally.get(), &RouteTally::pendingSig);
    QSignalSpy confirmed(tally.get(), &RouteTally::confirmedSig);
    QSignalSpy notTaken(tally.get(), &RouteTally::notTakenSig);
    route(3, 5);
    QCOMPARE(pending.size(), 1);
    QVERIFY(tally->isPending(Route::VideoMap, 5));

    switcher->send(report);
    QSignalSpy& decided = taken ? confirmed : notTaken;
    QVERIFY(decided.wait(5000));
    QCOMPARE(decided.first().first().value<Route>(), (Route{Route::VideoMap, 5, 3}));
    if (!taken)
        QCOMPARE(notTaken.first().at(1).toInt(), reported);
    QCOMPARE(confirmed.size() + notTaken.size(), 1);
    QVERIFY(!tally->isPending(Route::VideoMap, 5));
}

void TestRouteTally::olderReportDecidesNothing()
{
    QSignalSpy confirmed(tally.get(), &RouteTally::confirmedSig);
    QSignalSpy notTaken(tally.get(), &RouteTally::notTakenSig);
    route(2, 5);
    route(3, 5);
    // The answer to the first command, showing input 2, is older than the second route.
    switcher->send(R"({"video5":2,"mode":6})");
    QTRY_COMPARE(session->state()->videoRoutes().value(5), 2);
    QVERIFY(tally->isPending(Route::VideoMap, 5));
    QVERIFY(notTaken.isEmpty());
    switcher->send(R"({"video5":3,"mode":6})");
    QVERIFY(confirmed.wait(5000));
    QVERIFY(notTaken.isEmpty());
}

void TestRouteTally::unansweredRouteGetsOneStatusQuery()
{
    QSignalSpy notTaken(tally.get(), &RouteTally::notTakenSig);
    route(4, 2);
    // The switcher heard the command and answers nothing, not even the status query.
    QTRY_VERIFY(switcher->received().contains("{param=status}"));
    QVERIFY(notTaken.wait(5000));
    QCOMPARE(notTaken.first().at(1).toInt(), RouteTally::NoReport);
    QCOMPARE(switcher->received().count("{param=status}"), 1);
}

void TestRouteTally::lostLinkClearsThePendingRoutes()
{
    QSignalSpy cleared(tally.get(), &RouteTally::clearedSig);
    QSignalSpy notTaken(tally.get(), &RouteTally::notTakenSig);
    route(4, 2);
    switcher->dropClient();
    QVERIFY(cleared.wait(5000));
    QVERIFY(!tally->isPending(Route::VideoMap, 2));
    // Past the deadline and its status query, no verdict comes.
    QVERIFY(!notTaken.wait(3 * deadlineMs));
}

void TestRouteTally::notTakenCountFollowsTheVerdicts()
{
    NotTakenRoutes notTaken(tally.get());
    QSignalSpy counted(&notTaken, &NotTakenRoutes::countChangedSig);
    QSignalSpy confirmed(tally.get(), &RouteTally::confirmedSig);
    route(3, 5);
    route(4, 6);
    switcher->send(R"({"video5":1,"video6":2,"mode":6})");
    QTRY_COMPARE(notTaken.count(), 2);
    // Sent again, a port is no longer not taken; the other keeps its mark.
    route(3, 5);
    QCOMPARE(notTaken.count(), 1);
    switcher->send(R"({"video5":3,"video6":2,"mode":6})");
    QVERIFY(confirmed.wait(5000));
    QCOMPARE(notTaken.count(), 1);
    // Every mark goes with the link.
    switcher->dropClient();
    QTRY_COMPARE(notTaken.count(), 0);
    QCOMPARE(counted.last().first().toInt(), 0);
}

QTEST_GUILESS_MAIN(TestRouteTally)
#include "TestRouteTally.moc"
