// The link's connection signals as the operator's title line sees them: connect, retry, drop, close.
#include "MessageDistance.h"
#include "ScriptedPeer.h"

#include <QtTest>

namespace {

// Nothing listens on this one: every attempt is refused.
const QString deadAddress = "127.0.0.22";
const QString liveAddress = "127.0.0.23";
const quint16 controlPort = 5022;
const int retryWait = 10000;

} // namespace

class TestMessageDistanceConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noSwitcherCyclesThroughRetries();
    void refusedFilePortStillConnects();
    void reconnectWhileConnectedStartsAfresh();
    void closeConnectionsReconnectsLater();

private:
    void connectLive();

    MessageDistance* link = nullptr;
    QStringList events;
    ScriptedPeer switcher;
    ScriptedPeer filePort;
};

void TestMessageDistanceConnection::initTestCase()
{
    link = MessageDistance::instance();
    connect(link, &MessageDistance::connectFailureSig, this, [this] { events.append("failure"); });
    connect(link, &MessageDistance::connectSuccessFulSig, this, [this] { events.append("success"); });
    connect(link, &MessageDistance::connectingSig, this, [this] { events.append("connecting"); });
}

void TestMessageDistanceConnection::connectLive()
{
    if (!switcher.port())
        QVERIFY(switcher.listen(liveAddress, controlPort));
    if (!filePort.port())
        QVERIFY(filePort.listen(liveAddress, 6666));
    events.clear();
    link->connectToDevice(liveAddress, controlPort);
    QTRY_VERIFY(switcher.isClientConnected());
    QTRY_VERIFY(link->isFileConnected());
    QTRY_VERIFY(events.contains("success"));
}

void TestMessageDistanceConnection::noSwitcherCyclesThroughRetries()
{
    link->connectToDevice(deadAddress, controlPort);
    events.clear();
    QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 3, retryWait);
    QCOMPARE(events.mid(0, 3), (QStringList{"failure", "connecting", "failure"}));
}

void TestMessageDistanceConnection::refusedFilePortStillConnects()
{
    ScriptedPeer controlOnly;
    QVERIFY(controlOnly.listen(deadAddress, controlPort));
    link->connectToDevice(deadAddress, controlPort);
    events.clear();
    QTRY_COMPARE(events.count("success"), 1);
    // Whether the retry timer keeps running depends on which answer came first; either way the
    // control connection stays up and is not reported again.
    QTest::qWait(2500);
    QCOMPARE(events.count("success"), 1);
    QCOMPARE(events.count("failure"), 0);
    QCOMPARE(controlOnly.connectionCount(), 1);
    QVERIFY(!link->isFileConnected());
}

void TestMessageDistanceConnection::reconnectWhileConnectedStartsAfresh()
{
    connectLive();
    const int connectionsBefore = switcher.connectionCount();
    QJsonObject network;
    connect(link, &MessageDistance::receiveNetWorkImforamtionSig, this,
            [&network](const QJsonObject& object) { network = object; });
    // The start of a reply from the old connection must not join what the new one sends.
    link->receiveDataSlot("{\"ip\":\"1");
    events.clear();
    link->connectToDevice(liveAddress, controlPort);
    QCOMPARE(events, QStringList{"failure"});
    QTRY_COMPARE(events, (QStringList{"failure", "success"}));
    QTRY_COMPARE(switcher.connectionCount(), connectionsBefore + 1);
    QTRY_VERIFY(link->isFileConnected());
    switcher.send("\"x\"}{\"ip\":\"2\"}");
    QTRY_COMPARE(network.value("ip").toString(), QString("2"));
    disconnect(link, &MessageDistance::receiveNetWorkImforamtionSig, this, nullptr);
}

void TestMessageDistanceConnection::closeConnectionsReconnectsLater()
{
    connectLive();
    const int connectionsBefore = switcher.connectionCount();
    events.clear();
    link->closeConnections();
    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList{"failure", "connecting", "success"}), retryWait);
    QTRY_COMPARE(switcher.connectionCount(), connectionsBefore + 1);
    QTRY_VERIFY(link->isFileConnected());
}

QTEST_GUILESS_MAIN(TestMessageDistanceConnection)
#include "TestMessageDistanceConnection.moc"
