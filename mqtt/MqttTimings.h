// The timings of the broker connection, production values by default; tests pass short ones.
#pragma once

struct MqttTimings
{
    // The first retry after a failed or lost connection; each further one waits twice as long, up
    // to the longest.
    int firstRetryMs = 1000;
    int longestRetryMs = 60000;
    // The broker drops a client silent for one and a half keep-alives and sends its last will.
    int keepAliveSeconds = 30;
    // How often the client's housekeeping (pings, their timeouts) runs.
    int housekeepingMs = 1000;
};
