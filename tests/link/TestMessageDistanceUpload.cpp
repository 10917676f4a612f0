// File uploads over port 6666: chunks paced by the switcher's replies, the closing handshake, failures.
#include "LogCapture.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"

#include <QtTest>

namespace {

const QString address = "127.0.0.24";
const quint16 controlPort = 5024;
const QByteArray done = "{param=Done}";
const QByteArray ack = "<ACK_1>\r\n";
const QByteArray probe = "{param=probe}";
const int retryWait = 10000;

QByteArray bytes(int size, char fill = 'a')
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char(fill + i % 26));
    return data;
}

} // namespace

class TestMessageDistanceUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exactlyOneChunk();
    void oneByteMoreThanAChunk();
    void emptyDataQueuesOnlyTheClosing();
    void secondUploadWaitsBehindTheFirst();
    void twoRepliesInOneReadAdvanceOneStep();
    void acknowledgementNeedsItsLineEnd();
    void lostFileConnectionResumesWhereItStopped();
    void uploadWithoutFileConnectionFails();

private:
    // Lets the link handle everything sent so far, then shows what reached the switcher.
    void settle();
    void reply(const QByteArray& text = "OK");
    QByteArray commands() const;

    MessageDistance* link = nullptr;
    ScriptedPeer switcher;
    ScriptedPeer filePort;
    LogCapture* log = nullptr;
    QStringList messages;
};

void TestMessageDistanceUpload::initTestCase()
{
    MessageDistance::setMessagePresenter(
        [this](const QString& title, const QString& text) { messages.append(title + ": " + text); });
    QVERIFY(switcher.listen(address, controlPort));
    QVERIFY(filePort.listen(address, 6666));
    link = MessageDistance::instance();
    link->connectToDevice(address, controlPort);
    QTRY_VERIFY(switcher.isClientConnected());
    QTRY_VERIFY(link->isFileConnected());
    QTRY_VERIFY(filePort.isClientConnected());
}

void TestMessageDistanceUpload::init()
{
    log = new LogCapture;
    switcher.clearReceived();
    filePort.clearReceived();
    messages.clear();
}

void TestMessageDistanceUpload::cleanup()
{
    delete log;
    log = nullptr;
}

void TestMessageDistanceUpload::settle()
{
    link->sendCommand(QString::fromLatin1(probe));
    QTRY_VERIFY(switcher.received().endsWith(probe));
}

void TestMessageDistanceUpload::reply(const QByteArray& text)
{
    const int handled = log->recordsStartingWith("OsdUploadSocket receive:").size();
    filePort.send(text);
    QTRY_COMPARE(log->recordsStartingWith("OsdUploadSocket receive:").size(), handled + 1);
    settle();
}

QByteArray TestMessageDistanceUpload::commands() const
{
    return QByteArray(switcher.received()).replace(probe, "");
}

void TestMessageDistanceUpload::exactlyOneChunk()
{
    const QByteArray data = bytes(500);
    link->uploadFile("{param=Upload_OSD1}", data, done);
    settle();
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD1}"));
    QTRY_COMPARE(filePort.received(), data);

    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    reply(ack);
    // Idle again: a reply that carries nothing is neither an error nor a step.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(filePort.received(), data);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::oneByteMoreThanAChunk()
{
    const QByteArray data = bytes(501);
    link->uploadFile("{param=Upload_Subtitle2}", data, done);
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));
    QCOMPARE(log->recordsStartingWith("osdUpdateTcpSocket Send byte len"),
             QStringList{"osdUpdateTcpSocket Send byte len 500"});

    reply("OK");
    QTRY_COMPARE(filePort.received(), data);
    QCOMPARE(commands(), QByteArray("{param=Upload_Subtitle2}"));
    QCOMPARE(log->recordsStartingWith("OsdUpdateTcpSocket Send byte len:"),
             QStringList{"OsdUpdateTcpSocket Send byte len: 1"});
    QCOMPARE(log->recordsStartingWith("OsdUploadSocket receive:"),
             QStringList{"OsdUploadSocket receive: \"OK\""});

    reply();
    QCOMPARE(commands(), "{param=Upload_Subtitle2}" + done);
    reply("xx" + ack);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::emptyDataQueuesOnlyTheClosing()
{
    link->uploadFile("{param=Update_EDID2}", QByteArray(), done);
    // Nothing is in transfer, so a second upload goes out at once instead of queueing.
    const QByteArray data = bytes(10);
    link->uploadFile("{param=Update_EDID3}", data, done);
    settle();
    QCOMPARE(commands(), QByteArray("{param=Update_EDID2}{param=Update_EDID3}"));
    QTRY_COMPARE(filePort.received(), data);

    reply();
    QCOMPARE(commands(), "{param=Update_EDID2}{param=Update_EDID3}" + done + done);
    reply(ack);
    reply();
    QCOMPARE(commands(), "{param=Update_EDID2}{param=Update_EDID3}" + done + done);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::secondUploadWaitsBehindTheFirst()
{
    const QByteArray first = bytes(10, 'a');
    const QByteArray second = bytes(10, 'A');
    link->uploadFile("{param=Upload_OSD1}", first, done);
    link->uploadFile("{param=Upload_OSD2}", second, done);
    settle();
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD1}"));
    QTRY_COMPARE(filePort.received(), first);

    // The closing of the first and the announcement of the second are both command steps in
    // front of the second's first chunk.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + "{param=Upload_OSD2}");
    QTRY_COMPARE(filePort.received(), first + second);
    reply(ack);
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + "{param=Upload_OSD2}" + done);
    reply(ack);
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + "{param=Upload_OSD2}" + done);
    QCOMPARE(filePort.received(), first + second);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::twoRepliesInOneReadAdvanceOneStep()
{
    const QByteArray data = bytes(1200);
    link->uploadFile("{param=Upload_OSD3}", data, done);
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));

    reply("OKOK");
    QTRY_COMPARE(filePort.received(), data.left(1000));
    reply();
    QTRY_COMPARE(filePort.received(), data);
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD3}"));
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD3}" + done);
    reply(ack);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::acknowledgementNeedsItsLineEnd()
{
    const QString failure = "NetWork Error: 传输文件过程网络发生错误！请重新上传";
    link->uploadFile("{param=Upload_OSD1}", bytes(10), done);
    reply();
    reply("<ACK_1>");
    QCOMPARE(messages, QStringList{failure});
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done);
    QCOMPARE(log->recordsStartingWith("send \""), QStringList{"send \"{param=Done}\""});

    // The next upload's first reply is still held to the acknowledgement; its closing step is
    // dropped with the rest of the queue.
    link->uploadFile("{param=Upload_OSD2}", bytes(10), done);
    reply("OK");
    QCOMPARE(messages, (QStringList{failure, failure}));
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done + "{param=Upload_OSD2}" + done);

    link->uploadFile("{param=Upload_OSD3}", bytes(10), done);
    reply(ack);
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done + "{param=Upload_OSD2}" + done +
                             "{param=Upload_OSD3}" + done);
    reply(ack);
    reply();
    QCOMPARE(messages.size(), 2);
}

void TestMessageDistanceUpload::lostFileConnectionResumesWhereItStopped()
{
    const QByteArray data = bytes(1200);
    link->uploadFile("{param=Upload_OSD4}", data, done);
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));
    const int connections = filePort.connectionCount();

    filePort.dropClient();
    // The retry timer brings the connection back and the pending chunk goes out without a reply.
    QTRY_COMPARE_WITH_TIMEOUT(filePort.connectionCount(), connections + 1, retryWait);
    QTRY_COMPARE(filePort.received(), data.mid(500, 500));
    reply();
    QTRY_COMPARE(filePort.received(), data.mid(500));
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD4}" + done);
    reply(ack);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::uploadWithoutFileConnectionFails()
{
    filePort.close();
    QTRY_VERIFY(!link->isFileConnected());
    link->uploadFile("{param=Upload_OSD1}", bytes(10), done);
    QCOMPARE(messages, QStringList{"NetWork Error: 传输文件端口连接发生错误！"});
    settle();
    QCOMPARE(commands(), QByteArray());

    // Nothing was kept for later: the connection coming back sends nothing.
    QVERIFY(filePort.listen(address, 6666));
    QTRY_VERIFY_WITH_TIMEOUT(filePort.isClientConnected(), retryWait);
    QTRY_VERIFY(link->isFileConnected());
    settle();
    QCOMPARE(commands(), QByteArray());
    QCOMPARE(filePort.received(), QByteArray());
}

QTEST_GUILESS_MAIN(TestMessageDistanceUpload)
#include "TestMessageDistanceUpload.moc"
