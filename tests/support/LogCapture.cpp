// Collects the messages sent through Qt's message system while it exists.
#include "LogCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Qt's message handler is a plain function, so the records live in one list for the whole file,
// guarded by a mutex because any thread may log. Captured messages are not passed on to the
// previous handler, which the destructor reinstalls.
QMutex captureMutex;
QStringList captured;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&captureMutex);
    captured.append(message);
}

} // namespace

LogCapture::LogCapture()
{
    clear();
    previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
}

QStringList LogCapture::records() const
{
    QMutexLocker lock(&captureMutex);
    return captured;
}

QStringList LogCapture::recordsStartingWith(const QString& prefix) const
{
    QStringList matching;
    // records() returns a copy, so the mutex is free during the loop.
    for (const QString& record : records())
        if (record.startsWith(prefix))
            matching.append(record);
    return matching;
}

void LogCapture::clear()
{
    QMutexLocker lock(&captureMutex);
    captured.clear();
}
