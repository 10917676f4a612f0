// Link timings for tests: short enough that no test waits out the production values, long
// enough for a loaded machine.
#pragma once

#include "LinkTimings.h"

class TestTimings
{
public:
    // Retries every 200 ms; an upload waits 3 s for an answer.
    static LinkTimings link();
};
