// The parse thread of the control connection's replies and their sliced delivery.
#pragma once

#include "ReplyFramer.h"
#include "ReplyParser.h"

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

// Takes the control connection's bytes, cuts and parses the replies off the GUI thread, and hands
// them back to the GUI thread in time slices, dropping superseded ones.
class ReplyPump : public QThread
{
    Q_OBJECT

public:
    explicit ReplyPump(QObject* parent = nullptr);
    // Stops the parse thread and waits for it.
    ~ReplyPump() override;

    // Logs the bytes and hands them to the parse thread.
    void receive(const QByteArray& bytes);
    // Drops the bytes not yet parsed: what a previous connection left half-received belongs to
    // no reply of the next.
    void clear();
    void stop();

signals:
    // A parsed reply, in the GUI thread, in the order the switcher sent them.
    void replyReady(const ReplyParser::Reply& reply);

protected:
    void run() override;

private:
    // Parses a small block in the GUI thread, as the parse thread would have.
    void parseArrived(const QByteArray& bytes);
    void queueReplies(const QVector<ReplyParser::Reply>& replies);
    // Hands the replies parsed in the parse thread to the GUI thread, the emptied ones (superseded
    // by a later one of the batch) left out, and starts a new batch.
    void sendBatch(QVector<ReplyParser::Reply>* batch);
    // Every pump with replies waiting delivers in one shared slice per turn of the event loop, so
    // that the bursts of many switchers at once stall the window no longer than one's.
    static void scheduleDelivery();
    static void deliverWaiting();
    // Emits this pump's waiting replies until the slice is over; true once none waits.
    bool deliverSome(const QElapsedTimer& slice);

    // The control connection's bytes not yet taken by the parse thread; guarded by bufferLock.
    QByteArray incoming;
    // The bytes taken and not yet consumed; the parse thread's own.
    ReplyFramer rxBuffer;
    QMutex bufferLock;
    std::atomic<bool> stopRequested{false};
    // Set whenever incoming changes, so the parse loop sleeps while there is nothing new.
    bool bufferChanged = false;
    // The parse thread drops what it holds before it takes the next bytes; guarded by bufferLock.
    bool clearRequested = false;
    QWaitCondition bufferChangedCondition;
    // The parse thread has taken bytes it has not finished with, or holds the beginning of a
    // frame; guarded by bufferLock.
    bool threadHolds = false;
    // Batches the parse thread has sent and the GUI thread not yet queued; guarded by bufferLock.
    int batchesOnTheWay = 0;
    // The framer of the blocks parsed where they arrive, empty between them (GUI thread only).
    ReplyFramer arrivedFrames;
    // Received blocks are no longer logged on this day: its log grew too large.
    QDate receiveLogStoppedOn;
    // The day the log's size was last looked at, and the bytes of received blocks logged since.
    QDate receiveLogSizeCheckedOn;
    qint64 receiveLoggedSinceCheck = 0;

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
    bool waiting = false; // in the list of pumps with replies to deliver
};
