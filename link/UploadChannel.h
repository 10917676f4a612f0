// The file-transfer connection (port 6666) and the upload protocol on it.
#pragma once

#include "LinkTimings.h"
#include "Upload.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

class ControlConnection;

// One upload at a time, its chunks paced by the switcher's answers, then the closing command and
// the verdict, as MessageDistance's upload operations describe it. The announcement and the
// closing go through control, whose connection the channel also requires.
class UploadChannel : public QObject
{
    Q_OBJECT

public:
    UploadChannel(const LinkTimings& timings, ControlConnection* control, QObject* parent = nullptr);

    void connectTo(const QString& host);
    // Drops a pending attempt and starts afresh, unless connected.
    void retry(const QString& host);
    void abort();
    void close();
    // Drops the connection without reporting anything, for a link that goes away.
    void shutdown();
    bool isConnected() const;

    // Starts the upload, or queues it behind the running one; nullptr, with nothing sent or kept,
    // when either connection is down. The Upload is made a child of owner.
    Upload* start(const QString& announce, const QByteArray& data, QObject* owner);
    bool isUploading() const;
    // Fails the running upload and every waiting one; nothing of them is sent afterwards.
    void failAll();

signals:
    // Up, with the liveness options set.
    void connected();
    // Told once for an error and once more for the disconnection it causes.
    void lost();

private:
    enum class State
    {
        Idle,
        Sending,         // chunks going out, each answered before the next
        AwaitingVerdict, // the closing command is sent, its verdict not yet complete
    };

    struct Job
    {
        QString announce;
        QByteArray data;
        // Gone when its caller deleted it: the job still runs to its end.
        QPointer<Upload> upload;
        int sent = 0; // bytes of data written so far
    };

    void startJob(const Job& job);
    void startNext();
    void writeNextChunk();
    void sendClosing();
    void handleReply();
    void judgeVerdict();
    void finishJob(Upload::Failure failure);
    void report(const Job& job, Upload::Failure failure);

    const LinkTimings linkTimings;
    ControlConnection* control = nullptr;
    QTcpSocket socket;
    State state = State::Idle;
    Job current;
    // Accepted uploads waiting for the running one's outcome, in order.
    QQueue<Job> waiting;
    // What port 6666 delivered after the closing command, until it ends a line.
    QByteArray verdictBytes;
    // A chunk's answer, and the verdict, may each take this long before the upload fails.
    QTimer* replyWatchdog = nullptr;
};
