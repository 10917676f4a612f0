// The link's connection signals as the operator's title line sees them: connect, retry, drop, close.
#include "LogCapture.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"
#include "TestTimings.h"

#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Nothing listens on this one: every attempt is refused.
const QString deadAddress = "127.0.0.22";
const QString liveAddress = "127.0.0.23";
// A switcher of its own for the retry cases.
const QString flakyAddress = "127.0.0.102";
const quint16 controlPort = 5022;
// Many retry periods of the test timings.
const int retryWait = 10000;

// Accepts every connection and resets it at once, from a thread of its own as a switcher would,
// so that the reset can reach the link before anything else of the same moment.
class ResettingListener : public QThread
{
public:
    ResettingListener(const QString& address, quint16 port) : host(address), port(port) {}
    ~ResettingListener() override
    {
        quit();
        wait();
    }

    bool startListening()
    {
        start();
        while (!listening.load() && isRunning())
            QThread::msleep(1);
        return listening.load();
    }

    std::atomic<int> accepted{0};

protected:
    void run() override
    {
        QTcpServer server;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++accepted;
                socket->abort();
                delete socket;
            }
        });
        if (!server.listen(QHostAddress(host), port))
            return;
        listening = true;
        exec();
    }

private:
    QString host;
    quint16 port;
    std::atomic<bool> listening{false};
};

} // namespace

class TestMessageDistanceConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noSwitcherCyclesThroughRetries();
    void refusedFilePortStillConnects();
    void reconnectWhileConnectedStartsAfresh();
    void closeConnectionsReconnectsLater();
    void retryNeverStopsWhileAConnectionIsDown_data();
    void retryNeverStopsWhileAConnectionIsDown();
    void retriedConnectionStartsWithAnEmptyBuffer();
    void burstIsReadAFewKilobytesAtATime();

private:
    void connectLive();

    std::unique_ptr<MessageDistance> link;
    QStringList events;
    ScriptedPeer switcher;
    ScriptedPeer filePort;
};

void TestMessageDistanceConnection::init()
{
    events.clear();
    link = std::make_unique<MessageDistance>(TestTimings::link());
    connect(link.get(), &MessageDistance::connectFailureSig, this, [this] { events.append("failure"); });
    connect(link.get(), &MessageDistance::connectSuccessFulSig, this, [this] { events.append("success"); });
    connect(link.get(), &MessageDistance::connectingSig, this, [this] { events.append("connecting"); });
}

void TestMessageDistanceConnection::cleanup()
{
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

void TestMessageDistanceConnection::connectLive()
{
    if (!switcher.port())
        QVERIFY(switcher.listen(liveAddress, controlPort));
    if (!filePort.port())
        QVERIFY(filePort.listen(liveAddress, 6666));
    events.clear();
    // The connection of an earlier case may still count as the peer's client until its end
    // arrives; only a new one is this link's.
    const int controls = switcher.connectionCount();
    link->connectToDevice(liveAddress, controlPort);
    QTRY_VERIFY(switcher.connectionCount() > controls && switcher.isClientConnected());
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
    // The refused file-transfer port is retried; over two retries the control connection stays
    // up and is not reported again.
    QTRY_VERIFY_WITH_TIMEOUT(events.count("connecting") >= 2, retryWait);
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
    connect(link.get(), &MessageDistance::receiveNetWorkImforamtionSig, this,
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
    disconnect(link.get(), &MessageDistance::receiveNetWorkImforamtionSig, this, nullptr);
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

void TestMessageDistanceConnection::retryNeverStopsWhileAConnectionIsDown_data()
{
    QTest::addColumn<bool>("controlDrops");

    QTest::newRow("control dropped at once, file transfer fine") << true;
    QTest::newRow("file transfer dropped at once, control fine") << false;
}

void TestMessageDistanceConnection::retryNeverStopsWhileAConnectionIsDown()
{
    QFETCH(bool, controlDrops);

    const quint16 droppingPort = controlDrops ? controlPort : 6666;
    auto resetter = std::make_unique<ResettingListener>(flakyAddress, droppingPort);
    QVERIFY(resetter->startListening());
    ScriptedPeer control;
    ScriptedPeer file;
    if (controlDrops)
        QVERIFY(file.listen(flakyAddress, 6666));
    else
        QVERIFY(control.listen(flakyAddress, controlPort));
    link->connectToDevice(flakyAddress, controlPort);
    // The connection that comes up must not stop the retries of the one that keeps dropping.
    QTRY_VERIFY_WITH_TIMEOUT(resetter->accepted >= 4, 4 * retryWait);

    resetter.reset();
    QVERIFY((controlDrops ? control : file).listen(flakyAddress, droppingPort));
    QTRY_VERIFY_WITH_TIMEOUT(control.isClientConnected() && file.isClientConnected(), retryWait);
    QTRY_VERIFY(link->isFileConnected());
    link->sendCommand("{param=version}");
    QTRY_COMPARE(control.received(), QByteArray("{param=version}"));
}

void TestMessageDistanceConnection::retriedConnectionStartsWithAnEmptyBuffer()
{
    ScriptedPeer control;
    ScriptedPeer file;
    QVERIFY(control.listen(flakyAddress, controlPort));
    QVERIFY(file.listen(flakyAddress, 6666));
    link->connectToDevice(flakyAddress, controlPort);
    QTRY_VERIFY(control.isClientConnected() && file.isClientConnected());
    QJsonObject network;
    connect(link.get(), &MessageDistance::receiveNetWorkImforamtionSig, this,
            [&network](const QJsonObject& object) { network = object; });

    // Half a reply, then the connection breaks; the link's own retry connects again.
    LogCapture log;
    control.send("{\"ip\":\"1");
    QTRY_COMPARE(log.recordsStartingWith("receive  data:").size(), 1);
    events.clear();
    control.dropClient();
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("success") && control.isClientConnected(), retryWait);
    control.send("{\"ip\":\"2\"}");
    QTRY_COMPARE(network.value("ip").toString(), QString("2"));
    disconnect(link.get(), &MessageDistance::receiveNetWorkImforamtionSig, this, nullptr);
}

// A turn of the event loop reads at most 64 KiB of one switcher, however much is waiting: sixteen
// switchers bursting at once would otherwise stall the window while it copies megabytes.
void TestMessageDistanceConnection::burstIsReadAFewKilobytesAtATime()
{
    connectLive();
    int lastRoute = 0;
    connect(link.get(), &MessageDistance::receiveVideoMapSig, this,
            [&lastRoute](const QJsonObject& object) { lastRoute = object.value("video2").toInt(); });
    QByteArray burst;
    for (int n = 0; burst.size() < 256 * 1024; ++n)
        burst += "{\"video2\":" + QByteArray::number(n % 8 + 1) + "}\r\n";
    burst += "{\"video2\":9}\r\n";

    LogCapture log;
    switcher.send(burst);
    // Slack for the sanitizer builds, which take seconds over it.
    QTRY_COMPARE_WITH_TIMEOUT(lastRoute, 9, 30000);
    const QRegularExpression size(QStringLiteral("^receive  data: \\[first 4096 of (\\d+) bytes\\]"));
    for (const QString& line : log.recordsStartingWith("receive  data:")) {
        const QRegularExpressionMatch match = size.match(line);
        QVERIFY2(!match.hasMatch() || match.captured(1).toInt() <= 64 * 1024, qPrintable(line.left(60)));
    }
    disconnect(link.get(), &MessageDistance::receiveVideoMapSig, this, nullptr);
}

QTEST_GUILESS_MAIN(TestMessageDistanceConnection)
#include "TestMessageDistanceConnection.moc"
