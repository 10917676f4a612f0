// The receive buffer of the control connection, cut into reply frames from "{" to the first "}".
#include "ReplyFramer.h"

#include <QDebug>

ReplyFramer::ReplyFramer(int capacity) : limit(capacity) {}

void ReplyFramer::append(const QByteArray& bytes)
{
    buffer.append(bytes);
}

void ReplyFramer::clear()
{
    buffer.clear();
    head = cleaned = scanned = 0;
    firstOpen = lastOpen = close = -1;
}

int ReplyFramer::pendingSize() const
{
    return buffer.size() - head;
}

int ReplyFramer::capacity() const
{
    return limit;
}

QByteArray ReplyFramer::pending()
{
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
    const char* data = buffer.constData();
    const int size = buffer.size();
    for (; scanned < size && close < 0; ++scanned) {
        const char c = data[scanned];
        if (c == '{') {
            if (firstOpen < 0)
                firstOpen = scanned;
            lastOpen = scanned;
        } else if (c == '}' && firstOpen >= 0) {
            close = scanned;
        }
    }
}

void ReplyFramer::consume(int end)
{
    head = end;
    scanned = head;
    firstOpen = lastOpen = close = -1;
    compact();
}

void ReplyFramer::compact()
{
    // Compacting only once the consumed part outweighs the rest keeps the cost per byte constant.
    if (head == buffer.size()) {
        buffer.clear();
        head = cleaned = scanned = 0;
        firstOpen = lastOpen = close = -1;
    } else if (head > 4096 && head > buffer.size() / 2) {
        buffer.remove(0, head);
        cleaned -= head;
        scanned -= head;
        if (firstOpen >= 0)
            firstOpen -= head;
        if (lastOpen >= 0)
            lastOpen -= head;
        if (close >= 0)
            close -= head;
        head = 0;
    }
}

bool ReplyFramer::takeFrame(QByteArray* frame)
{
    scan();
    if (close < 0)
        return false;
    *frame = buffer.mid(firstOpen, close + 1 - firstOpen);
    consume(close + 1);
    return true;
}

bool ReplyFramer::enforceCapacity()
{
    scan();
    const int held = buffer.size() - head;
    if (held <= limit || close >= 0)
        return false;
    const int size = buffer.size();
    if (lastOpen >= 0 && size - lastOpen <= limit) {
        // The last "{" may still begin a reply; what the scan learnt about it stays valid.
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
