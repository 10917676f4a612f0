// Several switchers at once, one session each: routes go to the switcher of the session they are
// sent through, each session learns its own switcher's model, and a switcher that accepts the
// connection but never answers, or one that is off, holds up only its own session.
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "RoutingModel.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QPointer>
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
    void readdressedSessionMovesToTheNewSwitcher();
    void removedSessionIsLetGoFirst();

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

void TestDeviceRoster::readdressedSessionMovesToTheNewSwitcher()
{
    SimulatorProcess before(QStringLiteral("127.0.17.1"), controlPort);
    SimulatorProcess after(QStringLiteral("127.0.17.2"), controlPort, {"--model", "QVK0808"});
    QVERIFY2(before.start(), qPrintable(before.output()));
    QVERIFY2(after.start(), qPrintable(after.output()));

    DeviceRoster roster(TestTimings::link());
    roster.add(1, QStringLiteral("127.0.17.3"), controlPort);
    DeviceSession* moved = roster.add(2, before.address(), controlPort);
    moved->connectToDevice();
    QTRY_VERIFY_WITH_TIMEOUT(moved->state()->modelText() == QLatin1String("QVK0809"), waitMs);

    QSignalSpy seen(&roster, &DeviceRoster::seenSig);
    roster.readdress(2, after.address(), controlPort);
    QCOMPARE(moved->state()->deviceIp(), after.address());
    const auto newModelSeen = [&seen] {
        for (const QList<QVariant>& report : seen) {
            if (report.at(0).toInt() == 2 && report.at(1).toString() == QLatin1String("QVK0808"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(newModelSeen(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(hasRoutes(moved), waitMs);
    // The routes shown are the new switcher's own.
    moved->link()->switchRoute(4, 1, RoutingModel::SwitchVideo);
    QTRY_COMPARE_WITH_TIMEOUT(moved->state()->videoRoutes().value(1), 4, waitMs);
}

void TestDeviceRoster::removedSessionIsLetGoFirst()
{
    SimulatorProcess switcher(QStringLiteral("127.0.17.4"), controlPort);
    QVERIFY2(switcher.start(), qPrintable(switcher.output()));

    DeviceRoster roster(TestTimings::link());
    DeviceSession* first = roster.add(1, QStringLiteral("127.0.17.5"), controlPort);
    DeviceSession* removed = roster.add(2, switcher.address(), controlPort);
    removed->connectToDevice();
    QTRY_VERIFY_WITH_TIMEOUT(removed->isConnected(), waitMs);

    QPointer<DeviceSession> watched(removed);
    QList<int> removing;
    connect(&roster, &DeviceRoster::removingSig, this, [&](int id) {
        // Still there to be let go of.
        QVERIFY(watched);
        QCOMPARE(roster.session(id), removed);
        removing.append(id);
    });
    QVERIFY(!roster.remove(3));
    QVERIFY(roster.remove(2));
    QCOMPARE(removing, QList<int>{2});
    QVERIFY(!watched);
    QCOMPARE(roster.session(2), nullptr);
    QCOMPARE(roster.ids(), QList<int>{1});
    QCOMPARE(roster.first(), first);
    QVERIFY(!roster.remove(2));
}

QTEST_GUILESS_MAIN(TestDeviceRoster)
#include "TestDeviceRoster.moc"
