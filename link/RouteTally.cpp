// The routes sent to one switcher and what its reports made of them.
#include "RouteTally.h"

#include "DeviceSession.h"
#include "ReplyWatch.h"

#include <QDebug>

namespace {

using Map = RoutingModel::ReportedRoute::Map;

} // namespace

// The session's signals drive the tally: an applied report of one of the three routing maps goes
// to reportApplied, other kinds are ignored, and the timer calls judgeOverdue.
RouteTally::RouteTally(DeviceSession* session, int deadlineMs, QObject* parent)
    : QObject(parent), session(session), deadlineMs(deadlineMs)
{
    qRegisterMetaType<RoutingModel::ReportedRoute>();
    // Started once and not restarted, so every dueAtMs is measured on the same monotonic scale.
    clock.start();
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, &RouteTally::judgeOverdue);
    connect(session, &DeviceSession::reportAppliedSig, this, [this](DeviceSession::Report kind) {
        switch (kind) {
        case DeviceSession::Report::VideoMap:
            reportApplied(Map::VideoMap);
            break;
        case DeviceSession::Report::AudioMap:
            reportApplied(Map::AudioMap);
            break;
        case DeviceSession::Report::InfraredMap:
            reportApplied(Map::InfraredMap);
            break;
        default:
            break;
        }
    });
    // Nothing sent over a connection that went can still be answered.
    connect(session->state(), &DoviruState::linkStateChangedSig, this, [this](LinkState state) {
        if (state != LinkState::Connected)
            clear();
    });
}

// Must have run for a route's command before expect is called for that route, since expect counts
// on that command being in outstanding already. A command answered by no routing map changes
// nothing.
void RouteTally::noteCommandSent(const QString& command)
{
    for (ReplyParser::Kind kind : ReplyWatch::answeringKinds(command)) {
        if (kind == ReplyParser::VideoMap)
            ++outstanding[Map::VideoMap];
        else if (kind == ReplyParser::AudioMap)
            ++outstanding[Map::AudioMap];
        else if (kind == ReplyParser::IrMap)
            ++outstanding[Map::InfraredMap];
    }
}

void RouteTally::expect(const QVector<RoutingModel::ReportedRoute>& routes)
{
    for (const RoutingModel::ReportedRoute& route : routes) {
        Pending entry;
        entry.source = route.source;
        // With 4 reports seen and 2 outstanding, the route's own command included, this gives 6:
        // the fifth report answers the earlier command, the sixth this one. Routes passed together
        // share the threshold of their map's last command.
        entry.answeredBy = reportsSeen[route.map] + outstanding[route.map];
        entry.dueAtMs = clock.elapsed() + deadlineMs;
        // Replacing the entry of a port also renews its threshold and deadline and resets
        // statusAsked.
        pending.insert({route.map, route.port}, entry);
        emit pendingSig(route);
    }
    scheduleDeadline();
}

bool RouteTally::isPending(RoutingModel::ReportedRoute::Map map, int port) const
{
    return pending.contains({map, port});
}

void RouteTally::clear()
{
    // reportsSeen keeps counting across a clear; only its difference from answeredBy matters.
    std::fill(std::begin(outstanding), std::end(outstanding), 0);
    deadline.stop();
    pending.clear();
    // The verdicts' marks go too.
    emit clearedSig();
}

void RouteTally::reportApplied(RoutingModel::ReportedRoute::Map map)
{
    ++reportsSeen[map];
    // A report nobody asked for can arrive with nothing outstanding; the count must not go below
    // zero, or later thresholds would come out too low.
    if (outstanding[map] > 0)
        --outstanding[map];
    for (auto it = pending.begin(); it != pending.end();) {
        const Map routeMap = Map(it.key().first);
        if (routeMap != map) {
            ++it;
            continue;
        }
        const RoutingModel::ReportedRoute route{routeMap, it.key().second, it->source};
        // An empty optional equals no source, so a port absent from the map cannot confirm its
        // route.
        const std::optional<int> reported = reportedSource(routeMap, route.port);
        // Any report that shows the route confirms it; one that shows another source refutes it
        // only when it answers the route's command or a later one.
        if (reported == route.source) {
            // Erased before the signal, so a directly connected receiver already finds isPending
            // false for this port.
            it = pending.erase(it);
            emit confirmedSig(route);
            continue;
        }
        // With answeredBy 6, a differing fifth report leaves the route pending, and a differing
        // sixth refutes it.
        if (it->answeredBy > reportsSeen[map]) {
            ++it;
            continue;
        }
        it = pending.erase(it);
        qDebug().noquote() << QStringLiteral(
                                  "route not taken: map %1 port %2 asked for source %3, reported %4")
                                  .arg(int(routeMap))
                                  .arg(route.port)
                                  .arg(route.source)
                                  .arg(reported ? QString::number(*reported) : QStringLiteral("none"));
        emit notTakenSig(route, reported ? *reported : NoReport);
    }
    scheduleDeadline();
}

// An overdue route gets two rounds. With a 5000 ms deadline and no reports at all, one expected at
// 0 prompts a status query at about 5000 and is given up at about 10000.
void RouteTally::judgeOverdue()
{
    const qint64 now = clock.elapsed();
    bool askStatus = false;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->dueAtMs > now) {
            ++it;
            continue;
        }
        // However many routes come due together, the flag leads to a single query for them.
        if (!it->statusAsked) {
            it->statusAsked = true;
            askStatus = true;
            ++it;
            continue;
        }
        const RoutingModel::ReportedRoute route{Map(it.key().first), it.key().second, it->source};
        it = pending.erase(it);
        qDebug().noquote() << QStringLiteral("route not taken: map %1 port %2 asked for source %3, no report")
                                  .arg(int(route.map))
                                  .arg(route.port)
                                  .arg(route.source);
        emit notTakenSig(route, NoReport);
    }
    if (askStatus) {
        // A deadline long past every answer on its way: whatever is still counted as outstanding
        // was lost (or merged with a later report), and the status query's reports come next.
        std::fill(std::begin(outstanding), std::end(outstanding), 0);
        // Sent after the zeroing, so that the reports this query adds to outstanding are not wiped
        // with the lost ones.
        session->link()->requestStatus();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            // Picks just the routes this query was sent for: those asked in an earlier round are
            // either erased above or not yet due.
            if (it->statusAsked && it->dueAtMs <= now) {
                // The next report of the map decides: with 6 seen, the threshold becomes 7.
                it->answeredBy = reportsSeen[it.key().first] + 1;
                it->dueAtMs = now + deadlineMs;
            }
        }
    }
    scheduleDeadline();
}

// One timer serves all pending routes, set for the earliest due time, so this runs after every
// change to pending or its due times.
void RouteTally::scheduleDeadline()
{
    if (pending.isEmpty() || deadlineMs <= 0) {
        deadline.stop();
        return;
    }
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Pending& entry : pending)
        next = std::min(next, entry.dueAtMs);
    // Due at 7000 with the clock at 6200, the timer runs 800 ms. A time already past gives 0,
    // which fires on the next pass of the event loop, as a timer takes no negative interval.
    deadline.start(int(std::max<qint64>(0, next - clock.elapsed())));
}

std::optional<int> RouteTally::reportedSource(RoutingModel::ReportedRoute::Map map, int port) const
{
    const DoviruState* state = session->state();
    const QMap<int, int> routes = map == Map::VideoMap   ? state->videoRoutes()
                                  : map == Map::AudioMap ? state->audioRoutes()
                                                         : state->irRoutes();
    const auto found = routes.constFind(port);
    if (found == routes.constEnd())
        return std::nullopt;
    // The video and infrared maps may name an HDMI input by its number plus 100; audio sources
    // keep their numbers, as 3 and 103 are different sources there.
    if (map != Map::AudioMap && *found > RoutingModel::HdmiOffset)
        return *found - RoutingModel::HdmiOffset;
    // A video source of 103 has become 3 above; exactly 100, or an audio 103, is returned as it
    // is.
    return *found;
}
