// The routes sent to one switcher and what its reports made of them: each is pending until the
// report that answers its command shows it, then confirmed or not taken.
#pragma once

#include "RoutingModel.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <optional>

class DeviceSession;

// The switcher answers its commands in order, each routing command with the report of its map
// and the status query with all three. Any report that shows a pending route confirms it. The
// tally counts the commands sent (noteCommandSent) so that a report that shows another source is
// matched with the command it answers: an older report, still on its way when a route went out,
// does not refute that route. A route neither confirmed nor refuted within the deadline gets one
// status query, whose report decides; no answer to that either, and it is not taken.
class RouteTally : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultDeadlineMs = 5000;
    static constexpr int NoReport = -1;

    // deadlineMs 0: only reports decide, no route times out.
    RouteTally(DeviceSession* session, int deadlineMs = DefaultDeadlineMs, QObject* parent = nullptr);

    // A command went to the switcher (connected to the link's commandSentSig); the routing reports
    // it will be answered with are counted.
    void noteCommandSent(const QString& command);
    // The routes the commands just sent are to produce. A route of a port that is pending
    // already replaces the earlier one.
    void expect(const QVector<RoutingModel::ReportedRoute>& routes);
    bool isPending(RoutingModel::ReportedRoute::Map map, int port) const;
    // Forgets every pending route, with no verdict, and every mark goes (the switcher is another
    // one, or gone).
    void clear();

signals:
    void pendingSig(const RoutingModel::ReportedRoute& route);
    void confirmedSig(const RoutingModel::ReportedRoute& route);
    // reported: the source the switcher reports on that port; NoReport when it answered nothing.
    void notTakenSig(const RoutingModel::ReportedRoute& route, int reported);
    // No route has a mark any more, pending or judged.
    void clearedSig();

private:
    struct Pending
    {
        int source = 0;
        // The number of reports of its map that, once seen, include the answer to its command.
        qint64 answeredBy = 0;
        qint64 dueAtMs = 0;
        bool statusAsked = false;
    };
    using Key = QPair<int, int>; // map, port

    void reportApplied(RoutingModel::ReportedRoute::Map map);
    void judgeOverdue();
    void scheduleDeadline();
    std::optional<int> reportedSource(RoutingModel::ReportedRoute::Map map, int port) const;

    DeviceSession* session;
    const int deadlineMs;
    QMap<Key, Pending> pending;
    // By map: reports seen, and commands sent whose report has not come yet.
    qint64 reportsSeen[3] = {0, 0, 0};
    qint64 outstanding[3] = {0, 0, 0};
    QElapsedTimer clock;
    QTimer deadline;
};

Q_DECLARE_METATYPE(RoutingModel::ReportedRoute)
