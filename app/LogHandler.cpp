// The message handler that writes every Qt message to the day's log file below "log".
#include "LogHandler.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QTextStream>

namespace {

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

// Set while this thread is inside the handler: a message provoked by the handler itself
// (a failed open reported by Qt, say) must not come back into it.
thread_local bool insideHandler = false;

} // namespace

QString LogHandler::formatLine(const QString& timeStamp, const char* file, int line, const QString& text)
{
    // Filled in the order %1, %2, %3, %4, each into the result of the previous filling.
    return QStringLiteral("[%4][File:%2  Line:%3]:%1")
        .arg(text)
        .arg(QString::fromLocal8Bit(file ? file : ""))
        .arg(line)
        .arg(timeStamp);
}

void LogHandler::handleMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (insideHandler)
        return;
    insideHandler = true;
    {
        QMutexLocker lock(&logMutex());
        const QDateTime now = QDateTime::currentDateTime();
        const QString text = QString::fromLatin1(message.toLocal8Bit());
        const QString line =
            formatLine(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), context.file, context.line, text);
        QFile file(QStringLiteral("log/%1.log").arg(now.toString(QStringLiteral("yyyy-MM-dd"))));
        if (file.open(QIODevice::ReadWrite | QIODevice::Append)) {
            QTextStream out(&file);
            out << line << "\r\n";
            out.flush();
            file.close();
        }
    }
    insideHandler = false;
}
