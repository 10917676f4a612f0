// One pass of the reply parse loop: cut a frame, repair it, parse it and decide what it reports.
#include "ReplyParser.h"

#include "ReplyFramer.h"
#include "ReplyMarkers.h"
#include "ReplyRepair.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

bool ReplyParser::parseNext(ReplyFramer& buffer, Reply* reply)
{
    QByteArray raw;
    while (buffer.takeFrameView(&raw)) {
        if (parseFrame(raw, reply))
            return true;
    }
    buffer.enforceCapacity();
    return false;
}

bool ReplyParser::parseFrame(const QByteArray& raw, Reply* reply)
{
    unsigned markers = 0;
    const QByteArray frame = ReplyRepair::repair(raw, &markers);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "json format parse error!raw data:" << frame << "error:" << error.errorString();
        return false;
    }
    reply->object = document.object();
    reply->kinds = kindsOf(markers);
    return true;
}

QVector<ReplyParser::Kind> ReplyParser::dispatch(const QByteArray& frame)
{
    return kindsOf(ReplyMarkers::find(frame));
}

ReplyParser::Kind ReplyParser::replacingKind(const Reply& reply)
{
    const unsigned bits = reply.kinds.mask();
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return KindCount;
    switch (reply.kinds.first()) {
    case VideoMap:
    case AudioMap:
    case IrMap:
    case Volume:
    case OutResolution:
    case NetworkInfo:
    case Overlay:
        return reply.kinds.first();
    default:
        // A version reply without a model keeps the model of the one before; input states and
        // resolutions both write the signal presence, so their order matters.
        return KindCount;
    }
}

ReplyParser::Kinds ReplyParser::kindsOf(unsigned markers)
{
    // Each kind has the value of its marker; the markers past the kinds only steer the repair.
    return Kinds(markers);
}
