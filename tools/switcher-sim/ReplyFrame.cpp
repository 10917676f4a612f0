// One reply of the switcher in its raw form.
#include "ReplyFrame.h"

#include <QStringList>

namespace {

// Characters that would end the frame early or break the object on the receiving side; a
// value never carries them.
QString cleaned(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x20 && c != '"' && c != '\\' && c != '{' && c != '}') {
            out.append(c);
        }
    }
    return out;
}

} // namespace

ReplyFrame& ReplyFrame::add(const QString& key, int value)
{
    entries.append({key, QString::number(value), false});
    return *this;
}

ReplyFrame& ReplyFrame::add(const QString& key, const QString& text)
{
    entries.append({key, cleaned(text), true});
    return *this;
}

ReplyFrame& ReplyFrame::addRaw(const QString& key, const QString& raw)
{
    entries.append({key, cleaned(raw), false});
    return *this;
}

QString ReplyFrame::render(const QString& quote) const
{
    QStringList parts;
    for (const Entry& entry : entries) {
        const QString value = entry.quoted ? quote + entry.value + quote : entry.value;
        parts.append(QString("\"%1\":%2").arg(entry.key, value));
    }
    return "{" + parts.join(',') + "}";
}

QString ReplyFrame::text() const
{
    const QString plain = render("\"");
    // The receiving side strips one pair of quotes from every string of a frame that contains
    // "in" anywhere, so such frames carry their strings between doubled quotes. Doubling adds no
    // letters, so the test on the plain text decides for the doubled one too.
    if (plain.contains("in")) {
        return render("\"\"");
    }
    return plain;
}

QByteArray ReplyFrame::toBytes() const
{
    return text().toUtf8() + "\r\n";
}
