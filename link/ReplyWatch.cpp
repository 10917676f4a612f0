// The commands that await the switcher's report, their deadline, and the idle poll.
#include "ReplyWatch.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace {

using Kind = ReplyParser::Kind;

// Four significant digits without trailing zeros: 1500 gives "1.5 s" and 10000 gives "10 s".
QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 4) + QStringLiteral(" s");
}

} // namespace

// Negative arguments are clamped to 0, the value that turns a part off, so later code tests only
// against 0.
ReplyWatch::ReplyWatch(int deadlineMs, int pollIntervalMs, QObject* parent)
    : QObject(parent), deadlineMs(qMax(0, deadlineMs)), pollIntervalMs(qMax(0, pollIntervalMs))
{
    clock.start();
    // Both timers fire once and are armed again by hand, because each wait is computed anew from
    // the clock.
    deadline.setSingleShot(true);
    poll.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, &ReplyWatch::judgeDeadlines);
    connect(&poll, &QTimer::timeout, this, &ReplyWatch::pollTick);
}

// The text must match exactly. Any other spelling gives an empty list, and noteSent() then awaits
// nothing for that command.
QVector<ReplyParser::Kind> ReplyWatch::answeringKinds(const QString& command)
{
    // The answers as the switcher gives them; see the simulator's table.
    if (command == QLatin1String("{param=version}"))
        return {Kind::Version};
    if (command == QLatin1String("{param=status}"))
        return {Kind::VideoMap, Kind::AudioMap, Kind::IrMap};
    if (command == QLatin1String("{param=inputinfo}"))
        return {Kind::InputState};
    if (command == QLatin1String("{param=netInfo}"))
        return {Kind::NetworkInfo};
    if (command == QLatin1String("{param=resolution}"))
        return {Kind::InResolution, Kind::OutResolution};
    if (command == QLatin1String("{param=Get_Volume}"))
        return {Kind::Volume};
    if (command == QLatin1String("{param=Get_Subtitle}"))
        return {Kind::Overlay};
    static const QRegularExpression answered(
        QStringLiteral("^\\{param=(?:Get_OSD\\d+|Volume\\d+/\\d+|mode\\d+|\\d+(VIDEO|AUDIO|IR)\\d+)\\}$"));
    const QRegularExpressionMatch match = answered.match(command);
    if (!match.hasMatch())
        return {};
    // Skips the 7 characters of "{param=". The closing brace stays, as in "mode3}", which does not
    // disturb the prefix tests.
    const QString body = command.mid(7);
    if (body.startsWith(QLatin1String("Get_OSD")))
        return {Kind::Overlay};
    if (body.startsWith(QLatin1String("Volume")))
        return {Kind::Volume};
    if (body.startsWith(QLatin1String("mode")))
        return {Kind::VideoMap};
    // Only the digits-word-digits form gets this far, so the group is filled: "{param=2VIDEO5}"
    // captures "VIDEO". What is neither VIDEO nor AUDIO can only be IR.
    const QString word = match.captured(1);
    if (word == QLatin1String("VIDEO"))
        return {Kind::VideoMap};
    if (word == QLatin1String("AUDIO"))
        return {Kind::AudioMap};
    return {Kind::IrMap};
}

void ReplyWatch::setBusyCheck(std::function<bool()> check)
{
    busy = std::move(check);
}

void ReplyWatch::setQuiet(bool value)
{
    if (quiet == value)
        return;
    quiet = value;
    if (!quiet && watching && pollIntervalMs > 0)
        qDebug().noquote() << (held ? QStringLiteral("polling held: a routing sequence runs")
                                    : QStringLiteral("polling the routing status every %1 while idle")
                                          .arg(seconds(pollIntervalMs)));
}

void ReplyWatch::start()
{
    // A start while already watching first drops the awaited commands and both timers of the
    // earlier watch.
    stop();
    watching = true;
    startedAtMs = clock.elapsed();
    lastArrivalMs = -1;
    lastPollMs = -1;
    pausedForUpload = false;
    if (pollIntervalMs == 0)
        return;
    // A hold outlasts stop() and start(). No poll is armed here then; setHeld(false) arms it.
    if (held) {
        if (!quiet)
            qDebug().noquote() << "polling held: a routing sequence runs";
        return;
    }
    if (!quiet)
        qDebug().noquote() << "polling the routing status every" << seconds(pollIntervalMs) << "while idle";
    schedulePoll(startedAtMs + pollIntervalMs);
}

void ReplyWatch::stop()
{
    if (!watching)
        return;
    // Tested before watching is cleared, since pollingOn() is false without it.
    if (pollingOn() && !quiet)
        qDebug().noquote() << "polling stopped: the control connection is down";
    watching = false;
    pending.clear();
    deadline.stop();
    poll.stop();
}

void ReplyWatch::noteSent(const QString& command)
{
    if (!watching || deadlineMs == 0)
        return;
    const QVector<Kind> kinds = answeringKinds(command);
    if (kinds.isEmpty())
        return;
    // Appended in sending order with one common deadline, so the first entry is the next to fall
    // due. judgeDeadlines() relies on this.
    pending.append({command, kinds, clock.elapsed(), arrivals});
    // A running timer is already aimed at an older entry, which falls due no later than this one.
    if (!deadline.isActive())
        scheduleDeadline();
}

void ReplyWatch::noteArrival()
{
    if (watching) {
        lastArrivalMs = clock.elapsed();
        ++arrivals;
    }
}

void ReplyWatch::noteReply(ReplyParser::Kinds kinds)
{
    if (pending.isEmpty())
        return;
    // One shared kind is enough: "{param=status}" expects three maps, and a reply with only the
    // video map answers it.
    const auto answered = [kinds](const Awaited& entry) {
        return std::any_of(entry.kinds.begin(), entry.kinds.end(),
                           [kinds](Kind kind) { return kinds.contains(kind); });
    };
    // Removal keeps the order of the rest. The oldest entry may be gone, so the timer is aimed
    // again below.
    pending.erase(std::remove_if(pending.begin(), pending.end(), answered), pending.end());
    if (pending.isEmpty())
        deadline.stop();
    else
        scheduleDeadline();
}

void ReplyWatch::setHeld(bool hold)
{
    if (held == hold)
        return;
    held = hold;
    if (!watching || pollIntervalMs == 0)
        return;
    if (held) {
        if (!quiet)
            qDebug().noquote() << "polling held: a routing sequence runs";
        poll.stop();
        return;
    }
    if (!quiet)
        qDebug().noquote() << "polling resumes, every" << seconds(pollIntervalMs);
    schedulePoll(clock.elapsed() + pollIntervalMs);
}

QStringList ReplyWatch::awaited() const
{
    QStringList commands;
    for (const Awaited& entry : pending)
        commands.append(entry.command);
    return commands;
}

void ReplyWatch::scheduleDeadline()
{
    if (pending.isEmpty())
        return;
    // Sent at 1000 with a deadline of 3000, a command is due at 4000; at 3500 the timer gets 500
    // ms. An overdue one gets 0 and is judged on a coming turn of the event loop.
    const qint64 due = pending.first().sentAtMs + deadlineMs;
    deadline.start(int(qMax<qint64>(0, due - clock.elapsed())));
}

void ReplyWatch::judgeDeadlines()
{
    const qint64 now = clock.elapsed();
    // A coarse timer may fire slightly early. The loop then takes nothing and the call after it
    // waits out the remainder.
    while (!pending.isEmpty() && pending.first().sentAtMs + deadlineMs <= now) {
        // A copy, because stop() empties the list before the command is emitted.
        const Awaited entry = pending.takeFirst();
        if (arrivals > entry.arrivalsAtSend) {
            // The switcher lives; this one answer is missing (or was lost in transit).
            qDebug().noquote() << "no reply to" << entry.command << "within" << seconds(deadlineMs)
                               << "though the switcher answers";
            continue;
        }
        // Stopped before the signal, so a receiver that calls start() from its slot keeps the new
        // watch.
        stop();
        emit silentSig(entry.command);
        return;
    }
    scheduleDeadline();
}

void ReplyWatch::schedulePoll(qint64 dueAtMs)
{
    // Starting a running timer replaces its wait, so at most one poll is ever scheduled.
    poll.start(int(qMax<qint64>(0, dueAtMs - clock.elapsed())));
}

void ReplyWatch::pollTick()
{
    if (!pollingOn())
        return;
    const qint64 now = clock.elapsed();
    // The check is optional. Calling an empty std::function would throw, so without one the
    // connection counts as never busy.
    if (busy && busy()) {
        if (!pausedForUpload && !quiet)
            qDebug().noquote() << "polling paused while an upload runs";
        pausedForUpload = true;
        schedulePoll(now + pollIntervalMs);
        return;
    }
    if (pausedForUpload) {
        pausedForUpload = false;
        if (!quiet)
            qDebug().noquote() << "polling resumes after the upload";
    }
    // The switcher has spoken, or been asked, within the interval: that stands for this poll.
    const qint64 latest = qMax(qMax(lastArrivalMs, lastPollMs), startedAtMs);
    // With an interval of 5000 and the latest sign at 12000, a tick at 15000 moves to 17000. The
    // start time is the floor while the other two are still -1.
    if (latest + pollIntervalMs > now) {
        schedulePoll(latest + pollIntervalMs);
        return;
    }
    // Commands awaiting their report are watched by their own deadline already.
    if (!pending.isEmpty()) {
        schedulePoll(now + pollIntervalMs);
        return;
    }
    // Recorded and rescheduled before the signal, so a receiver that stops or holds the watch in
    // its slot also cancels the next poll.
    lastPollMs = now;
    schedulePoll(now + pollIntervalMs);
    emit pollDueSig();
}
