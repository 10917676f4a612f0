// One pass of the reply parse loop: cut a frame, repair it, parse it and decide what it reports.
#include "ReplyParser.h"

#include "ReplyFramer.h"
#include "ReplyRepair.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

bool ReplyParser::parseNext(ReplyFramer& buffer, Reply* reply)
{
    QByteArray raw;
    while (buffer.takeFrame(&raw)) {
        const QByteArray frame = ReplyRepair::repair(raw);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
        if (error.error != QJsonParseError::NoError) {
            qDebug() << "json format parse error!raw data:" << frame << "error:" << error.errorString();
            continue;
        }
        reply->object = document.object();
        reply->kinds = dispatch(frame);
        return true;
    }
    buffer.enforceCapacity();
    return false;
}

QVector<ReplyParser::Kind> ReplyParser::dispatch(const QByteArray& frame)
{
    // Plain substring tests on keys and values alike: "in" also matches "input" and "noinput",
    // so one reply may report several kinds.
    static const struct
    {
        const char* marker;
        Kind kind;
    } table[] = {
        {"ip", NetworkInfo},    {"Volume", Volume},  {"type", Version}, {"video", VideoMap},
        {"input", InputState},  {"audio", AudioMap}, {"IR", IrMap},     {"in", InResolution},
        {"out", OutResolution}, {"switch", Overlay},
    };
    QVector<Kind> kinds;
    for (const auto& row : table) {
        if (frame.contains(row.marker))
            kinds.append(row.kind);
    }
    return kinds;
}
