// One control connection of the simulated switcher.
#include "ControlConnection.h"

#include "SimulatorLog.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// A client that never closes a brace must not make the buffer grow without end.
constexpr int maxPendingBytes = 64 * 1024;
constexpr int pieceIntervalMs = 2;

} // namespace

ControlConnection::ControlConnection(QTcpSocket* socket, int dropAfter, int split, bool silent,
                                     QObject* parent)
    : QObject(parent), socket(socket), dropAfter(dropAfter), split(split), silent(silent)
{
    socket->setParent(this);
    peerName = QString("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    pieceTimer.setInterval(pieceIntervalMs);
    connect(&pieceTimer, &QTimer::timeout, this, &ControlConnection::sendNextPiece);
    connect(socket, &QTcpSocket::readyRead, this, &ControlConnection::readCommands);
    connect(socket, &QTcpSocket::disconnected, this, [this]() {
        SimulatorLog::traffic(QString("control %1 disconnected").arg(peerName));
        pieceTimer.stop();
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
        incoming.remove(0, close + 1);
        SimulatorLog::traffic(QString("recv    %1 %2").arg(peerName, frame));
        if (!frame.startsWith("{param=")) {
            SimulatorLog::traffic("ignored: not a command");
            continue;
        }
        emit commandReceived(this, frame.mid(7, frame.size() - 8));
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
    SimulatorLog::traffic(QString("send    %1 %2").arg(peerName, logText));
    if (split <= 0) {
        socket->write(bytes);
        return;
    }
    outgoing.append(bytes);
    if (!pieceTimer.isActive()) {
        sendNextPiece();
        pieceTimer.start();
    }
}

void ControlConnection::abort()
{
    outgoing.clear();
    pieceTimer.stop();
    socket->abort();
}

void ControlConnection::sendNextPiece()
{
    if (!outgoing.isEmpty()) {
        socket->write(outgoing.left(split));
        socket->flush();
        outgoing.remove(0, split);
    }
    if (outgoing.isEmpty()) {
        pieceTimer.stop();
        if (closing) {
            socket->disconnectFromHost();
        }
    }
}

void ControlConnection::closeWhenSent()
{
    closing = true;
    if (outgoing.isEmpty()) {
        // Writes what is still buffered, then closes.
        socket->disconnectFromHost();
    }
}
