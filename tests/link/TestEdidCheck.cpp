// Which files are EDIDs the switcher can take, and what is wrong with the others.
#include "EdidCheck.h"

#include "EdidFile.h"

#include <QtTest>

namespace {

// Builds well-formed EDIDs, damages them in one place or joins them, and expects the check to name
// the right problem. Several rows break more than one rule, so they also fix the order of the
// checks: size comes before block count, and block count before checksum. The damaged block is
// counted from one and stays 0 for problems other than a checksum.
QByteArray edid(int blocks)
{
    return EdidFile::wellFormed(blocks, 7);
}

// Takes the data by value, so the change is made to a copy.
QByteArray changed(QByteArray data, int at, char value)
{
    data[at] = value;
    return data;
}

} // namespace

// Lets the enum be used as a test data column and fetched by its type.
Q_DECLARE_METATYPE(EdidCheck::Problem)

class TestEdidCheck : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void TestEdidCheck::check_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<EdidCheck::Problem>("problem");
    QTest::addColumn<int>("damagedBlock");

    QTest::newRow("one block") << edid(1) << EdidCheck::NoProblem << 0;
    QTest::newRow("two blocks") << edid(2) << EdidCheck::NoProblem << 0;
    QTest::newRow("four blocks") << edid(4) << EdidCheck::NoProblem << 0;
    QTest::newRow("empty") << QByteArray() << EdidCheck::Empty << 0;
    // Two blocks are 256 bytes, so 255 is no whole number of 128-byte blocks.
    QTest::newRow("a byte short") << edid(2).left(255) << EdidCheck::WrongSize << 0;
    QTest::newRow("a byte more") << edid(1) + '\0' << EdidCheck::WrongSize << 0;
    // Whole blocks, but 640 bytes in all, beyond the four blocks accepted above.
    QTest::newRow("five blocks") << edid(4) + edid(1) << EdidCheck::WrongSize << 0;
    QTest::newRow("header's last byte") << changed(edid(2), 7, '\xff') << EdidCheck::NoHeader << 0;
    QTest::newRow("no header, first byte") << changed(edid(1), 0, '\x01') << EdidCheck::NoHeader << 0;
    // A second block whose count says there is none, and two blocks joined from single ones.
    QTest::newRow("announces none of two") << changed(edid(2), 126, 0) << EdidCheck::WrongBlockCount << 0;
    QTest::newRow("two single blocks") << edid(1) + edid(1) << EdidCheck::WrongBlockCount << 0;
    // Byte 126 holds the number of blocks after the first: 1 would be right here. Changing it
    // upsets the first block's sum as well, yet the count is what must be reported.
    QTest::newRow("announces three of two") << changed(edid(2), 126, 3) << EdidCheck::WrongBlockCount << 0;
    QTest::newRow("first block's sum") << changed(edid(2), 127, '\x00') << EdidCheck::WrongChecksum << 1;
    // Byte 300 lies in the third block, which spans bytes 256 to 383.
    QTest::newRow("third block's data") << changed(edid(4), 300, '\x55') << EdidCheck::WrongChecksum << 3;
}

void TestEdidCheck::check()
{
    QFETCH(QByteArray, data);
    QFETCH(EdidCheck::Problem, problem);
    QFETCH(int, damagedBlock);

    const EdidCheck::Result result = EdidCheck::check(data);
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.damagedBlock, damagedBlock);
}

QTEST_APPLESS_MAIN(TestEdidCheck)
#include "TestEdidCheck.moc"
