// Keep-alive and a user timeout on a connected TCP socket, so that a peer that stops answering
// ends the connection within seconds.
#pragma once

class QAbstractSocket;

// A silent peer is probed after idleSeconds, then every intervalSeconds; after probeCount
// unanswered probes, or once sent data has waited userTimeoutMs for its acknowledgement, the
// connection fails.
struct SocketLivenessOptions
{
    int idleSeconds = 4;
    int intervalSeconds = 1;
    int probeCount = 3;
    int userTimeoutMs = 5000;
};

class SocketLiveness
{
public:
    // On Linux the user timeout also bounds the probes: with the default options an idle dead
    // peer is noticed after about 5 s, one that a command went to about 5 s after that command,
    // so never later than about 10 s after it fell silent.
    using Options = SocketLivenessOptions;

    // Call once the socket is connected: Qt 5 drops options set on a socket that is not open.
    // Returns false when the platform refused one of them.
    static bool apply(QAbstractSocket& socket, const Options& options = Options());
};
