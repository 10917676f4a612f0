// One connection of the automation door.
#include "AutomationClient.h"

#include <QAbstractSocket>
#include <QDebug>
#include <QIODevice>
#include <QLocalSocket>
#include <QTimer>

AutomationClient::AutomationClient(QIODevice* device, const QString& peer, bool trusted, QObject* parent)
    : QObject(parent), device(device), peerName(peer), authenticated(trusted)
{
    // The client owns the device from here on, so destroying the client destroys the device too,
    // even when close() never ran.
    device->setParent(this);
    connect(device, &QIODevice::readyRead, this, &AutomationClient::readLines);
    if (auto* socket = qobject_cast<QAbstractSocket*>(device))
        connect(socket, &QAbstractSocket::disconnected, this, &AutomationClient::close);
    else if (auto* local = qobject_cast<QLocalSocket*>(device))
        connect(local, &QLocalSocket::disconnected, this, &AutomationClient::close);
    // Lines already waiting when the door took the device over.
    QTimer::singleShot(0, this, &AutomationClient::readLines);
}

void AutomationClient::readLines()
{
    // Input that arrives after replyAndClose() stays unread, so nothing a client sends after its
    // last reply becomes a command.
    if (!device || closing)
        return;
    buffer += device->readAll();
    for (;;) {
        const int end = buffer.indexOf('\n');
        if (end < 0)
            break;
        // Measured before the carriage return is cut off, so a line's CR counts towards the limit.
        if (end > MaxLineBytes) {
            replyAndClose(QStringLiteral("ERR 413 line too long"));
            return;
        }
        QByteArray line = buffer.left(end);
        buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.enqueue(line);
    }
    // What is left has no newline yet. Without this check a client that never ends its line would
    // grow the buffer without bound.
    if (buffer.size() > MaxLineBytes) {
        replyAndClose(QStringLiteral("ERR 413 line too long"));
        return;
    }
    nextCommand();
}

void AutomationClient::feed(const QByteArray& line)
{
    lines.enqueue(line);
    nextCommand();
}

void AutomationClient::nextCommand()
{
    if (busy || closing || lines.isEmpty())
        return;
    // Set before the signal, because a directly connected handler may call reply() at once, and
    // the flag it clears must not be set again afterwards.
    busy = true;
    emit commandSig(lines.dequeue());
}

void AutomationClient::reply(const QString& line)
{
    write(line);
    busy = false;
    // From the event loop: a client that sends many lines at once does not recurse.
    QTimer::singleShot(0, this, &AutomationClient::nextCommand);
}

void AutomationClient::event(const QString& line)
{
    if (watching && authenticated)
        write(line);
}

void AutomationClient::replyAndClose(const QString& line)
{
    write(line);
    closing = true;
    lines.clear();
    // write() drops a client with too much unsent data, and that leaves no device to disconnect.
    if (!device)
        return;
    // Sockets close in their own time: pending bytes go out first, then the disconnected signal
    // runs close(). Any other device has no such signal and is closed at once.
    if (auto* socket = qobject_cast<QAbstractSocket*>(device.data()))
        socket->disconnectFromHost();
    else if (auto* local = qobject_cast<QLocalSocket*>(device.data()))
        local->disconnectFromServer();
    else
        close();
}

void AutomationClient::write(const QString& line)
{
    if (!device || !device->isOpen())
        return;
    // Counts only what already waits, so the line that crosses the limit is still written and the
    // next one drops the client.
    if (device->bytesToWrite() > MaxPendingBytes) {
        qDebug() << "automation: dropped" << peerName << "which does not read what it is sent";
        closing = true;
        device->close();
        close();
        return;
    }
    device->write(line.toUtf8() + '\n');
}

void AutomationClient::close()
{
    // Closing a socket can emit disconnected and enter here before write() makes its own call. The
    // null device turns the second call away, so closedSig goes out once.
    if (!device)
        return;
    device->deleteLater();
    device = nullptr;
    closing = true;
    emit closedSig();
}
