// One block of the router protocol, and reading blocks off a byte stream.
#include "RouterProtocolBlock.h"

#include <QTextCodec>

namespace {

// Besides the two byte checks this decodes strictly. MIB 106 is UTF-8, and the converter state
// counts what a plain fromUtf8() would quietly replace: invalidChars for bad bytes, remainingChars
// for a sequence cut off at the end of the line.
bool isText(const QByteArray& line)
{
    if (line.contains('\0') || line.contains('\r'))
        return false;
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(line.constData(), line.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Each break turns into one blank, so a CR LF becomes two. A raw LF left in a name would start a
// new protocol line.
QByteArray oneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', ' ');
    bytes.replace('\r', ' ');
    return bytes;
}

} // namespace

RouterProtocolBlock::RouterProtocolBlock(const QString& header, const QStringList& lines)
    : head(header), body(lines)
{
}

// *block is written only with Taken. With Incomplete the bytes stay in *buffer, so the caller
// appends what comes next and calls again.
RouterProtocolBlock::Take RouterProtocolBlock::take(QByteArray* buffer, RouterProtocolBlock* block)
{
    int start = 0;
    // A CR at the very end of the buffer stays, as its LF may come with the next read.
    while (start < buffer->size()) {
        if (buffer->at(start) == '\n')
            ++start;
        else if (buffer->at(start) == '\r' && start + 1 < buffer->size() && buffer->at(start + 1) == '\n')
            start += 2;
        else
            break;
    }
    buffer->remove(0, start);

    // The block ends at the first empty line (nothing, or a lone CR, between two LFs).
    int end = -1;
    // "A:\n0 1\n\n" has LFs at 2, 6 and 7: the one at 6 has an LF after it, so end is 7, the text
    // is the first 7 bytes and 8 are removed.
    for (int from = 0;;) {
        const int lf = buffer->indexOf('\n', from);
        if (lf < 0 || lf > MaxBlockBytes)
            break;
        const int next = lf + 1;
        if (next < buffer->size() && buffer->at(next) == '\n') {
            end = next;
            break;
        }
        if (next + 1 < buffer->size() && buffer->at(next) == '\r' && buffer->at(next + 1) == '\n') {
            end = next + 1;
            break;
        }
        from = next;
    }
    if (end < 0)
        return buffer->size() > MaxBlockBytes ? Take::TooLarge : Take::Incomplete;
    const QByteArray text = buffer->left(end);
    // The search lets an LF at exactly MaxBlockBytes through, which puts end one or, with a CR,
    // two bytes over the limit.
    if (text.size() > MaxBlockBytes)
        return Take::TooLarge;
    buffer->remove(0, end + 1);

    // With CR LF input the last piece is the lone CR of the blank line: "A:\r\n\r" splits into
    // "A:\r" and "\r", and the second goes.
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last LF: nothing
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    *block = parse(lines);
    return Take::Taken;
}

// A malformed block comes back without header or lines, so isRequest() is true for it as well; ask
// isMalformed() first.
RouterProtocolBlock RouterProtocolBlock::parse(const QList<QByteArray>& lines)
{
    RouterProtocolBlock block;
    for (const QByteArray& line : lines) {
        if (!isText(line))
            block.malformed = true;
    }
    if (lines.isEmpty() || !lines.first().endsWith(':'))
        block.malformed = true;
    if (block.malformed)
        return block;
    block.head = QString::fromUtf8(lines.first().chopped(1));
    for (int i = 1; i < lines.size(); ++i)
        block.body.append(QString::fromUtf8(lines.at(i)));
    return block;
}

// On false *out still holds the entries before the bad line, so use it only after true.
bool RouterProtocolBlock::entries(QVector<Entry>* out) const
{
    out->clear();
    for (const QString& line : body) {
        if (line.isEmpty() || line.at(0) < QLatin1Char('0') || line.at(0) > QLatin1Char('9'))
            continue;
        int digits = 0;
        while (digits < line.size() && line.at(digits) >= QLatin1Char('0') &&
               line.at(digits) <= QLatin1Char('9'))
            ++digits;
        // "12 7" gives port 12 and value "7"; "12345 1" and "12" fail. "12 " passes with an empty
        // value, which the caller has to judge.
        if (digits > 4 || digits == line.size() || line.at(digits) != QLatin1Char(' '))
            return false;
        out->append({line.leftRef(digits).toInt(), line.mid(digits + 1)});
    }
    return true;
}

QByteArray RouterProtocolBlock::serialize() const
{
    QByteArray text = oneLine(head) + ":\n";
    for (const QString& line : body) {
        // An empty line would end the block early.
        if (!line.isEmpty())
            text += oneLine(line) + '\n';
    }
    return text + '\n';
}

// The value is filled in last, so a label that contains "%1" is not taken for a place marker.
RouterProtocolBlock RouterProtocolBlock::numbered(const QString& header, const QMap<int, QString>& values)
{
    QStringList lines;
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        lines.append(QStringLiteral("%1 %2").arg(value.key()).arg(value.value()));
    return RouterProtocolBlock(header, lines);
}
