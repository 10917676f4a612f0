// Fuzz target: whatever bytes a client sends, the block reader takes whole blocks of at most 64 KiB
// off the front, or says the stream is too large, and every block it gives, written out again,
// reads back as the same block.
#include "RouterProtocolBlock.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

void checkBlock(const RouterProtocolBlock& block)
{
    QVector<RouterProtocolBlock::Entry> entries;
    if (block.entries(&entries)) {
        for (const RouterProtocolBlock::Entry& entry : entries)
            check(entry.port >= 0 && entry.port <= 9999);
    }
    if (block.isMalformed())
        return;
    QByteArray written = block.serialize();
    check(written.endsWith("\n\n"));
    RouterProtocolBlock again;
    check(RouterProtocolBlock::take(&written, &again) == RouterProtocolBlock::Take::Taken);
    check(written.isEmpty());
    check(again == block);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(discard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray stream(reinterpret_cast<const char*>(data),
                      int(qMin<size_t>(size, 2 * RouterProtocolBlock::MaxBlockBytes + 16)));
    for (;;) {
        const int before = stream.size();
        RouterProtocolBlock block;
        const RouterProtocolBlock::Take taken = RouterProtocolBlock::take(&stream, &block);
        if (taken != RouterProtocolBlock::Take::Taken) {
            check(taken == RouterProtocolBlock::Take::TooLarge ||
                  stream.size() <= RouterProtocolBlock::MaxBlockBytes);
            break;
        }
        check(stream.size() < before);
        checkBlock(block);
    }
    return 0;
}
