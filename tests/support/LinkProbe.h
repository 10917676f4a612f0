// The program's device link talking to scripted peers: connecting it, and reading exactly the
// commands it has sent so far.
#pragma once

#include <QByteArray>
#include <QString>

class ScriptedPeer;

class LinkProbe
{
public:
    // Lets control (a free port) and, when given, file (port 6666) listen on address, connects
    // the link to them and waits until both connections are up; then records the link state as
    // connected, as the main window does.
    static bool connectLink(const QString& address, ScriptedPeer& control, ScriptedPeer* file = nullptr);

    // The commands that reached the switcher since the last call. A probe command sent behind
    // them marks the end, so nothing the link wrote before the call is still on its way.
    static QByteArray takeCommands(ScriptedPeer& control);
};
