// The message handler that writes every Qt message to the day's log file in the log folder.
#include "LogHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDir>
#endif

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

QString filePath(const QDate& date)
{
    return QStringLiteral("%1/%2.log").arg(logFolder(), date.toString(QStringLiteral("yyyy-MM-dd")));
}

// The local time of a message as its stamp and date. Asking the time zone for every message costs
// more than writing the line, so the local minute is kept with its start: within it the stamp is
// the kept prefix and the seconds. Offsets change at whole minutes only, so a change of daylight
// saving time shows at the first message of its minute.
struct Stamp
{
    QString text;
    QDate date;
};

Stamp stampNow()
{
    if (const LogHandler::Clock clock = clockOverride) {
        const QDateTime time = clock();
        return {time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), time.date()};
    }
    // Guarded by the log mutex; never destroyed, as the open file.
    struct Minute
    {
        QString prefix;
        QDate date;
        qint64 startMs = 0;
        qint64 endMs = 0;
    };
    static Minute* const minute = new Minute;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (nowMs < minute->startMs || nowMs >= minute->endMs) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(nowMs);
        const QTime time = local.time();
        minute->prefix = local.toString(QStringLiteral("yyyy-MM-dd hh:mm:"));
        minute->date = local.date();
        minute->startMs = nowMs - time.second() * 1000 - time.msec();
        minute->endMs = minute->startMs + 60 * 1000;
    }
    const int second = int((nowMs - minute->startMs) / 1000);
    QString text;
    text.reserve(minute->prefix.size() + 2);
    text += minute->prefix;
    text += QLatin1Char(char('0' + second / 10));
    text += QLatin1Char(char('0' + second % 10));
    return {text, minute->date};
}

// Set while this thread is inside the handler: a message provoked by the handler itself
// (a failed open reported by Qt, say) must not come back into it.
thread_local bool insideHandler = false;

LogHandler::WriteFailure writeFailure = nullptr;

// Told once per run: a folder that cannot be written stays so for every line after.
bool failureTold = false;

// The day's file stays open between messages: opening and closing it for each line cost more than
// everything else a message does. It is opened again for a new day, a new folder, after a failed
// write, and when the path no longer names it (the file removed or rotated, the working directory
// changed).
struct OpenFile
{
    QFile file;
    QDate date;
    QString folder;
#ifdef Q_OS_UNIX
    QByteArray encodedPath;
    dev_t device = 0;
    ino_t inode = 0;
#else
    QString absolutePath;
#endif
};

OpenFile& openFile()
{
    // Never destroyed: a message logged by another static's destructor at exit still finds it.
    // Every line is already written; the system closes the file.
    static OpenFile* const open = new OpenFile;
    return *open;
}

bool stillNamesOpenFile(const OpenFile& open)
{
#ifdef Q_OS_UNIX
    struct stat named
    {
    };
    return ::stat(open.encodedPath.constData(), &named) == 0 && named.st_dev == open.device &&
           named.st_ino == open.inode;
#else
    // A file open here cannot be removed or renamed; only the working directory can move.
    return QDir::current().absoluteFilePath(open.file.fileName()) == open.absolutePath;
#endif
}

// The day's file open for appending, or false. Called with the log mutex held.
bool openDayFile(OpenFile& open, const QDate& date)
{
    if (open.file.isOpen()) {
        if (open.date == date && open.folder == logFolder() && stillNamesOpenFile(open))
            return true;
        open.file.close();
    }
    open.date = date;
    open.folder = logFolder();
    open.file.setFileName(filePath(date));
    if (!open.file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // The log names the switcher's peers and the accounts, so the file is the user's alone, also
    // when an older run made it readable to others.
    open.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#ifdef Q_OS_UNIX
    open.encodedPath = QFile::encodeName(open.file.fileName());
    struct stat opened
    {
    };
    if (::fstat(open.file.handle(), &opened) != 0) {
        open.file.close();
        return false;
    }
    open.device = opened.st_dev;
    open.inode = opened.st_ino;
#else
    open.absolutePath = QDir::current().absoluteFilePath(open.file.fileName());
#endif
    return true;
}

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
    QMutexLocker lock(&logMutex());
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
    if (const LogHandler::Clock clock = clockOverride)
        return clock().date();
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
        const Stamp stamp = stampNow();
        const QString line = formatLine(stamp.text, context.file, context.line, message);
        OpenFile& open = openFile();
        bool written = false;
        if (openDayFile(open, stamp.date)) {
            // The file holds the system's local 8-bit text, so a reader in the same locale sees
            // non-ASCII text as it was logged; ASCII passes unchanged. Unbuffered, so that a crash
            // loses no line written before it.
            const QByteArray bytes = line.toLocal8Bit() + "\r\n";
            written = open.file.write(bytes) == bytes.size() && open.file.flush();
            if (!written)
                open.file.close();
        }
        if (!written && writeFailure && !failureTold) {
            failureTold = true;
            writeFailure(open.file.fileName());
        }
    }
    insideHandler = false;
}
