// Collects the messages sent through Qt's message system while it exists.
#pragma once

#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    QStringList records() const;
    // Records that start with prefix.
    QStringList recordsStartingWith(const QString& prefix) const;
    void clear();

private:
    QtMessageHandler previous;
};
