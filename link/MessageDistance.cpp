// The device link: control and file-transfer connections, command texts, parse loop and uploads.
#include "MessageDistance.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

const quint16 filePort = 6666;
const int retryInterval = 2000;
const int chunkSize = 500;
const char* const ackText = "<ACK_1>\r\n";
const char* const closingCommand = "{param=Done}";

MessageDistance::MessagePresenter& presenter()
{
    static MessageDistance::MessagePresenter installed;
    return installed;
}

} // namespace

MessageDistance* MessageDistance::instance()
{
    static QMutex mutex;
    static MessageDistance* link = nullptr;
    QMutexLocker lock(&mutex);
    if (!link)
        link = new MessageDistance;
    return link;
}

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

MessageDistance::MessageDistance() : QThread(nullptr)
{
    // Set once while unconnected and never repeated on connect. Qt 5 keeps no option for a socket
    // that is not open, so the connections themselves run without TCP keep-alive.
    controlSocket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);

    // The order of these connections is the order in which handlers of one event run.
    connect(&controlSocket, &QTcpSocket::readyRead, this,
            [this] { receiveDataSlot(controlSocket.readAll()); });
    connect(&fileSocket, &QTcpSocket::errorOccurred, this, [this] { reconnectTimer->start(); });
    reconnectTimer = new QTimer(this);
    reconnectTimer->setInterval(retryInterval);
    reconnectTimer->setSingleShot(false);
    connect(reconnectTimer, &QTimer::timeout, this, &MessageDistance::retryConnections);
    connect(&fileSocket, &QTcpSocket::connected, this, &MessageDistance::resumeUpload);
    connect(&fileSocket, &QTcpSocket::readyRead, this, &MessageDistance::handleUploadReply);
    connect(&controlSocket, &QTcpSocket::errorOccurred, this, [this] {
        emit connectFailureSig();
        reconnectTimer->start();
    });
    connect(&controlSocket, &QTcpSocket::disconnected, this, [this] {
        emit connectFailureSig();
        reconnectTimer->start();
    });
    connect(&controlSocket, &QTcpSocket::connected, this, [this] { reconnectTimer->stop(); });
    connect(&controlSocket, &QTcpSocket::connected, this, &MessageDistance::connectSuccessFulSig);

    start(QThread::InheritPriority);
}

MessageDistance::~MessageDistance()
{
    {
        QMutexLocker lock(&bufferLock);
        stopRequested = true;
        bufferChangedCondition.wakeAll();
    }
    wait();
}

void MessageDistance::connectToDevice(const QString& host, int port)
{
    hostAddress = host;
    controlPort = port;
    controlSocket.abort();
    fileSocket.abort();
    {
        QMutexLocker lock(&bufferLock);
        rxBuffer.clear();
        bufferChanged = true;
        bufferChangedCondition.wakeAll();
    }
    controlSocket.connectToHost(hostAddress, quint16(controlPort), QIODevice::ReadWrite,
                                QAbstractSocket::AnyIPProtocol);
    fileSocket.connectToHost(hostAddress, filePort, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void MessageDistance::closeConnections()
{
    controlSocket.close();
    fileSocket.close();
}

void MessageDistance::retryConnections()
{
    // A pending attempt is dropped and started afresh, so no attempt outlives one interval.
    if (fileSocket.state() != QAbstractSocket::ConnectedState) {
        fileSocket.abort();
        fileSocket.connectToHost(hostAddress, filePort);
    }
    if (controlSocket.state() != QAbstractSocket::ConnectedState) {
        controlSocket.abort();
        controlSocket.connectToHost(hostAddress, quint16(controlPort));
    }
    emit connectingSig();
}

void MessageDistance::sendCommand(const QString& text)
{
    controlSocket.write(text.toUtf8());
    qDebug() << "send:" << text;
    controlSocket.flush();
}

void MessageDistance::receiveDataSlot(QByteArray array)
{
    // Quoting and escaping a large block takes a while; done before taking the lock, the line
    // comes out the same and the parse loop waits only for its writing.
    QString quoted;
    QDebug(&quoted).nospace() << array;
    QMutexLocker lock(&bufferLock);
    qDebug().noquote() << "receive  data:" << quoted;
    rxBuffer.append(array);
    bufferChanged = true;
    bufferChangedCondition.wakeAll();
}

void MessageDistance::sendCacheData() {}

void MessageDistance::run()
{
    while (!stopRequested) {
        QMutexLocker lock(&bufferLock);
        while (!bufferChanged && !stopRequested)
            bufferChangedCondition.wait(&bufferLock);
        if (stopRequested)
            return;
        bufferChanged = false;
        // The lock is held for the whole pass, the signals included; they are queued to the
        // receivers, so no receiver runs inside it.
        const int before = rxBuffer.pendingSize();
        ReplyParser::Reply reply;
        const bool parsed = ReplyParser::parseNext(rxBuffer, &reply);
        if (rxBuffer.pendingSize() != before)
            bufferChanged = true;
        if (parsed)
            emitReply(reply);
    }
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
    return fileSocket.state() == QAbstractSocket::ConnectedState;
}

void MessageDistance::uploadFile(const QString& announce, const QByteArray& data, const QString& closing)
{
    if (!isFileConnected()) {
        presentMessage(tr("NetWork Error"), tr("传输文件端口连接发生错误！"));
        uploadQueue.clear();
        uploadBusy = false;
        return;
    }
    int firstQueued = 0;
    if (uploadBusy) {
        if (!announce.isEmpty())
            uploadQueue.append({announce, QByteArray()});
    } else {
        if (!announce.isEmpty())
            sendCommand(announce);
        if (!data.isEmpty()) {
            // The first chunk leaves right behind the announcement; every later one waits for
            // a reply of the switcher.
            const qint64 written = fileSocket.write(data.left(chunkSize));
            fileSocket.flush();
            qDebug() << "osdUpdateTcpSocket Send byte len" << written;
            uploadBusy = true;
            firstQueued = chunkSize;
        }
    }
    for (int from = firstQueued; from < data.size(); from += chunkSize)
        uploadQueue.append({QString(), data.mid(from, chunkSize)});
    if (!closing.isEmpty())
        uploadQueue.append({closing, QByteArray()});
}

void MessageDistance::handleUploadReply()
{
    const QByteArray bytes = fileSocket.readAll();
    const int zero = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
    qDebug() << "OsdUploadSocket receive:" << text;

    if (awaitingAck) {
        if (text.contains(QLatin1String(ackText))) {
            awaitingAck = false;
        } else {
            presentMessage(tr("NetWork Error"), tr("传输文件过程网络发生错误！请重新上传"));
            resendClosingCommand();
            uploadQueue.clear();
            uploadBusy = false;
            return;
        }
    }
    if (uploadQueue.isEmpty()) {
        uploadBusy = false;
        return;
    }
    while (!uploadQueue.isEmpty() && !uploadQueue.first().first.isEmpty()) {
        const QString command = uploadQueue.takeFirst().first;
        sendCommand(command);
        if (command.contains(QLatin1String("Done")))
            awaitingAck = true;
    }
    if (uploadQueue.isEmpty()) {
        uploadBusy = false;
        return;
    }
    if (isFileConnected()) {
        const QByteArray chunk = uploadQueue.takeFirst().second;
        const qint64 written = fileSocket.write(chunk);
        fileSocket.flush();
        qDebug() << "OsdUpdateTcpSocket Send byte len:" << written;
        uploadBusy = true;
    } else {
        // The step stays first; the resumption sends it once the connection is back.
        qDebug() << "upload fail! osd upload socket connect fail!";
        fileSocket.abort();
        fileSocket.connectToHost(hostAddress, filePort);
    }
}

void MessageDistance::resendClosingCommand()
{
    if (controlSocket.state() == QAbstractSocket::ConnectedState) {
        const QString text = QString::fromLatin1(closingCommand);
        controlSocket.write(text.toUtf8());
        qDebug() << "send" << text;
        controlSocket.flush();
    } else {
        controlSocket.connectToHost(hostAddress, quint16(controlPort));
    }
}

void MessageDistance::resumeUpload()
{
    // Either connection coming up stops the timer that retries both.
    reconnectTimer->stop();
    if (uploadQueue.isEmpty())
        return;
    const QPair<QString, QByteArray> step = uploadQueue.takeFirst();
    if (!step.first.isEmpty()) {
        sendCommand(step.first);
    } else {
        fileSocket.write(step.second);
        fileSocket.flush();
    }
}
