// The file-transfer side of the simulated switcher.
#include "UploadReceiver.h"

#include "SimulatorLog.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

// The program sends 500-byte chunks and waits for a reply after each. A full chunk is
// answered at once; a shorter one is a file's last chunk, answered when no more bytes follow
// for a moment, so that a chunk split in transit never earns two replies. The parts of a chunk
// arrive well within that moment; a longer one would only hold up every upload's end.
constexpr int chunkSize = 500;
constexpr int tailQuietMs = 2;

const QByteArray chunkReply = "OK\r\n";
const QByteArray acknowledgement = "<ACK_1>\r\n";
// A verdict that ends its line but is not the acknowledgement.
const QByteArray wrongVerdict = "<ACK_0>\r\n";

} // namespace

UploadReceiver::UploadReceiver(const SimulatorOptions& options, QObject* parent)
    : QObject(parent), storeDir(options.storeDir), noAck(options.noAck),
      silent(options.silent || options.silentFilePort), wrongAckPending(options.wrongAckOnce),
      dropPending(options.dropFileOnce)
{
    tailTimer.setSingleShot(true);
    tailTimer.setInterval(tailQuietMs);
    connect(&tailTimer, &QTimer::timeout, this, &UploadReceiver::answerTail);
    connect(&server, &QTcpServer::newConnection, this, &UploadReceiver::acceptConnection);
}

bool UploadReceiver::listen(const QHostAddress& address, quint16 port)
{
    if (!server.listen(address, port)) {
        SimulatorLog::error(QString("cannot listen on %1:%2: %3")
                                .arg(address.toString())
                                .arg(port)
                                .arg(server.errorString()));
        return false;
    }
    return true;
}

void UploadReceiver::close()
{
    server.close();
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        socket->abort();
    }
    tailTimer.stop();
    kind.clear();
    index = 0;
    received.clear();
    unanswered = 0;
}

void UploadReceiver::acceptConnection()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const QString peer = QString("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        SimulatorLog::traffic(QString("file    %1 connected").arg(peer));
        lastSocket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readChunk(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [socket, peer]() {
            SimulatorLog::traffic(QString("file    %1 disconnected").arg(peer));
            socket->deleteLater();
        });
    }
}

void UploadReceiver::readChunk(QTcpSocket* socket)
{
    const QByteArray bytes = socket->readAll();
    lastSocket = socket;
    if (dropPending) {
        // The connection breaks in the middle of an upload; what came of it is lost.
        dropPending = false;
        SimulatorLog::traffic("file    connection closed in the middle of an upload (--drop-file-once)");
        kind.clear();
        index = 0;
        received.clear();
        unanswered = 0;
        tailTimer.stop();
        socket->abort();
        return;
    }
    received.append(bytes);
    unanswered += bytes.size();
    SimulatorLog::traffic(
        QString("recv    file %1 bytes (%2 in this upload)").arg(bytes.size()).arg(received.size()));
    while (unanswered >= chunkSize) {
        unanswered -= chunkSize;
        reply(socket, chunkReply, "chunk received");
    }
    if (unanswered > 0) {
        tailTimer.start();
    } else {
        tailTimer.stop();
    }
}

void UploadReceiver::answerTail()
{
    if (unanswered > 0 && lastSocket) {
        unanswered = 0;
        reply(lastSocket, chunkReply, "last chunk received");
    }
}

void UploadReceiver::reply(QTcpSocket* socket, const QByteArray& bytes, const QString& logText)
{
    if (silent) {
        SimulatorLog::traffic("silent  file " + logText);
        return;
    }
    SimulatorLog::traffic(QString("send    file %1 (%2)").arg(QString::fromLatin1(bytes.trimmed()), logText));
    socket->write(bytes);
    socket->flush();
}

void UploadReceiver::announce(const QString& newKind, int newIndex)
{
    if (!kind.isEmpty()) {
        // The earlier upload never saw "Done". Its answered bytes are dropped; unanswered ones
        // can only be the new upload's first chunk, which may arrive before its announcement.
        SimulatorLog::traffic(QString("upload  %1-%2 abandoned, %3 bytes dropped")
                                  .arg(kind)
                                  .arg(index)
                                  .arg(received.size() - unanswered));
        received = received.right(unanswered);
    }
    kind = newKind;
    index = newIndex;
    SimulatorLog::traffic(QString("upload  %1-%2 announced").arg(kind).arg(index));
}

void UploadReceiver::finish()
{
    tailTimer.stop();
    unanswered = 0;
    if (kind.isEmpty()) {
        // Nothing to confirm: the program repeats "Done" after a failed upload, and an answer to
        // that would be taken for the reply to whatever it sends next.
        SimulatorLog::traffic(QString("upload  \"Done\" without announcement, %1 bytes dropped, no reply")
                                  .arg(received.size()));
        received.clear();
        return;
    }
    if (wrongAckPending) {
        wrongAckPending = false;
        SimulatorLog::traffic(QString("upload  %1-%2 rejected, %3 bytes dropped (--wrong-ack-once)")
                                  .arg(kind)
                                  .arg(index)
                                  .arg(received.size()));
        kind.clear();
        index = 0;
        received.clear();
        answerFinish(wrongVerdict, "wrong verdict");
        return;
    }
    const QString name = QString("%1-%2.bin").arg(kind).arg(index);
    const QString path = QDir(storeDir).filePath(name);
    QFile file(path);
    if (!QDir().mkpath(storeDir) || !file.open(QIODevice::WriteOnly) ||
        file.write(received) != received.size()) {
        SimulatorLog::error(QString("cannot store %1: %2").arg(path, file.errorString()));
    } else {
        file.close();
        SimulatorLog::traffic(QString("stored  %1 bytes in %2").arg(received.size()).arg(path));
        emit uploadStored(kind, index, received.size());
    }
    kind.clear();
    index = 0;
    received.clear();
    if (noAck) {
        // Answered, but not confirmed, which is the failure the program reports.
        SimulatorLog::traffic("upload  acknowledgement withheld (--no-ack)");
        answerFinish(chunkReply, "instead of the acknowledgement");
        return;
    }
    answerFinish(acknowledgement, "upload complete");
}

void UploadReceiver::answerFinish(const QByteArray& bytes, const QString& logText)
{
    if (!lastSocket || lastSocket->state() != QAbstractSocket::ConnectedState) {
        SimulatorLog::traffic("upload  no file-transfer connection to answer on");
        return;
    }
    reply(lastSocket, bytes, logText);
}
