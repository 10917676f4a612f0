// File uploads over port 6666: chunks paced by the switcher's replies, the verdict, one upload at
// a time, and every way an upload fails.
#include "LogCapture.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"
#include "TestTimings.h"

#include <QEventLoop>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString address = "127.0.0.24";
// A second switcher, for a reconnect that goes elsewhere.
const QString otherAddress = "127.0.0.101";
const quint16 controlPort = 5024;
const QByteArray done = "{param=Done}";
const QByteArray ack = "<ACK_1>\r\n";
const QByteArray probe = "{param=probe}";
// Many retry periods of the test timings.
const int retryWait = 10000;
// Far longer than the upload watchdog of the test timings.
const int watchdogWait = 30000;
const QString failureReason = "传输文件过程网络发生错误！请重新上传";
const QString transferFailure = "NetWork Error: " + failureReason;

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
    void emptyDataSendsTheClosingAtOnce();
    void twoRepliesInOneReadAdvanceOneStep();
    void acknowledgementBeforeTheClosingIsAChunkReply();
    void verdict_data();
    void verdict();
    void verdictThatNeverEndsALineFails_data();
    void verdictThatNeverEndsALineFails();
    void secondUploadStartsAfterTheFirstsVerdict_data();
    void secondUploadStartsAfterTheFirstsVerdict();
    void unansweredChunkFails();
    void lostConnectionFailsTheUpload_data();
    void lostConnectionFailsTheUpload();
    void reconnectFailsRunningAndWaitingUploads_data();
    void reconnectFailsRunningAndWaitingUploads();
    void followerTellsTheOperator_data();
    void followerTellsTheOperator();
    void messageComesAfterTheStateIsSettled();
    void uploadWithoutFileConnectionFails();

private:
    // Brings both connections to the main switcher up (again) and clears what they received.
    void connectMain();
    // Lets the link handle everything sent so far, then shows what reached the switcher.
    void settle();
    void reply(const QByteArray& text = "OK");
    QByteArray commands() const;

    std::unique_ptr<MessageDistance> link;
    ScriptedPeer switcher;
    ScriptedPeer filePort;
    LogCapture* log = nullptr;
    QStringList messages;
    // "id ok" or "id failed: reason" per outcome, "id sent/total" per progress report.
    QStringList outcomes;
    QStringList progress;
    // Runs inside the message presenter, as the message dialog's own event loop would.
    std::function<void()> whileMessageShown;
};

void TestMessageDistanceUpload::initTestCase()
{
    MessageDistance::setMessagePresenter([this](const QString& title, const QString& text) {
        messages.append(title + ": " + text);
        const std::function<void()> hook = std::move(whileMessageShown);
        whileMessageShown = nullptr;
        if (hook)
            hook();
    });
    QVERIFY(switcher.listen(address, controlPort));
    QVERIFY(filePort.listen(address, 6666));
}

void TestMessageDistanceUpload::connectMain()
{
    if (switcher.isClientConnected() && filePort.isClientConnected() && link->isFileConnected())
        return;
    const int controls = switcher.connectionCount();
    const int files = filePort.connectionCount();
    link->connectToDevice(address, controlPort);
    QTRY_VERIFY(switcher.connectionCount() > controls && switcher.isClientConnected());
    QTRY_VERIFY(filePort.connectionCount() > files && filePort.isClientConnected());
    QTRY_VERIFY(link->isFileConnected());
    settle();
}

void TestMessageDistanceUpload::init()
{
    link = std::make_unique<MessageDistance>(TestTimings::link());
    connect(link.get(), &MessageDistance::uploadFinishedSig, this,
            [this](int id, bool succeeded, const QString& reason) {
                outcomes.append(succeeded ? QString("%1 ok").arg(id)
                                          : QString("%1 failed: %2").arg(id).arg(reason));
            });
    connect(link.get(), &MessageDistance::uploadProgressSig, this, [this](int id, qint64 sent, qint64 total) {
        progress.append(QString("%1 %2/%3").arg(id).arg(sent).arg(total));
    });
    connectMain();
    log = new LogCapture;
    switcher.clearReceived();
    filePort.clearReceived();
    messages.clear();
    outcomes.clear();
    progress.clear();
    whileMessageShown = nullptr;
}

void TestMessageDistanceUpload::cleanup()
{
    // Every upload of a case has its outcome before the next case starts.
    QTRY_VERIFY(!link->isUploading());
    QTest::qWait(0);
    delete log;
    log = nullptr;
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

void TestMessageDistanceUpload::settle()
{
    link->sendCommand(QString::fromLatin1(probe));
    QTRY_VERIFY(switcher.received().endsWith(probe));
    // Outcomes and progress are reported from the event loop.
    QCoreApplication::processEvents();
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
    const int id = link->uploadFile("{param=Upload_OSD1}", data, done);
    QVERIFY(id > 0);
    settle();
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD1}"));
    QTRY_COMPARE(filePort.received(), data);
    QCOMPARE(progress, QStringList{QString("%1 500/500").arg(id)});

    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(outcomes, QStringList());
    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
    // Idle again: a reply that carries nothing is neither an error nor a step.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(filePort.received(), data);
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::oneByteMoreThanAChunk()
{
    const QByteArray data = bytes(501);
    const int id = link->uploadFile("{param=Upload_Subtitle2}", data, done);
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
    QCOMPARE(progress, (QStringList{QString("%1 500/501").arg(id), QString("%1 501/501").arg(id)}));

    reply();
    QCOMPARE(commands(), "{param=Upload_Subtitle2}" + done);
    reply("xx" + ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
    QCOMPARE(messages, QStringList());
}

void TestMessageDistanceUpload::emptyDataSendsTheClosingAtOnce()
{
    // No chunk means no reply to wait for: the closing follows the announcement.
    const int first = link->uploadFile("{param=Update_EDID2}", QByteArray(), done);
    const QByteArray data = bytes(10);
    const int second = link->uploadFile("{param=Update_EDID3}", data, done);
    settle();
    QCOMPARE(commands(), "{param=Update_EDID2}" + done);
    QCOMPARE(filePort.received(), QByteArray());

    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(first)});
    QCOMPARE(commands(), "{param=Update_EDID2}" + done + "{param=Update_EDID3}");
    QTRY_COMPARE(filePort.received(), data);
    reply();
    reply(ack);
    QCOMPARE(commands(), "{param=Update_EDID2}" + done + "{param=Update_EDID3}" + done);
    QCOMPARE(outcomes, (QStringList{QString("%1 ok").arg(first), QString("%1 ok").arg(second)}));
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

void TestMessageDistanceUpload::acknowledgementBeforeTheClosingIsAChunkReply()
{
    const QByteArray data = bytes(1200);
    const int id = link->uploadFile("{param=Upload_OSD3}", data, done);
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));
    reply(ack);
    QTRY_COMPARE(filePort.received(), data.left(1000));
    QCOMPARE(outcomes, QStringList());
    reply(ack);
    QTRY_COMPARE(filePort.received(), data);
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD3}" + done);
    QCOMPARE(outcomes, QStringList());
    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
}

void TestMessageDistanceUpload::verdict_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<bool>("succeeded");

    QTest::newRow("acknowledgement") << QByteArrayList{ack} << true;
    QTest::newRow("acknowledgement after other text") << QByteArrayList{"OK\r\n" + ack} << true;
    QTest::newRow("split in the word") << QByteArrayList{"<ACK", "_1>\r\n"} << true;
    QTest::newRow("split in the line end") << QByteArrayList{"<ACK_1>\r", "\n"} << true;
    QTest::newRow("in three reads") << QByteArrayList{"<", "ACK_1>", "\r\n"} << true;
    QTest::newRow("ordinary reply") << QByteArrayList{"OK\r\n"} << false;
    QTest::newRow("wrong verdict") << QByteArrayList{"<ACK_0>\r\n"} << false;
    QTest::newRow("line end after other text") << QByteArrayList{"<ACK_1>", "OK\r\n"} << false;
}

void TestMessageDistanceUpload::verdict()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(bool, succeeded);

    const int id = link->uploadFile("{param=Upload_OSD1}", bytes(10), done);
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    for (const QByteArray& read : reads) {
        QCOMPARE(outcomes, QStringList());
        reply(read);
    }
    if (succeeded) {
        QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
        QCOMPARE(messages, QStringList());
        QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    } else {
        QCOMPARE(outcomes, QStringList{QString("%1 failed: %2").arg(id).arg(failureReason)});
        QCOMPARE(messages, QStringList{transferFailure});
        // The closing goes out once more, as the switcher expects, and waits for nothing.
        QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done);
        QCOMPARE(log->recordsStartingWith("send \""), QStringList{"send \"{param=Done}\""});
    }
    // Whatever answers the repeated closing changes nothing.
    reply("OK\r\n");
    reply(ack);
    QCOMPARE(messages.size(), succeeded ? 0 : 1);
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(commands().count(done), succeeded ? 1 : 2);
}

void TestMessageDistanceUpload::verdictThatNeverEndsALineFails_data()
{
    QTest::addColumn<QByteArray>("partial");

    QTest::newRow("silence") << QByteArray();
    QTest::newRow("acknowledgement without its line end") << QByteArray("<ACK_1>");
}

void TestMessageDistanceUpload::verdictThatNeverEndsALineFails()
{
    QFETCH(QByteArray, partial);

    link->uploadFile("{param=Upload_OSD1}", bytes(10), done);
    reply();
    if (!partial.isEmpty())
        reply(partial);
    QTRY_COMPARE_WITH_TIMEOUT(messages, QStringList{transferFailure}, watchdogWait);
    settle();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done);
    QCOMPARE(outcomes.size(), 1);
    QVERIFY(outcomes.first().contains("failed"));
}

void TestMessageDistanceUpload::secondUploadStartsAfterTheFirstsVerdict_data()
{
    QTest::addColumn<QByteArray>("firstVerdict");
    QTest::addColumn<bool>("firstSucceeded");

    QTest::newRow("first acknowledged") << ack << true;
    QTest::newRow("first refused") << QByteArray("<ACK_0>\r\n") << false;
}

void TestMessageDistanceUpload::secondUploadStartsAfterTheFirstsVerdict()
{
    QFETCH(QByteArray, firstVerdict);
    QFETCH(bool, firstSucceeded);

    const QByteArray first = bytes(10, 'a');
    const QByteArray second = bytes(1200, 'A');
    const int firstId = link->uploadFile("{param=Upload_OSD1}", first, done);
    const int secondId = link->uploadFile("{param=Upload_OSD2}", second, done);
    QVERIFY(secondId > firstId);
    settle();
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD1}"));
    QTRY_COMPARE(filePort.received(), first);

    // The reply to the first's only chunk sends its closing and nothing of the second.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(filePort.received(), first);

    reply(firstVerdict);
    const QByteArray afterFirst = "{param=Upload_OSD1}" + done + (firstSucceeded ? "" : done);
    QCOMPARE(commands(), afterFirst + "{param=Upload_OSD2}");
    QTRY_COMPARE(filePort.received(), first + second.left(500));
    reply();
    QTRY_COMPARE(filePort.received(), first + second.left(1000));
    reply();
    QTRY_COMPARE(filePort.received(), first + second);
    reply();
    QCOMPARE(commands(), afterFirst + "{param=Upload_OSD2}" + done);
    reply(ack);
    reply();
    QCOMPARE(commands(), afterFirst + "{param=Upload_OSD2}" + done);
    QCOMPARE(filePort.received(), first + second);
    const QString firstOutcome = firstSucceeded ? QString("%1 ok").arg(firstId)
                                                : QString("%1 failed: %2").arg(firstId).arg(failureReason);
    QCOMPARE(outcomes, (QStringList{firstOutcome, QString("%1 ok").arg(secondId)}));
    QCOMPARE(messages.size(), firstSucceeded ? 0 : 1);
}

void TestMessageDistanceUpload::unansweredChunkFails()
{
    const QByteArray data = bytes(1200);
    const int id = link->uploadFile("{param=Upload_OSD4}", data, done);
    const int next = link->uploadFile("{param=Upload_OSD5}", bytes(10), done);
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));

    QTRY_COMPARE_WITH_TIMEOUT(messages, QStringList{transferFailure}, watchdogWait);
    QCOMPARE(outcomes.value(0), QString("%1 failed: %2").arg(id).arg(failureReason));
    // The waiting upload goes ahead; nothing more of the failed one is sent.
    QTRY_COMPARE(commands(), QByteArray("{param=Upload_OSD4}{param=Upload_OSD5}"));
    QTRY_COMPARE(filePort.received(), data.left(500) + bytes(10));
    reply();
    reply(ack);
    QCOMPARE(outcomes.value(1), QString("%1 ok").arg(next));
    QCOMPARE(messages.size(), 1);
}

void TestMessageDistanceUpload::lostConnectionFailsTheUpload_data()
{
    QTest::addColumn<bool>("controlLost");
    QTest::addColumn<int>("answeredChunks");

    QTest::newRow("file transfer, a chunk unanswered") << false << 1;
    QTest::newRow("file transfer, the verdict outstanding") << false << 3;
    QTest::newRow("control, a chunk unanswered") << true << 0;
    QTest::newRow("control, the verdict outstanding") << true << 3;
}

void TestMessageDistanceUpload::lostConnectionFailsTheUpload()
{
    QFETCH(bool, controlLost);
    QFETCH(int, answeredChunks);

    const QByteArray data = bytes(1200);
    const int id = link->uploadFile("{param=Upload_OSD4}", data, done);
    settle();
    for (int i = 0; i < answeredChunks; ++i)
        reply();
    const QByteArray sentCommands = commands();
    const QByteArray sentBytes = filePort.received();
    const int controls = switcher.connectionCount();
    const int files = filePort.connectionCount();

    (controlLost ? switcher : filePort).dropClient();
    QTRY_COMPARE(messages, QStringList{transferFailure});
    QCOMPARE(outcomes, QStringList{QString("%1 failed: %2").arg(id).arg(failureReason)});
    QCOMPARE(sentCommands.count(done), answeredChunks == 3 ? 1 : 0);

    // The retry brings the connection back, and nothing of the failed upload follows.
    if (controlLost)
        QTRY_VERIFY_WITH_TIMEOUT(switcher.connectionCount() > controls && switcher.isClientConnected(),
                                 retryWait);
    else
        QTRY_VERIFY_WITH_TIMEOUT(filePort.connectionCount() > files && filePort.isClientConnected(),
                                 retryWait);
    QTRY_VERIFY(link->isFileConnected());
    settle();
    filePort.send(ack);
    settle();
    QCOMPARE(commands(), controlLost ? QByteArray() : sentCommands);
    QCOMPARE(filePort.received(), controlLost ? sentBytes : QByteArray());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(outcomes.size(), 1);
}

void TestMessageDistanceUpload::reconnectFailsRunningAndWaitingUploads_data()
{
    QTest::addColumn<bool>("elsewhere");

    QTest::newRow("same switcher") << false;
    QTest::newRow("another switcher") << true;
}

void TestMessageDistanceUpload::reconnectFailsRunningAndWaitingUploads()
{
    QFETCH(bool, elsewhere);

    ScriptedPeer otherSwitcher;
    ScriptedPeer otherFilePort;
    QVERIFY(otherSwitcher.listen(otherAddress, controlPort));
    QVERIFY(otherFilePort.listen(otherAddress, 6666));
    ScriptedPeer& nextSwitcher = elsewhere ? otherSwitcher : switcher;
    ScriptedPeer& nextFilePort = elsewhere ? otherFilePort : filePort;

    const QByteArray data = bytes(1200);
    const int running = link->uploadFile("{param=Upload_OSD4}", data, done);
    const int waiting = link->uploadFile("{param=Upload_OSD5}", bytes(10), done);
    settle();
    reply();
    QTRY_COMPARE(filePort.received(), data.left(1000));
    const int controls = nextSwitcher.connectionCount();
    const int files = nextFilePort.connectionCount();

    link->connectToDevice(elsewhere ? otherAddress : address, controlPort);
    QTRY_VERIFY(nextSwitcher.connectionCount() > controls && nextSwitcher.isClientConnected());
    QTRY_VERIFY(nextFilePort.connectionCount() > files && nextFilePort.isClientConnected());
    QTRY_COMPARE(messages, (QStringList{transferFailure, transferFailure}));
    const QString failure = failureReason;
    QCOMPARE(outcomes, (QStringList{QString("%1 failed: %2").arg(running).arg(failure),
                                    QString("%1 failed: %2").arg(waiting).arg(failure)}));

    // The new connections carry nothing of either upload, whatever the switcher answers.
    nextFilePort.send("OK\r\n");
    nextSwitcher.send("{\"type\":\"x\"}");
    link->sendCommand(QString::fromLatin1(probe));
    QTRY_VERIFY(nextSwitcher.received().endsWith(probe));
    QCOMPARE(nextSwitcher.received(), probe);
    QCOMPARE(nextFilePort.received(), QByteArray());

    if (elsewhere) {
        otherSwitcher.close();
        otherFilePort.close();
        connectMain();
    }
}

void TestMessageDistanceUpload::followerTellsTheOperator_data()
{
    QTest::addColumn<bool>("followerGone");
    QTest::addColumn<bool>("messageShown");

    QTest::newRow("follower still open") << false << false;
    QTest::newRow("follower closed before the outcome") << true << true;
}

void TestMessageDistanceUpload::followerTellsTheOperator()
{
    QFETCH(bool, followerGone);
    QFETCH(bool, messageShown);

    auto* follower = new QObject;
    const int id = link->uploadFile("{param=Upload_OSD1}", bytes(10), done, follower);
    reply();
    if (followerGone)
        delete follower;
    reply("OK\r\n");
    QCOMPARE(outcomes, QStringList{QString("%1 failed: %2").arg(id).arg(failureReason)});
    QCOMPARE(messages, messageShown ? QStringList{transferFailure} : QStringList());
    if (!followerGone)
        delete follower;
}

void TestMessageDistanceUpload::messageComesAfterTheStateIsSettled()
{
    // The message box runs its own event loop. Shown from inside the link's socket handler, it
    // would find the failed upload still in place and keep the link from reading port 6666.
    bool idleWhenShown = false;
    int retried = 0;
    bool retrySucceeded = false;
    whileMessageShown = [&] {
        idleWhenShown = !link->isUploading();
        QEventLoop loop;
        // The switcher answers the retry's chunk and then its closing.
        connect(&filePort, &ScriptedPeer::bytesReceived, &loop, [&] { filePort.send("OK"); });
        connect(&switcher, &ScriptedPeer::bytesReceived, &loop, [&] {
            if (switcher.received().endsWith(done))
                filePort.send(ack);
        });
        connect(link.get(), &MessageDistance::uploadFinishedSig, &loop, [&](int id, bool succeeded) {
            retrySucceeded = id == retried && succeeded;
            loop.quit();
        });
        QTimer::singleShot(retryWait, &loop, &QEventLoop::quit);
        retried = link->uploadFile("{param=Upload_OSD2}", bytes(10), done);
        loop.exec();
    };
    link->uploadFile("{param=Upload_OSD1}", bytes(10), done);
    reply();
    filePort.send("<ACK_0>\r\n");
    QTRY_COMPARE(messages, QStringList{transferFailure});
    QVERIFY(idleWhenShown);
    QVERIFY(retried > 0);
    QVERIFY(retrySucceeded);
}

void TestMessageDistanceUpload::uploadWithoutFileConnectionFails()
{
    filePort.close();
    QTRY_VERIFY(!link->isFileConnected());
    QCOMPARE(link->uploadFile("{param=Upload_OSD1}", bytes(10), done), 0);
    QCOMPARE(messages, QStringList{"NetWork Error: 传输文件端口连接发生错误！"});
    // A dialog that follows its upload says so itself.
    QObject follower;
    QCOMPARE(link->uploadFile("{param=Upload_OSD1}", bytes(10), done, &follower), 0);
    QCOMPARE(messages.size(), 1);
    settle();
    QCOMPARE(commands(), QByteArray());
    QCOMPARE(outcomes, QStringList());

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
