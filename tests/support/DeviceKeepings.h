// One of everything a device keeps of its own, tagged, and what of it is there: tests that remove a
// device check that its data goes with it and nobody else's.
#pragma once

#include <QString>

class DeviceKeepings
{
public:
    // A preset named tag, input 1's video name tag, output 1's video lock owned by tag; false when
    // one of them was not stored.
    static bool give(int device, const QString& tag);
    // "preset name lock-owner", the first preset's name; empty parts for none.
    static QString of(int device);
};
