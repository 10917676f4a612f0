// Text from outside the program made safe for one line of the log.
#pragma once

#include <QByteArray>
#include <QString>

class LogText
{
public:
    // The text with every control character escaped: CR, LF and tab as \r, \n and \t, the other
    // C0 and C1 controls and DEL as \xNN, line and paragraph separators as \uNNNN, and the
    // backslash doubled. Whatever a peer sends then stays on the line that logs it and cannot
    // drive the terminal that shows the log.
    static QString escaped(const QString& text);
    // Received bytes, one character per byte, escaped as above.
    static QString fromReceived(const char* data, int size);
    static QString fromReceived(const QByteArray& bytes)
    {
        return fromReceived(bytes.constData(), bytes.size());
    }
};
