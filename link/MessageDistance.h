// The device link: control and file-transfer connections to the switcher, the command set,
// the parse thread that turns replies into signals, and the upload protocol.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <functional>

#include "ReplyFramer.h"
#include "ReplyParser.h"

class MessageDistance : public QThread
{
    Q_OBJECT

public:
    // Shows an upload failure (title, text). The application installs the message dialog;
    // without a presenter the message only reaches the log.
    using MessagePresenter = std::function<void(const QString& title, const QString& text)>;

    static MessageDistance* instance();
    static void setMessagePresenter(MessagePresenter presenter);

    void connectToDevice(const QString& host, int port);
    void closeConnections();
    void sendCommand(const QString& text);

    // Queries.
    void requestVersion();
    void requestResolution();
    void requestStatus();
    void requestInputInfo();
    void requestNetInfo();
    void requestOsd(int input);
    void requestCaption();
    void requestVolume();

    // Routing, modes and device settings. Kind of switchRoute: 0 video, 1 audio, 2 infrared,
    // 3 video to the splice output 101.
    void switchRoute(int input, int output, int kind);
    void setSpliceMode(int index);
    void setDeviceNetwork(const QString& ip, const QString& gateway, const QString& subnet,
                          const QString& mac);
    void factoryReset();
    void setBell(bool on);
    void setAudioSource(int output, int mode);
    void setOutputTiming(int output, const QString& timing);
    void setInputPattern(int port, int pattern);
    void setOutputPattern(int port, int pattern);
    void setVolume(int port, int value);
    void copyEdid(int input, int output);

    // On-screen overlay (OSD logo and caption).
    void setOverlayShown(bool on);
    void setOverlayBackground(bool on);
    void setOverlaySpeed(int speed);
    void setOverlayDirection(int direction);
    void setOverlayPosition(int x, int y);
    void setOverlayTextColor(const QColor& color);
    void setOverlayBackgroundColor(const QColor& color);
    void eraseOsd();
    void eraseCaption();

    // File transfer over port 6666.
    bool isFileConnected() const;
    void uploadFile(const QString& announce, const QByteArray& data, const QString& closing);

signals:
    void receiveVersionSig(QJsonObject);
    void receiveCheckStateSig(QJsonObject);
    void receiveInputChannelStateSig(QJsonObject);
    void receiveNetWorkImforamtionSig(QJsonObject);
    void receiveVolumnImformationSig(QJsonObject);
    void receiveVideoMapSig(QJsonObject obj);
    void receiveAudioMapSig(QJsonObject obj);
    void receiveIrMapSig(QJsonObject obj);
    void receiveInChannelResolutionMapSig(QJsonObject obj);
    void receiveOutChannelResolutionMapSig(QJsonObject obj);
    void receiveOsdImfSig(int, QJsonObject);
    void receiveTitleImfSig(QJsonObject);
    void connectFailureSig();
    void connectSuccessFulSig();
    void connectingSig();

public slots:
    void receiveDataSlot(QByteArray array);
    void sendCacheData();

protected:
    void run() override;

private:
    MessageDistance();
    ~MessageDistance() override;
    void retryConnections();
    void resumeUpload();
    void handleUploadReply();
    void resendClosingCommand();
    void emitReply(const ReplyParser::Reply& reply);
    static void presentMessage(const QString& title, const QString& text);

    // The control connection's bytes not yet consumed by the parse loop; guarded by bufferLock.
    ReplyFramer rxBuffer;
    QTcpSocket controlSocket;
    QTcpSocket fileSocket;
    QString hostAddress;
    int controlPort = 0;
    QMutex bufferLock;
    QTimer* reconnectTimer = nullptr;
    // Upload steps: a command text with no bytes, or an empty text with one chunk.
    QVector<QPair<QString, QByteArray>> uploadQueue;
    std::atomic<bool> stopRequested{false};
    bool uploadBusy = false;
    bool awaitingAck = false;
    // Set whenever rxBuffer changes, so the parse loop sleeps while there is nothing new.
    bool bufferChanged = false;
    QWaitCondition bufferChangedCondition;
};
