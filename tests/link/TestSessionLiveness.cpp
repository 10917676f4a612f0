// The session against scripted switchers with a reply deadline and an idle poll: a switcher from
// which nothing arrives is not answering, its connections are closed and retried, and it stays so
// until it answers or a connection fails; one unanswered query among answers is only logged; the
// poll goes out only while the link is idle, and not into the log.
#include "AnsweringPeer.h"
#include "DeviceSession.h"
#include "LinkProbe.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Each case's switcher has an address of its own, so that no connection of an earlier case gets
// in the way.
const QString silentAddress = QStringLiteral("127.0.3.1");
const QString refusingAddress = QStringLiteral("127.0.3.2");
const QString answeringAddress = QStringLiteral("127.0.3.3");
const QString fallingSilentAddress = QStringLiteral("127.0.3.4");
const QString observedAddress = QStringLiteral("127.0.3.5");
const QString referenceAddress = QStringLiteral("127.0.3.6");
const QString loggedAddress = QStringLiteral("127.0.3.7");
// The log states this time in seconds, so the expected "within 0.4 s" further down has to change
// along with it.
constexpr int deadlineMs = 400;
// Also part of an expected log line, as "every 0.3 s", and the base of the chatter interval in
// pollGoesOutOnlyWhileIdle.
constexpr int pollMs = 300;
// Far beyond what any case needs, for a loaded machine.
constexpr int waitMs = 15000;
const QString status = QStringLiteral("{param=status}");

// The cases pass 0 for the mechanism they do without, so that either the deadline or the poll can
// be observed without the other interfering.
LinkTimings timings(int deadline, int poll)
{
    LinkTimings chosen = TestTimings::link();
    chosen.replyDeadlineMs = deadline;
    chosen.pollIntervalMs = poll;
    // An upload that is never answered runs for the whole case.
    chosen.uploadReplyTimeoutMs = 60000;
    return chosen;
}

// Turns the recorded signals into the sequence of link states, oldest first, so that a case can
// compare the whole path and not just the state it ended in.
QVector<LinkState> states(const QSignalSpy& spy)
{
    QVector<LinkState> seen;
    for (const QList<QVariant>& signal : spy)
        seen.append(signal.at(0).value<LinkState>());
    return seen;
}

// The switcher has to be listening already, since its port is read here. Address and port go into
// the state first because connectToDevice() takes no arguments.
void connectTo(DeviceSession& session, const QString& address, const AnsweringPeer& switcher)
{
    session.state()->setDeviceIp(address);
    session.state()->setDevicePort(switcher.port());
    session.connectToDevice();
}

} // namespace

// Lets the test table carry the list in a QVariant. The macro has to stand outside the unnamed
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(QVector<ReplyParser::Kind>)

class TestSessionLiveness : public QObject
{
    Q_OBJECT

private slots:
    void commandsAwaitTheReportsThatAnswerThem_data();
    void commandsAwaitTheReportsThatAnswerThem();
    void silentSwitcherIsNotAnsweringUntilItAnswersOrRefuses_data();
    void silentSwitcherIsNotAnsweringUntilItAnswersOrRefuses();
    void unansweredQueryAmongAnswersIsOnlyLogged();
    void switcherFallingSilentIsNoticed_data();
    void switcherFallingSilentIsNoticed();
    void pollGoesOutOnlyWhileIdle_data();
    void pollGoesOutOnlyWhileIdle();
    void pollsAreNotLoggedOneByOne();

private:
    TestEnvironment env;
};

void TestSessionLiveness::commandsAwaitTheReportsThatAnswerThem_data()
{
    using Kind = ReplyParser::Kind;
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVector<ReplyParser::Kind>>("kinds");

    QTest::newRow("version") << "{param=version}" << QVector<Kind>{Kind::Version};
    // One query may be answered by several kinds of report; the comparison is between vectors, so
    // their order counts as well.
    QTest::newRow("status") << status << QVector<Kind>{Kind::VideoMap, Kind::AudioMap, Kind::IrMap};
    QTest::newRow("inputs") << "{param=inputinfo}" << QVector<Kind>{Kind::InputState};
    QTest::newRow("network") << "{param=netInfo}" << QVector<Kind>{Kind::NetworkInfo};
    QTest::newRow("resolutions") << "{param=resolution}"
                                 << QVector<Kind>{Kind::InResolution, Kind::OutResolution};
    QTest::newRow("volumes") << "{param=Get_Volume}" << QVector<Kind>{Kind::Volume};
    QTest::newRow("a volume") << "{param=Volume102/40}" << QVector<Kind>{Kind::Volume};
    QTest::newRow("caption") << "{param=Get_Subtitle}" << QVector<Kind>{Kind::Overlay};
    QTest::newRow("OSD") << "{param=Get_OSD3}" << QVector<Kind>{Kind::Overlay};
    // The input stands in front of the word and the output behind it, as in the {param=3VIDEO5}
    // that switchRoute(3, 5, 0) sends further down.
    QTest::newRow("video route") << "{param=3VIDEO101}" << QVector<Kind>{Kind::VideoMap};
    QTest::newRow("audio route") << "{param=104AUDIO2}" << QVector<Kind>{Kind::AudioMap};
    QTest::newRow("infrared route") << "{param=0IR4}" << QVector<Kind>{Kind::IrMap};
    QTest::newRow("layout") << "{param=mode3}" << QVector<Kind>{Kind::VideoMap};
    // Answered with nothing, or not on the control connection.
    QTest::newRow("factory reset") << "{param=Default}" << QVector<Kind>{};
    QTest::newRow("bell") << "{param=BellOn}" << QVector<Kind>{};
    QTest::newRow("timing") << "{param=Port3/1920x1080x60Hz!}" << QVector<Kind>{};
    QTest::newRow("network settings")
        << "{param=&ip,ip=127.0.3.9,gateway=127.0.3.1,subnet=255.0.0.0,mac=00}" << QVector<Kind>{};
    QTest::newRow("upload") << "{param=Upload_OSD1}" << QVector<Kind>{};
    QTest::newRow("upload's end") << "{param=Done}" << QVector<Kind>{};
    QTest::newRow("unknown") << "{param=probe}" << QVector<Kind>{};
}

// Looks only at the mapping from command text to report kinds, so it needs neither a session nor a
// switcher. An empty list means that no report is expected for the command.
void TestSessionLiveness::commandsAwaitTheReportsThatAnswerThem()
{
    QFETCH(QString, command);
    QFETCH(QVector<ReplyParser::Kind>, kinds);
    QCOMPARE(ReplyWatch::answeringKinds(command), kinds);
}

void TestSessionLiveness::silentSwitcherIsNotAnsweringUntilItAnswersOrRefuses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("answersAtLast");
    QTest::addColumn<LinkState>("last");

    QTest::newRow("it answers") << silentAddress << true << LinkState::Connected;
    QTest::newRow("it refuses the connection") << refusingAddress << false << LinkState::Disconnected;
}

// Follows one silent switcher through the first missed deadline and the retries after it, then
// ends the silence in one of two ways: by answering or by closing its port.
void TestSessionLiveness::silentSwitcherIsNotAnsweringUntilItAnswersOrRefuses()
{
    QFETCH(QString, address);
    QFETCH(bool, answersAtLast);
    QFETCH(LinkState, last);

    AnsweringPeer switcher;
    // Silent before it listens, so that even the first query of the first connection stays
    // unanswered.
    switcher.setSilent(true);
    QVERIFY(switcher.listen(address));
    // Without the idle poll, the status queries counted below come from the connections alone.
    DeviceSession session(timings(deadlineMs, 0));
    // The spy is set up before the connection starts, otherwise the Connecting state would be
    // missing from the recorded path.
    QSignalSpy changes(session.state(), &DoviruState::linkStateChangedSig);
    LogCapture log;
    connectTo(session, address, switcher);

    QTRY_COMPARE_WITH_TIMEOUT(session.state()->linkState(), LinkState::NotAnswering, waitMs);
    QCOMPARE(states(changes),
             (QVector<LinkState>{LinkState::Connecting, LinkState::Connected, LinkState::NotAnswering}));
    // Closed and connected again twice, each time asked and silent: still not answering.
    QTRY_VERIFY_WITH_TIMEOUT(switcher.peer().connectionCount() >= 3, waitMs);
    // Waits until the latest connection is open and has been asked for the status, so that the
    // checks below cover retries that really got as far as querying.
    QTRY_VERIFY_WITH_TIMEOUT(switcher.peer().isClientConnected() && switcher.received(status) == 1, waitMs);
    // Still the three changes from above: opening a connection again does not bring back
    // Connecting or Connected while no reply has arrived.
    QCOMPARE(changes.size(), 3);
    // Said once, naming the first query that went unanswered; the rounds after it are not logged.
    const QStringList told = log.recordsStartingWith(QStringLiteral("the switcher does not answer"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("of {param=version}")), qPrintable(told.first()));
    // The five queries of the first connection. At least two more connections have been asked by
    // now, and a sixth record would mean that their queries are logged too.
    QCOMPARE(log.recordsStartingWith(QStringLiteral("send:")).size(), 5);

    // Answering leaves the port open, so a later retry gets its reply; closing the peer makes the
    // next attempt fail, which ends NotAnswering with Disconnected.
    if (answersAtLast)
        switcher.setSilent(false);
    else
        switcher.peer().close();
    QTRY_COMPARE_WITH_TIMEOUT(session.state()->linkState(), last, waitMs);
    // Only the fourth state is compared, because further retries may already have added states
    // behind it.
    QCOMPARE(states(changes).mid(3, 1), QVector<LinkState>{last});
    if (answersAtLast) {
        // Asked everything once more, as on any connection.
        QTRY_COMPARE(switcher.received(QStringLiteral("{param=version}")), 1);
        // The model text shows that the reply was applied to the state, not merely that the query
        // arrived.
        QTRY_COMPARE(session.state()->modelText(), QStringLiteral("QVK0809"));
    }
}

// The counterpart of the silent switcher: replies to the other queries prove that it is alive, so
// one missed deadline must not cost the connection.
void TestSessionLiveness::unansweredQueryAmongAnswersIsOnlyLogged()
{
    AnsweringPeer switcher;
    switcher.leaveUnanswered({QStringLiteral("{param=netInfo}")});
    QVERIFY(switcher.listen(answeringAddress));
    DeviceSession session(timings(deadlineMs, 0));
    LogCapture log;
    connectTo(session, answeringAddress, switcher);

    QTRY_VERIFY_WITH_TIMEOUT(log.records().contains(QStringLiteral(
                                 "no reply to {param=netInfo} within 0.4 s though the switcher answers")),
                             waitMs);
    QCOMPARE(session.state()->linkState(), LinkState::Connected);
    // A single connection means that the link was neither closed nor retried because of the
    // missing reply.
    QCOMPARE(switcher.peer().connectionCount(), 1);
    QVERIFY(log.recordsStartingWith(QStringLiteral("the switcher does not answer")).isEmpty());
    // The overdue query is given up once it has been logged and does not stay on the list of
    // awaited commands.
    QVERIFY(session.link()->awaitedCommands().isEmpty());
}

void TestSessionLiveness::switcherFallingSilentIsNoticed_data()
{
    QTest::addColumn<int>("poll");
    QTest::addColumn<bool>("routes");
    QTest::addColumn<QString>("unanswered");

    // Nobody routes: the poll is what goes unanswered.
    QTest::newRow("idle") << pollMs << false << status;
    // With polling off, the route command is the only thing sent after the silence begins, so it
    // has to be the one named in the log.
    QTest::newRow("a route") << 0 << true << QStringLiteral("{param=3VIDEO5}");
}

void TestSessionLiveness::switcherFallingSilentIsNoticed()
{
    QFETCH(int, poll);
    QFETCH(bool, routes);
    QFETCH(QString, unanswered);

    AnsweringPeer switcher;
    QVERIFY(switcher.listen(fallingSilentAddress));
    DeviceSession session(timings(deadlineMs, poll));
    LogCapture log;
    connectTo(session, fallingSilentAddress, switcher);
    // The MAC address and the empty list of awaited commands show that the opening queries are
    // settled. Falling silent earlier could leave one of those as the unanswered query, and the
    // log would name it instead of the expected command.
    QTRY_COMPARE_WITH_TIMEOUT(session.state()->macAddress(), QStringLiteral("00-11-22-33-44-55"), waitMs);
    QTRY_VERIFY(session.link()->awaitedCommands().isEmpty());

    switcher.setSilent(true);
    if (routes)
        session.link()->switchRoute(3, 5, 0);
    QTRY_COMPARE_WITH_TIMEOUT(session.state()->linkState(), LinkState::NotAnswering, waitMs);
    const QStringList told = log.recordsStartingWith(QStringLiteral("the switcher does not answer"));
    // One record for the whole silence, even if retries have started by the time it is read.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("of ") + unanswered), qPrintable(told.first()));
}

void TestSessionLiveness::pollGoesOutOnlyWhileIdle_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("uploading");
    QTest::addColumn<bool>("chatting");
    QTest::addColumn<bool>("polled");

    QTest::newRow("idle") << false << false << false << true;
    QTest::newRow("held for a recall") << true << false << false << false;
    QTest::newRow("an upload runs") << false << true << false << false;
    // The link is neither held nor uploading in this row; arriving replies alone have to put the
    // poll off.
    QTest::newRow("replies arrive within the interval") << false << false << true << false;
}

// Showing that no poll goes out needs a measure of time. A second session with the same interval
// provides it: once that one has polled, the observed one would have done so too if nothing had
// kept it back.
void TestSessionLiveness::pollGoesOutOnlyWhileIdle()
{
    QFETCH(bool, held);
    QFETCH(bool, uploading);
    QFETCH(bool, chatting);
    QFETCH(bool, polled);

    // Without a deadline: the switchers never answer, and the idle poll is what is looked at.
    AnsweringPeer observed;
    observed.setSilent(true);
    ScriptedPeer file;
    // With a deadline, the silent switcher would be declared not answering and its connection
    // closed, which would end the polling for another reason.
    DeviceSession session(timings(0, pollMs));
    LogCapture log;
    // Held while the case is set up, so that no poll goes out before.
    session.setPollingHeld(true);
    QVERIFY(LinkProbe::connectLink(session, observedAddress, observed.peer(), &file));
    // The upload has to be running before polling is released below, or a poll could slip out
    // ahead of it.
    if (uploading)
        QVERIFY(session.link()->uploadEdid(1, QByteArray(600, 'e')));
    QTimer chatter;
    // 300 / 6 gives a reply every 50 ms, so a few late timer ticks still leave no idle stretch as
    // long as the poll interval.
    chatter.setInterval(pollMs / 6);
    connect(&chatter, &QTimer::timeout, &observed,
            [&observed] { observed.peer().send(QByteArrayLiteral("{\"Volume1\":50}\r\n")); });
    if (chatting)
        chatter.start();
    // Drops what the connection itself has sent, since its status query has the same text as a
    // poll and would be counted as one.
    observed.peer().clearReceived();
    // Releases the poll in each row but the held one. This comes before the reference connects, so
    // the observed session has had at least as much time to poll.
    session.setPollingHeld(held);

    // The same link, idle from the start, polls twice meanwhile.
    AnsweringPeer reference;
    reference.setSilent(true);
    DeviceSession idle(timings(0, pollMs));
    QVERIFY(LinkProbe::connectLink(idle, referenceAddress, reference.peer()));
    QTRY_VERIFY_WITH_TIMEOUT(reference.received(status) >= 2, waitMs);
    if (polled) {
        QTRY_VERIFY_WITH_TIMEOUT(observed.received(status) >= 1, waitMs);
        return;
    }
    QCOMPARE(observed.received(status), 0);
    // The pause has to be logged, which also shows that the upload was the reason for the missing
    // polls.
    if (uploading)
        QVERIFY(log.records().contains(QStringLiteral("polling paused while an upload runs")));
    if (held) {
        // Released, it polls again.
        session.setPollingHeld(false);
        // A poll after the release proves that holding only suspended the polling and that this
        // link was able to poll all along.
        QTRY_VERIFY_WITH_TIMEOUT(observed.received(status) >= 1, waitMs);
    }
}

void TestSessionLiveness::pollsAreNotLoggedOneByOne()
{
    AnsweringPeer switcher;
    switcher.setSilent(true);
    // No deadline here either: the switcher is silent, and the connection has to last for several
    // polls.
    DeviceSession session(timings(0, pollMs));
    LogCapture log;
    QVERIFY(LinkProbe::connectLink(session, loggedAddress, switcher.peer()));
    // Three status queries cannot all stem from the one connection, so polls have gone out before
    // the log is read.
    QTRY_VERIFY_WITH_TIMEOUT(switcher.received(status) >= 3, waitMs);

    // The status query of the connection is logged; the polls are not.
    QStringList statusLines;
    for (const QString& record : log.records())
        if (record.contains(status))
            statusLines.append(record);
    // The whole list is compared, so one logged poll would show as a second entry.
    QCOMPARE(statusLines, QStringList{QStringLiteral("send: \"{param=status}\"")});
    QCOMPARE(log.records().count(QStringLiteral("polling the routing status every 0.3 s while idle")), 1);
    // Closing the connections has to end the polling, and the log says so once more in place of
    // the single polls.
    session.link()->closeConnections();
    QVERIFY(log.records().contains(QStringLiteral("polling stopped: the control connection is down")));
}

QTEST_GUILESS_MAIN(TestSessionLiveness)
#include "TestSessionLiveness.moc"
