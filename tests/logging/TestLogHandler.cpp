// Tests of the day's log file written by the message handler.
#include "LogHandler.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

// Checks LogHandler from outside, by comparing the exact bytes of the files it writes. Messages
// reach it in two ways: log() calls handleMessage directly with a chosen file and line, while
// tests of Qt's own route install it with qInstallMessageHandler and put the previous handler
// back. Time comes from fakeNow, which a test may change between two lines, and readLog() then
// opens the file named after a date, relative to the current folder. The handler's clock and
// folder are static settings, so init() and cleanup() set them around every test.
QDateTime fakeNow;

// The clock is passed as a plain function and so cannot carry a time of its own. It reads fakeNow
// at each call, and a test moves time by assigning that variable without setting the clock again.
QDateTime fakeClock()
{
    return fakeNow;
}

// A clock that itself produces a message, as a failing call inside the handler would.
QDateTime provokingClock()
{
    // This goes to whichever message handler is installed, so it re-enters LogHandler only while a
    // test has handleMessage installed.
    qWarning("provoked inside the handler");
    return fakeNow;
}

// Skips Qt's dispatch, so the context is exactly what the test passes. The context stores the file
// pointer without copying the text, so the text must live until the call returns.
void log(const QString& text, const char* file = nullptr, int line = 0)
{
    LogHandler::handleMessage(QtDebugMsg, QMessageLogContext(file, line, nullptr, "default"), text);
}

QByteArray readLog(const QString& date)
{
    // Opened without QIODevice::Text, so the "\r\n" of each line arrives unconverted on every
    // platform. A missing file and an empty one both come back as an empty array.
    QFile file(QStringLiteral("log/%1.log").arg(date));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLogHandler : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row as well as every plain test
    // function, so each row gets an environment of its own.
    void init();
    void cleanup();

    void lineFormat_data();
    void lineFormat();
    void sendRecordAsTheDebugStreamWritesIt();
    void sameSecondKeepsOrder();
    void midnightStartsNextDaysFile();
    void lineBreakInsideMessageIsKept();
    void unwritableFolderLosesLineWithoutRecursion();
    void unwritableFolderIsToldOnce();
    void threadsNeverInterleave();
    void nonAsciiReadsBackInLocalEncoding();
    void folderChosenByEntryPointTakesTheFiles();
    void fileMovedAwayWhileOpenIsStartedAgain_data();
    void systemClockStampsLocalTime();
    void fileMovedAwayWhileOpenIsStartedAgain();

private:
    std::unique_ptr<TestEnvironment> env;
};

void TestLogHandler::init()
{
    env = std::make_unique<TestEnvironment>();
    // mkdir() reports failure for a folder that exists already, so this also proves that the test
    // starts without an old log folder.
    QVERIFY(QDir().mkdir("log"));
    // Month, day, hour, minute and second all have a single digit, so the expected "2024-03-05
    // 07:08:09" shows that each is padded with a zero.
    fakeNow = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    LogHandler::setClock(fakeClock);
}

void TestLogHandler::cleanup()
{
    // Done here and not at the end of the tests that change these settings, because a failed check
    // leaves its test function at once while cleanup() still runs.
    LogHandler::setClock(nullptr);
    LogHandler::setLogDirectory("log");
    env.reset();
}

void TestLogHandler::lineFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no context") << QByteArray() << 0 << "hello"
                                << QByteArray("[2024-03-05 07:08:09][File:  Line:0]:hello\r\n");
    QTest::newRow("file and line")
        << QByteArray("link/MessageDistance.cpp") << 42 << "x"
        << QByteArray("[2024-03-05 07:08:09][File:link/MessageDistance.cpp  Line:42]:x\r\n");
    // The text must be inserted untouched. If the line were built by chained arg() calls with the
    // text filled in early, a later call would replace the "%1" that belongs to the message.
    QTest::newRow("placeholders in text")
        << QByteArray() << 0 << "100%2 %1 %4"
        << QByteArray("[2024-03-05 07:08:09][File:  Line:0]:100%2 %1 %4\r\n");
    QTest::newRow("empty text") << QByteArray() << 0 << ""
                                << QByteArray("[2024-03-05 07:08:09][File:  Line:0]:\r\n");
}

void TestLogHandler::lineFormat()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // An empty QByteArray still has a non-null constData(), so the null pointer that Qt passes
    // without a context has to be given explicitly.
    log(text, file.isEmpty() ? nullptr : file.constData(), line);
    QCOMPARE(readLog("2024-03-05"), expected);
}

void TestLogHandler::sendRecordAsTheDebugStreamWritesIt()
{
    // The program's own handler, as the entry point installs it; every target of the project is
    // built without message contexts, so even a debug build writes the empty file and line 0.
    const QtMessageHandler previous = qInstallMessageHandler(LogHandler::handleMessage);
    // The debug stream puts a space between its items and quotes a QString, hence the quotation
    // marks in the expected line. The warning below is plain text and stays as it is.
    qDebug() << "send:" << QString("{param=version}");
    qWarning("QAbstractSocket::write: not connected");
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the handler installed for later tests.
    qInstallMessageHandler(previous);
    QCOMPARE(readLog("2024-03-05"),
             QByteArray("[2024-03-05 07:08:09][File:  Line:0]:send: \"{param=version}\"\r\n"
                        "[2024-03-05 07:08:09][File:  Line:0]:"
                        "QAbstractSocket::write: not connected\r\n"));
}

void TestLogHandler::sameSecondKeepsOrder()
{
    log("first");
    log("second");
    // With equal stamps only the position in the file tells the order. It also shows that the
    // second line is appended and does not replace the first.
    QCOMPARE(readLog("2024-03-05"), QByteArray("[2024-03-05 07:08:09][File:  Line:0]:first\r\n"
                                               "[2024-03-05 07:08:09][File:  Line:0]:second\r\n"));
}

void TestLogHandler::midnightStartsNextDaysFile()
{
    // One second before the year ends, so that day, month and year all change between the two
    // lines, in the stamps as well as in the file names.
    fakeNow = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    log("last of the year");
    fakeNow = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0));
    log("first of the year");
    QCOMPARE(readLog("2024-12-31"), QByteArray("[2024-12-31 23:59:59][File:  Line:0]:last of the year\r\n"));
    QCOMPARE(readLog("2025-01-01"), QByteArray("[2025-01-01 00:00:00][File:  Line:0]:first of the year\r\n"));
}

void TestLogHandler::lineBreakInsideMessageIsKept()
{
    // Breaks inside the message stay a bare "\n"; only the end of the record gets "\r\n".
    log(" exe sqlstatement failure!\n detail:\ndbPath: \"x\"");
    QCOMPARE(
        readLog("2024-03-05"),
        QByteArray(
            "[2024-03-05 07:08:09][File:  Line:0]: exe sqlstatement failure!\n detail:\ndbPath: \"x\"\r\n"));
}

void TestLogHandler::unwritableFolderLosesLineWithoutRecursion()
{
    QVERIFY(QDir("log").removeRecursively());
    // A plain file named "log" makes opening log/2024-03-05.log fail for any user, which
    // permission bits would not do for an administrator.
    QFile blocker("log");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // A message produced while the handler runs must not come back into it: the log mutex is
    // not recursive, so a re-entry would hang here.
    const QtMessageHandler previous = qInstallMessageHandler(LogHandler::handleMessage);
    LogHandler::setClock(provokingClock);
    qDebug("lost");
    QCOMPARE(QFileInfo("log").size(), 0);

    // The handler is left installed while the folder comes back, so "kept" shows that an earlier
    // failure does not stop later lines.
    QVERIFY(QFile::remove("log"));
    QVERIFY(QDir().mkdir("log"));
    qDebug("kept");
    qInstallMessageHandler(previous);
    LogHandler::setClock(fakeClock);

    const QByteArray written = readLog("2024-03-05");
    QVERIFY2(written.endsWith("]:kept\r\n"), written.constData());
    // One line end in all: "lost" was not held back and written later, and the clock's own
    // warnings did not reach the file either.
    QCOMPARE(written.count("\r\n"), 1);
}

namespace {
// Filled by noteFailure(), a plain function that cannot capture a test's local list. It outlives
// the test, which therefore clears it before use.
QStringList toldFailures;
void noteFailure(const QString& path)
{
    toldFailures.append(path);
}
} // namespace

void TestLogHandler::unwritableFolderIsToldOnce()
{
    // A file where the folder should be: no line can be written.
    QVERIFY(QDir("log").removeRecursively());
    QFile blocker("log");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    toldFailures.clear();
    LogHandler::setWriteFailureHandler(noteFailure);
    const QtMessageHandler previous = qInstallMessageHandler(LogHandler::handleMessage);
    qDebug("first");
    qDebug("second");
    qInstallMessageHandler(previous);
    // cleanup() does not reset this callback, so the test has to take it out itself.
    LogHandler::setWriteFailureHandler(nullptr);
    // Two lines failed but the path is reported once. It is the relative path, built from the
    // folder as it was set and the day's name.
    QCOMPARE(toldFailures, QStringList{"log/2024-03-05.log"});
}

void TestLogHandler::threadsNeverInterleave()
{
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 200;
    QList<QThread*> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop goes on changing it while the threads are
        // created.
        threads.append(QThread::create([t] {
            // Each thread has its own letter, 'a' for thread 0 up to 'd' for thread 3. With 3000
            // of them in a line, a piece written by another thread in between shows up as a
            // foreign letter.
            const QString filler(3000, QChar('a' + t));
            for (int i = 0; i < linesPerThread; ++i)
                log(QStringLiteral("T%1-%2-").arg(t).arg(i) + filler);
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        QVERIFY(thread->wait());
        delete thread;
    }

    QList<QByteArray> lines = readLog("2024-03-05").split('\n');
    // The file ends in a line break, so split() yields one empty piece after the last line: 800
    // lines give 801 pieces.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), threadCount * linesPerThread);
    // Group 3 takes the first filler letter and the back reference demands 2999 more of it, so a
    // match means the whole filler of 3000 equal letters. The "\r" remains because the split was
    // at "\n" alone.
    const QRegularExpression pattern(
        "^\\[2024-03-05 07:08:09\\]\\[File:  Line:0\\]:T(\\d)-(\\d+)-([a-z])\\3{2999}\r$");
    QVector<int> next(threadCount, 0);
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(line));
        QVERIFY2(match.hasMatch(), line.left(80).constData());
        const int t = match.captured(1).toInt();
        QCOMPARE(match.captured(3), QString(QChar('a' + t)));
        // Threads may mix in any order, but the numbers of each must run 0, 1, 2 and so on.
        // Together with the total of 800 this rules out lost, doubled and reordered lines.
        QCOMPARE(match.captured(2).toInt(), next[t]++);
    }
}

void TestLogHandler::nonAsciiReadsBackInLocalEncoding()
{
    const QString text = QString::fromUtf8("执行错误 Grüße");
    // The file is read back in the system's local encoding, and a Latin-1 locale, for instance,
    // has no Chinese characters.
    if (!QTextCodec::codecForLocale()->canEncode(text))
        QSKIP("the system's local encoding cannot represent the text");
    log(text);
    QCOMPARE(QString::fromLocal8Bit(readLog("2024-03-05")),
             "[2024-03-05 07:08:09][File:  Line:0]:" + text + "\r\n");
}

void TestLogHandler::folderChosenByEntryPointTakesTheFiles()
{
    // An installed program logs into the user's data folder, wherever it was started.
    const QString folder = env->appDir() + "/user data/log";
    QVERIFY(QDir().mkpath(folder));
    LogHandler::setLogDirectory(folder);
    log("first line");
    QFile file(folder + "/2024-03-05.log");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[2024-03-05 07:08:09][File:  Line:0]:first line\r\n"));
    // Equal sizes mean that the handler's count covers the whole line and that the line has
    // already reached the file.
    QCOMPARE(LogHandler::currentFileSize(), file.size());
    QVERIFY(readLog("2024-03-05").isEmpty());
}

void TestLogHandler::fileMovedAwayWhileOpenIsStartedAgain_data()
{
    QTest::addColumn<QString>("keptAs");
    QTest::newRow("removed") << QString();
    QTest::newRow("rotated") << "log/2024-03-05.log.1";
}

void TestLogHandler::fileMovedAwayWhileOpenIsStartedAgain()
{
    // Log rotation or a user clearing the folder while the program runs: the next line goes to a
    // new file under the day's name, the user's alone, not to the one moved away.
    QFETCH(QString, keptAs);
    log("before");
    const QString path = QStringLiteral("log/2024-03-05.log");
    // On POSIX systems an open file follows its data and not its name, so a handler that just kept
    // writing would put "after" into the removed or renamed file.
    QVERIFY(keptAs.isEmpty() ? QFile::remove(path) : QFile::rename(path, keptAs));
    log("after");
    QCOMPARE(readLog("2024-03-05"), QByteArray("[2024-03-05 07:08:09][File:  Line:0]:after\r\n"));
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Neither the group nor others may read or write the newly created file; the mask leaves the
    // owner's bits out of the check.
    QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    if (!keptAs.isEmpty()) {
        QFile rotated(keptAs);
        QVERIFY(rotated.open(QIODevice::ReadOnly));
        QCOMPARE(rotated.readAll(), QByteArray("[2024-03-05 07:08:09][File:  Line:0]:before\r\n"));
    }
}

void TestLogHandler::systemClockStampsLocalTime()
{
    // Two lines, the second (unless a minute begins between them) stamped from the minute the
    // first asked the time zone for: both carry the local time, between the times read before and
    // after them.
    LogHandler::setClock(nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    log("first");
    log("second");
    const QDateTime after = QDateTime::currentDateTime();
    QByteArray written = readLog(LogHandler::currentDate().toString("yyyy-MM-dd"));
    if (written.isEmpty()) // midnight passed between the lines
        written = readLog(before.date().toString("yyyy-MM-dd"));
    const QList<QByteArray> lines = written.split('\n');
    // Two lines split into three pieces. Two pieces are enough here, since after a midnight
    // between the lines each file holds only one.
    QVERIFY2(lines.size() >= 2, written.constData());
    for (const QByteArray& line : lines.mid(0, lines.size() - 1)) {
        // Skips the opening bracket and takes the 19 characters of "yyyy-MM-dd hh:mm:ss".
        const QDateTime stamp =
            QDateTime::fromString(QString::fromLatin1(line.mid(1, 19)), "yyyy-MM-dd hh:mm:ss");
        QVERIFY2(stamp.isValid(), line.constData());
        // Stamps have whole seconds, so the lower bound drops its milliseconds: with before at
        // 12:00:05.700, a correct stamp of 12:00:05 would otherwise count as too early.
        QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after, line.constData());
    }
}

QTEST_GUILESS_MAIN(TestLogHandler)
#include "TestLogHandler.moc"
