// One block of the router protocol (control surfaces' text protocol on TCP 9990): a header line
// ending in a colon, the lines under it and the blank line that ends it; and the reading of such
// blocks off a client's byte stream. Pure, fuzzed.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class RouterProtocolBlock
{
public:
    // A block that grows past this without its blank line closes its client.
    static constexpr int MaxBlockBytes = 64 * 1024;

    enum class Take
    {
        Incomplete, // no whole block yet; more bytes may complete it
        Taken,
        TooLarge // the block in hand is over MaxBlockBytes; the stream is of no further use
    };

    // A numbered line: "<port> <value>", ports counted from 0.
    struct Entry
    {
        int port = 0;
        QString value;
    };

    RouterProtocolBlock() = default;
    RouterProtocolBlock(const QString& header, const QStringList& lines);

    // Without its colon.
    QString header() const { return head; }
    QStringList lines() const { return body; }
    // A header alone asks for the whole block of that name.
    bool isRequest() const { return body.isEmpty(); }
    // No colon after the header, a NUL byte, a CR inside a line or text that is not UTF-8: nothing
    // of the protocol.
    bool isMalformed() const { return malformed; }

    // Takes the first whole block off the front of *buffer into *block. Lines end in LF (a CR
    // before it is dropped); blank lines before a block are skipped.
    static Take take(QByteArray* buffer, RouterProtocolBlock* block);

    // The numbered lines, in order. Lines that do not start with a digit are none of the
    // protocol's and left out; false when a line starts with a digit but is not a port number
    // (0 to 9999), one blank and a value.
    bool entries(QVector<Entry>* out) const;

    // The block as sent, its blank line included. Line breaks inside a line go out as blanks.
    QByteArray serialize() const;
    // A block of numbered lines, in port order.
    static RouterProtocolBlock numbered(const QString& header, const QMap<int, QString>& values);

    bool operator==(const RouterProtocolBlock& other) const
    {
        return head == other.head && body == other.body && malformed == other.malformed;
    }

private:
    static RouterProtocolBlock parse(const QList<QByteArray>& lines);

    QString head;
    QStringList body;
    bool malformed = false;
};
