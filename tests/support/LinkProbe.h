// The program's device link talking to scripted peers: connecting it, and reading exactly the
// commands it has sent so far.
#pragma once

#include <QByteArray>
#include <QString>

class DeviceSession;
class ScriptedPeer;

class LinkProbe
{
public:
    // Lets control (a free port) and, when given, file (port 6666) listen on address, connects
    // the session's link to them and waits until both connections are up and the session counts
    // itself connected. The status queries of the connection are taken off the control peer.
    static bool connectLink(DeviceSession& session, const QString& address, ScriptedPeer& control,
                            ScriptedPeer* file = nullptr);

    // The commands that reached the switcher since the last call. A probe command sent behind
    // them marks the end, so nothing the link wrote before the call is still on its way.
    static QByteArray takeCommands(DeviceSession& session, ScriptedPeer& control);
};
