// The program's device link talking to scripted peers: connecting it, and reading exactly the
// commands it has sent so far.
#include "LinkProbe.h"

#include "ConfigStore.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"

#include <QTest>

namespace {
const QByteArray probe("{param=probe}");
constexpr int waitMs = 10000;
} // namespace

bool LinkProbe::connectLink(const QString& address, ScriptedPeer& control, ScriptedPeer* file)
{
    if (!control.listen(address, 0) || (file && !file->listen(address, 6666)))
        return false;
    MessageDistance* link = MessageDistance::instance();
    link->connectToDevice(address, control.port());
    const bool connected = QTest::qWaitFor(
        [&] {
            return control.isClientConnected() &&
                   (!file || (link->isFileConnected() && file->isClientConnected()));
        },
        waitMs);
    // As the main window records it on the link's success: the dialogs send only then.
    if (connected)
        ConfigStore::instance()->setLinkState(2);
    return connected;
}

QByteArray LinkProbe::takeCommands(ScriptedPeer& control)
{
    MessageDistance::instance()->sendCommand(QString::fromLatin1(probe));
    // Without the probe the commands are incomplete; the caller's comparison shows it.
    if (!QTest::qWaitFor([&] { return control.received().endsWith(probe); }, waitMs))
        qWarning("the switcher did not receive the probe command");
    QByteArray commands = control.received();
    control.clearReceived();
    if (commands.endsWith(probe))
        commands.chop(probe.size());
    return commands;
}
