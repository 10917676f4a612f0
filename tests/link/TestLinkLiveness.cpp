// A switcher that stops answering at the TCP level (power or cable lost) is noticed, shown as
// disconnected, retried, and found again once it answers; its packets are dropped with nftables.
#include "MessageDistance.h"
#include "PacketDrop.h"
#include "ScriptedPeer.h"
#include "TestTimings.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

const QString address = "127.0.0.130";
const quint16 controlPort = 5130;
// Far beyond the few seconds the link needs, far below the minutes it took without its checks.
const int noticeWait = 30000;
const int retryWait = 10000;

// Short liveness checks, so that the silence is noticed in about two seconds rather than five;
// without them it would take minutes all the same.
LinkTimings livenessTimings()
{
    LinkTimings timings = TestTimings::link();
    timings.liveness.idleSeconds = 1;
    timings.liveness.intervalSeconds = 1;
    timings.liveness.probeCount = 2;
    timings.liveness.userTimeoutMs = 2000;
    return timings;
}

} // namespace

class TestLinkLiveness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deadSwitcherIsNoticed_data();
    void deadSwitcherIsNoticed();

private:
    std::unique_ptr<MessageDistance> link;
    PacketDrop packets{address};
    ScriptedPeer switcher;
    ScriptedPeer filePort;
    QStringList events;
};

void TestLinkLiveness::initTestCase()
{
    const QString unavailable = packets.unavailableReason();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable("packets cannot be dropped: " + unavailable));
    QVERIFY(switcher.listen(address, controlPort));
    QVERIFY(filePort.listen(address, 6666));
}

void TestLinkLiveness::init()
{
    link = std::make_unique<MessageDistance>(livenessTimings());
    connect(link.get(), &MessageDistance::connectFailureSig, this, [this] { events.append("failure"); });
    connect(link.get(), &MessageDistance::connectSuccessFulSig, this, [this] { events.append("success"); });
    connect(link.get(), &MessageDistance::connectingSig, this, [this] { events.append("connecting"); });
    // The connection of the previous case may still count as the peer's client until its end
    // arrives; only a new one is this link's.
    const int controls = switcher.connectionCount();
    const int files = filePort.connectionCount();
    link->connectToDevice(address, controlPort);
    QTRY_VERIFY(switcher.connectionCount() > controls && switcher.isClientConnected());
    QTRY_VERIFY(filePort.connectionCount() > files && filePort.isClientConnected());
    QTRY_VERIFY(link->isFileConnected());
}

void TestLinkLiveness::cleanup()
{
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

void TestLinkLiveness::deadSwitcherIsNoticed_data()
{
    QTest::addColumn<bool>("commandOutstanding");

    QTest::newRow("idle link") << false;
    // Unacknowledged data keeps TCP from probing; the user timeout covers it.
    QTest::newRow("a command sent into the silence") << true;
}

void TestLinkLiveness::deadSwitcherIsNoticed()
{
    QFETCH(bool, commandOutstanding);

    QTRY_VERIFY_WITH_TIMEOUT(switcher.isClientConnected() && link->isFileConnected(), retryWait);
    const int controls = switcher.connectionCount();
    events.clear();
    QVERIFY(packets.drop());
    QElapsedTimer silence;
    silence.start();
    if (commandOutstanding)
        link->sendCommand("{param=version}");

    QTRY_VERIFY_WITH_TIMEOUT(events.contains("failure"), noticeWait);
    qInfo("dead switcher noticed after %.1f s", silence.elapsed() / 1000.0);
    QTRY_VERIFY_WITH_TIMEOUT(!link->isFileConnected(), noticeWait);
    // Retried while it stays silent.
    const int failureAt = events.indexOf("failure");
    QTRY_VERIFY_WITH_TIMEOUT(events.mid(failureAt).count("connecting") >= 2, 3 * retryWait);
    QVERIFY(!events.mid(failureAt).contains("success"));

    QVERIFY(packets.restore());
    QTRY_VERIFY_WITH_TIMEOUT(events.mid(failureAt).contains("success"), retryWait);
    QTRY_VERIFY(switcher.connectionCount() > controls && switcher.isClientConnected());
    QTRY_VERIFY(link->isFileConnected());
    switcher.clearReceived();
    link->sendCommand("{param=status}");
    QTRY_COMPARE(switcher.received(), QByteArray("{param=status}"));
}

QTEST_GUILESS_MAIN(TestLinkLiveness)
#include "TestLinkLiveness.moc"
