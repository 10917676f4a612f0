// Text from outside the program made safe for one line of the log.
#include "LogText.h"

#include <algorithm>

namespace {

bool needsEscape(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

QString LogText::escaped(const QString& text)
{
    // Most text has nothing to escape; it is returned as it is, without a copy.
    auto first = std::find_if(text.begin(), text.end(),
                              [](QChar c) { return c == QLatin1Char('\\') || needsEscape(c); });
    if (first == text.end())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(text.constData(), int(first - text.begin()));
    for (auto it = first; it != text.end(); ++it) {
        const QChar c = *it;
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (!needsEscape(c))
            out += c;
        else if (c.unicode() < 0x100)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString LogText::fromReceived(const char* data, int size)
{
    // Byte by byte rather than through escaped(): a received block is logged with every block a
    // switcher sends, and its reports end in CR LF, so the character-wise path would be taken for
    // each. Latin-1 holds no line or paragraph separator; its control characters are C0, DEL and
    // C1. Runs of plain bytes are appended at once.
    QString out;
    out.reserve(size + 16);
    int plainFrom = 0;
    for (int i = 0; i < size; ++i) {
        const uchar c = uchar(data[i]);
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
        if (!control && c != '\\')
            continue;
        out.append(QLatin1String(data + plainFrom, i - plainFrom));
        plainFrom = i + 1;
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == '\r')
            out += QLatin1String("\\r");
        else if (c == '\n')
            out += QLatin1String("\\n");
        else if (c == '\t')
            out += QLatin1String("\\t");
        else
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    out.append(QLatin1String(data + plainFrom, size - plainFrom));
    return out;
}
