// The routing a preset is taken from, as the switcher's reports show it: the model, the splice
// layout and the video, audio and infrared routes.
#pragma once

#include <QMap>

struct RoutingSnapshot
{
    bool nineOutputs = true;
    int spliceLayout = 6;
    QMap<int, int> video;    // output -> source
    QMap<int, int> audio;    // output -> source; HDMI-audio outputs from 101
    QMap<int, int> infrared; // output -> source

    bool operator==(const RoutingSnapshot& other) const
    {
        return nineOutputs == other.nineOutputs && spliceLayout == other.spliceLayout &&
               video == other.video && audio == other.audio && infrared == other.infrared;
    }
};
