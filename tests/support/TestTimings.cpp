// Link timings for tests.
#include "TestTimings.h"

// Builds link timings for tests; fields not assigned here keep LinkTimings' own defaults.
LinkTimings TestTimings::link()
{
    LinkTimings timings;
    timings.retryIntervalMs = 200;
    timings.uploadReplyTimeoutMs = 3000;
    timings.replyDeadlineMs = 0;
    timings.pollIntervalMs = 0;
    return timings;
}
