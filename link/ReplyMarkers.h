// The marker texts that decide how a reply is repaired and which signals announce it.
#pragma once

#include <QByteArray>

class ReplyMarkers
{
public:
    // Bit n of a marker set stands for the marker of value n. The first ten are in the order
    // in which their signals are emitted.
    enum Marker
    {
        Ip,     // "ip"
        Volume, // "Volume"
        Type,   // "type"
        Video,  // "video"
        Input,  // "input"
        Audio,  // "audio"
        IR,     // "IR"
        In,     // "in"
        Out,    // "out"
        Switch, // "switch"
        Color,  // "Color"
    };

    // Every marker found anywhere in text, case-sensitively, in one pass over it.
    static unsigned find(const QByteArray& text);

    static bool has(unsigned set, Marker marker) { return set & (1u << marker); }
};
