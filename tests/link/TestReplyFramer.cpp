// Framing of the control connection's byte stream: frames, leftovers and the capacity limit.
#include "LogCapture.h"
#include "ReferenceFramer.h"
#include "ReplyFramer.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Runs the framer as the parse loop does until nothing changes any more.
QByteArrayList drain(ReplyFramer& framer)
{
    QByteArrayList frames;
    // A frame is always tried before the limit is enforced, so a complete frame is cut out rather
    // than dropped for its size. After a drop the loop tries again, and it ends once neither call
    // changes the buffer.
    for (;;) {
        QByteArray frame;
        if (framer.takeFrame(&frame))
            frames.append(frame);
        else if (!framer.enforceCapacity())
            return frames;
    }
}

} // namespace

class TestReplyFramer : public QObject
{
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
    void matchesReference();
    void capacity_data();
    void capacity();
};

// Each row gives the reads in order of arrival, the frames expected over all of them, and the
// bytes still buffered at the end. A frame runs from the first open brace to the first close after
// it, and bytes before that open leave with it.
void TestReplyFramer::framing_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QByteArray>("left");

    QTest::newRow("reply split over two reads")
        << QByteArrayList{"{\"a\":1", "}"} << QByteArrayList{"{\"a\":1}"} << QByteArray();
    QTest::newRow("two replies in one read")
        << QByteArrayList{"{\"a\":1}{\"b\":2}"} << QByteArrayList{"{\"a\":1}", "{\"b\":2}"} << QByteArray();
    // Quoted text is not spared: "a b" arrives as "ab".
    QTest::newRow("blanks and line feeds removed everywhere")
        << QByteArrayList{"{ \"t\" :\n\"a b\" }\n"} << QByteArrayList{"{\"t\":\"ab\"}"} << QByteArray();
    // A carriage return is not stripped. The one after {a} is discarded as leading bytes of {b},
    // while the last one has no frame after it and stays.
    QTest::newRow("carriage return goes with the next frame")
        << QByteArrayList{"{a}\r\n{b}\r\n"} << QByteArrayList{"{a}", "{b}"} << QByteArray("\r");
    QTest::newRow("incomplete frame waits")
        << QByteArrayList{"{\"a\":"} << QByteArrayList{} << QByteArray("{\"a\":");
    QTest::newRow("garbage stays until a frame completes")
        << QByteArrayList{"x}y{ab"} << QByteArrayList{} << QByteArray("x}y{ab");
    QTest::newRow("garbage leaves with the frame")
        << QByteArrayList{"x}y{ab", "}"} << QByteArrayList{"{ab}"} << QByteArray();
    // Braces are not counted, so the inner close ends the frame and the outer one is left over.
    QTest::newRow("nested object cut at its first close")
        << QByteArrayList{"{a{b}}"} << QByteArrayList{"{a{b}"} << QByteArray("}");
    QTest::newRow("stray close removed with the next frame")
        << QByteArrayList{"{a{b}}", "{c}"} << QByteArrayList{"{a{b}", "{c}"} << QByteArray();
    QTest::newRow("closes without an open stay")
        << QByteArrayList{"}}"} << QByteArrayList{} << QByteArray("}}");
    QTest::newRow("close before the open does not end a frame")
        << QByteArrayList{"}{a", "}"} << QByteArrayList{"{a}"} << QByteArray();
    QTest::newRow("bytes after a frame stay")
        << QByteArrayList{"{a", "}b}"} << QByteArrayList{"{a}"} << QByteArray("b}");
    // The explicit length 4 is needed because construction from a plain literal would stop at the
    // zero byte.
    QTest::newRow("any byte value survives") << QByteArrayList{QByteArray("{\0\xff}", 4)}
                                             << QByteArrayList{QByteArray("{\0\xff}", 4)} << QByteArray();
}

void TestReplyFramer::framing()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, frames);
    QFETCH(QByteArray, left);

    ReplyFramer framer;
    QByteArrayList cut;
    // Draining after each read, with one framer for the whole row, checks that leftovers carry
    // over from read to read.
    for (const QByteArray& read : reads) {
        framer.append(read);
        cut += drain(framer);
    }
    QCOMPARE(cut, frames);
    // The flag has to agree with the leftover bytes: true for an unfinished {"a": and false for a
    // lone }}.
    QCOMPARE(framer.holdsFrameStart(), left.contains('{'));
    QCOMPARE(framer.pending(), left);
}

void TestReplyFramer::matchesReference()
{
    // Few distinct bytes, so that braces, blanks and line feeds meet in every arrangement.
    static const char alphabet[] = {'{', '}', ' ', '\n', '\r', 'a', '"', ':'};
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator random(20231215);
    for (int round = 0; round < 3000; ++round) {
        ReplyFramer framer;
        ReferenceFramer reference;
        // The upper bound is exclusive: 1 to 7 reads of 0 to 23 bytes each, so empty reads occur
        // and a round feeds at most 161 bytes.
        const int reads = random.bounded(1, 8);
        for (int r = 0; r < reads; ++r) {
            QByteArray read;
            const int length = random.bounded(0, 24);
            // The array is a list of characters without a terminating zero, so its size is exactly
            // the 8 choices.
            for (int i = 0; i < length; ++i)
                read.append(alphabet[random.bounded(int(sizeof alphabet))]);
            framer.append(read);
            reference.append(read);
            QByteArrayList expected;
            QByteArray frame;
            while (reference.takeFrame(&frame))
                expected.append(frame);
            // Frames and leftovers are compared after each read, so a difference shows at the read
            // that caused it.
            QCOMPARE(drain(framer), expected);
            QCOMPARE(framer.pending(), reference.buffer);
        }
    }
}

// The rows are written for the capacity of 16 bytes set in the test below; another capacity would
// need other lengths here.
void TestReplyFramer::capacity_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<int>("logLines");

    const QByteArray garbage(20, 'x');
    // The limit is inclusive: exactly 16 bytes stay and nothing is logged.
    QTest::newRow("full but within capacity")
        << QByteArrayList{QByteArray(16, 'x')} << QByteArrayList{} << QByteArray(16, 'x') << 0;
    QTest::newRow("garbage without an open dropped")
        << QByteArrayList{garbage} << QByteArrayList{} << QByteArray() << 1;
    QTest::newRow("reply after garbage delivered")
        << QByteArrayList{garbage, "{\"a\":1}"} << QByteArrayList{"{\"a\":1}"} << QByteArray() << 1;
    // The 25 bytes hold no close and exceed 16, so only "{ab" from the last open survives. The
    // earlier "{x" is lost, and the next read completes {ab}.
    QTest::newRow("tail from the last open kept")
        << QByteArrayList{garbage + "{x{ab", "}"} << QByteArrayList{"{ab}"} << QByteArray() << 1;
    // The only open is the first byte, so the tail is all 21 bytes and still too long. The buffer
    // is emptied, and {b} then arrives undisturbed.
    QTest::newRow("tail longer than capacity dropped too")
        << QByteArrayList{"{" + garbage, "{b}"} << QByteArrayList{"{b}"} << QByteArray() << 1;
    // 23 bytes are over the limit, but taking the frame also removes the garbage before it, so
    // nothing is left to drop or log.
    QTest::newRow("complete frame cut, not dropped")
        << QByteArrayList{garbage + "{a}"} << QByteArrayList{"{a}"} << QByteArray() << 0;
    // Blanks are gone before the size is measured: of 42 bytes only "{a" remains.
    QTest::newRow("blanks do not count")
        << QByteArrayList{QByteArray(40, ' ') + "{a", "}"} << QByteArrayList{"{a}"} << QByteArray() << 0;
}

void TestReplyFramer::capacity()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, frames);
    QFETCH(QByteArray, left);
    QFETCH(int, logLines);

    // Set up before the first append, so that the messages about dropped bytes are captured.
    LogCapture log;
    ReplyFramer framer(16);
    QByteArrayList cut;
    for (const QByteArray& read : reads) {
        framer.append(read);
        cut += drain(framer);
        // Checked after each read, because a later frame could empty the buffer and hide an
        // earlier excess.
        QVERIFY(framer.pendingSize() <= framer.capacity());
    }
    QCOMPARE(cut, frames);
    QCOMPARE(framer.pending(), left);
    // Lines are counted by their opening words, so rewording that log message means changing this
    // text too.
    QCOMPARE(log.recordsStartingWith("receive buffer over").size(), logLines);
}

QTEST_GUILESS_MAIN(TestReplyFramer)
#include "TestReplyFramer.moc"
