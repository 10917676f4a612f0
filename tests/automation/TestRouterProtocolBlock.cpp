// The router protocol's blocks: what the reader takes off a stream, the numbered lines it finds,
// and blocks written out.
#include "RouterProtocolBlock.h"

#include <QtTest>

// Feeds raw bytes to RouterProtocolBlock::take and checks its verdict, the block it fills and the
// bytes left in the stream. From there it checks how entries() turns a block's lines into port and
// value pairs, and how numbered() and serialize() go the other way. QTest runs reading() and
// entries() once for each row of the _data slot of the same name. No state is shared: each row
// fetches its own stream and fills a new block.
class TestRouterProtocolBlock : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void entries_data();
    void entries();
    void writing();
};

void TestRouterProtocolBlock::reading_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("left");
    using Take = RouterProtocolBlock::Take;
    QTest::newRow("a block and the start of the next")
        << QByteArray("OUTPUT LABELS:\n0 Stage\n\nPING:") << int(Take::Taken) << "OUTPUT LABELS"
        << QStringList{"0 Stage"} << QByteArray("PING:");
    QTest::newRow("blank lines before it, CR LF ends")
        << QByteArray("\n\r\nPING:\r\n\r\n") << int(Take::Taken) << "PING" << QStringList() << QByteArray();
    // An incomplete block must stay in the stream untouched, so that bytes arriving later can
    // complete it.
    QTest::newRow("no blank line yet") << QByteArray("PING:\n") << int(Take::Incomplete) << QString()
                                       << QStringList() << QByteArray("PING:\n");
    // 14 header bytes, 17000 lines of 4 bytes and the closing line feed make 68015 bytes, more
    // than 65536.
    QTest::newRow("a block over 64 KiB")
        << QByteArray("INPUT LABELS:\n") + QByteArray("0 x\n").repeated(17000) + "\n"
        << int(Take::TooLarge) << QString() << QStringList() << QByteArray();
    // With no line feed at all, the limit has to act before any line is complete.
    QTest::newRow("a line over 64 KiB without its end")
        << QByteArray(65 * 1024, 'x') << int(Take::TooLarge) << QString() << QStringList() << QByteArray();
}

void TestRouterProtocolBlock::reading()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, taken);
    QFETCH(QString, header);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, left);
    RouterProtocolBlock block;
    QCOMPARE(int(RouterProtocolBlock::take(&stream, &block)), taken);
    // The header, lines and remainder in the TooLarge rows are fillers; nothing is checked after
    // this verdict.
    if (taken == int(RouterProtocolBlock::Take::TooLarge))
        return;
    QCOMPARE(block.header(), header);
    QCOMPARE(block.lines(), lines);
    QCOMPARE(stream, left);
}

void TestRouterProtocolBlock::entries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("entries"); // port=value, separated by |
    QTest::newRow("numbered lines") << QByteArray("A:\n0 5\n12 two words\n\n") << false << true
                                    << "0=5|12=two words";
    // Lines that do not start with a digit are skipped and leave the block readable.
    QTest::newRow("other lines left out")
        << QByteArray("A:\nVersion: 2.3\n-1 4\n3 O\n\n") << false << true << "3=O";
    // This line does start with a digit, so it makes entries() return false rather than being
    // skipped.
    QTest::newRow("a port without its blank") << QByteArray("A:\n3\n\n") << false << false << "";
    QTest::newRow("a port too long") << QByteArray("A:\n12345 1\n\n") << false << false << "";
    QTest::newRow("no colon") << QByteArray("A\n0 1\n\n") << true << true << "";
    // The length is given because a QByteArray built from a plain literal would stop at the NUL.
    QTest::newRow("a NUL byte") << QByteArray("A:\n0 a\0b\n\n", 11) << true << true << "";
    // 0xc3 opens a two-byte sequence, but 0x28 cannot continue one.
    QTest::newRow("not UTF-8") << QByteArray("A:\n0 \xc3\x28\n\n") << true << true << "";
}

void TestRouterProtocolBlock::entries()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, malformed);
    QFETCH(bool, readable);
    QFETCH(QString, entries);
    RouterProtocolBlock block;
    // Malformed text is still taken: the blank line alone ends a block, and isMalformed() reports
    // the rest.
    QCOMPARE(RouterProtocolBlock::take(&text, &block), RouterProtocolBlock::Take::Taken);
    QCOMPARE(block.isMalformed(), malformed);
    if (malformed)
        return;
    QVector<RouterProtocolBlock::Entry> found;
    QCOMPARE(block.entries(&found), readable);
    QStringList shown;
    for (const RouterProtocolBlock::Entry& entry : found)
        shown.append(QStringLiteral("%1=%2").arg(entry.port).arg(entry.value));
    // Also compared when entries() returned false: the unreadable rows expect an empty list.
    QCOMPARE(shown.join('|'), entries);
}

void TestRouterProtocolBlock::writing()
{
    // Ports given as 8, 0 come out in ascending order, and the line feed inside a value becomes a
    // blank, as it would otherwise split the entry into two lines.
    QCOMPARE(RouterProtocolBlock::numbered("OUTPUT LABELS", {{8, "Stage\nleft"}, {0, "Desk"}}).serialize(),
             QByteArray("OUTPUT LABELS:\n0 Desk\n8 Stage left\n\n"));
}

QTEST_GUILESS_MAIN(TestRouterProtocolBlock)
#include "TestRouterProtocolBlock.moc"
