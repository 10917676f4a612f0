// One pass of the reply parse loop: cut a frame, repair it, parse it and decide what it reports.
#pragma once

#include <QJsonObject>
#include <QVector>

#include "ReplyMarkers.h"

class ReplyFramer;

class ReplyParser
{
public:
    // What a reply reports, in the order its signals are emitted; each is announced by the
    // marker of the same value.
    enum Kind
    {
        NetworkInfo = ReplyMarkers::Ip,
        Volume = ReplyMarkers::Volume,
        Version = ReplyMarkers::Type,
        VideoMap = ReplyMarkers::Video,
        InputState = ReplyMarkers::Input,
        AudioMap = ReplyMarkers::Audio,
        IrMap = ReplyMarkers::IR,
        InResolution = ReplyMarkers::In,
        OutResolution = ReplyMarkers::Out,
        Overlay = ReplyMarkers::Switch,
        KindCount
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

private:
    static QVector<Kind> kindsOf(unsigned markers);
};
