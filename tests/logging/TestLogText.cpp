// Text from outside the program escaped for one line of the log.
#include "LogText.h"

#include <QtTest>

// Checks how LogText makes text visible and keeps it on one line. escaped() is compared with
// written-out results, while fromReceived(), which takes raw bytes, is compared with escaped()
// applied to the same bytes as Latin-1. The second test therefore relies on the first for the
// escapes themselves.
class TestLogText : public QObject
{
    Q_OBJECT

private slots:
    void escaped_data();
    void escaped();
    void receivedBytesAsTheirCharacters_data();
    void receivedBytesAsTheirCharacters();
};

void TestLogText::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain text and letters beyond ASCII")
        << QStringLiteral(u"{\"name\":\"Caf\u00e9 \u4e2d\"}")
        << QStringLiteral(u"{\"name\":\"Caf\u00e9 \u4e2d\"}");
    QTest::newRow("line breaks and tab")
        << QStringLiteral("a\r\nb\tc\n") << QStringLiteral("a\\r\\nb\\tc\\n");
    QTest::newRow("backslash doubled, so an escape cannot be faked")
        << QStringLiteral("a\\nb") << QStringLiteral("a\\\\nb");
    // The length of 9 is given because the text contains a zero, at which a plain C string would
    // end.
    QTest::newRow("zero, escape and delete")
        << QString::fromLatin1("a\0b\x1b[2Jc\x7f", 9) << QStringLiteral("a\\x00b\\x1b[2Jc\\x7f");
    QTest::newRow("C1 controls") << QStringLiteral(u"\u0085\u009b") << QStringLiteral("\\x85\\x9b");
    QTest::newRow("line and paragraph separators")
        << QStringLiteral(u"a\u2028b\u2029") << QStringLiteral("a\\u2028b\\u2029");
}

void TestLogText::escaped()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(LogText::escaped(text), logged);
}

void TestLogText::receivedBytesAsTheirCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    QTest::newRow("every byte value") << everyByte;
    QTest::newRow("reports ending in CR LF") << QByteArray("{\"Video1\":3}\r\n{\"Video2\":4}\r\n");
    QTest::newRow("plain") << QByteArray("{\"Volume2\":12}");
    // The literal is split because "a" and "b" are hexadecimal digits and would be read as part of
    // "\x1b". The row holds five bytes.
    QTest::newRow("a control first and last") << QByteArray("\x1b"
                                                            "ab\\\x9f");
    QTest::newRow("empty") << QByteArray();
}

// Received bytes are logged as the same bytes taken as Latin-1 characters would be.
void TestLogText::receivedBytesAsTheirCharacters()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(LogText::fromReceived(bytes),
             LogText::escaped(QString::fromLatin1(bytes.constData(), bytes.size())));
    // A block logged in part.
    const int part = qMin(3, bytes.size());
    QCOMPARE(LogText::fromReceived(bytes.constData(), part),
             LogText::escaped(QString::fromLatin1(bytes.constData(), part)));
}

QTEST_APPLESS_MAIN(TestLogText)
#include "TestLogText.moc"
