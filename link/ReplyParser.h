// One pass of the reply parse loop: cut a frame, repair it, parse it and decide what it reports.
#pragma once

#include <QJsonObject>
#include <QVector>

class ReplyFramer;

class ReplyParser
{
public:
    // What a reply reports, in the order its signals are emitted.
    enum Kind
    {
        NetworkInfo,
        Volume,
        Version,
        VideoMap,
        InputState,
        AudioMap,
        IrMap,
        InResolution,
        OutResolution,
        Overlay,
    };

    struct Reply
    {
        QJsonObject object;
        QVector<Kind> kinds;
    };

    // Takes frames from the buffer until one parses: malformed ones are logged and dropped.
    // Returns false when no complete well-formed frame is left; the buffer's capacity is then
    // enforced.
    static bool parseNext(ReplyFramer& buffer, Reply* reply);

    // The kinds whose marker text the repaired frame contains, anywhere and case-sensitively.
    static QVector<Kind> dispatch(const QByteArray& frame);
};
