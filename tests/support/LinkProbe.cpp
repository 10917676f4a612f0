// The program's device link talking to scripted peers: connecting it, and reading exactly the
// commands it has sent so far.
#include "LinkProbe.h"

#include "DeviceSession.h"
#include "ScriptedPeer.h"

#include <QTest>

namespace {
const QByteArray probe("{param=probe}");
constexpr int waitMs = 10000;
} // namespace

bool LinkProbe::connectLink(DeviceSession& session, const QString& address, ScriptedPeer& control,
                            ScriptedPeer* file)
{
    if (!control.listen(address, 0) || (file && !file->listen(address, 6666)))
        return false;
    MessageDistance* link = session.link();
    link->connectToDevice(address, control.port());
    const bool connected = QTest::qWaitFor(
        [&] {
            return control.isClientConnected() && session.isConnected() &&
                   (!file || (link->isFileConnected() && file->isClientConnected()));
        },
        waitMs);
    // The status queries every connection starts with are not the test's commands.
    if (connected)
        takeCommands(session, control);
    return connected;
}

QByteArray LinkProbe::takeCommands(DeviceSession& session, ScriptedPeer& control)
{
    session.link()->sendCommand(QString::fromLatin1(probe));
    // Without the probe the commands are incomplete; the caller's comparison shows it.
    if (!QTest::qWaitFor([&] { return control.received().endsWith(probe); }, waitMs))
        qWarning("the switcher did not receive the probe command");
    QByteArray commands = control.received();
    control.clearReceived();
    if (commands.endsWith(probe))
        commands.chop(probe.size());
    return commands;
}
