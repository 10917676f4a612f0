// Replies fed into the link's receive path come out as reply signals, in order, in the GUI thread;
// of the replies of one parse pass, one superseded by a later one of its kind is left out.
#include "LogCapture.h"
#include "LogHandler.h"
#include "MessageDistance.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

// deliver() feeds this reply last. It has a "type" key, so it comes back through
// receiveVersionSig, and a later version reply does not supersede an earlier one. No test reply
// may be this same object, or deliver() would stop collecting at it.
const QByteArray endMarker = "{\"type\":\"end\"}";

// Gives one line per signal, such as videoMap {"mode":3,"video1":2}. QJsonObject keeps its keys
// sorted, so a reply sent as {"video1":2,"mode":3} is expected with "mode" first.
QString describe(const char* signal, const QJsonObject& object)
{
    return QString::fromLatin1(signal) + " " +
           QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The time fakeClock() hands out. A test sets it before it feeds the link, and a change of date
// here moves the log to another day's file.
QDateTime fakeNow;

QDateTime fakeClock()
{
    return fakeNow;
}

} // namespace

// Notes in which thread each call arrives.
class ThreadRecorder : public QObject
{
    Q_OBJECT

public:
    // One entry per call, true if the call ran in the thread of the application object. An empty
    // list contains no false either, so a test has to check that it is not empty as well.
    QList<bool> inGuiThread;

public slots:
    // Takes no arguments, so it can be connected to a signal with a QJsonObject parameter; Qt
    // drops the surplus argument.
    void record() { inGuiThread.append(QThread::currentThread() == QCoreApplication::instance()->thread()); }
};

// Qt Test calls init() and cleanup() around each test function and each data row, so no
// half-received frame is carried from one row to the next.
class TestMessageDistanceReplies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void repliesReachTheirReceiversInTheGuiThread_data();
    void repliesReachTheirReceiversInTheGuiThread();
    void receivedBlocksLogged_data();
    void receivedBlocksLogged();
    void receivedBlocksStopForTheDayPastTheLimit();
    void malformedFrameLogged();
    void overlayRepairLogged();
    void replyAfterOversizedGarbageDelivered();

private:
    // Feeds the reads, then a marker reply, and returns what arrived before the marker.
    QStringList deliver(const QByteArrayList& reads);

    // Built in init() and destroyed in cleanup(); the slots in between may use it without a null
    // check.
    std::unique_ptr<MessageDistance> link;
    // One describe() line per signal, in order of arrival. Filled by the connections made in
    // init(), emptied by init() and by a successful deliver().
    QStringList arrived;
};

void TestMessageDistanceReplies::init()
{
    arrived.clear();
    // Never connected: the replies are fed straight into the receive path.
    link = std::make_unique<MessageDistance>();
    // The replies are fed in without any further start, so the link has to be running once it is
    // constructed. A failure here keeps the test function from being run.
    QVERIFY(link->isRunning());
    // The context object lives in this thread, so every reply reaches it as a queued call.
    const auto record = [this](const char* name) {
        // The inner lambda keeps the bare pointer to the name, which stays valid because the names
        // passed below are string literals.
        return [this, name](const QJsonObject& object) { arrived.append(describe(name, object)); };
    };
    connect(link.get(), &MessageDistance::receiveVersionSig, this, record("version"));
    connect(link.get(), &MessageDistance::receiveCheckStateSig, this, record("checkState"));
    connect(link.get(), &MessageDistance::receiveInputChannelStateSig, this, record("inputState"));
    connect(link.get(), &MessageDistance::receiveNetWorkImforamtionSig, this, record("network"));
    connect(link.get(), &MessageDistance::receiveVolumnImformationSig, this, record("volume"));
    connect(link.get(), &MessageDistance::receiveVideoMapSig, this, record("videoMap"));
    connect(link.get(), &MessageDistance::receiveAudioMapSig, this, record("audioMap"));
    connect(link.get(), &MessageDistance::receiveIrMapSig, this, record("irMap"));
    connect(link.get(), &MessageDistance::receiveInChannelResolutionMapSig, this, record("inResolution"));
    connect(link.get(), &MessageDistance::receiveOutChannelResolutionMapSig, this, record("outResolution"));
    // Kept apart from "osd" below, so the rows show that an overlay reply is reported as a
    // caption.
    connect(link.get(), &MessageDistance::receiveTitleImfSig, this, record("overlay"));
    // This signal has an int before the object, which record() could not take. No row of
    // replies_data() expects an "osd" line, so one that arrives fails the comparison.
    connect(link.get(), &MessageDistance::receiveOsdImfSig, this,
            [this](int, const QJsonObject& object) { arrived.append(describe("osd", object)); });
}

void TestMessageDistanceReplies::cleanup()
{
    link.reset();
}

QStringList TestMessageDistanceReplies::deliver(const QByteArrayList& reads)
{
    // Each element is handed over as one read from the socket, so a row can split a reply over two
    // elements or put several replies into one.
    for (const QByteArray& read : reads)
        link->receiveDataSlot(read);
    link->receiveDataSlot(endMarker);
    // Built with describe() as well, so it matches the recorded line character by character.
    const QString marker = describe("version", QJsonDocument::fromJson(endMarker).object());
    // Waiting runs the event loop, which is what delivers the queued calls to the recording
    // lambdas. After ten seconds the list returned holds a text that no row expects, so the
    // comparison fails and shows the reason.
    if (!QTest::qWaitFor([&] { return arrived.contains(marker); }, 10000))
        return {"marker reply never arrived"};
    QStringList before = arrived.mid(0, arrived.indexOf(marker));
    // Drops the marker too, so that a second deliver() in the same test does not find the old one
    // at once.
    arrived.clear();
    return before;
}

// The second column is the complete list for the row: a signal too many, one too few or a
// different order fails it. An empty list means that just the marker came through.
void TestMessageDistanceReplies::replies_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("signalsEmitted");

    // The first read stops inside the string; the pieces 00-1 and 1 have to be joined to 00-11
    // before the reply is parsed.
    QTest::newRow("reply split over two reads")
        << QByteArrayList{"{\"ip\":\"127.0.5.5\",\"mac\":\"00-1", "1\"}"}
        << QStringList{"network {\"ip\":\"127.0.5.5\",\"mac\":\"00-11\"}"};
    QTest::newRow("two replies in one read, in order")
        << QByteArrayList{"{\"video1\":2,\"mode\":3}{\"audio1\":103}"}
        << QStringList{"videoMap {\"mode\":3,\"video1\":2}", "audioMap {\"audio1\":103}"};
    QTest::newRow("blanks removed from strings")
        << QByteArrayList{"{\"type\":\"a b\"}"} << QStringList{"version {\"type\":\"ab\"}"};
    QTest::newRow("replies separated by CRLF")
        << QByteArrayList{"{\"type\":\"x\"}\r\n{\"type\":\"y\"}\r\n"}
        << QStringList{"version {\"type\":\"x\"}", "version {\"type\":\"y\"}"};
    // Doubled quotes are not valid JSON and are reduced to single ones first. This reply gives two
    // signals, the state before the resolution, while the row with just "A" further down gives the
    // resolution alone.
    QTest::newRow("input resolutions with a missing signal")
        << QByteArrayList{"{\"in1\":\"\"1920x1080\"\",\"in2\":\"\"noinput\"\"}"}
        << QStringList{"inputState {\"in1\":\"1920x1080\",\"in2\":\"noinput\"}",
                       "inResolution {\"in1\":\"1920x1080\",\"in2\":\"noinput\"}"};
    QTest::newRow("network information only")
        << QByteArrayList{"{\"ip\":\"127.0.5.5\",\"gateway\":\"127.0.5.1\",\"subnet\":\"255.0.0.0\","
                          "\"mac\":\"00-11\"}"}
        << QStringList{"network {\"gateway\":\"127.0.5.1\",\"ip\":\"127.0.5.5\",\"mac\":\"00-11\","
                       "\"subnet\":\"255.0.0.0\"}"};
    QTest::newRow("capital Switch alone emits nothing")
        << QByteArrayList{"{\"Switch\":true}"} << QStringList{};
    // A frame ends at the first closing brace, so {"a":{"b":1} is parsed and fails. The second
    // brace stays behind in front of the marker, and the marker still has to get through.
    QTest::newRow("nested object dropped, its tail removed with the next frame")
        << QByteArrayList{"{\"a\":{\"b\":1}}"} << QStringList{};
    QTest::newRow("well-formed frame after a malformed one")
        << QByteArrayList{"{\"type\":}{\"type\":\"ok\"}"} << QStringList{"version {\"type\":\"ok\"}"};
    QTest::newRow("doubled quotes give a plain string")
        << QByteArrayList{"{\"in1\":\"\"A\"\"}"} << QStringList{"inResolution {\"in1\":\"A\"}"};
    // The signals follow the link's own order of kinds, not the order of the keys, and each
    // carries the whole object rather than its part of it.
    QTest::newRow("one frame, several kinds in table order")
        << QByteArrayList{"{\"IR1\":3,\"audio1\":2,\"video1\":1}"}
        << QStringList{"videoMap {\"IR1\":3,\"audio1\":2,\"video1\":1}",
                       "audioMap {\"IR1\":3,\"audio1\":2,\"video1\":1}",
                       "irMap {\"IR1\":3,\"audio1\":2,\"video1\":1}"};
    QTest::newRow("volumes") << QByteArrayList{"{\"Volume3\":40}"} << QStringList{"volume {\"Volume3\":40}"};
    QTest::newRow("output resolutions") << QByteArrayList{"{\"out1\":\"1920x1080x60Hz\"}"}
                                        << QStringList{"outResolution {\"out1\":\"1920x1080x60Hz\"}"};
    // The bare true, false, left and the comma-separated colours become strings, since 255,255,255
    // is no JSON value. Plain numbers such as Speed stay numbers.
    QTest::newRow("overlay reply repaired and reported as caption")
        << QByteArrayList{"{\"Switch\":true,\"Speed\":5,\"Color\":255,255,255,\"Position_x\":10,"
                          "\"Position_y\":20,\"Bg_switch\":false,\"Bg_Color\":0,0,0,\"Move_dir\":left}"}
        << QStringList{"overlay {\"Bg_Color\":\"0,0,0\",\"Bg_switch\":\"false\",\"Color\":\"255,255,255\","
                       "\"Move_dir\":\"left\",\"Position_x\":10,\"Position_y\":20,\"Speed\":5,"
                       "\"Switch\":\"true\"}"};
    // Without a key after Color the repair does not succeed and the reply is lost. Bg_switch alone
    // does get through, as the overlay row of the thread test shows.
    QTest::newRow("overlay missing the key after a colour dropped")
        << QByteArrayList{"{\"Bg_switch\":true,\"Color\":1}"} << QStringList{};
    // There is no opening brace, so this is no reply. The marker that follows must not be taken
    // along with it.
    QTest::newRow("garbage before a reply") << QByteArrayList{"xx}"} << QStringList{};
    // One read reaches the parse loop whole, so these replies come in one pass.
    QTest::newRow("a report superseded by a later one of its kind")
        << QByteArrayList{"{\"video1\":2,\"mode\":3}{\"audio1\":103}{\"video1\":5,\"mode\":1}"}
        << QStringList{"audioMap {\"audio1\":103}", "videoMap {\"mode\":1,\"video1\":5}"};
    // Three reports of one kind in one pass come out as one signal, with the value 3.
    QTest::newRow("every volume report but the last superseded")
        << QByteArrayList{"{\"Volume1\":1}{\"Volume1\":2}{\"Volume1\":3}"}
        << QStringList{"volume {\"Volume1\":3}"};
    // The second reply holds video and audio, and the first is still delivered although its video1
    // value is outdated by then.
    QTest::newRow("a report of two kinds supersedes nothing")
        << QByteArrayList{"{\"video1\":2}{\"audio1\":1,\"video1\":3}"}
        << QStringList{"videoMap {\"video1\":2}", "videoMap {\"audio1\":1,\"video1\":3}",
                       "audioMap {\"audio1\":1,\"video1\":3}"};
    // A version reply without a model keeps the one before; presence comes from both kinds below.
    QTest::newRow("version replies each delivered")
        << QByteArrayList{"{\"type\":\"QVK0808\"}{\"type\":\"x\"}"}
        << QStringList{"version {\"type\":\"QVK0808\"}", "version {\"type\":\"x\"}"};
    // The later in1 report does not displace the earlier one. The middle reply gives both a state
    // and a resolution signal, so three replies make four signals.
    QTest::newRow("input states and resolutions keep their order")
        << QByteArrayList{"{\"in1\":\"\"A\"\"}{\"input-1\":\"\"true\"\"}{\"in1\":\"\"B\"\"}"}
        << QStringList{"inResolution {\"in1\":\"A\"}", "inputState {\"input-1\":\"true\"}",
                       "inResolution {\"input-1\":\"true\"}", "inResolution {\"in1\":\"B\"}"};
}

void TestMessageDistanceReplies::replies()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, signalsEmitted);

    QCOMPARE(deliver(reads), signalsEmitted);
}

// The signatures are in Qt's normalized form, without const or reference, because indexOfSignal()
// compares them as text. Each reply has to raise the signal of its row at least once.
void TestMessageDistanceReplies::repliesReachTheirReceiversInTheGuiThread_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("network") << QByteArray("receiveNetWorkImforamtionSig(QJsonObject)")
                             << QByteArray("{\"ip\":\"127.0.5.5\"}");
    QTest::newRow("volume") << QByteArray("receiveVolumnImformationSig(QJsonObject)")
                            << QByteArray("{\"Volume1\":5}");
    QTest::newRow("version") << QByteArray("receiveVersionSig(QJsonObject)")
                             << QByteArray("{\"type\":\"v\"}");
    QTest::newRow("video") << QByteArray("receiveVideoMapSig(QJsonObject)") << QByteArray("{\"video1\":1}");
    QTest::newRow("input state") << QByteArray("receiveInputChannelStateSig(QJsonObject)")
                                 << QByteArray("{\"input-1\":\"true\"}");
    QTest::newRow("audio") << QByteArray("receiveAudioMapSig(QJsonObject)") << QByteArray("{\"audio1\":1}");
    QTest::newRow("infrared") << QByteArray("receiveIrMapSig(QJsonObject)") << QByteArray("{\"IR1\":1}");
    QTest::newRow("input resolution")
        << QByteArray("receiveInChannelResolutionMapSig(QJsonObject)") << QByteArray("{\"in1\":\"\"A\"\"}");
    QTest::newRow("output resolution")
        << QByteArray("receiveOutChannelResolutionMapSig(QJsonObject)") << QByteArray("{\"out1\":\"A\"}");
    QTest::newRow("overlay") << QByteArray("receiveTitleImfSig(QJsonObject)")
                             << QByteArray("{\"Bg_switch\":\"true\"}");
}

void TestMessageDistanceReplies::repliesReachTheirReceiversInTheGuiThread()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, reply);

    // A direct connection runs the receiver in the emitting thread, so the link must emit in the
    // GUI thread for this receiver to run there.
    ThreadRecorder recorder;
    // An unknown signature gives -1, so a misspelt row fails here instead of testing nothing.
    const int signal = link->metaObject()->indexOfSignal(signature);
    QVERIFY(signal >= 0);
    const int slot = recorder.metaObject()->indexOfSlot("record()");
    // The signal is known by name at run time, which rules out connecting by member pointer; the
    // connection is made by index.
    QVERIFY(QMetaObject::connect(link.get(), signal, &recorder, slot, Qt::DirectConnection));
    QVERIFY(!deliver({reply}).isEmpty());
    QMetaObject::disconnect(link.get(), signal, &recorder, slot);
    // The count is left open, because in the version row the marker raises the watched signal too.
    QVERIFY(!recorder.inGuiThread.isEmpty());
    QVERIFY(!recorder.inGuiThread.contains(false));
}

void TestMessageDistanceReplies::receivedBlocksLogged_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("line");

    // Ends in a zero byte.
    const QByteArray controls("{\"type\":\"a\tb\"}\r\n\x01\xff", 19);
    // The length 19 is made up of the 14 bytes of the reply, CR, LF, 0x01, 0xff and the literal's
    // own terminating zero. 0xff is shown as its Latin-1 character, not escaped.
    QTest::newRow("control and zero bytes escaped")
        << controls << QStringLiteral("receive  data: {\"type\":\"a\\tb\"}\\r\\n\\x01\u00ff\\x00");
    // A peer that sends a line break and a made-up record gets one line, its own.
    const QByteArray forged("{}\r\n[2024-01-01 00:00:00][File:  Line:0]:send: \"{param=Reset}\"");
    QTest::newRow("forged record stays on its line")
        << forged
        << QStringLiteral(
               "receive  data: {}\\r\\n[2024-01-01 00:00:00][File:  Line:0]:send: \"{param=Reset}\"");
    // Exactly at the cap: the block is logged whole and without the size note.
    const QByteArray full(4096, 'x');
    QTest::newRow("4 KiB whole") << full << "receive  data: " + QString::fromLatin1(full);
    // 4096 + 2 bytes: the note names both sizes, and "yz" is missing from the text.
    QTest::newRow("longer: its first 4 KiB and its size")
        << full + "yz"
        << "receive  data: [first 4096 of 4098 bytes] " + QString::fromLatin1(full);
    // The cap counts received bytes, not the escaped text.
    const QByteArray breaks(4098, '\n');
    // The 4096 line breaks kept become 8192 characters in the log line.
    QTest::newRow("longer, escaped: its first 4 KiB")
        << breaks
        << "receive  data: [first 4096 of 4098 bytes] " + QString(QStringLiteral("\\n")).repeated(4096);
}

void TestMessageDistanceReplies::receivedBlocksLogged()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, line);

    LogCapture log;
    deliver({block});
    const QStringList lines = log.recordsStartingWith("receive  data:");
    // deliver() feeds the block and then the marker, and each read leaves one record. The size is
    // checked first because at() must not be called past the end.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), line);
    QCOMPARE(lines.at(1), "receive  data: " + QString::fromLatin1(endMarker));
}

void TestMessageDistanceReplies::receivedBlocksStopForTheDayPastTheLimit()
{
    TestEnvironment environment;
    QVERIFY(QDir().mkpath("log"));
    LogHandler::setClock(fakeClock);
    // The handler returned here is the one in place before; it is put back once the blocks are
    // fed.
    const QtMessageHandler previous = qInstallMessageHandler(LogHandler::handleMessage);
    const qint64 limit = qint64(256) * 1024 * 1024;

    fakeNow = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    // The name has to be that of the fake date, so that the handler takes this file for the
    // current day's log.
    QFile full("log/2024-03-05.log");
    QVERIFY(full.open(QIODevice::ReadWrite));
    // Sparse: the size counts, not what is in it.
    QVERIFY(full.resize(limit + 1));
    full.close();
    // One byte past the limit, this block brings the notice instead of its content. The command
    // sent next is still logged, and the second block leaves nothing.
    link->receiveDataSlot("{\"name\":\"first\"}");
    link->sendCommand("{param=version}");
    link->receiveDataSlot("{\"name\":\"second\"}");

    // One second into the next day: the log goes to a new file and blocks are logged again.
    fakeNow = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1));
    link->receiveDataSlot("{\"name\":\"next day\"}");
    // Handler and clock are put back before the checks, since a failing check returns from the
    // function at once. No event loop runs in between, so the test relies on the records being
    // written during the calls above.
    qInstallMessageHandler(previous);
    LogHandler::setClock(nullptr);

    QVERIFY(full.open(QIODevice::ReadOnly));
    // Skips the filler, so that just what the handler appended is read.
    QVERIFY(full.seek(limit + 1));
    const QByteArray past = full.readAll();
    // The notice itself starts with this text, so a count of one means that neither of the two
    // blocks was logged.
    QCOMPARE(past.count("receive  data:"), 1);
    QVERIFY2(past.contains(
                 "]:receive  data: not logged for the rest of the day, the day's log has passed 256 MiB\r\n"),
             past.constData());
    QVERIFY(past.contains("]:send: \"{param=version}\"\r\n"));
    QFile nextDay("log/2024-03-06.log");
    QVERIFY(nextDay.open(QIODevice::ReadOnly));
    QVERIFY(nextDay.readAll().contains("]:receive  data: {\"name\":\"next day\"}\r\n"));
}

void TestMessageDistanceReplies::malformedFrameLogged()
{
    LogCapture log;
    QCOMPARE(deliver({"{\"a\":{\"b\":1}}"}), QStringList{});
    const QStringList lines = log.recordsStartingWith("json format parse error!raw data:");
    // One record, not two: the brace left over from the nested object causes no parse error of its
    // own.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(
        lines.first().startsWith("json format parse error!raw data: \"{\\\"a\\\":{\\\"b\\\":1}\" error:"),
        qPrintable(lines.first()));
}

void TestMessageDistanceReplies::overlayRepairLogged()
{
    LogCapture log;
    deliver({"{\"Switch\":true,\"Color\":1,2,3,\"Bg_switch\":false,\"Bg_Color\":0,0,0,\"Move_dir\":left}"});
    // The text as QDebug prints a string, in quotes and with the inner quotes escaped. The keys
    // are in the order sent, unlike in the emitted object, because the repair works on the text
    // before it is parsed.
    const QString repaired = "\"{\\\"Switch\\\":\\\"true\\\",\\\"Color\\\":\\\"1,2,3\\\",\\\"Bg_switch\\\":"
                             "\\\"false\\\",\\\"Bg_Color\\\":\\\"0,0,0\\\",\\\"Move_dir\\\":\\\"left\\\"}\"";
    QVERIFY(log.records().contains(repaired));
    QVERIFY(log.records().contains("add char osdortitle imf: " + repaired));
}

void TestMessageDistanceReplies::replyAfterOversizedGarbageDelivered()
{
    LogCapture log;
    // An opening brace with no end in sight: without the limit every later reply would be
    // swallowed by this frame.
    link->receiveDataSlot("{" + QByteArray(ReplyFramer::DefaultCapacity, 'x'));
    // The brace and DefaultCapacity bytes make one byte more than the capacity. The record is
    // waited for, so the overflow has been dealt with before the next reply is fed.
    QTRY_COMPARE(log.recordsStartingWith("receive buffer over").size(), 1);
    QCOMPARE(deliver({"{\"video2\":5}"}), QStringList{"videoMap {\"video2\":5}"});
}

// Runs with a QCoreApplication and needs no display; the GUI thread of these tests is its main
// thread.
QTEST_GUILESS_MAIN(TestMessageDistanceReplies)
#include "TestMessageDistanceReplies.moc"
