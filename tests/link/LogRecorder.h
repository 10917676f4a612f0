// Records the messages sent through Qt's message system while it exists, from any thread.
#pragma once

#include <QStringList>
#include <QtGlobal>

class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();

    QStringList lines() const;
    QStringList linesStartingWith(const QString& prefix) const;
    void clear();

private:
    QtMessageHandler previous;
};
