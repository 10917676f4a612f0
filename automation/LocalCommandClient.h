// The command line's side of the local socket: one command to the program that runs for the same
// config folder, its reply printed.
#pragma once

#include <QString>

class QTextStream;

// Blocking, as a command line is: it runs before or instead of any event loop.
class LocalCommandClient
{
public:
    // Exit codes of run().
    static constexpr int ExitOk = 0;
    static constexpr int ExitRefused = 1; // an ERR reply, or no usable reply
    static constexpr int ExitNotRunning = 2;

    static constexpr int DefaultConnectTimeoutMs = 2000;
    // A route waits for the switcher's confirmation, which the door itself bounds.
    static constexpr int DefaultReplyTimeoutMs = 60000;

    // Sends line and prints the reply line to out; after a WATCH that was accepted, every event
    // line until the program closes the connection. Messages of its own go to err.
    static int run(const QString& line, QTextStream& out, QTextStream& err,
                   int connectTimeoutMs = DefaultConnectTimeoutMs,
                   int replyTimeoutMs = DefaultReplyTimeoutMs);

    // Asks a program that already runs for this config folder to come forward. True when one
    // listened, so that this start has nothing more to do.
    static bool raiseRunning(int timeoutMs = DefaultConnectTimeoutMs);
};
