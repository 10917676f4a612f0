// The reply framing in its first, quadratic form: the oracle the incremental framer must match.
#include "ReferenceFramer.h"

void ReferenceFramer::append(const QByteArray& bytes)
{
    buffer.append(bytes);
}

bool ReferenceFramer::takeFrame(QByteArray* frame)
{
    buffer.replace(" ", "");
    buffer.replace("\n", "");
    for (int i = 0; i < buffer.size();) {
        const QByteArray rest = buffer.mid(i);
        if (!rest.contains('}'))
            return false;
        if (!rest.startsWith('{')) {
            ++i;
            continue;
        }
        const int n = rest.indexOf('}') + 1;
        *frame = rest.left(n);
        buffer.remove(0, i + n);
        return true;
    }
    return false;
}
