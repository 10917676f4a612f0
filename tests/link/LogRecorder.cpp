// Records the messages sent through Qt's message system while it exists, from any thread.
#include "LogRecorder.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// A plain function is installed as Qt's message handler, so the list it fills is global, shared by
// all recorders and guarded by this mutex.
QMutex recordMutex;
QStringList recorded;

void record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&recordMutex);
    recorded.append(message);
}

} // namespace

LogRecorder::LogRecorder()
{
    clear();
    // The handler replaced here is kept so that the destructor can put it back; until then
    // messages are recorded and not passed on.
    previous = qInstallMessageHandler(record);
}

LogRecorder::~LogRecorder()
{
    qInstallMessageHandler(previous);
}

QStringList LogRecorder::lines() const
{
    QMutexLocker lock(&recordMutex);
    return recorded;
}

QStringList LogRecorder::linesStartingWith(const QString& prefix) const
{
    QStringList matching;
    for (const QString& line : lines()) {
        if (line.startsWith(prefix))
            matching.append(line);
    }
    return matching;
}

void LogRecorder::clear()
{
    QMutexLocker lock(&recordMutex);
    recorded.clear();
}
