// File uploads over port 6666: chunks paced by the switcher's replies, the verdict, one upload at
// a time, every way an upload fails, and the Upload its caller holds.
#include "LogCapture.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"
#include "TestTimings.h"

#include <QEventLoop>
#include <QMetaEnum>
#include <QtTest>

#include <memory>

namespace {

const QString address = "127.0.0.24";
// A second switcher, for a reconnect that goes elsewhere.
const QString otherAddress = "127.0.0.101";
// connectToDevice() is given this port alone. The link opens the file connection to port 6666 of
// the same address by itself.
const quint16 controlPort = 5024;
// The closing command, sent over the control connection once the last chunk is answered. It goes
// out a second time if the verdict is a refusal or does not come.
const QByteArray done = "{param=Done}";
// Comes over port 6666, like the chunk replies. It counts as the verdict just after the closing,
// and not before its line end has arrived.
const QByteArray ack = "<ACK_1>\r\n";
// Sent by settle() and removed again by commands(), so it must not occur inside a command that a
// test looks for.
const QByteArray probe = "{param=probe}";
// Many retry periods of the test timings.
const int retryWait = 10000;
// Far longer than the upload watchdog of the test timings.
const int watchdogWait = 30000;

// The cases that wait the watchdog out wait for a shorter one; it still leaves the steps before
// and after it time on a loaded machine.
LinkTimings timingsFor(const char* testFunction)
{
    // The functions are recognised by name. If one of them is renamed without changing this list,
    // it runs with the longer timeout of TestTimings::link().
    LinkTimings timings = TestTimings::link();
    if (qstrcmp(testFunction, "verdictThatNeverEndsALineFails") == 0 ||
        qstrcmp(testFunction, "unansweredChunkFails") == 0)
        timings.uploadReplyTimeoutMs = 1000;
    return timings;
}

// Counts through 26 letters and starts again. A chunk of 500 is no multiple of 26, so the second
// chunk starts at 'g' (500 % 26 = 6) and a chunk sent twice or left out shows. Another fill, such
// as 'A', tells the bytes of two uploads apart.
QByteArray bytes(int size, char fill = 'a')
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char(fill + i % 26));
    return data;
}

} // namespace

// The two peers listen for the whole run, while the link and the log are new for each case and
// each data row. Most cases queue an upload, answer it step by step with reply(), and compare
// commands(), the bytes on port 6666 and the recorded outcomes.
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
    void uploadDeletedMidWayEndsInTheLink_data();
    void uploadDeletedMidWayEndsInTheLink();
    void outcomeComesAfterTheStateIsSettled();
    void uploadWithoutFileConnectionIsRefused();

private:
    // Brings both connections to the main switcher up (again) and clears what they received.
    void connectMain();
    // Lets the link handle everything sent so far, then shows what reached the switcher.
    void settle();
    // Must be used for one step at a time, because the link advances once per read, not once per
    // "OK".
    void reply(const QByteArray& text = "OK");
    QByteArray commands() const;
    // Numbers the upload from 1 within the case and records what it reports; 0 for none.
    int track(Upload* upload);
    // The text recorded in outcomes for a failed upload, also used to build the expected lists.
    static QString failed(int number, Upload::Failure failure);

    std::unique_ptr<MessageDistance> link;
    // Its connection count carries on over the cases, so tests compare it with a value taken
    // earlier, not with a fixed number.
    ScriptedPeer switcher;
    ScriptedPeer filePort;
    // Created in init() after connecting and deleted in cleanup(). reply() counts its records, so
    // it must not be called outside that span.
    LogCapture* log = nullptr;
    int tracked = 0;
    // "n ok" or "n failed: reason" per outcome, "n sent/total" per progress report.
    QStringList outcomes;
    QStringList progress;
};

void TestMessageDistanceUpload::initTestCase()
{
    QVERIFY(switcher.listen(address, controlPort));
    QVERIFY(filePort.listen(address, 6666));
}

void TestMessageDistanceUpload::connectMain()
{
    // With everything up there is nothing to do. The link is asked as well, since a peer may still
    // show a connection that the present link does not have.
    if (switcher.isClientConnected() && filePort.isClientConnected() && link->isFileConnected())
        return;
    // Counted before connecting. isClientConnected() alone could still be true for the previous
    // connection; a higher count proves a new one.
    const int controls = switcher.connectionCount();
    const int files = filePort.connectionCount();
    link->connectToDevice(address, controlPort);
    QTRY_VERIFY(switcher.connectionCount() > controls && switcher.isClientConnected());
    QTRY_VERIFY(filePort.connectionCount() > files && filePort.isClientConnected());
    // The peer can see the connection before the link does, and an upload started in that gap
    // would be refused.
    QTRY_VERIFY(link->isFileConnected());
    settle();
}

void TestMessageDistanceUpload::init()
{
    // Qt Test already names the coming test function here, so the timings can be chosen before the
    // link is built.
    link = std::make_unique<MessageDistance>(timingsFor(QTest::currentTestFunction()));
    connectMain();
    // Installed after connecting, so the records of the connection phase are not counted by the
    // cases.
    log = new LogCapture;
    // Removes the probe that connectMain() has sent through settle().
    switcher.clearReceived();
    filePort.clearReceived();
    tracked = 0;
    outcomes.clear();
    progress.clear();
}

void TestMessageDistanceUpload::cleanup()
{
    // Every upload of a case has its outcome before the next case starts.
    QTRY_VERIFY(!link->isUploading());
    // The link is idle before it reports the outcome from the event loop, so one more round lets
    // the last report arrive while its receivers exist.
    QTest::qWait(0);
    delete log;
    log = nullptr;
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

void TestMessageDistanceUpload::settle()
{
    // The probe goes over the control connection and says nothing about port 6666. Bytes expected
    // there are therefore waited for separately with QTRY_COMPARE.
    link->sendCommand(QString::fromLatin1(probe));
    QTRY_VERIFY(switcher.received().endsWith(probe));
    // Outcomes and progress are reported from the event loop.
    QCoreApplication::processEvents();
}

void TestMessageDistanceUpload::reply(const QByteArray& text)
{
    // Waiting for one more record makes sure that the link has read this reply before the next is
    // sent. Two replies could otherwise merge into one read and count as a single step.
    const int handled = log->recordsStartingWith("OsdUploadSocket receive:").size();
    filePort.send(text);
    QTRY_COMPARE(log->recordsStartingWith("OsdUploadSocket receive:").size(), handled + 1);
    settle();
}

QByteArray TestMessageDistanceUpload::commands() const
{
    // Works on a copy, since replace() changes the array in place and received() has to keep the
    // probe.
    return QByteArray(switcher.received()).replace(probe, "");
}

int TestMessageDistanceUpload::track(Upload* upload)
{
    // A refused upload is null; it takes no number, so the numbers of the others stay consecutive.
    if (!upload)
        return 0;
    // The number is captured by value and does not depend on how long the upload lives.
    const int number = ++tracked;
    connect(upload, &Upload::progressSig, this, [this, number](qint64 sent, qint64 total) {
        progress.append(QString("%1 %2/%3").arg(number).arg(sent).arg(total));
    });
    connect(upload, &Upload::finishedSig, this, [this, number, upload] {
        // A failure here leaves just the lambda, but it still marks the test as failed.
        QVERIFY(upload->isFinished());
        outcomes.append(upload->succeeded() ? QString("%1 ok").arg(number)
                                            : failed(number, upload->failure()));
    });
    return number;
}

QString TestMessageDistanceUpload::failed(int number, Upload::Failure failure)
{
    // Gives the name of the enum value, for example "2 failed: Rejected".
    return QString("%1 failed: %2")
        .arg(number)
        .arg(QMetaEnum::fromType<Upload::Failure>().valueToKey(int(failure)));
}

void TestMessageDistanceUpload::exactlyOneChunk()
{
    const QByteArray data = bytes(500);
    Upload* upload = link->uploadOsdLogo(1, data);
    QVERIFY(upload);
    // Progress and outcome come from the event loop, not from inside the call.
    QVERIFY(!upload->isFinished());
    QVERIFY(!upload->succeeded());
    QCOMPARE(upload->failure(), Upload::Failure::None);
    // The upload belongs to the link, so a caller that does nothing with it leaves no leak.
    QCOMPARE(upload->parent(), static_cast<QObject*>(link.get()));
    // Connecting after the call has returned loses no report, because none is sent before the
    // event loop runs.
    const int id = track(upload);
    settle();
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD1}"));
    QTRY_COMPARE(filePort.received(), data);
    // Progress counts the bytes sent, not those answered: it stands at 500/500 before the switcher
    // has replied at all.
    QCOMPARE(progress, QStringList{QString("%1 500/500").arg(id)});

    // The data fits one chunk, so the first reply brings the closing and the second, the
    // acknowledgement, brings the outcome.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(outcomes, QStringList());
    QVERIFY(!upload->isFinished());
    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
    QVERIFY(upload->succeeded());
    QCOMPARE(upload->failure(), Upload::Failure::None);
    // Idle again: a reply that carries nothing is neither an error nor a step.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(filePort.received(), data);
    QCOMPARE(outcomes.size(), 1);
}

void TestMessageDistanceUpload::oneByteMoreThanAChunk()
{
    // 501 bytes go out as 500 and 1, the second chunk not before the first is answered.
    const QByteArray data = bytes(501);
    const int id = track(link->uploadCaption(2, data));
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));
    // The first chunk and the later ones are logged with different texts: small o and no colon
    // here, capital O and a colon below. Each search finds just its own kind.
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
    // Text in front of the acknowledgement in the same read does not spoil it.
    reply("xx" + ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
}

void TestMessageDistanceUpload::emptyDataSendsTheClosingAtOnce()
{
    // No chunk means no reply to wait for: the closing follows the announcement.
    const int first = track(link->uploadEdid(2, QByteArray()));
    const QByteArray data = bytes(10);
    const int second = track(link->uploadEdid(3, data));
    settle();
    // The second upload is neither announced nor sent while the first waits for its verdict, even
    // though the first has no bytes.
    QCOMPARE(commands(), "{param=Update_EDID2}" + done);
    QCOMPARE(filePort.received(), QByteArray());

    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(first)});
    // The verdict on the first upload is what starts the second, with no further call.
    QCOMPARE(commands(), "{param=Update_EDID2}" + done + "{param=Update_EDID3}");
    QTRY_COMPARE(filePort.received(), data);
    reply();
    reply(ack);
    QCOMPARE(commands(), "{param=Update_EDID2}" + done + "{param=Update_EDID3}" + done);
    QCOMPARE(outcomes, (QStringList{QString("%1 ok").arg(first), QString("%1 ok").arg(second)}));
}

void TestMessageDistanceUpload::twoRepliesInOneReadAdvanceOneStep()
{
    // Goes out as 500, 500 and 200, so three chunk replies are needed before the closing.
    const QByteArray data = bytes(1200);
    const int id = track(link->uploadOsdLogo(3, data));
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));

    // One read with two replies releases one chunk: 1000 bytes have arrived afterwards, not 1200.
    reply("OKOK");
    QTRY_COMPARE(filePort.received(), data.left(1000));
    reply();
    QTRY_COMPARE(filePort.received(), data);
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD3}"));
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD3}" + done);
    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
}

void TestMessageDistanceUpload::acknowledgementBeforeTheClosingIsAChunkReply()
{
    const QByteArray data = bytes(1200);
    const int id = track(link->uploadOsdLogo(3, data));
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));
    // No closing has been sent yet, so the acknowledgement merely releases the next chunk and the
    // upload stays without an outcome.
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

// Each element of a row is sent as a read of its own. The rows show that a line end decides: the
// verdict is good if the acknowledgement stands directly before it.
void TestMessageDistanceUpload::verdict_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<bool>("succeeded");

    QTest::newRow("acknowledgement") << QByteArrayList{ack} << true;
    // The line end after OK does not settle the matter here, because the acknowledgement is in the
    // same read.
    QTest::newRow("acknowledgement after other text") << QByteArrayList{"OK\r\n" + ack} << true;
    QTest::newRow("split in the word") << QByteArrayList{"<ACK", "_1>\r\n"} << true;
    QTest::newRow("split in the line end") << QByteArrayList{"<ACK_1>\r", "\n"} << true;
    QTest::newRow("in three reads") << QByteArrayList{"<", "ACK_1>", "\r\n"} << true;
    QTest::newRow("ordinary reply") << QByteArrayList{"OK\r\n"} << false;
    QTest::newRow("wrong verdict") << QByteArrayList{"<ACK_0>\r\n"} << false;
    // Put together the line reads <ACK_1>OK, so the line end does not follow the acknowledgement
    // directly and the upload is refused.
    QTest::newRow("line end after other text") << QByteArrayList{"<ACK_1>", "OK\r\n"} << false;
}

void TestMessageDistanceUpload::verdict()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(bool, succeeded);

    const int id = track(link->uploadOsdLogo(1, bytes(10)));
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    for (const QByteArray& read : reads) {
        // Checked before each read, so an outcome that came from an incomplete verdict fails the
        // test.
        QCOMPARE(outcomes, QStringList());
        reply(read);
    }
    if (succeeded) {
        QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(id)});
        QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    } else {
        QCOMPARE(outcomes, QStringList{failed(id, Upload::Failure::Rejected)});
        // The closing goes out once more, as the switcher expects, and waits for nothing.
        QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done);
        // Two closings went out, but one record has this form: it comes from the repeated closing.
        QCOMPARE(log->recordsStartingWith("send \""), QStringList{"send \"{param=Done}\""});
    }
    // Whatever answers the repeated closing changes nothing.
    reply("OK\r\n");
    reply(ack);
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(commands().count(done), succeeded ? 1 : 2);
}

void TestMessageDistanceUpload::verdictThatNeverEndsALineFails_data()
{
    QTest::addColumn<QByteArray>("partial");

    // Nothing at all is sent after the closing in this row; the test skips the reply for an empty
    // text.
    QTest::newRow("silence") << QByteArray();
    // Right up to the line end, which does not come, so this must end in a timeout and not in
    // success.
    QTest::newRow("acknowledgement without its line end") << QByteArray("<ACK_1>");
}

void TestMessageDistanceUpload::verdictThatNeverEndsALineFails()
{
    QFETCH(QByteArray, partial);

    const int id = track(link->uploadOsdLogo(1, bytes(10)));
    reply();
    if (!partial.isEmpty())
        reply(partial);
    // The link gives up after the 1000 ms set in timingsFor(); the long wait here just allows for
    // a slow machine. The reason is Unanswered, not Rejected, even if part of a verdict has
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes, QStringList{failed(id, Upload::Failure::Unanswered)}, watchdogWait);
    settle();
    // As after a refusal, the closing is sent a second time.
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + done);
    QCOMPARE(outcomes.size(), 1);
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

    // Small letters for the first upload and capitals for the second, so bytes sent under the
    // wrong upload show in the comparison.
    const QByteArray first = bytes(10, 'a');
    const QByteArray second = bytes(1200, 'A');
    const int firstId = track(link->uploadOsdLogo(1, first));
    const int secondId = track(link->uploadOsdLogo(2, second));
    QVERIFY(firstId > 0 && secondId > firstId);
    settle();
    // Both uploads were accepted, but just the first has been announced.
    QCOMPARE(commands(), QByteArray("{param=Upload_OSD1}"));
    QTRY_COMPARE(filePort.received(), first);

    // The reply to the first's only chunk sends its closing and nothing of the second.
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QCOMPARE(filePort.received(), first);

    reply(firstVerdict);
    // After a refusal the repeated closing comes first, and then the announcement of the second
    // upload.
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
    // One reply too many, with no upload left to apply it to; commands and bytes must stay as they
    // are.
    reply();
    QCOMPARE(commands(), afterFirst + "{param=Upload_OSD2}" + done);
    QCOMPARE(filePort.received(), first + second);
    const QString firstOutcome =
        firstSucceeded ? QString("%1 ok").arg(firstId) : failed(firstId, Upload::Failure::Rejected);
    QCOMPARE(outcomes, (QStringList{firstOutcome, QString("%1 ok").arg(secondId)}));
}

// Here the missing answer is that to a chunk, before any closing. The failed upload then sends no
// closing at all, unlike one whose verdict fails to come.
void TestMessageDistanceUpload::unansweredChunkFails()
{
    const QByteArray data = bytes(1200);
    const int id = track(link->uploadOsdLogo(4, data));
    const int next = track(link->uploadOsdLogo(5, bytes(10)));
    settle();
    QTRY_COMPARE(filePort.received(), data.left(500));

    QTRY_COMPARE_WITH_TIMEOUT(outcomes, QStringList{failed(id, Upload::Failure::Unanswered)}, watchdogWait);
    // The waiting upload goes ahead; nothing more of the failed one is sent.
    QTRY_COMPARE(commands(), QByteArray("{param=Upload_OSD4}{param=Upload_OSD5}"));
    // 500 bytes of the failed upload and the 10 of the next one; the other 700 are dropped.
    QTRY_COMPARE(filePort.received(), data.left(500) + bytes(10));
    // The second upload runs under the same short timeout, so its reply has to follow without
    // delay.
    reply();
    reply(ack);
    QCOMPARE(outcomes, (QStringList{failed(id, Upload::Failure::Unanswered), QString("%1 ok").arg(next)}));
}

// The data makes three chunks. With three answered the closing is out and the verdict is due; with
// fewer a chunk is still waiting for its reply.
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
    const int id = track(link->uploadOsdLogo(4, data));
    settle();
    for (int i = 0; i < answeredChunks; ++i)
        reply();
    // Noted before the connection is dropped, to show later that the failed upload has added
    // nothing.
    const QByteArray sentCommands = commands();
    const QByteArray sentBytes = filePort.received();
    const int controls = switcher.connectionCount();
    const int files = filePort.connectionCount();

    (controlLost ? switcher : filePort).dropClient();
    QTRY_COMPARE(outcomes, QStringList{failed(id, Upload::Failure::ConnectionLost)});
    // Confirms that the row has reached the stage it names: the closing has been sent just in the
    // rows with three answers.
    QCOMPARE(sentCommands.count(done), answeredChunks == 3 ? 1 : 0);

    // The retry brings the connection back, and nothing of the failed upload follows.
    if (controlLost)
        QTRY_VERIFY_WITH_TIMEOUT(switcher.connectionCount() > controls && switcher.isClientConnected(),
                                 retryWait);
    else
        QTRY_VERIFY_WITH_TIMEOUT(filePort.connectionCount() > files && filePort.isClientConnected(),
                                 retryWait);
    // The file connection is awaited in both cases, as the next step sends over it.
    QTRY_VERIFY(link->isFileConnected());
    settle();
    // An acknowledgement that comes after the reconnect belongs to no upload and must not add a
    // second outcome.
    filePort.send(ack);
    settle();
    // The peer that lost its connection has received nothing since, while the other still shows
    // exactly what it had before the drop.
    QCOMPARE(commands(), controlLost ? QByteArray() : sentCommands);
    QCOMPARE(filePort.received(), controlLost ? sentBytes : QByteArray());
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
    // From here on the test is the same for both rows; the references choose the peers the link
    // will connect to.
    ScriptedPeer& nextSwitcher = elsewhere ? otherSwitcher : switcher;
    ScriptedPeer& nextFilePort = elsewhere ? otherFilePort : filePort;

    const QByteArray data = bytes(1200);
    const int running = track(link->uploadOsdLogo(4, data));
    const int waiting = track(link->uploadOsdLogo(5, bytes(10)));
    settle();
    reply();
    // Two of the three chunks are out, so the reconnect falls in the middle of the transfer.
    QTRY_COMPARE(filePort.received(), data.left(1000));
    const int controls = nextSwitcher.connectionCount();
    const int files = nextFilePort.connectionCount();

    // Connecting anew ends the running upload and also the one that has not started, in this order
    // and both as ConnectionLost. Neither is carried over, not even to the same switcher.
    link->connectToDevice(elsewhere ? otherAddress : address, controlPort);
    QTRY_VERIFY(nextSwitcher.connectionCount() > controls && nextSwitcher.isClientConnected());
    QTRY_VERIFY(nextFilePort.connectionCount() > files && nextFilePort.isClientConnected());
    QTRY_COMPARE(outcomes, (QStringList{failed(running, Upload::Failure::ConnectionLost),
                                        failed(waiting, Upload::Failure::ConnectionLost)}));

    // The new connections carry nothing of either upload, whatever the switcher answers.
    nextFilePort.send("OK\r\n");
    nextSwitcher.send("{\"type\":\"x\"}");
    // settle() watches the main switcher, so the probe is sent and awaited here by hand.
    link->sendCommand(QString::fromLatin1(probe));
    QTRY_VERIFY(nextSwitcher.received().endsWith(probe));
    QCOMPARE(nextSwitcher.received(), probe);
    QCOMPARE(nextFilePort.received(), QByteArray());

    // The peers of this function go away at its end, so the link is brought back to the main
    // switcher first.
    if (elsewhere) {
        otherSwitcher.close();
        otherFilePort.close();
        connectMain();
    }
}

void TestMessageDistanceUpload::uploadDeletedMidWayEndsInTheLink_data()
{
    QTest::addColumn<QByteArray>("verdict");
    QTest::addColumn<bool>("acknowledged");

    QTest::newRow("acknowledged") << ack << true;
    QTest::newRow("refused") << QByteArray("OK\r\n") << false;
}

void TestMessageDistanceUpload::uploadDeletedMidWayEndsInTheLink()
{
    QFETCH(QByteArray, verdict);
    QFETCH(bool, acknowledged);

    // As a dialog closed in the middle of its upload deletes the upload with it.
    QPointer<Upload> upload = link->uploadOsdLogo(1, bytes(1200));
    // The deleted upload is not tracked, so this one has number 1 and every recorded line should
    // be its own.
    const int next = track(link->uploadOsdLogo(2, bytes(10)));
    settle();
    reply();
    // One chunk is answered and the second is on its way. The two replies below release the third
    // chunk and the closing, so the link does not need the Upload object to finish the transfer.
    delete upload;
    reply();
    reply();
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done);
    QVERIFY(link->isUploading());
    reply(verdict);
    // The switcher is answered as before, and the waiting upload goes ahead.
    QTRY_VERIFY(commands().endsWith("{param=Upload_OSD2}"));
    // The verdict still decides whether the closing is repeated, although nobody is left to be
    // told the outcome.
    QCOMPARE(commands(), "{param=Upload_OSD1}" + done + (acknowledged ? "" : done) + "{param=Upload_OSD2}");
    reply();
    reply(ack);
    QCOMPARE(outcomes, QStringList{QString("%1 ok").arg(next)});
    QCOMPARE(progress, QStringList{QString("%1 10/10").arg(next)});
    QVERIFY(!link->isUploading());
}

void TestMessageDistanceUpload::outcomeComesAfterTheStateIsSettled()
{
    // A receiver may run an event loop of its own, as the message box does. Told from inside the
    // link's socket handler, it would find the failed upload still in place and keep the link
    // from reading port 6666.
    bool idleWhenTold = false;
    bool retrySucceeded = false;
    Upload* first = link->uploadOsdLogo(1, bytes(10));
    QVERIFY(first);
    connect(first, &Upload::finishedSig, this, [&] {
        // Noted before the new upload starts, since from then on the link is busy again.
        idleWhenTold = !link->isUploading();
        QEventLoop loop;
        // The switcher answers the retry's chunk and then its closing.
        connect(&filePort, &ScriptedPeer::bytesReceived, &loop, [&] { filePort.send("OK"); });
        connect(&switcher, &ScriptedPeer::bytesReceived, &loop, [&] {
            if (switcher.received().endsWith(done))
                filePort.send(ack);
        });
        // Ends the loop after ten seconds if the retry has no outcome, so the test fails instead
        // of hanging.
        QTimer::singleShot(retryWait, &loop, &QEventLoop::quit);
        // Started from inside the receiver of the first outcome; it has to be accepted and to run
        // to its end while that receiver has not yet returned.
        Upload* retried = link->uploadOsdLogo(2, bytes(10));
        QVERIFY(retried);
        connect(retried, &Upload::finishedSig, &loop, [&] {
            retrySucceeded = retried->succeeded();
            loop.quit();
        });
        loop.exec();
    });
    reply();
    // Sent directly and not through reply(), whose settle() would put a probe on the control
    // connection, while the handler above looks for received text that ends in the closing.
    filePort.send("<ACK_0>\r\n");
    // This wait runs the event loop in which the receiver is called, and it does not go on until
    // the loop inside the receiver has ended.
    QTRY_VERIFY(first->isFinished());
    QCOMPARE(first->failure(), Upload::Failure::Rejected);
    QVERIFY(idleWhenTold);
    QVERIFY(retrySucceeded);
}

void TestMessageDistanceUpload::uploadWithoutFileConnectionIsRefused()
{
    filePort.close();
    // The link learns of the closed connection through its event loop; asking for an upload before
    // that would not test the refusal.
    QTRY_VERIFY(!link->isFileConnected());
    QCOMPARE(link->uploadOsdLogo(1, bytes(10)), nullptr);
    QCOMPARE(link->uploadCaption(1, bytes(10)), nullptr);
    QCOMPARE(link->uploadEdid(1, bytes(128)), nullptr);
    // One record for each of the three calls: all kinds of upload are refused alike.
    QCOMPARE(log->recordsStartingWith("upload refused!").size(), 3);
    QVERIFY(!link->isUploading());
    // The control connection is still up, so an announcement sent in spite of the refusal would be
    // seen here.
    settle();
    QCOMPARE(commands(), QByteArray());

    // Nothing was kept for later: the connection coming back sends nothing.
    QVERIFY(filePort.listen(address, 6666));
    // The link reconnects by its own retry; the test does not call connectToDevice() again.
    QTRY_VERIFY_WITH_TIMEOUT(filePort.isClientConnected(), retryWait);
    QTRY_VERIFY(link->isFileConnected());
    settle();
    QCOMPARE(commands(), QByteArray());
    QCOMPARE(filePort.received(), QByteArray());
}

// The sockets need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMessageDistanceUpload)
#include "TestMessageDistanceUpload.moc"
