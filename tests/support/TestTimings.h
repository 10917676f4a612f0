// Link timings for tests: short enough that no test waits out the production values, long
// enough for a loaded machine.
#pragma once

#include "LinkTimings.h"

class TestTimings
{
public:
    // Retries every 200 ms; an upload waits 3 s for an answer. No reply deadline and no idle
    // poll: many tests talk to scripted peers that never answer, and count what the link sends.
    // The tests of those two set short ones of their own.
    static LinkTimings link();
};
