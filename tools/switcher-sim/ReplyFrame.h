// One reply of the switcher: a flat JSON-like object in the switcher's own raw form.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class ReplyFrame
{
public:
    ReplyFrame& add(const QString& key, int value);
    ReplyFrame& add(const QString& key, const QString& text);
    // A value written as it stands, without quotes, as the switcher writes its overlay
    // switches, colours and direction.
    ReplyFrame& addRaw(const QString& key, const QString& raw);

    // The bytes on the wire, CR LF included. Keys keep the order in which they were added.
    QByteArray toBytes() const;
    // The text without the line end, for the log.
    QString text() const;

private:
    struct Entry
    {
        QString key;
        QString value;
        bool quoted;
    };
    QString render(const QString& quote) const;

    QVector<Entry> entries;
};
