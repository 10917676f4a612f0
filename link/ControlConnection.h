// The control connection to the switcher and the retry timer of the link's connections.
#pragma once

#include "LinkTimings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// Commands out, reply bytes in; the retry timer it holds brings both of the link's connections back
// while either is down.
class ControlConnection : public QObject
{
    Q_OBJECT

public:
    explicit ControlConnection(const LinkTimings& timings, QObject* parent = nullptr);

    // The switcher that connectToTarget() and retry() go to.
    void setTarget(const QString& host, int port);
    const QString& host() const { return hostAddress; }

    // Starts a connection to the target; abort() first drops whatever there is.
    void connectToTarget();
    void abort();
    void close();
    // Drops the connection without reporting anything, for a link that goes away.
    void shutdown();
    bool isConnected() const;

    void send(const QString& text);
    // Sends text without a line in the log: for the idle poll, which would fill the day's log.
    void sendUnlogged(const QString& text);
    // Sends text once more, logged as a repeat. While down it drops the text, since nothing
    // awaits its answer, and starts connecting at once rather than at the next retry tick.
    void repeat(const QString& text);

    // The retry timer ticks (retryDue) every retry interval from startRetrying() to
    // stopRetrying(); retry() drops a pending attempt and starts afresh, so no attempt outlives
    // one interval.
    void startRetrying();
    void stopRetrying();
    void retry();

signals:
    void received(const QByteArray& bytes);
    // Up, with the liveness options set.
    void connected();
    // Told once for an error and once more for the disconnection it causes.
    void lost();
    void retryDue();

private:
    const LinkTimings linkTimings;
    QTcpSocket socket;
    QString hostAddress;
    int controlPort = 0;
    // Runs while either connection of the link is down; only both being up stops it.
    QTimer* retryTimer = nullptr;
};
