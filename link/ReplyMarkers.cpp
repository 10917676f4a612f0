// The marker texts that decide how a reply is repaired and which signals announce it.
#include "ReplyMarkers.h"

#include <cstring>

// Tests every position, in values as well as keys, so one reply can set several bits:
// {"in1":"noinput"} sets In (bit 7) and Input (bit 4), giving 144.
unsigned ReplyMarkers::find(const QByteArray& text)
{
    const char* data = text.constData();
    const int size = text.size();
    const auto startsAt = [data, size](int i, const char* marker, int length) {
        // The length check comes first and keeps memcmp() inside the text when a marker is cut off
        // at its end.
        return i + length <= size && std::memcmp(data + i, marker, size_t(length)) == 0;
    };
    // Most bytes of a reply are digits and punctuation; a table lets them pass without a branch
    // into the switch below.
    static const struct FirstBytes
    {
        bool table[256] = {};
        FirstBytes()
        {
            // Must hold the first byte of every marker: one missing here is skipped before the
            // switch, and its case never runs.
            for (unsigned char c : QByteArray("iVtvaIosC"))
                table[c] = true;
        }
    } first;
    unsigned found = 0;
    for (int i = 0; i < size; ++i) {
        // Where char is signed, a byte above 127 would give a negative index without the cast.
        if (!first.table[static_cast<unsigned char>(data[i])])
            continue;
        switch (data[i]) {
        case 'i':
            if (startsAt(i, "ip", 2))
                found |= 1u << Ip;
            if (startsAt(i, "in", 2)) {
                found |= 1u << In;
                // Nested because "input" begins with "in": Input is never set without In, whereas
                // "in1" sets In alone.
                if (startsAt(i, "input", 5))
                    found |= 1u << Input;
            }
            break;
        case 'V':
            if (startsAt(i, "Volume", 6))
                found |= 1u << Volume;
            break;
        case 't':
            if (startsAt(i, "type", 4))
                found |= 1u << Type;
            break;
        case 'v':
            if (startsAt(i, "video", 5))
                found |= 1u << Video;
            break;
        case 'a':
            if (startsAt(i, "audio", 5))
                found |= 1u << Audio;
            break;
        case 'I':
            if (startsAt(i, "IR", 2))
                found |= 1u << IR;
            break;
        case 'o':
            if (startsAt(i, "out", 3))
                found |= 1u << Out;
            break;
        case 's':
            if (startsAt(i, "switch", 6))
                found |= 1u << Switch;
            break;
        case 'C':
            if (startsAt(i, "Color", 5))
                found |= 1u << Color;
            break;
        default:
            break;
        }
    }
    return found;
}
