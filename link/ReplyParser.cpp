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
    while (buffer.takeFrame(&raw)) {
        unsigned markers = 0;
        const QByteArray frame = ReplyRepair::repair(raw, &markers);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
        if (error.error != QJsonParseError::NoError) {
            qDebug() << "json format parse error!raw data:" << frame << "error:" << error.errorString();
            continue;
        }
        reply->object = document.object();
        reply->kinds = kindsOf(markers);
        return true;
    }
    buffer.enforceCapacity();
    return false;
}

QVector<ReplyParser::Kind> ReplyParser::dispatch(const QByteArray& frame)
{
    return kindsOf(ReplyMarkers::find(frame));
}

QVector<ReplyParser::Kind> ReplyParser::kindsOf(unsigned markers)
{
    QVector<Kind> kinds;
    for (int k = 0; k < KindCount; ++k) {
        if (ReplyMarkers::has(markers, ReplyMarkers::Marker(k)))
            kinds.append(Kind(k));
    }
    return kinds;
}
