// The parse thread of the control connection's replies and their sliced delivery.
#include "ReplyPump.h"

#include "LogHandler.h"
#include "LogText.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPointer>

#include <algorithm>

namespace {

// A received block is logged up to this many bytes; a switcher streaming garbage must not fill
// the disk at its own speed.
const int receiveLogBytes = 4096;
// Past this size of the day's log, received blocks are no longer logged that day.
const qint64 receiveLogDayLimit = qint64(256) * 1024 * 1024;
// The log's size is looked at again once this many bytes of received blocks have been logged
// since the last look, and on every new day: a block costs no look at the file of its own.
const qint64 receiveLogSizeCheckBytes = 1024 * 1024;
// Replies are emitted in slices of at most this long, so that a burst never stalls the window.
const qint64 deliverySliceNs = 8 * 1000 * 1000;
// A block no larger than this, arriving while the parse thread holds nothing, is parsed where it
// arrives: a switcher's steady reports then wake one thread once each, instead of the parse thread
// and the GUI thread twice. Bursts arrive in larger blocks and still go to the parse thread.
const int parsedHereBytes = 4096;
// The parse thread hands over its replies in batches of at most this many, so that the GUI thread
// takes a burst in small steps and the parsed replies of a burst are never all held at once.
const int batchReplies = 256;

// The pumps with replies to deliver, in turn; the GUI thread's alone.
QList<QPointer<ReplyPump>>& waitingPumps()
{
    static QList<QPointer<ReplyPump>> pumps;
    return pumps;
}
bool deliveryScheduled = false;
bool delivering = false;

} // namespace

ReplyPump::ReplyPump(QObject* parent) : QThread(parent)
{
    std::fill(std::begin(lastOfKind), std::end(lastOfKind), -1);
}

ReplyPump::~ReplyPump()
{
    stop();
}

void ReplyPump::stop()
{
    {
        QMutexLocker lock(&bufferLock);
        stopRequested = true;
        bufferChangedCondition.wakeAll();
    }
    wait();
}

void ReplyPump::clear()
{
    QMutexLocker lock(&bufferLock);
    incoming.clear();
    clearRequested = true;
    bufferChanged = true;
    bufferChangedCondition.wakeAll();
}

void ReplyPump::receive(const QByteArray& array)
{
    // The line is built before taking the lock, so the parse loop waits only for its writing.
    QString line;
    const QDate today = LogHandler::currentDate();
    if (receiveLogStoppedOn != today) {
        const bool look =
            today != receiveLogSizeCheckedOn || receiveLoggedSinceCheck >= receiveLogSizeCheckBytes;
        if (look) {
            receiveLogSizeCheckedOn = today;
            receiveLoggedSinceCheck = 0;
        }
        if (look && LogHandler::currentFileSize() > receiveLogDayLimit) {
            receiveLogStoppedOn = today;
            line = QStringLiteral("receive  data: not logged for the rest of the day, the day's log has "
                                  "passed %1 MiB")
                       .arg(receiveLogDayLimit / (1024 * 1024));
        } else if (array.size() <= receiveLogBytes) {
            // One character per byte; a CR or LF from the peer must not start a line of its own.
            line = QStringLiteral("receive  data: ") + LogText::fromReceived(array);
        } else {
            line = QStringLiteral("receive  data: [first %1 of %2 bytes] ")
                       .arg(receiveLogBytes)
                       .arg(array.size()) +
                   LogText::fromReceived(array.constData(), receiveLogBytes);
        }
        receiveLoggedSinceCheck += line.size();
    }
    QMutexLocker lock(&bufferLock);
    if (!line.isEmpty())
        qDebug().noquote() << line;
    // Only while nothing received earlier is still on its way: the replies keep their order.
    const bool parseHere = array.size() <= parsedHereBytes && incoming.isEmpty() && !clearRequested &&
                           !threadHolds && batchesOnTheWay == 0;
    if (parseHere) {
        lock.unlock();
        parseArrived(array);
        return;
    }
    incoming.append(array);
    bufferChanged = true;
    bufferChangedCondition.wakeAll();
}

void ReplyPump::parseArrived(const QByteArray& bytes)
{
    arrivedFrames.append(bytes);
    QVector<ReplyParser::Reply> replies;
    QByteArray frame;
    ReplyParser::Reply reply;
    while (arrivedFrames.takeFrameView(&frame)) {
        if (ReplyParser::parseFrame(frame, &reply) && !reply.kinds.isEmpty())
            replies.append(std::move(reply));
    }
    // A frame the block ends in the middle of is finished by the parse thread with the next block.
    // Bytes without a "{" can never be part of a frame: the framer drops them before the next one.
    if (arrivedFrames.holdsFrameStart()) {
        const QByteArray rest = arrivedFrames.pending();
        const int open = rest.indexOf('{');
        QMutexLocker lock(&bufferLock);
        incoming.append(rest.constData() + open, rest.size() - open);
        bufferChanged = true;
        bufferChangedCondition.wakeAll();
    }
    arrivedFrames.clear();
    if (!replies.isEmpty())
        queueReplies(replies);
}

void ReplyPump::run()
{
    QVector<ReplyParser::Reply> batch;
    int lastOfBatch[ReplyParser::KindCount];
    std::fill(std::begin(lastOfBatch), std::end(lastOfBatch), -1);
    int supersededInBatch = 0;
    while (!stopRequested) {
        // The lock is held only to take the new bytes: the GUI thread appends what the socket
        // delivers meanwhile instead of waiting for the whole burst to be parsed.
        QByteArray bytes;
        bool cleared = false;
        {
            QMutexLocker lock(&bufferLock);
            // Everything taken is parsed and sent; a frame begun and not finished stays held.
            threadHolds = rxBuffer.holdsFrameStart();
            while (!bufferChanged && !stopRequested)
                bufferChangedCondition.wait(&bufferLock);
            if (stopRequested)
                return;
            threadHolds = true;
            bufferChanged = false;
            bytes.swap(incoming);
            cleared = clearRequested;
            clearRequested = false;
        }
        if (cleared)
            rxBuffer.clear();
        rxBuffer.append(bytes);
        bytes.clear();
        // Each frame is parsed where it lies in the buffer, without a copy of its own.
        QByteArray frame;
        ReplyParser::Reply reply;
        while (rxBuffer.takeFrameView(&frame)) {
            if (!ReplyParser::parseFrame(frame, &reply))
                continue;
            // Of two replies of one replacing kind only the later matters: the earlier one is
            // emptied here and never crosses to the GUI thread.
            const ReplyParser::Kind kind = ReplyParser::replacingKind(reply);
            if (kind != ReplyParser::KindCount) {
                int& last = lastOfBatch[kind];
                if (last >= 0) {
                    batch[last] = ReplyParser::Reply();
                    ++supersededInBatch;
                }
                last = batch.size();
            }
            batch.append(std::move(reply));
            if (batch.size() - supersededInBatch >= batchReplies || batch.size() >= 4 * batchReplies) {
                sendBatch(&batch);
                std::fill(std::begin(lastOfBatch), std::end(lastOfBatch), -1);
                supersededInBatch = 0;
            }
        }
        rxBuffer.enforceCapacity();
        sendBatch(&batch);
        std::fill(std::begin(lastOfBatch), std::end(lastOfBatch), -1);
        supersededInBatch = 0;
    }
}

void ReplyPump::sendBatch(QVector<ReplyParser::Reply>* batch)
{
    // A reply of no kind emits nothing: the emptied ones go.
    batch->erase(std::remove_if(batch->begin(), batch->end(),
                                [](const ReplyParser::Reply& reply) { return reply.kinds.isEmpty(); }),
                 batch->end());
    if (batch->isEmpty())
        return;
    {
        QMutexLocker lock(&bufferLock);
        ++batchesOnTheWay;
    }
    // Emitted from the GUI thread, so no receiver runs here, whatever its connection type. The
    // window pays for one wake-up per batch, not one per reply.
    QMetaObject::invokeMethod(
        this,
        [this, replies = std::move(*batch)] {
            {
                QMutexLocker lock(&bufferLock);
                --batchesOnTheWay;
            }
            queueReplies(replies);
        },
        Qt::QueuedConnection);
    *batch = QVector<ReplyParser::Reply>();
}

void ReplyPump::queueReplies(const QVector<ReplyParser::Reply>& replies)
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
    if (!waiting) {
        waiting = true;
        waitingPumps().append(this);
    }
    scheduleDelivery();
}

void ReplyPump::scheduleDelivery()
{
    if (deliveryScheduled)
        return;
    deliveryScheduled = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &ReplyPump::deliverWaiting, Qt::QueuedConnection);
}

void ReplyPump::deliverWaiting()
{
    deliveryScheduled = false;
    // A receiver that runs an event loop of its own must not start a second delivery; this one
    // goes on where it is.
    if (delivering)
        return;
    delivering = true;
    QElapsedTimer slice;
    slice.start();
    QList<QPointer<ReplyPump>>& pumps = waitingPumps();
    while (!pumps.isEmpty()) {
        const QPointer<ReplyPump> pump = pumps.first();
        if (!pump) {
            pumps.removeFirst();
            continue;
        }
        if (pump->deliverSome(slice)) {
            // The receiver may have ended the pump meanwhile.
            if (pump)
                pump->waiting = false;
            pumps.removeOne(pump);
            // Many switchers finishing their bursts in one turn would otherwise add up.
            if (slice.nsecsElapsed() > deliverySliceNs)
                break;
            continue;
        }
        // The next turn begins with the pump after this one, so that every switcher has its turn.
        pumps.append(pumps.takeFirst());
        break;
    }
    delivering = false;
    // The rest after the window has had its turn; replies arriving meanwhile queue behind it.
    if (!pumps.isEmpty())
        scheduleDelivery();
}

bool ReplyPump::deliverSome(const QElapsedTimer& slice)
{
    while (nextPending < pendingReplies.size()) {
        const int index = nextPending++;
        PendingReply& pending = pendingReplies[index];
        // Taken out of the list, so that a burst is freed reply by reply within the slices, not all
        // at its end; a receiver's own event loop may queue replies behind it and move the list.
        const ReplyParser::Reply reply = std::move(pending.reply);
        pending.reply = ReplyParser::Reply();
        if (!pending.superseded)
            emit replyReady(reply);
        if (slice.nsecsElapsed() > deliverySliceNs && nextPending < pendingReplies.size())
            return false;
    }
    pendingReplies.clear();
    // What a burst needed goes back to the allocator.
    if (pendingReplies.capacity() > batchReplies)
        pendingReplies.squeeze();
    nextPending = 0;
    std::fill(std::begin(lastOfKind), std::end(lastOfKind), -1);
    return true;
}
