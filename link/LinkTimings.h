// Every timing of the device link, production values by default; tests pass short ones.
#pragma once

#include "SocketLiveness.h"

struct LinkTimings
{
    // While a connection is down it is tried again this often.
    int retryIntervalMs = 2000;
    // An upload fails when a chunk's answer or the verdict takes longer than this.
    int uploadReplyTimeoutMs = 10000;
    // How soon a connected switcher that stopped answering ends the connection.
    SocketLiveness::Options liveness;
    // A command that the switcher answers with a report waits this long for anything at all to
    // arrive; nothing, and the switcher is not answering. 0: no deadline.
    int replyDeadlineMs = 5000;
    // While connected and idle, the routing status is asked this often; a reply within the
    // interval stands for the poll. 0: no poll. The program takes it from config.ini.
    int pollIntervalMs = 5000;
};
