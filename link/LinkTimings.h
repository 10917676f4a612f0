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
};
