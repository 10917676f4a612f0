// The one-pass marker search finds exactly the texts a plain substring search finds.
#include "ReplyMarkers.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The position of a text here is the bit that bySubstringSearch sets for it, so the order has to
// match the values of ReplyMarkers::Marker. A text moved to another place makes the random
// comparison fail although the search itself is unchanged.
const char* const markerTexts[] = {"ip", "Volume", "type", "video",  "input", "audio",
                                   "IR", "in",     "out",  "switch", "Color"};

// The slow reference: a separate search for each marker, so texts that overlap each set their own
// bit. "noinput" holds "input" (index 4) and "in" (index 7), which gives 16 + 128 = 144.
unsigned bySubstringSearch(const QByteArray& text)
{
    unsigned found = 0;
    for (int m = 0; m < int(sizeof markerTexts / sizeof *markerTexts); ++m) {
        if (text.contains(markerTexts[m]))
            found |= 1u << m;
    }
    return found;
}

} // namespace

class TestReplyMarkers : public QObject
{
    Q_OBJECT

private slots:
    void markers_data();
    void markers();
    void matchesSubstringSearch();
};

void TestReplyMarkers::markers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<unsigned>("found");

    const auto bit = [](ReplyMarkers::Marker marker) { return 1u << marker; };
    QTest::newRow("none") << QByteArray("{\"mode\":3}") << 0u;
    QTest::newRow("input holds in") << QByteArray("noinput")
                                    << (bit(ReplyMarkers::Input) | bit(ReplyMarkers::In));
    QTest::newRow("case matters") << QByteArray("Switch,VIDEO,ir,color") << 0u;
    // The text joins to "{Color", so the match ends on the last byte; a search that stops one byte
    // early misses it.
    QTest::newRow("marker at the very end") << QByteArray("{Col") + "or" << bit(ReplyMarkers::Color);
    QTest::newRow("cut marker at the end") << QByteArray("swit") << 0u;
    QTest::newRow("background switch") << QByteArray("Bg_switch") << bit(ReplyMarkers::Switch);
}

void TestReplyMarkers::markers()
{
    QFETCH(QByteArray, text);
    QFETCH(unsigned, found);

    QCOMPARE(ReplyMarkers::find(text), found);
}

void TestReplyMarkers::matchesSubstringSearch()
{
    // Pieces of markers glued at random, so that near misses are common.
    static const char* const pieces[] = {"i",   "p",   "n",  "put", "Vol", "ume", "ty", "pe",
                                         "vid", "eo",  "au", "dio", "I",   "R",   "ou", "t",
                                         "swi", "tch", "Co", "lor", "\"",  ":",   "x"};
    // The fixed seed yields the same texts in each run, so a mismatch can be reproduced.
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        // The upper bound is exclusive: 0 to 11 pieces, the empty text included.
        const int count = random.bounded(0, 12);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(sizeof pieces / sizeof *pieces))];
        QCOMPARE(ReplyMarkers::find(text), bySubstringSearch(text));
    }
}

QTEST_GUILESS_MAIN(TestReplyMarkers)
#include "TestReplyMarkers.moc"
