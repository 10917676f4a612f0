// The levels an output is routed on: its video, its analog audio, the audio embedded in its HDMI
// signal, and its infrared.
#pragma once

#include "RoutingModel.h"

#include <QString>

enum class RoutingLevel
{
    Video = 0,
    AnalogAudio = 1,
    HdmiAudio = 2,
    Infrared = 3
};

// An output on one level: the output's own number (1 to 9) on every level, HDMI audio included.
struct LevelOutput
{
    RoutingLevel level = RoutingLevel::Video;
    int output = 0;
    bool operator==(const LevelOutput& other) const { return level == other.level && output == other.output; }
    bool operator<(const LevelOutput& other) const
    {
        return level != other.level ? level < other.level : output < other.output;
    }

    // The output a reported route is on: audio ports from 101 are the HDMI audio of output port - 100.
    static LevelOutput of(const RoutingModel::ReportedRoute& route)
    {
        switch (route.map) {
        case RoutingModel::ReportedRoute::VideoMap:
            return {RoutingLevel::Video, route.port};
        case RoutingModel::ReportedRoute::AudioMap:
            if (route.port > RoutingModel::HdmiOffset)
                return {RoutingLevel::HdmiAudio, route.port - RoutingModel::HdmiOffset};
            return {RoutingLevel::AnalogAudio, route.port};
        case RoutingModel::ReportedRoute::InfraredMap:
            break;
        }
        return {RoutingLevel::Infrared, route.port};
    }
};
