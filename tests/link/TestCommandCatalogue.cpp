// The command catalogue's texts without a connection: uploads, and texts built by rules of their own.
#include "CommandCatalogue.h"

#include <QtTest>

// Compares the text each catalogue function returns with the exact text expected, with no link or
// switcher involved. The texts are built while the data table is filled, so the test function
// itself only compares two strings. A new text needs just a new row.
class TestCommandCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
};

void TestCommandCatalogue::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("EDID of input 2") << CommandCatalogue::announceEdid(2) << "{param=Update_EDID2}";
    QTest::newRow("OSD logo of input 7") << CommandCatalogue::announceOsdLogo(7) << "{param=Upload_OSD7}";
    QTest::newRow("caption of channel 1")
        << CommandCatalogue::announceCaption(1) << "{param=Upload_Subtitle1}";
    QTest::newRow("closing of an upload") << CommandCatalogue::closeUpload() << "{param=Done}";
    QTest::newRow("OSD query of input 3") << CommandCatalogue::requestOsd(3) << "{param=Get_OSD3}";
    // The arguments are input, output and kind; the kind picks the word between the two numbers,
    // here VIDEO for 0.
    QTest::newRow("video route") << CommandCatalogue::switchRoute(3, 1, 0) << "{param=3VIDEO1}";
    QTest::newRow("audio route") << CommandCatalogue::switchRoute(103, 105, 1) << "{param=103AUDIO105}";
    QTest::newRow("infrared route") << CommandCatalogue::switchRoute(4, 2, 2) << "{param=4IR2}";
    // Kind 3 writes 101 in place of the output, so the 7 given here must not appear.
    QTest::newRow("splice route ignores the output")
        << CommandCatalogue::switchRoute(6, 7, 3) << "{param=6VIDEO101}";
    // Without a word for kind 9 the two numbers meet: 3 and 1 give "31".
    QTest::newRow("unknown route kind") << CommandCatalogue::switchRoute(3, 1, 9) << "{param=31}";
    // The values look like QString's own placeholders; filling them in one after another would
    // replace parts of text already inserted.
    QTest::newRow("typed percent signs stay text")
        << CommandCatalogue::setDeviceNetwork("%2", "%3", "%4", "%1")
        << "{param=&ip,ip=%2,gateway=%3,subnet=%4,mac=%1}";
    QTest::newRow("output timing") << CommandCatalogue::setOutputTiming(2, "1920x1080x60Hz")
                                   << "{param=Port2/1920x1080x60Hz!}";
    QTest::newRow("bell off") << CommandCatalogue::setBell(false) << "{param=BellOff}";
    QTest::newRow("overlay right") << CommandCatalogue::setOverlayDirection(1) << "{param=Right}";
    // Only the empty string is expected here, without the braces around it.
    QTest::newRow("unknown direction is empty") << CommandCatalogue::setOverlayDirection(2) << "";
    QTest::newRow("text colour") << CommandCatalogue::setOverlayTextColor(QColor(255, 0, 9))
                                 << "{param=Font_Color255/0/9}";
    QTest::newRow("background colour")
        << CommandCatalogue::setOverlayBackgroundColor(QColor(1, 2, 3)) << "{param=Bg_Color1/2/3}";
}

void TestCommandCatalogue::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(TestCommandCatalogue)
#include "TestCommandCatalogue.moc"
