// The receive buffer of the control connection, cut into reply frames from "{" to the first "}".
#include "ReplyFramer.h"

#include <QDebug>

#include <cstring>

ReplyFramer::ReplyFramer(int capacity) : limit(capacity) {}

void ReplyFramer::append(const QByteArray& bytes)
{
    settle();
    buffer.append(bytes);
}

void ReplyFramer::clear()
{
    buffer.clear();
    head = cleaned = scanned = 0;
    firstOpen = close = viewEnd = -1;
}

void ReplyFramer::settle()
{
    if (viewEnd < 0)
        return;
    const int end = viewEnd;
    viewEnd = -1;
    consume(end);
}

int ReplyFramer::pendingSize() const
{
    return buffer.size() - (viewEnd >= 0 ? viewEnd : head);
}

bool ReplyFramer::holdsFrameStart() const
{
    return buffer.indexOf('{', viewEnd >= 0 ? viewEnd : head) >= 0;
}

int ReplyFramer::capacity() const
{
    return limit;
}

QByteArray ReplyFramer::pending()
{
    settle();
    cleanNewBytes();
    return buffer.mid(head);
}

void ReplyFramer::cleanNewBytes()
{
    // The switcher pads its replies with blanks and line feeds, also inside strings; they are
    // removed everywhere, but each byte is looked at only once.
    const int size = buffer.size();
    if (cleaned == size)
        return;
    char* data = buffer.data();
    int to = cleaned;
    for (int from = cleaned; from < size; ++from) {
        const char c = data[from];
        if (c != ' ' && c != '\n')
            data[to++] = c;
    }
    buffer.truncate(to);
    cleaned = to;
}

void ReplyFramer::scan()
{
    cleanNewBytes();
    if (close >= 0)
        return;
    const char* data = buffer.constData();
    const int size = buffer.size();
    if (firstOpen < 0) {
        const void* open = std::memchr(data + scanned, '{', size_t(size - scanned));
        if (!open) {
            scanned = size;
            return;
        }
        firstOpen = int(static_cast<const char*>(open) - data);
        scanned = firstOpen + 1;
    }
    const void* end = std::memchr(data + scanned, '}', size_t(size - scanned));
    if (end) {
        close = int(static_cast<const char*>(end) - data);
        scanned = close + 1;
    } else {
        scanned = size;
    }
}

void ReplyFramer::consume(int end)
{
    head = end;
    scanned = head;
    firstOpen = close = -1;
    compact();
}

void ReplyFramer::compact()
{
    // Compacting only once the consumed part outweighs the rest keeps the cost per byte constant.
    if (head == buffer.size()) {
        buffer.clear();
        head = cleaned = scanned = 0;
        firstOpen = close = -1;
    } else if (head > 4096 && head > buffer.size() / 2) {
        buffer.remove(0, head);
        cleaned -= head;
        scanned -= head;
        if (firstOpen >= 0)
            firstOpen -= head;
        if (close >= 0)
            close -= head;
        head = 0;
    }
}

bool ReplyFramer::takeFrame(QByteArray* frame)
{
    if (!takeFrameView(frame))
        return false;
    // A deep copy: the view's bytes go with the next use.
    *frame = QByteArray(frame->constData(), frame->size());
    settle();
    return true;
}

bool ReplyFramer::takeFrameView(QByteArray* frame)
{
    settle();
    scan();
    if (close < 0)
        return false;
    *frame = QByteArray::fromRawData(buffer.constData() + firstOpen, close + 1 - firstOpen);
    viewEnd = close + 1;
    return true;
}

bool ReplyFramer::enforceCapacity()
{
    settle();
    scan();
    const int held = buffer.size() - head;
    if (held <= limit || close >= 0)
        return false;
    const int size = buffer.size();
    // Searched from the end: what lies behind the last "{" is at most the kept tail, so each
    // byte is looked at a bounded number of times however often the limit is hit.
    int lastOpen = -1;
    if (firstOpen >= 0) {
        const char* data = buffer.constData();
        for (int i = size - 1; i >= firstOpen && size - i <= limit; --i) {
            if (data[i] == '{') {
                lastOpen = i;
                break;
            }
        }
    }
    if (lastOpen >= 0) {
        // The last "{" may still begin a reply; no "}" follows it, as the scan found.
        qDebug() << "receive buffer over" << limit << "bytes without a reply, dropped" << (lastOpen - head)
                 << "bytes";
        head = lastOpen;
        firstOpen = lastOpen;
        compact();
    } else {
        qDebug() << "receive buffer over" << limit << "bytes without a reply, dropped" << held << "bytes";
        consume(size);
    }
    return true;
}
