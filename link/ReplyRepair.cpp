// Repairs of the two irregularities of the switcher's JSON: unquoted overlay values and doubled quotes.
#include "ReplyRepair.h"

#include "ReplyMarkers.h"

#include <QDebug>
#include <QString>

namespace {

// Inserts a quote at position, unless a key the repair relies on was missing and the position
// fell outside the text; such a frame then fails to parse and is dropped.
bool insertQuote(QByteArray& text, int position)
{
    if (position < 0 || position > text.size())
        return false;
    text.insert(position, '"');
    return true;
}

int indexFrom(const QByteArray& text, char c, int from)
{
    return from <= text.size() ? text.indexOf(c, from) : -1;
}

} // namespace

QByteArray ReplyRepair::quoteOverlayValues(const QByteArray& frame)
{
    QByteArray text = frame;
    static const char* const commaKeys[] = {"Switch", "Bg_switch", "Color", "Bg_Color"};
    for (const char* key : commaKeys) {
        const int k = text.indexOf(key);
        if (k < 0)
            continue;
        const int length = int(qstrlen(key));
        // The value begins just after the key's closing quote and its colon.
        if (!insertQuote(text, k + length + 2))
            continue;
        // The value ends at the comma before the next quoted key.
        const int q = indexFrom(text, '"', k + length + 3);
        if (q > 0)
            insertQuote(text, q - 1);
    }
    const int k = text.indexOf("Move_dir");
    if (k >= 0 && insertQuote(text, k + 10)) {
        int r = indexFrom(text, ',', k + 10);
        if (r < 0)
            r = indexFrom(text, '}', k + 10);
        if (r >= 0)
            insertQuote(text, r);
    }
    return text;
}

QByteArray ReplyRepair::removeQuotes(const QByteArray& frame)
{
    // One pass with the effect of replacing ":\"" by ":", then "\"," by ",", then "\"}" by "}":
    // a quote goes when the byte before it is a colon or the byte after it a comma or a "}".
    const int size = frame.size();
    const char* in = frame.constData();
    QByteArray text(size, Qt::Uninitialized);
    char* out = text.data();
    int kept = 0;
    for (int i = 0; i < size; ++i) {
        const char c = in[i];
        if (c == '"' &&
            ((i > 0 && in[i - 1] == ':') || (i + 1 < size && (in[i + 1] == ',' || in[i + 1] == '}'))))
            continue;
        out[kept++] = c;
    }
    text.truncate(kept);
    return text;
}

QByteArray ReplyRepair::repair(const QByteArray& frame, unsigned* markers)
{
    QByteArray text = frame;
    unsigned found = ReplyMarkers::find(text);
    if (ReplyMarkers::has(found, ReplyMarkers::Color)) {
        text = quoteOverlayValues(text);
        const QString repaired = QString::fromLatin1(text);
        qDebug() << repaired;
        qDebug() << "add char osdortitle imf:" << repaired;
        // An inserted quote can split a marker; the rest of the way goes by the repaired text.
        found = ReplyMarkers::find(text);
    }
    // No marker holds a quote, a colon, a comma or a "}", so removing these quotes neither
    // makes nor breaks one: the marker set stays valid for the result.
    if (ReplyMarkers::has(found, ReplyMarkers::In))
        text = removeQuotes(text);
    if (markers)
        *markers = found;
    return text;
}
