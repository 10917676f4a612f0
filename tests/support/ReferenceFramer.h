// The reply framing in its first, quadratic form: the oracle the incremental framer must match.
#pragma once

#include <QByteArray>

// Cleans the whole buffer on every call, then looks for a position whose rest begins with "{"
// and still contains a "}".
class ReferenceFramer
{
public:
    void append(const QByteArray& bytes);
    bool takeFrame(QByteArray* frame);

    QByteArray buffer;
};
