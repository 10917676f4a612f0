// The device link: control and file-transfer connections, command texts, parse loop and uploads.
#include "MessageDistance.h"

#include "LogHandler.h"
#include "SocketLiveness.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>

namespace {

const quint16 filePort = 6666;
const int chunkSize = 500;
const char* const ackText = "<ACK_1>\r\n";
const char* const closingCommand = "{param=Done}";
// A received block is logged up to this many bytes; a switcher streaming garbage must not fill
// the disk at its own speed.
const int receiveLogBytes = 4096;
// Past this size of the day's log, received blocks are no longer logged that day.
const qint64 receiveLogDayLimit = qint64(256) * 1024 * 1024;
// Replies are emitted in slices of at most this long, so that a burst never stalls the window.
const qint64 deliverySliceNs = 8 * 1000 * 1000;

MessageDistance::MessagePresenter& presenter()
{
    static MessageDistance::MessagePresenter installed;
    return installed;
}

bool isConnected(const QTcpSocket& socket)
{
    return socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace

void MessageDistance::setMessagePresenter(MessagePresenter messagePresenter)
{
    presenter() = std::move(messagePresenter);
}

void MessageDistance::presentMessage(const QString& title, const QString& text)
{
    if (presenter())
        presenter()(title, text);
    else
        qDebug() << title << text;
}

MessageDistance::MessageDistance(const LinkTimings& timings, QObject* parent)
    : QThread(parent), linkTimings(timings)
{
    std::fill(std::begin(lastOfKind), std::end(lastOfKind), -1);
    // The order of these connections is the order in which handlers of one event run.
    connect(&controlSocket, &QTcpSocket::readyRead, this,
            [this] { receiveDataSlot(controlSocket.readAll()); });
    connect(&fileSocket, &QTcpSocket::errorOccurred, this, &MessageDistance::fileLost);
    connect(&fileSocket, &QTcpSocket::disconnected, this, &MessageDistance::fileLost);
    reconnectTimer = new QTimer(this);
    reconnectTimer->setInterval(linkTimings.retryIntervalMs);
    reconnectTimer->setSingleShot(false);
    connect(reconnectTimer, &QTimer::timeout, this, &MessageDistance::retryConnections);
    connect(&fileSocket, &QTcpSocket::connected, this, [this] {
        SocketLiveness::apply(fileSocket, linkTimings.liveness);
        connectionUp();
    });
    connect(&fileSocket, &QTcpSocket::readyRead, this, &MessageDistance::handleUploadReply);
    connect(&controlSocket, &QTcpSocket::errorOccurred, this, &MessageDistance::controlLost);
    connect(&controlSocket, &QTcpSocket::disconnected, this, &MessageDistance::controlLost);
    connect(&controlSocket, &QTcpSocket::connected, this, [this] {
        // Whatever the previous connection left half-received belongs to no reply of this one.
        clearReceiveBuffer();
        SocketLiveness::apply(controlSocket, linkTimings.liveness);
        connectionUp();
    });
    connect(&controlSocket, &QTcpSocket::connected, this, &MessageDistance::connectSuccessFulSig);

    replyWatchdog = new QTimer(this);
    replyWatchdog->setInterval(linkTimings.uploadReplyTimeoutMs);
    replyWatchdog->setSingleShot(true);
    connect(replyWatchdog, &QTimer::timeout, this, [this] {
        if (uploadState == UploadState::AwaitingVerdict) {
            qDebug() << "upload fail! no acknowledgement within" << linkTimings.uploadReplyTimeoutMs << "ms";
            resendClosingCommand();
        } else {
            qDebug() << "upload fail! no reply to a chunk within" << linkTimings.uploadReplyTimeoutMs << "ms";
        }
        finishUpload(false);
    });

    start(QThread::InheritPriority);
}

MessageDistance::~MessageDistance()
{
    // A socket still open would report its end to a half-destroyed link.
    for (QTcpSocket* socket : {&controlSocket, &fileSocket}) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
    }
    {
        QMutexLocker lock(&bufferLock);
        stopRequested = true;
        bufferChangedCondition.wakeAll();
    }
    wait();
}

void MessageDistance::connectToDevice(const QString& host, int port)
{
    // Nothing of a running or waiting upload may reach the switcher connected next.
    failAllUploads();
    hostAddress = host;
    controlPort = port;
    controlSocket.abort();
    fileSocket.abort();
    clearReceiveBuffer();
    controlSocket.connectToHost(hostAddress, quint16(controlPort), QIODevice::ReadWrite,
                                QAbstractSocket::AnyIPProtocol);
    fileSocket.connectToHost(hostAddress, filePort, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void MessageDistance::closeConnections()
{
    controlSocket.close();
    fileSocket.close();
}

void MessageDistance::controlLost()
{
    emit connectFailureSig();
    reconnectTimer->start();
    // The announcement or the closing of the upload may be lost with the connection.
    failAllUploads();
}

void MessageDistance::fileLost()
{
    reconnectTimer->start();
    failAllUploads();
}

void MessageDistance::connectionUp()
{
    if (isConnected(controlSocket) && isConnected(fileSocket))
        reconnectTimer->stop();
}

bool MessageDistance::isControlConnected() const
{
    return isConnected(controlSocket);
}

void MessageDistance::retryConnections()
{
    // A pending attempt is dropped and started afresh, so no attempt outlives one interval.
    if (!isConnected(fileSocket)) {
        fileSocket.abort();
        fileSocket.connectToHost(hostAddress, filePort);
    }
    if (!isConnected(controlSocket)) {
        controlSocket.abort();
        controlSocket.connectToHost(hostAddress, quint16(controlPort));
    }
    emit connectingSig();
}

void MessageDistance::clearReceiveBuffer()
{
    QMutexLocker lock(&bufferLock);
    rxBuffer.clear();
    bufferChanged = true;
    bufferChangedCondition.wakeAll();
}

void MessageDistance::sendCommand(const QString& text)
{
    controlSocket.write(text.toUtf8());
    qDebug() << "send:" << text;
    controlSocket.flush();
}

void MessageDistance::receiveDataSlot(QByteArray array)
{
    // The line is built before taking the lock, so the parse loop waits only for its writing.
    QString line;
    const QDate today = LogHandler::currentDate();
    if (receiveLogStoppedOn != today) {
        if (LogHandler::currentFileSize() > receiveLogDayLimit) {
            receiveLogStoppedOn = today;
            line = QStringLiteral("receive  data: not logged for the rest of the day, the day's log has "
                                  "passed %1 MiB")
                       .arg(receiveLogDayLimit / (1024 * 1024));
        } else if (array.size() <= receiveLogBytes) {
            // One character per byte, zero bytes included.
            line = QStringLiteral("receive  data: ") + QString::fromLatin1(array.constData(), array.size());
        } else {
            line = QStringLiteral("receive  data: [first %1 of %2 bytes] ")
                       .arg(receiveLogBytes)
                       .arg(array.size()) +
                   QString::fromLatin1(array.constData(), receiveLogBytes);
        }
    }
    QMutexLocker lock(&bufferLock);
    if (!line.isEmpty())
        qDebug().noquote() << line;
    rxBuffer.append(array);
    bufferChanged = true;
    bufferChangedCondition.wakeAll();
}

void MessageDistance::sendCacheData() {}

void MessageDistance::run()
{
    while (!stopRequested) {
        // The lock is held only to cut the frames out of the buffer: the GUI thread appends what
        // the socket delivers meanwhile instead of waiting for the whole burst to be parsed.
        QByteArrayList frames;
        {
            QMutexLocker lock(&bufferLock);
            while (!bufferChanged && !stopRequested)
                bufferChangedCondition.wait(&bufferLock);
            if (stopRequested)
                return;
            bufferChanged = false;
            QByteArray frame;
            while (rxBuffer.takeFrame(&frame))
                frames.append(frame);
            rxBuffer.enforceCapacity();
        }
        // A pass takes every complete reply in the buffer and hands them to the GUI thread at
        // once: the window pays for one wake-up per pass, not one per reply.
        QVector<ReplyParser::Reply> replies;
        ReplyParser::Reply reply;
        for (const QByteArray& frame : frames) {
            if (ReplyParser::parseFrame(frame, &reply))
                replies.append(reply);
        }
        // Emitted from the GUI thread, so no receiver runs here, whatever its connection type.
        if (!replies.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, replies] { queueReplies(replies); }, Qt::QueuedConnection);
    }
}

void MessageDistance::queueReplies(const QVector<ReplyParser::Reply>& replies)
{
    for (const ReplyParser::Reply& reply : replies) {
        const ReplyParser::Kind kind = ReplyParser::replacingKind(reply);
        if (kind != ReplyParser::KindCount) {
            int& last = lastOfKind[kind];
            if (last >= nextPending)
                pendingReplies[last].superseded = true;
            last = pendingReplies.size();
        }
        pendingReplies.append({reply, false});
    }
    if (!deliveryScheduled) {
        deliveryScheduled = true;
        QMetaObject::invokeMethod(this, &MessageDistance::deliverReplies, Qt::QueuedConnection);
    }
}

void MessageDistance::deliverReplies()
{
    deliveryScheduled = false;
    // A receiver that runs an event loop of its own must not start a second delivery; this one
    // goes on where it is.
    if (delivering)
        return;
    delivering = true;
    QElapsedTimer slice;
    slice.start();
    while (nextPending < pendingReplies.size()) {
        const int index = nextPending++;
        if (!pendingReplies[index].superseded)
            emitReply(pendingReplies[index].reply);
        if (slice.nsecsElapsed() > deliverySliceNs && nextPending < pendingReplies.size())
            break;
    }
    delivering = false;
    if (nextPending < pendingReplies.size()) {
        // The rest after the window has had its turn; replies arriving meanwhile queue behind it.
        deliveryScheduled = true;
        QMetaObject::invokeMethod(this, &MessageDistance::deliverReplies, Qt::QueuedConnection);
        return;
    }
    pendingReplies.clear();
    nextPending = 0;
    std::fill(std::begin(lastOfKind), std::end(lastOfKind), -1);
}

void MessageDistance::emitReply(const ReplyParser::Reply& reply)
{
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
        case ReplyParser::KindCount:
            break;
        }
    }
}

// Queries.

void MessageDistance::requestVersion()
{
    sendCommand(QStringLiteral("{param=version}"));
}

void MessageDistance::requestResolution()
{
    sendCommand(QStringLiteral("{param=resolution}"));
}

void MessageDistance::requestStatus()
{
    sendCommand(QStringLiteral("{param=status}"));
}

void MessageDistance::requestInputInfo()
{
    sendCommand(QStringLiteral("{param=inputinfo}"));
}

void MessageDistance::requestNetInfo()
{
    sendCommand(QStringLiteral("{param=netInfo}"));
}

void MessageDistance::requestOsd(int input)
{
    sendCommand(QStringLiteral("{param=Get_OSD%1}").arg(input));
}

void MessageDistance::requestCaption()
{
    sendCommand(QStringLiteral("{param=Get_Subtitle}"));
}

void MessageDistance::requestVolume()
{
    sendCommand(QStringLiteral("{param=Get_Volume}"));
}

// Routing, modes and device settings.

void MessageDistance::switchRoute(int input, int output, int kind)
{
    QString word;
    switch (kind) {
    case 0:
    case 3:
        word = QStringLiteral("VIDEO");
        break;
    case 1:
        word = QStringLiteral("AUDIO");
        break;
    case 2:
        word = QStringLiteral("IR");
        break;
    default:
        break;
    }
    // The splice output is always 101, whatever output the caller names.
    const int target = kind == 3 ? 101 : output;
    sendCommand(QStringLiteral("{param=%1%2%3}").arg(QString::number(input), word, QString::number(target)));
}

void MessageDistance::setSpliceMode(int index)
{
    sendCommand(QStringLiteral("{param=mode%1}").arg(index));
}

void MessageDistance::setDeviceNetwork(const QString& ip, const QString& gateway, const QString& subnet,
                                       const QString& mac)
{
    // Filled in one pass, so a typed "%2" stays text instead of pulling in another field.
    sendCommand(
        QStringLiteral("{param=&ip,ip=%1,gateway=%2,subnet=%3,mac=%4}").arg(ip, gateway, subnet, mac));
}

void MessageDistance::factoryReset()
{
    sendCommand(QStringLiteral("{param=Default}"));
}

void MessageDistance::setBell(bool on)
{
    sendCommand(on ? QStringLiteral("{param=BellOn}") : QStringLiteral("{param=BellOff}"));
}

void MessageDistance::setAudioSource(int output, int mode)
{
    sendCommand(QStringLiteral("{param=Analog_sel%1/%2}").arg(output).arg(mode));
}

void MessageDistance::setOutputTiming(int output, const QString& timing)
{
    sendCommand(QStringLiteral("{param=Port%1/%2!}").arg(QString::number(output), timing));
}

void MessageDistance::setInputPattern(int port, int pattern)
{
    sendCommand(QStringLiteral("{param=In_Pattern%1/%2}").arg(port).arg(pattern));
}

void MessageDistance::setOutputPattern(int port, int pattern)
{
    sendCommand(QStringLiteral("{param=Out_Pattern%1/%2}").arg(port).arg(pattern));
}

void MessageDistance::setVolume(int port, int value)
{
    sendCommand(QStringLiteral("{param=Volume%1/%2}").arg(port).arg(value));
}

void MessageDistance::copyEdid(int input, int output)
{
    sendCommand(QStringLiteral("{param=Copy_EDID%1/%2}").arg(input).arg(output));
}

// On-screen overlay.

void MessageDistance::setOverlayShown(bool on)
{
    sendCommand(on ? QStringLiteral("{param=Open}") : QStringLiteral("{param=Close}"));
}

void MessageDistance::setOverlayBackground(bool on)
{
    sendCommand(on ? QStringLiteral("{param=Bg_Open}") : QStringLiteral("{param=Bg_Close}"));
}

void MessageDistance::setOverlaySpeed(int speed)
{
    sendCommand(QStringLiteral("{param=Speed%1}").arg(speed));
}

void MessageDistance::setOverlayDirection(int direction)
{
    QString text;
    if (direction == 0)
        text = QStringLiteral("{param=Left}");
    else if (direction == 1)
        text = QStringLiteral("{param=Right}");
    sendCommand(text);
}

void MessageDistance::setOverlayPosition(int x, int y)
{
    sendCommand(QStringLiteral("{param=POS%1/%2}").arg(x).arg(y));
}

void MessageDistance::setOverlayTextColor(const QColor& color)
{
    sendCommand(
        QStringLiteral("{param=Font_Color%1/%2/%3}").arg(color.red()).arg(color.green()).arg(color.blue()));
}

void MessageDistance::setOverlayBackgroundColor(const QColor& color)
{
    sendCommand(
        QStringLiteral("{param=Bg_Color%1/%2/%3}").arg(color.red()).arg(color.green()).arg(color.blue()));
}

void MessageDistance::eraseOsd()
{
    sendCommand(QStringLiteral("{param=EraseOSD}"));
}

void MessageDistance::eraseCaption()
{
    sendCommand(QStringLiteral("{param=EraseSubtitle}"));
}

// File transfer.

bool MessageDistance::isFileConnected() const
{
    return isConnected(fileSocket);
}

bool MessageDistance::isUploading() const
{
    return uploadState != UploadState::Idle;
}

int MessageDistance::uploadFile(const QString& announce, const QByteArray& data, const QString& closing,
                                QObject* follower)
{
    // Without both connections the switcher could get the bytes but not the announcement or the
    // closing, and confirm a file it never stored.
    if (!isFileConnected() || !isConnected(controlSocket)) {
        qDebug() << "upload refused! file transfer connection is not connected";
        if (!follower)
            presentMessage(tr("NetWork Error"), tr("传输文件端口连接发生错误！"));
        return 0;
    }
    Upload upload;
    upload.id = ++lastUploadId;
    upload.announce = announce;
    upload.data = data;
    upload.closing = closing;
    upload.follower = follower;
    upload.followed = follower != nullptr;
    if (uploadState != UploadState::Idle || !uploadQueue.isEmpty())
        uploadQueue.enqueue(upload);
    else
        startUpload(upload);
    return upload.id;
}

void MessageDistance::startUpload(const Upload& upload)
{
    currentUpload = upload;
    uploadState = UploadState::Sending;
    verdictBytes.clear();
    if (!upload.announce.isEmpty())
        sendCommand(upload.announce);
    // The first chunk leaves right behind the announcement; every later one waits for a reply.
    if (!upload.data.isEmpty())
        writeNextChunk();
    else
        sendClosing();
}

void MessageDistance::startNextUpload()
{
    if (uploadState != UploadState::Idle || uploadQueue.isEmpty())
        return;
    if (!isFileConnected() || !isConnected(controlSocket)) {
        failAllUploads();
        return;
    }
    startUpload(uploadQueue.dequeue());
}

void MessageDistance::writeNextChunk()
{
    const bool first = currentUpload.sent == 0;
    const QByteArray chunk = currentUpload.data.mid(currentUpload.sent, chunkSize);
    const qint64 written = fileSocket.write(chunk);
    fileSocket.flush();
    if (first)
        qDebug() << "osdUpdateTcpSocket Send byte len" << written;
    else
        qDebug() << "OsdUpdateTcpSocket Send byte len:" << written;
    if (written != chunk.size()) {
        qDebug() << "upload fail! osd upload socket connect fail!";
        finishUpload(false);
        return;
    }
    currentUpload.sent += chunk.size();
    const int id = currentUpload.id;
    const qint64 sent = currentUpload.sent;
    const qint64 total = currentUpload.data.size();
    QMetaObject::invokeMethod(
        this, [this, id, sent, total] { emit uploadProgressSig(id, sent, total); }, Qt::QueuedConnection);
    replyWatchdog->start();
}

void MessageDistance::sendClosing()
{
    if (currentUpload.closing.isEmpty()) {
        finishUpload(true);
        return;
    }
    sendCommand(currentUpload.closing);
    uploadState = UploadState::AwaitingVerdict;
    verdictBytes.clear();
    replyWatchdog->start();
}

void MessageDistance::handleUploadReply()
{
    const QByteArray bytes = fileSocket.readAll();
    const int zero = bytes.indexOf('\0');
    qDebug() << "OsdUploadSocket receive:" << QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));

    switch (uploadState) {
    case UploadState::Idle:
        // Nothing waits for it: the answer to a repeated closing, say.
        break;
    case UploadState::Sending:
        // One read is one reply, however many replies it holds.
        replyWatchdog->stop();
        if (currentUpload.sent < currentUpload.data.size())
            writeNextChunk();
        else
            sendClosing();
        break;
    case UploadState::AwaitingVerdict:
        verdictBytes.append(bytes);
        judgeVerdict();
        break;
    }
}

void MessageDistance::judgeVerdict()
{
    // The verdict may come in pieces; it is complete once it ends a line.
    if (!verdictBytes.contains("\r\n"))
        return;
    replyWatchdog->stop();
    if (verdictBytes.contains(ackText)) {
        finishUpload(true);
        return;
    }
    resendClosingCommand();
    finishUpload(false);
}

void MessageDistance::resendClosingCommand()
{
    // Awaits no verdict of its own: the upload has failed already.
    if (isConnected(controlSocket)) {
        const QString text = QString::fromLatin1(closingCommand);
        controlSocket.write(text.toUtf8());
        qDebug() << "send" << text;
        controlSocket.flush();
    } else {
        controlSocket.connectToHost(hostAddress, quint16(controlPort));
    }
}

void MessageDistance::finishUpload(bool succeeded)
{
    const Upload finished = currentUpload;
    currentUpload = Upload();
    uploadState = UploadState::Idle;
    verdictBytes.clear();
    replyWatchdog->stop();
    reportOutcome(finished, succeeded);
    if (!uploadQueue.isEmpty())
        QMetaObject::invokeMethod(this, &MessageDistance::startNextUpload, Qt::QueuedConnection);
}

void MessageDistance::failAllUploads()
{
    if (uploadState != UploadState::Idle) {
        qDebug() << "upload fail! connection lost during the transfer";
        const Upload failed = currentUpload;
        currentUpload = Upload();
        uploadState = UploadState::Idle;
        verdictBytes.clear();
        replyWatchdog->stop();
        reportOutcome(failed, false);
    }
    while (!uploadQueue.isEmpty())
        reportOutcome(uploadQueue.dequeue(), false);
}

void MessageDistance::reportOutcome(const Upload& upload, bool succeeded)
{
    // Told from the event loop: the state is settled by then, and a message box's own event loop
    // never runs inside a socket handler.
    const QString reason = succeeded ? QString() : tr("传输文件过程网络发生错误！请重新上传");
    const int id = upload.id;
    const bool followed = upload.followed;
    const QPointer<QObject> follower = upload.follower;
    QMetaObject::invokeMethod(
        this,
        [this, id, succeeded, reason, followed, follower] {
            emit uploadFinishedSig(id, succeeded, reason);
            if (!succeeded && !(followed && follower))
                presentMessage(tr("NetWork Error"), reason);
        },
        Qt::QueuedConnection);
}
