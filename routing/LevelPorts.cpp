// Where a routing level lives on the switcher.
#include "LevelPorts.h"

// Translates a routing level and an output into the maps, ports and switch kinds of RoutingModel.
// routeOf() and stepOf() combine the smaller lookups, so a route and the step for it name the same
// port.
QString LevelPorts::nameOf(RoutingLevel level)
{
    // These words also form the MQTT topics and the discovery's unique ids, so changing one
    // changes those too.
    switch (level) {
    case RoutingLevel::Video:
        return QStringLiteral("video");
    case RoutingLevel::AnalogAudio:
        return QStringLiteral("analog");
    case RoutingLevel::HdmiAudio:
        return QStringLiteral("hdmi");
    case RoutingLevel::Infrared:
        break;
    }
    return QStringLiteral("ir");
}

RoutingModel::ReportedRoute::Map LevelPorts::mapOf(RoutingLevel level)
{
    switch (level) {
    case RoutingLevel::Video:
        return RoutingModel::ReportedRoute::VideoMap;
    case RoutingLevel::AnalogAudio:
    case RoutingLevel::HdmiAudio:
        return RoutingModel::ReportedRoute::AudioMap;
    case RoutingLevel::Infrared:
        break;
    }
    return RoutingModel::ReportedRoute::InfraredMap;
}

int LevelPorts::portOf(RoutingLevel level, int output)
{
    // Both audio levels share one map, and the offset keeps their ports apart: output 3 is 103 for
    // HDMI audio and 3 elsewhere.
    return level == RoutingLevel::HdmiAudio ? RoutingModel::HdmiOffset + output : output;
}

int LevelPorts::switchKindOf(RoutingLevel level)
{
    switch (mapOf(level)) {
    case RoutingModel::ReportedRoute::VideoMap:
        return RoutingModel::SwitchVideo;
    case RoutingModel::ReportedRoute::AudioMap:
        return RoutingModel::SwitchAudio;
    case RoutingModel::ReportedRoute::InfraredMap:
        break;
    }
    return RoutingModel::SwitchInfrared;
}

RoutingModel::ReportedRoute LevelPorts::routeOf(RoutingLevel level, int output, int source)
{
    return {mapOf(level), portOf(level, output), source};
}

RoutingModel::RoutingStep LevelPorts::stepOf(RoutingLevel level, int output, int source)
{
    // The source comes first here, the port second, the reverse of routeOf().
    return RoutingModel::RoutingStep::switchStep(source, portOf(level, output), switchKindOf(level));
}
