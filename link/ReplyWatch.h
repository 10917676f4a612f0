// The commands that await the switcher's report, each with its deadline, and the idle poll of the
// routing status.
#pragma once

#include "ReplyParser.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

// Watches one control connection from start() (it is up) to stop() (it went, or was closed).
//
// Deadline: each command that the switcher answers with a report (answeringKinds()) waits
// deadlineMs for it. Whatever arrives on the connection is a sign of life. A command whose
// deadline passes after some sign of life since it was sent is only logged as unanswered; one
// after which nothing at all arrived makes the switcher silent: the watch stops and tells
// silentSig, which its receiver logs. A report of a kind answers every awaited command that
// expects that kind: the switcher answers in order, and a later map holds whatever an earlier one
// would have shown.
//
// Poll: while idle (nothing awaited, not held, no upload) pollDueSig asks for the routing status
// every pollIntervalMs; a sign of life within the interval stands for the poll, which is then not
// asked. The log notes when polling starts, stops, is held and resumes, not every poll; while
// quiet, not even that.
class ReplyWatch : public QObject
{
    Q_OBJECT

public:
    // 0 for either turns that part off.
    ReplyWatch(int deadlineMs, int pollIntervalMs, QObject* parent = nullptr);

    // The reports that answer command; empty for a command answered with none.
    static QVector<ReplyParser::Kind> answeringKinds(const QString& command);

    // Asked before each poll: true while an upload runs, when no poll goes out.
    void setBusyCheck(std::function<bool()> busy);
    // While quiet the watch logs nothing: the link goes round close and reconnect to a switcher
    // that does not answer, and each round would say the same. Back from quiet it logs whether
    // it polls.
    void setQuiet(bool quiet);

    void start();
    void stop();
    bool isWatching() const { return watching; }

    // A command went out on the connection.
    void noteSent(const QString& command);
    // Bytes arrived on the connection.
    void noteArrival();
    // A parsed reply of these kinds was delivered.
    void noteReply(ReplyParser::Kinds kinds);
    // While held (a paced routing sequence runs) no poll goes out.
    void setHeld(bool held);
    bool isHeld() const { return held; }

    // The commands awaiting their report, oldest first.
    QStringList awaited() const;

signals:
    // Nothing arrived within the deadline after command was sent.
    void silentSig(const QString& command);
    // Time to ask for the routing status.
    void pollDueSig();

private:
    struct Awaited
    {
        QString command;
        QVector<ReplyParser::Kind> kinds;
        qint64 sentAtMs = 0;
        // Arrivals counted when it was sent: a later one shows that the switcher lives, also one
        // within the same millisecond.
        quint64 arrivalsAtSend = 0;
    };

    void judgeDeadlines();
    void scheduleDeadline();
    void schedulePoll(qint64 dueAtMs);
    void pollTick();
    bool pollingOn() const { return pollIntervalMs > 0 && watching && !held; }

    const int deadlineMs;
    const int pollIntervalMs;
    std::function<bool()> busy;
    QElapsedTimer clock;
    QTimer deadline;
    QTimer poll;
    QVector<Awaited> pending;
    bool watching = false;
    bool held = false;
    bool quiet = false;
    // A poll was passed over for an upload; the log says so once, and once more when polls resume.
    bool pausedForUpload = false;
    qint64 startedAtMs = 0;
    // -1: nothing arrived on this connection yet, no poll asked on it yet.
    qint64 lastArrivalMs = -1;
    quint64 arrivals = 0;
    qint64 lastPollMs = -1;
};
