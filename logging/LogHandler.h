// The message handler that writes every Qt message to the day's log file in the log folder.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

class LogHandler
{
public:
    // Installed by the entry point before any window exists.
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // The folder of the day's files: "log" below the working directory unless the entry point
    // chose another before installing the handler.
    static void setLogDirectory(const QString& dir);

    // Called once, with the file's path, when a line cannot be written (the folder is missing or
    // read-only); from the thread that logged, inside the handler, so it must only hand the news
    // on. nullptr: nobody is told.
    using WriteFailure = void (*)(const QString& path);
    static void setWriteFailureHandler(WriteFailure handler);

    // The line as written, without the trailing "\r\n".
    static QString formatLine(const QString& timeStamp, const char* file, int line, const QString& text);

    // Where the handler takes the time of a message from; nullptr restores the system clock.
    // Lets tests put messages on both sides of midnight.
    using Clock = QDateTime (*)();
    static void setClock(Clock clock);

    // The local date whose file a message written now goes to, by the handler's clock.
    static QDate currentDate();
    // The size in bytes of that day's file, 0 while there is none. Lets a producer of bulk
    // lines hold them back once the day's log has grown too large.
    static qint64 currentFileSize();
};
