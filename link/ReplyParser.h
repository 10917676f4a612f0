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

    // Repairs and parses one frame as cut from the buffer; a malformed one is logged and false.
    static bool parseFrame(const QByteArray& raw, Reply* reply);

    // The kinds whose marker text the repaired frame contains, anywhere and case-sensitively.
    static QVector<Kind> dispatch(const QByteArray& frame);

    // The kind a reply replaces whole when it reports nothing else: every value that kind
    // stands for is decoded from every such reply (routes and layout, volumes, output timings,
    // network settings, overlay settings), so of two such replies only the later one matters.
    // KindCount for any other reply.
    static Kind replacingKind(const Reply& reply);

private:
    static QVector<Kind> kindsOf(unsigned markers);
};
