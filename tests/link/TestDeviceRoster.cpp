// Several switchers at once, one session each: routes go to the switcher of the session they are
// sent through, each session learns its own switcher's model, and a switcher that accepts the
// connection but never answers, or one that is off, holds up only its own session.
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "RoutingModel.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr quint16 controlPort = 5000;
constexpr int waitMs = 15000;

bool hasRoutes(DeviceSession* session)
{
    return session->isConnected() && session->state()->videoRoutes().value(8) == 8;
}

} // namespace

class TestDeviceRoster : public QObject
{
    Q_OBJECT

private slots:
    void eachSessionDrivesItsOwnSwitcher();

private:
    TestEnvironment env;
};

void TestDeviceRoster::eachSessionDrivesItsOwnSwitcher()
{
    SimulatorProcess hallSwitcher(QStringLiteral("127.0.8.1"), controlPort);
    SimulatorProcess roomSwitcher(QStringLiteral("127.0.8.2"), controlPort, {"--model", "QVK0808"});
    SimulatorProcess deadSwitcher(QStringLiteral("127.0.8.3"), controlPort, {"--silent"});
    QVERIFY2(hallSwitcher.start(), qPrintable(hallSwitcher.output()));
    QVERIFY2(roomSwitcher.start(), qPrintable(roomSwitcher.output()));
    QVERIFY2(deadSwitcher.start(), qPrintable(deadSwitcher.output()));

    DeviceRoster roster(TestTimings::link());
    DeviceSession* hall = roster.add(1, hallSwitcher.address(), controlPort);
    DeviceSession* room = roster.add(2, roomSwitcher.address(), controlPort);
    // Were its deadline shared, every other session would wait a minute with it.
    LinkTimings patient = TestTimings::link();
    patient.replyDeadlineMs = 60000;
    DeviceSession* dead = roster.add(3, deadSwitcher.address(), controlPort, patient);
    // Nothing listens there: refused, and retried on its own timer.
    DeviceSession* off = roster.add(4, QStringLiteral("127.0.8.4"), controlPort);
    QCOMPARE(roster.first(), hall);
    QCOMPARE(roster.ids(), (QList<int>{1, 2, 3, 4}));

    QMap<int, QString> models;
    connect(&roster, &DeviceRoster::seenSig, this, [&models](int id, const QString& model, const QString&) {
        if (!model.isEmpty())
            models[id] = model;
    });
    // The first session is connected by the window's login; the roster connects the others.
    hall->connectToDevice();
    roster.connectOthers();
    QTRY_VERIFY_WITH_TIMEOUT(dead->link()->isControlConnected(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(hasRoutes(hall) && hasRoutes(room), waitMs);

    hall->link()->switchRoute(3, 5, RoutingModel::SwitchVideo);
    room->link()->switchRoute(6, 2, RoutingModel::SwitchVideo);
    QTRY_VERIFY_WITH_TIMEOUT(
        hall->state()->videoRoutes().value(5) == 3 && room->state()->videoRoutes().value(2) == 6, waitMs);
    // Both routes were answered while the silent switcher's own deadline still runs.
    QCOMPARE(dead->state()->linkState(), LinkState::Connected);
    QVERIFY(dead->state()->videoRoutes().isEmpty());
    QVERIFY(off->state()->linkState() != LinkState::Connected);
    // Each route reached its own switcher only.
    QCOMPARE(hall->state()->videoRoutes().value(2), 2);
    QCOMPARE(room->state()->videoRoutes().value(5), 5);
    QCOMPARE(models, (QMap<int, QString>{{1, "QVK0809"}, {2, "QVK0808"}}));
}

QTEST_GUILESS_MAIN(TestDeviceRoster)
#include "TestDeviceRoster.moc"
