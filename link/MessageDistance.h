// The device link: control and file-transfer connections to the switcher, the command set,
// the parse thread that turns replies into signals, and the upload protocol.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <functional>

#include "LinkTimings.h"
#include "ReplyFramer.h"
#include "ReplyParser.h"

class MessageDistance : public QThread
{
    Q_OBJECT

public:
    // Shows an upload failure (title, text). The application installs the message dialog;
    // without a presenter the message only reaches the log.
    using MessagePresenter = std::function<void(const QString& title, const QString& text)>;

    explicit MessageDistance(const LinkTimings& timings = LinkTimings(), QObject* parent = nullptr);
    ~MessageDistance() override;
    static void setMessagePresenter(MessagePresenter presenter);

    const LinkTimings& timings() const { return linkTimings; }

    void connectToDevice(const QString& host, int port);
    void closeConnections();
    // The control connection is up: commands sent now reach the switcher.
    bool isControlConnected() const;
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

    // File transfer over port 6666. An upload announces itself on the control connection (announce),
    // sends data in 500-byte chunks on port 6666, the first at once and each further one after the
    // switcher's reply to the one before, then sends closing ("{param=Done}") on the control
    // connection and waits for the verdict: the bytes port 6666 delivers up to a line end, a
    // success when they contain "<ACK_1>\r\n". Either text may be empty; without closing the
    // upload succeeds once the last chunk is answered.
    //
    // One upload runs at a time; a later one waits, whole, until the running one has its outcome.
    // An upload fails when a chunk or the closing goes without an answer for the upload reply
    // timeout of the timings (10 s unless set), when the verdict is
    // not the acknowledgement (the closing is then sent once more, with no verdict awaited), and
    // when either connection is lost or connectToDevice() is called; a failed upload leaves
    // nothing behind that a later connection could send.
    //
    // Returns the upload's id (from 1 on), or 0 when it is refused at once because a connection
    // is down; a refused upload emits nothing. Progress and the outcome of an accepted upload
    // arrive as uploadProgressSig and uploadFinishedSig, always from the event loop, never from
    // inside this call. A failure is shown in the installed message box unless follower was given
    // and still exists then: the follower (the dialog that started the upload) tells the operator
    // itself, also of a refusal.
    bool isFileConnected() const;
    int uploadFile(const QString& announce, const QByteArray& data, const QString& closing,
                   QObject* follower = nullptr);
    bool isUploading() const;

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
    // Bytes of upload id written to port 6666 so far, of total.
    void uploadProgressSig(int id, qint64 sent, qint64 total);
    // The outcome of upload id; reason is the operator's text of a failure, empty on success.
    void uploadFinishedSig(int id, bool succeeded, const QString& reason);

public slots:
    void receiveDataSlot(QByteArray array);
    void sendCacheData();

protected:
    void run() override;

private:
    enum class UploadState
    {
        Idle,
        Sending,         // chunks going out, each answered before the next
        AwaitingVerdict, // the closing command is sent, its verdict not yet complete
    };

    struct Upload
    {
        int id = 0;
        QString announce;
        QByteArray data;
        QString closing;
        QPointer<QObject> follower;
        bool followed = false;
        int sent = 0; // bytes of data written so far
    };

    void controlLost();
    void fileLost();
    void connectionUp();
    void retryConnections();
    void clearReceiveBuffer();
    void queueReplies(const QVector<ReplyParser::Reply>& replies);
    void deliverReplies();
    void emitReply(const ReplyParser::Reply& reply);

    void startUpload(const Upload& upload);
    void startNextUpload();
    void writeNextChunk();
    void sendClosing();
    void handleUploadReply();
    void judgeVerdict();
    void resendClosingCommand();
    void finishUpload(bool succeeded);
    void failAllUploads();
    void reportOutcome(const Upload& upload, bool succeeded);
    static void presentMessage(const QString& title, const QString& text);

    const LinkTimings linkTimings;
    // The control connection's bytes not yet consumed by the parse loop; guarded by bufferLock.
    ReplyFramer rxBuffer;
    QTcpSocket controlSocket;
    QTcpSocket fileSocket;
    QString hostAddress;
    int controlPort = 0;
    QMutex bufferLock;
    // Runs while either connection is down and retries each one that is; only both being up
    // stops it.
    QTimer* reconnectTimer = nullptr;
    std::atomic<bool> stopRequested{false};

    UploadState uploadState = UploadState::Idle;
    Upload currentUpload;
    // Accepted uploads waiting for the running one's outcome, in order.
    QQueue<Upload> uploadQueue;
    // What port 6666 delivered after the closing command, until it ends a line.
    QByteArray verdictBytes;
    // A chunk's answer, and the verdict, may each take this long before the upload fails.
    QTimer* replyWatchdog = nullptr;
    int lastUploadId = 0;
    // Received blocks are no longer logged on this day: its log grew too large.
    QDate receiveLogStoppedOn;
    // Replies parsed and not yet emitted, in order (GUI thread only). A reply superseded by a later
    // one of the same replacing kind is dropped before it costs the window anything.
    struct PendingReply
    {
        ReplyParser::Reply reply;
        bool superseded = false;
    };
    QVector<PendingReply> pendingReplies;
    int nextPending = 0;
    int lastOfKind[ReplyParser::KindCount];
    bool deliveryScheduled = false;
    bool delivering = false;
    // Set whenever rxBuffer changes, so the parse loop sleeps while there is nothing new.
    bool bufferChanged = false;
    QWaitCondition bufferChangedCondition;
};
