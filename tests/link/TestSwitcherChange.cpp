// A new switcher starts clean: another address, or a report of another model or hardware address,
// clears what the previous switcher reported before the new one's reports apply, and the session
// tells it; the state forgets every reported aspect and announces each one that changed.
#include "AnsweringPeer.h"
#include "DeviceSession.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Each switcher listens on an address of its own, so in the address case both are up at once and
// only the state's address and port decide which one is reached.
const QString firstAddress = QStringLiteral("127.0.3.10");
const QString secondAddress = QStringLiteral("127.0.3.11");
// The address an AnsweringPeer reports unless setMac() is called: the first switcher is never
// given it, yet the case waits for it.
const QString firstMac = QStringLiteral("00-11-22-33-44-55");
const QString newMac = QStringLiteral("00-11-22-33-44-66");
constexpr int waitMs = 15000;

// What differs about the switcher that reports next. The first three values have to clear the
// state; the last two must leave it alone.
enum class Change
{
    Address,
    Mac,
    Model,
    MacGivenByTheOperator,
    None
};

} // namespace

// Needed for Change to serve as a column of the test table; the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestSwitcherChange : public QObject
{
    Q_OBJECT

private slots:
    void clearReportedForgetsWhatWasReported();
    void anotherSwitcherStartsClean_data();
    void anotherSwitcherStartsClean();

private:
    TestEnvironment env;
};

// Fills the state with values that differ from an empty one, clears it twice and counts the
// signals. An aspect left at its default would have nothing to announce, and its count would stay
// 0.
void TestSwitcherChange::clearReportedForgetsWhatWasReported()
{
    DoviruState state;
    state.setDeviceIp(firstAddress);
    state.setDevicePort(5000);
    state.setLinkState(LinkState::Connected);
    state.setNineOutputs(0);
    state.setReportedIp(firstAddress);
    state.setMacAddress(firstMac);
    state.setGateway(QStringLiteral("127.0.0.254"));
    state.setSubnetMask(QStringLiteral("255.255.255.0"));
    state.setModelText(QStringLiteral("QVK0808"));
    state.setMcuVersionText(QStringLiteral("V1.3.0"));
    state.setFpgaVersionText(QStringLiteral("V2.1.4"));
    // Any layout but 6 would do, since 6 is what clearing goes back to.
    state.setSpliceLayout(3);
    state.setVideoRoutes({{1, 2}});
    state.setAudioRoutes({{1, 101}});
    state.setIrRoutes({{1, 3}});
    state.setInputSignals({{1, true}});
    state.setInputResolutions({{1, QStringLiteral("1920x1080")}});
    state.setOutputResolutions({{1, QStringLiteral("1920x1080x60Hz")}});
    state.setVolumes({{1, 50}});
    OsdSettings shown;
    shown.displayOn = true;
    state.setOsdSetting(1, shown);
    state.setCaptionSettings(shown);

    // Held by pointer because a QSignalSpy is a QObject and cannot be copied or moved into the
    // vector.
    std::vector<std::unique_ptr<QSignalSpy>> aspects;
    // The order here is the order of the counts compared below. addressChangedSig comes last as
    // the one that must stay at 0. A signal with another signature cannot join, as the braced list
    // needs a single type.
    for (const auto signal :
         {&DoviruState::networkChangedSig, &DoviruState::versionsChangedSig,
          &DoviruState::videoRoutesChangedSig, &DoviruState::audioRoutesChangedSig,
          &DoviruState::irRoutesChangedSig, &DoviruState::inputSignalsChangedSig,
          &DoviruState::inputResolutionsChangedSig, &DoviruState::outputResolutionsChangedSig,
          &DoviruState::volumesChangedSig, &DoviruState::overlaysChangedSig, &DoviruState::addressChangedSig})
        aspects.push_back(std::make_unique<QSignalSpy>(&state, signal));
    QSignalSpy layout(&state, &DoviruState::spliceLayoutChangedSig);
    QSignalSpy model(&state, &DoviruState::modelChangedSig);
    QSignalSpy link(&state, &DoviruState::linkStateChangedSig);

    state.clearReported();
    QVector<int> told;
    for (const auto& spy : aspects)
        told.append(spy->count());
    // Every reported aspect once; the address connected to is not reported.
    QCOMPARE(told, (QVector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    QCOMPARE(layout.count(), 1);
    // The model signal stays quiet although the model text is cleared; nineOutputs keeps its 0, as
    // checked below.
    QCOMPARE(model.count(), 0);
    QCOMPARE(link.count(), 0);
    QVERIFY(state.reportedIp().isEmpty() && state.macAddress().isEmpty() && state.gateway().isEmpty() &&
            state.subnetMask().isEmpty());
    QVERIFY(state.modelText().isEmpty() && state.mcuVersionText().isEmpty() &&
            state.fpgaVersionText().isEmpty());
    QVERIFY(state.videoRoutes().isEmpty() && state.audioRoutes().isEmpty() && state.irRoutes().isEmpty());
    QCOMPARE(state.spliceLayout(), 6);
    QVERIFY(state.inputSignals().isEmpty() && state.inputResolutions().isEmpty() &&
            state.outputResolutions().isEmpty() && state.volumes().isEmpty());
    QVERIFY(state.osdSettings().isEmpty());
    QVERIFY(state.captionSettings() == OsdSettings());
    QCOMPARE(state.deviceIp(), firstAddress);
    QCOMPARE(state.devicePort(), 5000);
    QCOMPARE(state.linkState(), LinkState::Connected);
    QCOMPARE(state.nineOutputs(), 0);

    // Nothing left to forget: nothing is told.
    state.clearReported();
    // The spies keep counting from the start, so the same numbers as before mean that the second
    // call announced nothing.
    told.clear();
    for (const auto& spy : aspects)
        told.append(spy->count());
    QCOMPARE(told, (QVector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    QCOMPARE(layout.count(), 1);
    // The new switcher's first layout is news, even the default one.
    state.setSpliceLayout(6);
    // The stored layout is 6 already, yet setting 6 is announced. A setter that merely compared
    // the new value with the stored one would swallow this first report.
    QCOMPARE(layout.count(), 2);
}

void TestSwitcherChange::anotherSwitcherStartsClean_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("another address") << Change::Address << true;
    QTest::newRow("another MAC") << Change::Mac << true;
    QTest::newRow("another model") << Change::Model << true;
    // The hardware address changes here too, but the session sent the new one itself, so the
    // report of it does not mean another device.
    QTest::newRow("the MAC the operator gave it") << Change::MacGivenByTheOperator << false;
    QTest::newRow("the same switcher again") << Change::None << false;
}

// Brings the state to the first switcher's values, applies one change, then checks either that the
// state was emptied before it was filled again or that nothing was cleared at all.
void TestSwitcherChange::anotherSwitcherStartsClean()
{
    QFETCH(Change, change);
    QFETCH(bool, cleared);

    AnsweringPeer first;
    // Output 1 shows input 7 on the first switcher and input 4 after a change, so the route tells
    // whose report the state holds.
    first.setVideoSource(1, 7);
    QVERIFY(first.listen(firstAddress));
    AnsweringPeer second;
    second.setMac(newMac);
    second.setModel(QStringLiteral("QVK0808"));
    second.setVideoSource(1, 4);
    QVERIFY(second.listen(secondAddress));
    DeviceSession session(TestTimings::link());
    DoviruState* state = session.state();
    state->setDeviceIp(firstAddress);
    state->setDevicePort(first.port());
    session.connectToDevice();
    // Waits for address, route and model together. With a part still missing, a late answer of the
    // first switcher could mix with the change made below.
    QTRY_VERIFY_WITH_TIMEOUT(state->macAddress() == firstMac && state->videoRoutes().value(1) == 7 &&
                                 state->modelText() == QStringLiteral("QVK0809"),
                             waitMs);

    QSignalSpy told(&session, &DeviceSession::switcherChangedSig);
    // What the state held when the change was told: nothing of either switcher.
    QVariantList whenTold;
    // Runs inside the emission, as both objects live in the same thread, and so catches the state
    // between the clearing and the new reports. Read after the wait, it might already be filled
    // again.
    connect(&session, &DeviceSession::switcherChangedSig, this, [&] {
        whenTold = {state->macAddress(), state->modelText(), state->videoRoutes().isEmpty()};
    });
    int networkReports = 0;
    connect(&session, &DeviceSession::reportAppliedSig, this, [&networkReports](DeviceSession::Report kind) {
        networkReports += kind == DeviceSession::Report::Network;
    });

    switch (change) {
    case Change::Address:
        state->setDeviceIp(secondAddress);
        state->setDevicePort(second.port());
        session.connectToDevice();
        break;
    // The address stays the same: the dropped connection makes the session connect again, and the
    // answers then show another device.
    case Change::Mac:
        first.setMac(newMac);
        first.setVideoSource(1, 4);
        first.peer().dropClient();
        break;
    case Change::Model:
        first.setModel(QStringLiteral("QVK0808"));
        first.setVideoSource(1, 4);
        first.peer().dropClient();
        break;
    // The session has to send the new address before the switcher reports it. In the reverse order
    // the report would look like that of an unknown device.
    case Change::MacGivenByTheOperator:
        session.link()->setDeviceNetwork(firstAddress, QStringLiteral("127.0.0.254"),
                                         QStringLiteral("255.255.255.0"), newMac);
        first.setMac(newMac);
        session.link()->requestNetInfo();
        break;
    case Change::None:
        first.peer().dropClient();
        break;
    }

    if (!cleared) {
        // The network report carries the MAC address, so once it has been applied the session has
        // had its chance to see a change; checking earlier would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(networkReports >= 1, waitMs);
        QCOMPARE(told.count(), 0);
        QCOMPARE(state->videoRoutes().value(1), 7);
        QCOMPARE(state->macAddress(), change == Change::None ? firstMac : newMac);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, waitMs);
    QCOMPARE(whenTold, (QVariantList{QString(), QString(), true}));
    // Each change replaces only part of the identity: a new model keeps the first MAC address, and
    // a new MAC address keeps the first model.
    QTRY_VERIFY_WITH_TIMEOUT(state->macAddress() == (change == Change::Model ? firstMac : newMac) &&
                                 state->videoRoutes().value(1) == 4 &&
                                 state->modelText() == (change == Change::Mac ? "QVK0809" : "QVK0808"),
                             waitMs);
    // The new MAC shows behind the other answers of its connection, which were cleared with the
    // rest: they are asked once more.
    if (change == Change::Mac)
        QTRY_COMPARE(first.received(QStringLiteral("{param=version}")), 2);
    // The new switcher's own reports, including those asked for a second time, must not count as
    // another change.
    QCOMPARE(told.count(), 1);
}

QTEST_GUILESS_MAIN(TestSwitcherChange)
#include "TestSwitcherChange.moc"
