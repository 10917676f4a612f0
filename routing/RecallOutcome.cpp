// What a paced routing sequence achieved, in the operator's words.
#include "RecallOutcome.h"

namespace {

// Puts the result of a routing sequence into text: one summary line, and a list naming each route
// that was not confirmed or was skipped. Both start from how the sequence ended, since only a
// reported routing can be compared route by route. The text helpers turn the switcher's port and
// source numbers back into the operator's, taking 100 off the HDMI audio ones. Nothing here
// changes the outcome.
bool isAudio(const RoutingModel::ReportedRoute& route)
{
    return route.map == RoutingModel::ReportedRoute::AudioMap;
}

} // namespace

QString RecallOutcome::summary() const
{
    if (skipped.isEmpty())
        return progressSummary();
    return tr("%1; %2 skipped at locked outputs").arg(progressSummary()).arg(skipped.size());
}

QString RecallOutcome::progressSummary() const
{
    switch (end) {
    case ConnectionLost:
        return tr("Connection lost after %1 of %2 commands; the recall stopped")
            .arg(commandsSent)
            .arg(commandsTotal);
    case NoReport:
        return tr("The switcher did not report its routing; %1 routes not confirmed").arg(routeCount());
    case Reported:
        break;
    }
    // Unconfirmed routes take precedence over the layout. When both failed, the summary counts the
    // routes only, and details() names the layout as well.
    if (!unconfirmed.isEmpty())
        return tr("%1 of %2 routes not confirmed").arg(unconfirmed.size()).arg(routeCount());
    // layoutConfirmed() is false only when a layout was set, so *layout holds a value here and in
    // reportDetails().
    if (!layoutConfirmed())
        return tr("The splice layout %1 was not confirmed").arg(*layout);
    return tr("All %1 routes confirmed").arg(routeCount());
}

QStringList RecallOutcome::details() const
{
    QStringList lines = reportDetails();
    for (const RoutingModel::ReportedRoute& route : skipped)
        lines.append(tr("%1: locked, skipped").arg(routeText(route)));
    return lines;
}

QStringList RecallOutcome::reportDetails() const
{
    QStringList lines;
    // Without a report, what was not confirmed is unknown, so no line is made. The skipped routes
    // are still added by details().
    if (end != Reported)
        return lines;
    if (!layoutConfirmed()) {
        lines.append(
            reportedLayout
                ? tr("Splice layout %1: the switcher reports layout %2").arg(*layout).arg(*reportedLayout)
                : tr("Splice layout %1: not in the switcher's report").arg(*layout));
    }
    for (const Miss& miss : unconfirmed) {
        const QString route = routeText(miss.expected);
        lines.append(
            miss.reported
                ? tr("%1: the switcher reports %2").arg(route, sourceText(miss.expected, *miss.reported))
                : tr("%1: not in the switcher's report").arg(route));
    }
    return lines;
}

QString RecallOutcome::routeText(const RoutingModel::ReportedRoute& route)
{
    return tr("%1 from %2").arg(portText(route), sourceText(route, route.source));
}

QString RecallOutcome::portText(const RoutingModel::ReportedRoute& route)
{
    switch (route.map) {
    case RoutingModel::ReportedRoute::VideoMap:
        return tr("Video of output %1").arg(route.port);
    case RoutingModel::ReportedRoute::AudioMap:
        // Audio port 102 reads as the HDMI audio of output 2, port 2 as the analog audio of output
        // 2.
        return route.port > RoutingModel::HdmiOffset
                   ? tr("HDMI audio of output %1").arg(route.port - RoutingModel::HdmiOffset)
                   : tr("Analog audio of output %1").arg(route.port);
    case RoutingModel::ReportedRoute::InfraredMap:
        break;
    }
    return tr("Infrared of output %1").arg(route.port);
}

QString RecallOutcome::sourceText(const RoutingModel::ReportedRoute& route, int source)
{
    // Source 0 means no source on every map, so it is tested before the map matters.
    if (source == 0)
        return tr("nothing");
    // The offset counts on the audio map only: source 103 there is HDMI input 3.
    if (isAudio(route) && source > RoutingModel::HdmiOffset)
        return tr("HDMI input %1").arg(source - RoutingModel::HdmiOffset);
    if (isAudio(route))
        return tr("audio input %1").arg(source);
    return tr("input %1").arg(source);
}
