// One file upload to the switcher as its caller holds it: progress, outcome and why it failed.
#pragma once

#include <QObject>

class UploadChannel;

// Made by the link's upload operations (MessageDistance::uploadEdid and the others). Every signal
// arrives from the event loop, never inside the call that started the upload. The caller owns the
// object: it deletes it or gives it a parent of its own; until then it is a child of the link.
// Deleting it does not stop the transfer, which ends in the link as it would have, untold; one
// that outlives the link without an outcome never gets one.
class Upload : public QObject
{
    Q_OBJECT

public:
    enum class Failure
    {
        None,
        // A chunk could not be written whole to the file-transfer connection.
        WriteFailed,
        // A chunk's answer, or the verdict, took longer than the upload reply timeout.
        Unanswered,
        // The verdict was not the acknowledgement: the switcher did not store the file.
        Rejected,
        // A connection was lost, or the link connected anew, before the outcome.
        ConnectionLost,
    };
    Q_ENUM(Failure)

    bool isFinished() const { return finished; }
    // Only once finished: the switcher confirmed that it stored the file.
    bool succeeded() const { return finished && failureReason == Failure::None; }
    // Why the upload failed; None while it runs and after a success.
    Failure failure() const { return failureReason; }

signals:
    // Bytes written to the file-transfer connection so far, of total.
    void progressSig(qint64 sent, qint64 total);
    // Told once, when the outcome is known.
    void finishedSig();

private:
    friend class UploadChannel;
    explicit Upload(QObject* parent) : QObject(parent) {}
    void finish(Failure reason);

    bool finished = false;
    Failure failureReason = Failure::None;
};
