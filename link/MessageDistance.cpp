// The device link: its parts wired together, the command operations and the reply signals.
#include "MessageDistance.h"

#include "CommandCatalogue.h"

#include <QDebug>

// Joins the control connection, the upload channel, the parse thread and the reply watch into one
// link that sends commands and hands the answers on as signals. A command's text goes to the
// control connection and is then noted with the watch; arriving bytes go to the pump and the
// watch, and each parsed reply comes back through emitReply. The retry belongs to the control
// connection but serves both connections, so it stops only when both are up. The flags
// closingUnanswered and silentSwitcher let the handlers tell a switcher that fell silent from a
// connection that was lost.
MessageDistance::MessageDistance(const LinkTimings& timings, QObject* parent)
    : QObject(parent), linkTimings(timings), control(timings), uploads(timings, &control),
      watch(timings.replyDeadlineMs, timings.pollIntervalMs)
{
    // The order of these connections is the order in which handlers of one event run.
    connect(&control, &ControlConnection::received, this, &MessageDistance::receiveDataSlot);
    connect(&uploads, &UploadChannel::lost, this, &MessageDistance::fileLost);
    connect(&control, &ControlConnection::retryDue, this, &MessageDistance::retryConnections);
    connect(&uploads, &UploadChannel::connected, this, &MessageDistance::connectionUp);
    connect(&control, &ControlConnection::lost, this, &MessageDistance::controlLost);
    connect(&control, &ControlConnection::connected, this, &MessageDistance::controlUp);
    connect(&replyPump, &ReplyPump::replyReady, this, &MessageDistance::emitReply);
    connect(&watch, &ReplyWatch::silentSig, this, &MessageDistance::closeUnanswered);
    connect(&watch, &ReplyWatch::pollDueSig, this, &MessageDistance::requestStatusQuietly);
    watch.setBusyCheck([this] { return uploads.isUploading(); });

    // Started after the connections above, so that no reply can be ready before emitReply listens
    // for it.
    replyPump.start(QThread::InheritPriority);
}

// The body runs before any member is destroyed: the sources of bytes are shut down first, then the
// thread that parses them is stopped.
MessageDistance::~MessageDistance()
{
    control.shutdown();
    uploads.shutdown();
    replyPump.stop();
}

void MessageDistance::connectToDevice(const QString& host, int port)
{
    // Nothing of a running or waiting upload may reach the switcher connected next.
    uploads.failAll();
    watch.stop();
    // With the flag down, the first silence of the new switcher is logged even if the previous one
    // was silent too.
    silentSwitcher = false;
    watch.setQuiet(false);
    // Set before the aborts: a retry that they set off reads control.host() and so already dials
    // the new switcher.
    control.setTarget(host, port);
    control.abort();
    uploads.abort();
    // Cleared after the aborts, so that no bytes of the old connection are joined to the first
    // reply of the new one.
    replyPump.clear();
    control.connectToTarget();
    uploads.connectTo(host);
}

void MessageDistance::closeConnections()
{
    // Stopped first, so that no deadline or poll falls due while the connections close.
    watch.stop();
    control.close();
    uploads.close();
}

void MessageDistance::controlUp()
{
    // Whatever the previous connection left half-received belongs to no reply of this one.
    replyPump.clear();
    // Before the news: the status queries its receivers send are watched.
    watch.start();
    // Retrying goes on past this point while the upload connection is still down.
    connectionUp();
    emit connectSuccessFulSig();
}

// Also runs for a close made by closeUnanswered; then the silent state is kept and no failure is
// told, but the retry starts and the uploads fail as for any other loss.
void MessageDistance::controlLost()
{
    watch.stop();
    // The switcher that does not answer has been told as such; its connection was closed, not lost.
    if (!closingUnanswered) {
        // The failure ends the silent state, so a later silence is logged anew.
        silentSwitcher = false;
        watch.setQuiet(false);
        emit connectFailureSig();
    }
    control.startRetrying();
    // The announcement or the closing of the upload may be lost with the connection.
    uploads.failAll();
}

// Losing the upload connection alone tells no connectFailureSig and leaves the watch running,
// since commands and replies do not pass through it.
void MessageDistance::fileLost()
{
    control.startRetrying();
    uploads.failAll();
}

// Called when either connection comes up. Stopping the retry at the first one would leave the
// other down for good.
void MessageDistance::connectionUp()
{
    if (control.isConnected() && uploads.isConnected())
        control.stopRetrying();
}

bool MessageDistance::isControlConnected() const
{
    return control.isConnected();
}

void MessageDistance::retryConnections()
{
    uploads.retry(control.host());
    control.retry();
    // Told at every round, even when only the upload connection is missing.
    emit connectingSig();
}

void MessageDistance::sendCommand(const QString& text)
{
    control.send(text);
    noteSent(text);
}

// Differs from sendCommand only in the log: the request is still noted with the watch and told as
// commandSentSig.
void MessageDistance::requestStatusQuietly()
{
    const QString text = CommandCatalogue::requestStatus();
    control.sendUnlogged(text);
    noteSent(text);
}

// Must follow the send. When the connection is down, commandSentSig is withheld as well.
void MessageDistance::noteSent(const QString& text)
{
    // A command that found no connection is awaited by nobody.
    if (!control.isConnected())
        return;
    watch.noteSent(text);
    emit commandSentSig(text);
}

void MessageDistance::closeUnanswered(const QString& command)
{
    // Later rounds of close and reconnect find the flag set and skip the line.
    if (!silentSwitcher)
        qDebug().noquote() << QStringLiteral(
                                  "the switcher does not answer: nothing arrived within %1 ms of %2; "
                                  "both connections are closed and retried every %3 ms")
                                  .arg(linkTimings.replyDeadlineMs)
                                  .arg(command)
                                  .arg(linkTimings.retryIntervalMs);
    silentSwitcher = true;
    watch.setQuiet(true);
    // Told first, so that the session shows "not answering" rather than a lost connection.
    emit notAnsweringSig(command);
    // Covers a loss handler that runs from inside the two aborts. Without it controlLost would
    // tell connectFailureSig and clear silentSwitcher, and every round would be logged again.
    closingUnanswered = true;
    control.abort();
    uploads.abort();
    closingUnanswered = false;
    // As for a lost connection.
    control.startRetrying();
    uploads.failAll();
}

void MessageDistance::setPollingHeld(bool held)
{
    watch.setHeld(held);
}

bool MessageDistance::isPollingHeld() const
{
    return watch.isHeld();
}

QStringList MessageDistance::awaitedCommands() const
{
    return watch.awaited();
}

void MessageDistance::receiveDataSlot(QByteArray array)
{
    replyPump.receive(array);
    // Noted before parsing: part of a reply already shows that the switcher is alive, while
    // noteReply in emitReply waits for a parsed one.
    watch.noteArrival();
    // Bytes handed in while the control connection is down do not end the silence.
    if (silentSwitcher && control.isConnected()) {
        silentSwitcher = false;
        watch.setQuiet(false);
    }
    emit bytesArrivedSig();
}

void MessageDistance::sendCacheData() {}

// One reply may be of several kinds, and the same object then goes out once for each: kinds
// VideoMap and AudioMap give receiveVideoMapSig and receiveAudioMapSig, in the order of the list.
void MessageDistance::emitReply(const ReplyParser::Reply& reply)
{
    // Before the signals, so that a receiver that sends a command or reads awaitedCommands() finds
    // this reply already counted.
    watch.noteReply(reply.kinds);
    for (ReplyParser::Kind kind : reply.kinds) {
        switch (kind) {
        case ReplyParser::NetworkInfo:
            emit receiveNetWorkImforamtionSig(reply.object);
            break;
        case ReplyParser::Volume:
            emit receiveVolumnImformationSig(reply.object);
            break;
        case ReplyParser::Version:
            emit receiveVersionSig(reply.object);
            break;
        case ReplyParser::VideoMap:
            emit receiveVideoMapSig(reply.object);
            break;
        case ReplyParser::InputState:
            emit receiveInputChannelStateSig(reply.object);
            break;
        case ReplyParser::AudioMap:
            emit receiveAudioMapSig(reply.object);
            break;
        case ReplyParser::IrMap:
            emit receiveIrMapSig(reply.object);
            break;
        case ReplyParser::InResolution:
            emit receiveInChannelResolutionMapSig(reply.object);
            break;
        case ReplyParser::OutResolution:
            emit receiveOutChannelResolutionMapSig(reply.object);
            break;
        case ReplyParser::Overlay:
            emit receiveTitleImfSig(reply.object);
            break;
        // Stands for no reply. Naming it instead of writing a default lets the compiler warn of a
        // new kind without a case.
        case ReplyParser::KindCount:
            break;
        }
    }
}

// Queries.

void MessageDistance::requestVersion()
{
    // As with the other commands below, the answer comes later as a signal, and the caller is not
    // told when the connection is down; isControlConnected() tells that beforehand.
    sendCommand(CommandCatalogue::requestVersion());
}

void MessageDistance::requestResolution()
{
    sendCommand(CommandCatalogue::requestResolution());
}

void MessageDistance::requestStatus()
{
    sendCommand(CommandCatalogue::requestStatus());
}

void MessageDistance::requestInputInfo()
{
    sendCommand(CommandCatalogue::requestInputInfo());
}

void MessageDistance::requestNetInfo()
{
    sendCommand(CommandCatalogue::requestNetInfo());
}

void MessageDistance::requestOsd(int input)
{
    sendCommand(CommandCatalogue::requestOsd(input));
}

void MessageDistance::requestCaption()
{
    sendCommand(CommandCatalogue::requestCaption());
}

void MessageDistance::requestVolume()
{
    sendCommand(CommandCatalogue::requestVolume());
}

// Routing, modes and device settings.

void MessageDistance::switchRoute(int input, int output, int kind)
{
    sendCommand(CommandCatalogue::switchRoute(input, output, kind));
}

void MessageDistance::setSpliceMode(int index)
{
    sendCommand(CommandCatalogue::setSpliceMode(index));
}

void MessageDistance::setDeviceNetwork(const QString& ip, const QString& gateway, const QString& subnet,
                                       const QString& mac)
{
    // Kept even when the control connection is down and the command cannot go out.
    lastRequestedMac = mac;
    sendCommand(CommandCatalogue::setDeviceNetwork(ip, gateway, subnet, mac));
}

void MessageDistance::factoryReset()
{
    sendCommand(CommandCatalogue::factoryReset());
}

void MessageDistance::setBell(bool on)
{
    sendCommand(CommandCatalogue::setBell(on));
}

void MessageDistance::setAudioSource(int output, int mode)
{
    sendCommand(CommandCatalogue::setAudioSource(output, mode));
}

void MessageDistance::setOutputTiming(int output, const QString& timing)
{
    sendCommand(CommandCatalogue::setOutputTiming(output, timing));
}

void MessageDistance::setInputPattern(int port, int pattern)
{
    sendCommand(CommandCatalogue::setInputPattern(port, pattern));
}

void MessageDistance::setOutputPattern(int port, int pattern)
{
    sendCommand(CommandCatalogue::setOutputPattern(port, pattern));
}

void MessageDistance::setVolume(int port, int value)
{
    sendCommand(CommandCatalogue::setVolume(port, value));
}

void MessageDistance::copyEdid(int input, int output)
{
    sendCommand(CommandCatalogue::copyEdid(input, output));
}

// On-screen overlay.

void MessageDistance::setOverlayShown(bool on)
{
    sendCommand(CommandCatalogue::setOverlayShown(on));
}

void MessageDistance::setOverlayBackground(bool on)
{
    sendCommand(CommandCatalogue::setOverlayBackground(on));
}

void MessageDistance::setOverlaySpeed(int speed)
{
    sendCommand(CommandCatalogue::setOverlaySpeed(speed));
}

void MessageDistance::setOverlayDirection(int direction)
{
    sendCommand(CommandCatalogue::setOverlayDirection(direction));
}

void MessageDistance::setOverlayPosition(int x, int y)
{
    sendCommand(CommandCatalogue::setOverlayPosition(x, y));
}

void MessageDistance::setOverlayTextColor(const QColor& color)
{
    sendCommand(CommandCatalogue::setOverlayTextColor(color));
}

void MessageDistance::setOverlayBackgroundColor(const QColor& color)
{
    sendCommand(CommandCatalogue::setOverlayBackgroundColor(color));
}

void MessageDistance::eraseOsd()
{
    sendCommand(CommandCatalogue::eraseOsd());
}

void MessageDistance::eraseCaption()
{
    sendCommand(CommandCatalogue::eraseCaption());
}

// File transfer.

bool MessageDistance::isFileConnected() const
{
    return uploads.isConnected();
}

bool MessageDistance::isUploading() const
{
    return uploads.isUploading();
}

// The bytes are passed on as given, without a call to EdidCheck here. An EDID of four blocks, 512
// bytes, makes a chunk of 500 and one of 12.
Upload* MessageDistance::uploadEdid(int input, const QByteArray& edid)
{
    return uploads.start(CommandCatalogue::announceEdid(input), edid, this);
}

Upload* MessageDistance::uploadOsdLogo(int input, const QByteArray& bitmap)
{
    return uploads.start(CommandCatalogue::announceOsdLogo(input), bitmap, this);
}

Upload* MessageDistance::uploadCaption(int channel, const QByteArray& bitmap)
{
    return uploads.start(CommandCatalogue::announceCaption(channel), bitmap, this);
}
