// The receive buffer of the control connection, cut into reply frames from "{" to the first "}".
#pragma once

#include <QByteArray>

class ReplyFramer
{
public:
    // Bytes that never form a frame are dropped once the buffer holds more than this.
    static constexpr int DefaultCapacity = 1024 * 1024;

    explicit ReplyFramer(int capacity = DefaultCapacity);

    void append(const QByteArray& bytes);
    void clear();

    // Cuts the next complete frame, together with every byte in front of it. Returns false and
    // leaves the buffer as it is when no frame is complete yet.
    bool takeFrame(QByteArray* frame);
    // As takeFrame(), without copying: the frame refers to the buffer's bytes and stays valid
    // until the framer is next used.
    bool takeFrameView(QByteArray* frame);

    // Drops what can never become a frame when the buffer has outgrown its capacity; call it
    // when takeFrame() found nothing. Returns true when bytes were dropped.
    bool enforceCapacity();

    // Bytes held and not yet consumed, blanks and line feeds of new bytes included.
    int pendingSize() const;
    // True when the bytes not yet consumed hold a "{", the beginning of a frame that more bytes
    // may complete; the bytes in front of it never become part of one.
    bool holdsFrameStart() const;
    // The unconsumed bytes with every blank and line feed removed.
    QByteArray pending();
    int capacity() const;

private:
    void cleanNewBytes();
    void scan();
    void consume(int end);
    void compact();
    // Consumes the frame last handed out as a view.
    void settle();

    QByteArray buffer;
    int limit;
    // Everything before head has been consumed; compacted away now and then.
    int head = 0;
    // Blanks and line feeds are already removed from [head, cleaned).
    int cleaned = 0;
    // Scan state over [head, scanned): position of the first "{", or -1.
    int scanned = 0;
    int firstOpen = -1;
    // Position of the "}" that closes the frame at firstOpen, or -1.
    int close = -1;
    // End of the frame handed out as a view, consumed on the next use; -1 when none.
    int viewEnd = -1;
};
