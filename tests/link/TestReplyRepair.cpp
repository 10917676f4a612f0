// Repairs of the switcher's irregular JSON: bare overlay values and doubled quotes.
#include "ReplyRepair.h"

#include <QRandomGenerator>
#include <QtTest>

// Two steps of the repair are also tested on their own: removeQuotes against a simple reference,
// and quoteOverlayValues on frames of the wrong shape, where only the limits of its changes are
// fixed and not the exact result.
class TestReplyRepair : public QObject
{
    Q_OBJECT

private slots:
    void repair_data();
    void repair();
    void removeQuotesMatchesThreeReplacements();
    void irregularOverlayFramesOnlyGainQuotes_data();
    void irregularOverlayFramesOnlyGainQuotes();
};

void TestReplyRepair::repair_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("repaired");

    // Switch values, comma-separated colours and the direction gain quotes, while plain numbers
    // such as Speed and Position_x stay bare. Here the direction ends at the closing brace.
    QTest::newRow("overlay values quoted")
        << QByteArray(
               "{\"Switch\":true,\"Speed\":5,\"Color\":255,255,255,\"Position_x\":10,\"Position_y\":20,"
               "\"Bg_switch\":false,\"Bg_Color\":0,0,0,\"Move_dir\":left}")
        << QByteArray(
               "{\"Switch\":\"true\",\"Speed\":5,\"Color\":\"255,255,255\",\"Position_x\":10,"
               "\"Position_y\":20,\"Bg_switch\":\"false\",\"Bg_Color\":\"0,0,0\",\"Move_dir\":\"left\"}");
    // The direction ends at a comma here, so the closing quote has to go before the comma and not
    // at the end of the frame.
    QTest::newRow("direction followed by another key")
        << QByteArray(
               "{\"Switch\":true,\"Color\":1,2,3,\"Bg_switch\":false,\"Bg_Color\":4,5,6,\"Move_dir\":right,"
               "\"Speed\":1}")
        << QByteArray(
               "{\"Switch\":\"true\",\"Color\":\"1,2,3\",\"Bg_switch\":\"false\",\"Bg_Color\":\"4,5,6\","
               "\"Move_dir\":\"right\",\"Speed\":1}");
    // By the three replacements used further down, :"" first becomes :" and then ""} becomes "},
    // so one quote of each pair is left.
    QTest::newRow("doubled quotes become ordinary ones")
        << QByteArray("{\"in1\":\"\"A\"\"}") << QByteArray("{\"in1\":\"A\"}");
    QTest::newRow("doubled quotes of several inputs")
        << QByteArray("{\"in1\":\"\"1920x1080\"\",\"in2\":\"\"noinput\"\"}")
        << QByteArray("{\"in1\":\"1920x1080\",\"in2\":\"noinput\"}");
    // The same removal takes the only pair of quotes from a string that was regular, which leaves
    // bare words as values.
    QTest::newRow("ordinary strings lose their quotes")
        << QByteArray("{\"in1\":\"a\",\"in2\":\"b\"}") << QByteArray("{\"in1\":a,\"in2\":b}");
    QTest::newRow("other replies untouched") << QByteArray("{\"type\":\"QVK0809\",\"MCU\":\"1.2\"}")
                                             << QByteArray("{\"type\":\"QVK0809\",\"MCU\":\"1.2\"}");
}

void TestReplyRepair::repair()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, repaired);

    QCOMPARE(ReplyRepair::repair(frame), repaired);
}

void TestReplyRepair::removeQuotesMatchesThreeReplacements()
{
    // The quote removal is defined as three replacements in a row; the one-pass version must
    // agree with them on every arrangement of quotes, colons, commas and braces.
    static const char alphabet[] = {'"', ':', ',', '}', '{', 'a'};
    QRandomGenerator random(42);
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        // Lengths run from 0 to 15, so the empty text is compared too.
        const int length = random.bounded(0, 16);
        for (int i = 0; i < length; ++i)
            text.append(alphabet[random.bounded(int(sizeof alphabet))]);
        QByteArray expected = text;
        // Each replacement works on the result of the one before, so a quote left by one can fall
        // to the next: :"", becomes :", here and then :, in the second step. A single pass has to
        // reproduce that.
        expected.replace(":\"", ":");
        expected.replace("\",", ",");
        expected.replace("\"}", "}");
        QCOMPARE(ReplyRepair::removeQuotes(text), expected);
    }
}

void TestReplyRepair::irregularOverlayFramesOnlyGainQuotes_data()
{
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("colour alone") << QByteArray("{\"Color\"}");
    QTest::newRow("colour at the very end") << QByteArray("{Color");
    QTest::newRow("colour without a following key") << QByteArray("{\"Color\":1,2,3}");
    // The first "Color" in this frame is the tail of "Bg_Color", so a plain search for the shorter
    // key lands inside the longer one.
    QTest::newRow("background colour before colour") << QByteArray("{\"Bg_Color\":0,0,0,\"Color\":1,1,1}");
    QTest::newRow("keys without quotes") << QByteArray("{Switch:1,Color:2,Bg_Color:3,Move_dir:4}");
    QTest::newRow("direction key at the end") << QByteArray("{\"Color\":1,\"Move_dir\"");
    QTest::newRow("direction without comma or close") << QByteArray("{\"Color\":1,\"Move_dir\":left");
    // No key has a colon or a value behind it, so a search for where a value starts or ends runs
    // into the next key or the end of the text.
    QTest::newRow("every key, nothing else") << QByteArray("SwitchBg_switchColorBg_ColorMove_dir");
}

void TestReplyRepair::irregularOverlayFramesOnlyGainQuotes()
{
    QFETCH(QByteArray, frame);

    // Whatever the repair makes of a frame it was not meant for, it only inserts quotes inside
    // the text; the parser then decides whether the frame is kept.
    const QByteArray repaired = ReplyRepair::quoteOverlayValues(frame);
    QVERIFY(repaired.size() >= frame.size());
    // Ten is the most that a complete overlay frame gains: two quotes for each of Switch, Color,
    // Bg_switch, Bg_Color and Move_dir.
    QVERIFY(repaired.size() <= frame.size() + 10);
    // With the quotes taken out of both, a lost, added or moved byte of another kind shows up. The
    // copies are needed because replace() changes the array it is called on.
    QCOMPARE(QByteArray(repaired).replace("\"", ""), QByteArray(frame).replace("\"", ""));
}

QTEST_GUILESS_MAIN(TestReplyRepair)
#include "TestReplyRepair.moc"
