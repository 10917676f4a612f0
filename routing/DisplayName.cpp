// The rule every name an operator gives follows.
#include "DisplayName.h"

namespace {

// Checks names one UTF-16 unit at a time for control characters and direction marks. problem()
// stops at the first hit and explains it, while shown() goes through the whole name and spells out
// each hit; sharing the two tests keeps them in agreement.
bool isDirectionMark(char16_t c)
{
    // Embeddings and overrides (U+202A to U+202E) and isolates (U+2066 to U+2069).
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(QChar c)
{
    // The line and paragraph separators have Unicode categories of their own, so Other_Control
    // alone would miss them.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

QString codeOf(QChar c)
{
    // Pads to four digits: a tab gives "0009".
    return QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString DisplayName::problem(const QString& name)
{
    for (const QChar c : name) {
        if (isControl(c))
            return tr("The name holds a control character (U+%1); names take letters, digits, signs and "
                      "blanks.")
                .arg(codeOf(c));
        if (isDirectionMark(c.unicode()))
            return tr("The name holds a mark that reverses the text direction (U+%1).").arg(codeOf(c));
    }
    return QString();
}

QString DisplayName::shown(const QString& name)
{
    QString text;
    text.reserve(name.size());
    for (const QChar c : name) {
        if (isControl(c) || isDirectionMark(c.unicode()))
            text += QStringLiteral("<U+%1>").arg(codeOf(c));
        else
            text += c;
    }
    return text;
}
