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

#include <functional>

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
    // Further private members and helpers are the link's own business.
};
