// One control connection of the simulated switcher.
#include "ControlConnection.h"

#include "SimulatorLog.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// A client that never closes a brace must not make the buffer grow without end.
constexpr int maxPendingBytes = 64 * 1024;
// Milliseconds between two pieces. The first piece leaves at once, so a reply cut into five pieces
// takes about 8 ms.
constexpr int pieceIntervalMs = 2;

} // namespace

ControlConnection::ControlConnection(QTcpSocket* socket, int dropAfter, int split, bool silent,
                                     int replyDelayMs, QObject* parent)
    : QObject(parent), socket(socket), dropAfter(dropAfter), split(split), silent(silent),
      replyDelayMs(replyDelayMs)
{
    // The socket becomes a child of this object and is deleted with it.
    socket->setParent(this);
    peerName = QString("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    pieceTimer.setInterval(pieceIntervalMs);
    connect(&pieceTimer, &QTimer::timeout, this, &ControlConnection::sendNextPiece);
    // Due times in the queue are nanoseconds counted from this start.
    clock.start();
    delayTimer.setSingleShot(true);
    // A coarse timer may fire a little early, and a reply must never leave before its delay.
    delayTimer.setTimerType(Qt::PreciseTimer);
    connect(&delayTimer, &QTimer::timeout, this, &ControlConnection::sendDueReplies);
    connect(socket, &QTcpSocket::readyRead, this, &ControlConnection::readCommands);
    // Both timers stop before the signal goes out, so neither fires for a socket that is gone.
    connect(socket, &QTcpSocket::disconnected, this, [this]() {
        SimulatorLog::traffic(QString("control %1 disconnected").arg(peerName));
        pieceTimer.stop();
        delayTimer.stop();
        delayed.clear();
        emit closed(this);
    });
}

void ControlConnection::readCommands()
{
    incoming.append(socket->readAll());
    // Commands come without terminator, several in one read or one over several reads: a
    // command is everything from a "{" to the next "}".
    while (!closing) {
        const int open = incoming.indexOf('{');
        if (open < 0) {
            incoming.clear();
            break;
        }
        const int close = incoming.indexOf('}', open);
        if (close < 0) {
            // With the bytes before the brace gone, the size test counts only the unfinished
            // command.
            incoming.remove(0, open);
            if (incoming.size() > maxPendingBytes) {
                SimulatorLog::traffic(QString("control %1: %2 bytes without \"}\" discarded")
                                          .arg(peerName)
                                          .arg(incoming.size()));
                incoming.clear();
            }
            break;
        }
        const QString frame = QString::fromUtf8(incoming.mid(open, close - open + 1));
        // The frame leaves the buffer before the signal, so a nested call cannot deliver it twice.
        incoming.remove(0, close + 1);
        SimulatorLog::traffic(QString("recv    %1 %2").arg(peerName, frame));
        if (!frame.startsWith("{param=")) {
            SimulatorLog::traffic("ignored: not a command");
            continue;
        }
        // The prefix has 7 characters and the closing brace is one more: "{param=abc}" has 11, so
        // the body is the 3 from index 7, "abc".
        emit commandReceived(this, frame.mid(7, frame.size() - 8));
        // Counting after the signal lets a directly connected slot queue its reply before
        // closeWhenSent looks at the queues. Frames ignored above don't count.
        ++commandCount;
        if (dropAfter > 0 && commandCount >= dropAfter) {
            SimulatorLog::traffic(
                QString("control %1: closing after %2 commands").arg(peerName).arg(commandCount));
            closeWhenSent();
        }
    }
}

void ControlConnection::sendReply(const QByteArray& bytes, const QString& logText)
{
    if (silent) {
        SimulatorLog::traffic(QString("silent  %1 %2").arg(peerName, logText));
        return;
    }
    if (replyDelayMs > 0) {
        // The cast comes first because a delay of 3000 ms is 3,000,000,000 ns, too much for a
        // 32-bit int.
        delayed.enqueue({clock.nsecsElapsed() + qint64(replyDelayMs) * 1000000, bytes, logText});
        // A running timer already waits for the oldest reply; starting it again would make that
        // one late.
        if (!delayTimer.isActive()) {
            delayTimer.start(replyDelayMs);
        }
        return;
    }
    transmit(bytes, logText);
}

void ControlConnection::transmit(const QByteArray& bytes, const QString& logText)
{
    SimulatorLog::traffic(QString("send    %1 %2").arg(peerName, logText));
    if (split <= 0) {
        socket->write(bytes);
        return;
    }
    // Replies share one buffer, so a piece may hold the end of one and the start of the next.
    outgoing.append(bytes);
    if (!pieceTimer.isActive()) {
        sendNextPiece();
        pieceTimer.start();
    }
}

void ControlConnection::sendDueReplies()
{
    const qint64 nowNs = clock.nsecsElapsed();
    while (!delayed.isEmpty() && delayed.head().dueNs <= nowNs) {
        const DelayedReply reply = delayed.dequeue();
        transmit(reply.bytes, reply.logText);
    }
    if (!delayed.isEmpty()) {
        // Rounded up, so that the timer never wakes before the next reply is due.
        const qint64 waitNs = delayed.head().dueNs - nowNs;
        // A wait of 1,200,000 ns gives 2 ms here, where plain division would give 1.
        delayTimer.start(static_cast<int>((waitNs + 999999) / 1000000));
    } else if (closing && outgoing.isEmpty()) {
        socket->disconnectFromHost();
    }
}

void ControlConnection::abort()
{
    outgoing.clear();
    pieceTimer.stop();
    delayed.clear();
    delayTimer.stop();
    socket->abort();
}

void ControlConnection::sendNextPiece()
{
    if (!outgoing.isEmpty()) {
        socket->write(outgoing.left(split));
        // Without the flush, Qt could gather several pieces into one write.
        socket->flush();
        outgoing.remove(0, split);
    }
    if (outgoing.isEmpty()) {
        pieceTimer.stop();
        // Replies still waiting for their time keep the connection open; sendDueReplies or a later
        // piece then closes it.
        if (closing && delayed.isEmpty()) {
            socket->disconnectFromHost();
        }
    }
}

// Ends the loop in readCommands, so commands already buffered behind this one stay unanswered.
// Whichever queue empties last triggers the disconnect.
void ControlConnection::closeWhenSent()
{
    closing = true;
    if (outgoing.isEmpty() && delayed.isEmpty()) {
        // Writes what is still buffered, then closes.
        socket->disconnectFromHost();
    }
}
