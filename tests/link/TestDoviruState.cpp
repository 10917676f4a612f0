// The device state's routing snapshot: what a preset is taken from is what the reports set.
#include "DoviruState.h"

#include <QtTest>

class TestDoviruState : public QObject
{
    Q_OBJECT

private slots:
    void routingSnapshotHoldsTheReportedRouting();
};

void TestDoviruState::routingSnapshotHoldsTheReportedRouting()
{
    DoviruState state;
    state.setNineOutputs(0);
    state.setSpliceLayout(2);
    state.setVideoRoutes({{0, 2}, {1, 3}, {2, 4}});
    state.setAudioRoutes({{1, 5}, {101, 106}});
    state.setIrRoutes({{8, 7}});

    RoutingSnapshot expected;
    expected.nineOutputs = false;
    expected.spliceLayout = 2;
    expected.video = {{0, 2}, {1, 3}, {2, 4}};
    expected.audio = {{1, 5}, {101, 106}};
    expected.infrared = {{8, 7}};
    QCOMPARE(state.routingSnapshot(), expected);
}

QTEST_GUILESS_MAIN(TestDoviruState)
#include "TestDoviruState.moc"
