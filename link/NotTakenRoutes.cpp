// The not-taken routes of a switcher, counted from its tally's verdicts.
#include "NotTakenRoutes.h"

#include "RouteTally.h"

namespace {

// Turns the tally's verdicts into a set of marked ports and tells its size at each change. keyOf
// makes a route into a key, which set adds or removes.
int keyOf(const RoutingModel::ReportedRoute& route)
{
    // Map 1 with port 5 gives 1005; the maps stay apart while ports are below 1000.
    return int(route.map) * 1000 + route.port;
}

} // namespace

NotTakenRoutes::NotTakenRoutes(RouteTally* tally, QObject* parent) : QObject(parent)
{
    connect(tally, &RouteTally::notTakenSig, this,
            [this](const RoutingModel::ReportedRoute& route) { set(keyOf(route), true); });
    for (auto verdict : {&RouteTally::pendingSig, &RouteTally::confirmedSig})
        connect(tally, verdict, this,
                [this](const RoutingModel::ReportedRoute& route) { set(keyOf(route), false); });
    connect(tally, &RouteTally::clearedSig, this, [this] {
        if (ports.isEmpty())
            return;
        ports.clear();
        emit countChangedSig(0);
    });
}

void NotTakenRoutes::set(int key, bool notTaken)
{
    const bool was = ports.contains(key);
    // A repeated verdict changes no count, so nothing is emitted.
    if (was == notTaken)
        return;
    if (notTaken)
        ports.insert(key);
    else
        ports.remove(key);
    emit countChangedSig(count());
}
