// The message handler that writes every Qt message to the day's log file in the log folder.
#include "LogHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace {

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

std::atomic<LogHandler::Clock> clockOverride{nullptr};

// Set by the entry point before the handler is installed and before any other thread logs.
QString& logFolder()
{
    static QString folder = QStringLiteral("log");
    return folder;
}

QDateTime now()
{
    const LogHandler::Clock clock = clockOverride;
    return clock ? clock() : QDateTime::currentDateTime();
}

QString filePath(const QDate& date)
{
    return QStringLiteral("%1/%2.log").arg(logFolder(), date.toString(QStringLiteral("yyyy-MM-dd")));
}

// Set while this thread is inside the handler: a message provoked by the handler itself
// (a failed open reported by Qt, say) must not come back into it.
thread_local bool insideHandler = false;

LogHandler::WriteFailure writeFailure = nullptr;
// The day's file whose permissions this run has set: the log names the switcher's peers and the
// accounts, so it is the user's alone, also when an older run made it readable to others.
QString ownedFile;

// Told once per run: a folder that cannot be written stays so for every line after.
bool failureTold = false;

} // namespace

QString LogHandler::formatLine(const QString& timeStamp, const char* file, int line, const QString& text)
{
    // The text is appended, not substituted, so that a "%1" inside a message stays as it was.
    return QStringLiteral("[%1][File:%2  Line:%3]:")
               .arg(timeStamp, QString::fromLocal8Bit(file ? file : ""), QString::number(line)) +
           text;
}

void LogHandler::setLogDirectory(const QString& dir)
{
    logFolder() = dir;
}

void LogHandler::setWriteFailureHandler(WriteFailure handler)
{
    QMutexLocker lock(&logMutex());
    writeFailure = handler;
    failureTold = false;
}

void LogHandler::setClock(Clock clock)
{
    clockOverride = clock;
}

QDate LogHandler::currentDate()
{
    if (clockOverride)
        return now().date();
    // The local date changes at midnight only: until the next one (and unless the clock is set
    // back before the last one) it is answered without asking the time zone again.
    thread_local QDate date;
    thread_local qint64 fromMs = 0;
    thread_local qint64 untilMs = 0;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (nowMs < fromMs || nowMs >= untilMs) {
        date = QDateTime::fromMSecsSinceEpoch(nowMs).date();
        fromMs = QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
        untilMs = QDateTime(date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        // A midnight the time zone skips: no span to rely on, the next call asks again.
        if (nowMs < fromMs || nowMs >= untilMs)
            untilMs = fromMs;
    }
    return date;
}

qint64 LogHandler::currentFileSize()
{
    return QFileInfo(filePath(currentDate())).size();
}

void LogHandler::handleMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (insideHandler)
        return;
    insideHandler = true;
    {
        QMutexLocker lock(&logMutex());
        const QDateTime time = now();
        const QString line = formatLine(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), context.file,
                                        context.line, message);
        QFile file(filePath(time.date()));
        bool written = false;
        if (file.open(QIODevice::ReadWrite | QIODevice::Append)) {
            if (file.fileName() != ownedFile) {
                ownedFile = file.fileName();
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
            // The file holds the system's local 8-bit text, so a reader in the same locale sees
            // non-ASCII text as it was logged; ASCII passes unchanged.
            const QByteArray bytes = line.toLocal8Bit() + "\r\n";
            written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
        }
        if (!written && writeFailure && !failureTold) {
            failureTold = true;
            writeFailure(file.fileName());
        }
    }
    insideHandler = false;
}
