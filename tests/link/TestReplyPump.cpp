// The reply pump: small blocks parsed where they arrive and bursts in the parse thread, together
// in the order the switcher sent them.
#include "LogCapture.h"
#include "ReplyPump.h"

#include <QtTest>

namespace {

// What the GUI thread does between two blocks.
enum Between
{
    BackToBack,
    // Runs its event loop: what can be parsed has arrived, and the parse thread is idle.
    Settle,
    // Sleeps: the parse thread is done, and its replies wait for the GUI thread.
    Sleep,
};

QByteArray versionReply(const QByteArray& model)
{
    return "{\"type\":\"" + model + "\"}\r\n";
}

// Larger than a block parsed where it arrives.
QByteArray burst(const QByteArray& prefix, int replies)
{
    QByteArray bytes;
    for (int n = 0; n < replies; ++n)
        bytes += versionReply(prefix + QByteArray::number(n));
    return bytes;
}

QStringList models(const QString& prefix, int replies)
{
    QStringList list;
    for (int n = 0; n < replies; ++n)
        list.append(prefix + QString::number(n));
    return list;
}

} // namespace

class TestReplyPump : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheSwitchersOrder_data();
    void keepsTheSwitchersOrder();
};

void TestReplyPump::keepsTheSwitchersOrder_data()
{
    QTest::addColumn<QByteArrayList>("blocks");
    QTest::addColumn<int>("between");
    QTest::addColumn<QStringList>("expected");

    const QList<QPair<int, QByteArray>> ways{{BackToBack, " (back to back)"},
                                             {Settle, " (each taken before the next)"},
                                             {Sleep, " (each parsed, none taken)"}};
    for (const auto& [settle, how] : ways) {
        QTest::newRow("small blocks" + how)
            << QByteArrayList{versionReply("A"), versionReply("B")} << settle << QStringList{"A", "B"};
        QTest::newRow("a reply split over two small blocks" + how)
            << QByteArrayList{"{\"type\":", "\"A\"}\r\n" + versionReply("B")} << settle
            << QStringList{"A", "B"};
        QTest::newRow("a reply split over three blocks" + how)
            << QByteArrayList{"{\"ty", "pe\":\"A", "\"}"} << settle << QStringList{"A"};
        QTest::newRow("garbage in front and behind" + how)
            << QByteArrayList{"x}y" + versionReply("A") + "zz", versionReply("B")} << settle
            << QStringList{"A", "B"};
        QTest::newRow("a small block behind a burst" + how)
            << QByteArrayList{burst("T", 400), versionReply("last")} << settle
            << models("T", 400) + QStringList{"last"};
        QTest::newRow("a burst behind a small block" + how)
            << QByteArrayList{versionReply("first"), burst("T", 400)} << settle
            << QStringList{"first"} + models("T", 400);
        QTest::newRow("a burst ending in half a reply" + how)
            << QByteArrayList{burst("T", 400) + "{\"type\":\"ha", "lf\"}" + versionReply("B")} << settle
            << models("T", 400) + QStringList{"half", "B"};
    }
}

void TestReplyPump::keepsTheSwitchersOrder()
{
    QFETCH(QByteArrayList, blocks);
    QFETCH(int, between);
    QFETCH(QStringList, expected);

    LogCapture log;
    ReplyPump pump;
    QStringList seen;
    connect(&pump, &ReplyPump::replyReady, this,
            [&seen](const ReplyParser::Reply& reply) { seen.append(reply.object.value("type").toString()); });
    pump.start();
    for (const QByteArray& block : blocks) {
        pump.receive(block);
        if (between == Settle)
            QTest::qWait(20);
        else if (between == Sleep)
            QThread::msleep(20);
    }
    QTRY_COMPARE(seen.size(), expected.size());
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(TestReplyPump)
#include "TestReplyPump.moc"
