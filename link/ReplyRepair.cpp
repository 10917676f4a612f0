// Repairs of the two irregularities of the switcher's JSON: unquoted overlay values and doubled quotes.
#include "ReplyRepair.h"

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
    QByteArray text = frame;
    text.replace(":\"", ":");
    text.replace("\",", ",");
    text.replace("\"}", "}");
    return text;
}

QByteArray ReplyRepair::repair(const QByteArray& frame)
{
    QByteArray text = frame;
    if (text.contains("Color")) {
        text = quoteOverlayValues(text);
        const QString repaired = QString::fromLatin1(text);
        qDebug() << repaired;
        qDebug() << "add char osdortitle imf:" << repaired;
    }
    if (text.contains("in"))
        text = removeQuotes(text);
    return text;
}
