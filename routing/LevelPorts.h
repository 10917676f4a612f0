// Where a routing level lives on the switcher: the map it is reported in, the port of an output
// there and the kind of switch command that routes it.
#pragma once

#include "RoutingLevel.h"
#include "RoutingModel.h"

#include <QString>

class LevelPorts
{
public:
    // The level's word in the doors' lines and topics: "video", "analog", "hdmi", "ir".
    static QString nameOf(RoutingLevel level);
    static RoutingModel::ReportedRoute::Map mapOf(RoutingLevel level);
    // The port of the switcher's map: the HDMI audio of output n is audio port 100 + n.
    static int portOf(RoutingLevel level, int output);
    static int switchKindOf(RoutingLevel level);
    // The route of source to output on level, as the switcher reports it.
    static RoutingModel::ReportedRoute routeOf(RoutingLevel level, int output, int source);
    // The switch command that makes that route.
    static RoutingModel::RoutingStep stepOf(RoutingLevel level, int output, int source);
};
