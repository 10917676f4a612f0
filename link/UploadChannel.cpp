// The file-transfer connection and the upload protocol on it.
#include "UploadChannel.h"

#include "CommandCatalogue.h"
#include "ControlConnection.h"
#include "SocketLiveness.h"

#include <QDebug>

namespace {

const quint16 filePort = 6666;
const int chunkSize = 500;
const char* const ackText = "<ACK_1>\r\n";

} // namespace

UploadChannel::UploadChannel(const LinkTimings& timings, ControlConnection* control, QObject* parent)
    : QObject(parent), linkTimings(timings), control(control)
{
    connect(&socket, &QTcpSocket::errorOccurred, this, &UploadChannel::lost);
    connect(&socket, &QTcpSocket::disconnected, this, &UploadChannel::lost);
    connect(&socket, &QTcpSocket::connected, this, [this] {
        SocketLiveness::apply(socket, linkTimings.liveness);
        emit connected();
    });
    connect(&socket, &QTcpSocket::readyRead, this, &UploadChannel::handleReply);

    replyWatchdog = new QTimer(this);
    replyWatchdog->setInterval(linkTimings.uploadReplyTimeoutMs);
    replyWatchdog->setSingleShot(true);
    connect(replyWatchdog, &QTimer::timeout, this, [this] {
        if (state == State::AwaitingVerdict) {
            qDebug() << "upload fail! no acknowledgement within" << linkTimings.uploadReplyTimeoutMs << "ms";
            this->control->repeat(CommandCatalogue::closeUpload());
        } else {
            qDebug() << "upload fail! no reply to a chunk within" << linkTimings.uploadReplyTimeoutMs << "ms";
        }
        finishJob(Upload::Failure::Unanswered);
    });
}

void UploadChannel::connectTo(const QString& host)
{
    socket.connectToHost(host, filePort, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void UploadChannel::retry(const QString& host)
{
    if (!isConnected()) {
        socket.abort();
        socket.connectToHost(host, filePort);
    }
}

void UploadChannel::abort()
{
    socket.abort();
}

void UploadChannel::close()
{
    socket.close();
}

void UploadChannel::shutdown()
{
    // A socket still open would report its end to a half-destroyed link.
    disconnect(&socket, nullptr, this, nullptr);
    socket.abort();
}

bool UploadChannel::isConnected() const
{
    return socket.state() == QAbstractSocket::ConnectedState;
}

bool UploadChannel::isUploading() const
{
    return state != State::Idle;
}

Upload* UploadChannel::start(const QString& announce, const QByteArray& data, QObject* owner)
{
    // Without both connections the switcher could get the bytes but not the announcement or the
    // closing, and confirm a file it never stored.
    if (!isConnected() || !control->isConnected()) {
        qDebug() << "upload refused! file transfer connection is not connected";
        return nullptr;
    }
    Job job;
    job.announce = announce;
    job.data = data;
    job.upload = new Upload(owner);
    if (state != State::Idle || !waiting.isEmpty())
        waiting.enqueue(job);
    else
        startJob(job);
    return job.upload;
}

void UploadChannel::startJob(const Job& job)
{
    current = job;
    state = State::Sending;
    verdictBytes.clear();
    control->send(job.announce);
    // The first chunk leaves right behind the announcement; every later one waits for a reply.
    if (!job.data.isEmpty())
        writeNextChunk();
    else
        sendClosing();
}

void UploadChannel::startNext()
{
    if (state != State::Idle || waiting.isEmpty())
        return;
    if (!isConnected() || !control->isConnected()) {
        failAll();
        return;
    }
    startJob(waiting.dequeue());
}

void UploadChannel::writeNextChunk()
{
    const bool first = current.sent == 0;
    const QByteArray chunk = current.data.mid(current.sent, chunkSize);
    const qint64 written = socket.write(chunk);
    socket.flush();
    if (first)
        qDebug() << "osdUpdateTcpSocket Send byte len" << written;
    else
        qDebug() << "OsdUpdateTcpSocket Send byte len:" << written;
    if (written != chunk.size()) {
        qDebug() << "upload fail! osd upload socket connect fail!";
        finishJob(Upload::Failure::WriteFailed);
        return;
    }
    current.sent += chunk.size();
    const QPointer<Upload> upload = current.upload;
    const qint64 sent = current.sent;
    const qint64 total = current.data.size();
    QMetaObject::invokeMethod(
        this,
        [upload, sent, total] {
            if (upload)
                emit upload->progressSig(sent, total);
        },
        Qt::QueuedConnection);
    replyWatchdog->start();
}

void UploadChannel::sendClosing()
{
    control->send(CommandCatalogue::closeUpload());
    state = State::AwaitingVerdict;
    verdictBytes.clear();
    replyWatchdog->start();
}

void UploadChannel::handleReply()
{
    const QByteArray bytes = socket.readAll();
    const int zero = bytes.indexOf('\0');
    qDebug() << "OsdUploadSocket receive:" << QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));

    switch (state) {
    case State::Idle:
        // Nothing waits for it: the answer to a repeated closing, say.
        break;
    case State::Sending:
        // One read is one reply, however many replies it holds.
        replyWatchdog->stop();
        if (current.sent < current.data.size())
            writeNextChunk();
        else
            sendClosing();
        break;
    case State::AwaitingVerdict:
        verdictBytes.append(bytes);
        judgeVerdict();
        break;
    }
}

void UploadChannel::judgeVerdict()
{
    // The verdict may come in pieces; it is complete once it ends a line.
    if (!verdictBytes.contains("\r\n"))
        return;
    replyWatchdog->stop();
    if (verdictBytes.contains(ackText)) {
        finishJob(Upload::Failure::None);
        return;
    }
    // Sent once more, as the switcher expects; it awaits no verdict of its own.
    control->repeat(CommandCatalogue::closeUpload());
    finishJob(Upload::Failure::Rejected);
}

void UploadChannel::finishJob(Upload::Failure failure)
{
    const Job finished = current;
    current = Job();
    state = State::Idle;
    verdictBytes.clear();
    replyWatchdog->stop();
    report(finished, failure);
    if (!waiting.isEmpty())
        QMetaObject::invokeMethod(this, &UploadChannel::startNext, Qt::QueuedConnection);
}

void UploadChannel::failAll()
{
    if (state != State::Idle) {
        qDebug() << "upload fail! connection lost during the transfer";
        const Job failed = current;
        current = Job();
        state = State::Idle;
        verdictBytes.clear();
        replyWatchdog->stop();
        report(failed, Upload::Failure::ConnectionLost);
    }
    while (!waiting.isEmpty())
        report(waiting.dequeue(), Upload::Failure::ConnectionLost);
}

void UploadChannel::report(const Job& job, Upload::Failure failure)
{
    // Told from the event loop: the state is settled by then, and a receiver's own event loop
    // (a message box) never runs inside a socket handler.
    const QPointer<Upload> upload = job.upload;
    QMetaObject::invokeMethod(
        this,
        [upload, failure] {
            if (upload)
                upload->finish(failure);
        },
        Qt::QueuedConnection);
}
