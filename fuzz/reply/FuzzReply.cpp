// Fuzz target: the reply path must cut the same frames as the reference framing, never crash,
// never loop, and keep its buffer within the capacity; every reply it delivers goes through every
// decoder, as the window's reply handling would take it.
#include "ReferenceFramer.h"
#include "ReplyDecoder.h"
#include "ReplyFramer.h"
#include "ReplyParser.h"
#include "ReplyRepair.h"

#include <QByteArray>
#include <QByteArrayList>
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

// Whatever kind a reply announces, each decoder must take any object without failing.
void decodeEverything(const QJsonObject& obj)
{
    ReplyDecoder::version(obj);
    ReplyDecoder::inputStates(obj);
    ReplyDecoder::network(obj);
    ReplyDecoder::videoMap(obj);
    ReplyDecoder::audioMap(obj);
    ReplyDecoder::irMap(obj);
    const ReplyDecoder::InputResolutions resolutions = ReplyDecoder::inputResolutions(obj);
    check(resolutions.present.size() >= 8);
    ReplyDecoder::outputTimings(obj);
    ReplyDecoder::volumes(obj);
    ReplyDecoder::overlay(obj);
}

// Small enough that the fuzzer's inputs overflow it often.
const int smallCapacity = 64;

// The highest byte values stand for the texts the repairs, the dispatch and the decoders look for,
// so that the fuzzer meets them without having to spell them out.
QByteArray expandTokens(const uint8_t* data, size_t size)
{
    static const char* const tokens[] = {
        "\"Switch\":",  "\"Bg_switch\":", "\"Color\":", "\"Bg_Color\":", "\"Move_dir\":",
        "\"in1\":\"\"", "noinput",        "\"ip\":",    "Volume",        "type",
        "video",        "audio",          "IR",         "out",           "\"\",",
        "\"}",          "1e300",          "-1",         "\"mode\":",     "\"input-",
    };
    constexpr int firstToken = 256 - int(sizeof(tokens) / sizeof(tokens[0]));
    QByteArray bytes;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] >= firstToken)
            bytes += tokens[data[i] - firstToken];
        else
            bytes += char(data[i]);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(discard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReplyFramer framer;
    ReferenceFramer reference;
    ReplyFramer small(smallCapacity);

    // Each read is introduced by one byte giving its length.
    size_t at = 0;
    while (at < size) {
        const size_t length = qMin<size_t>(data[at] % 32, size - at - 1);
        const QByteArray read = expandTokens(data + at + 1, length);
        at += 1 + length;

        framer.append(read);
        reference.append(read);
        QByteArray expected;
        QByteArray frame;
        while (reference.takeFrame(&expected)) {
            check(framer.takeFrame(&frame));
            check(frame == expected);
            ReplyRepair::repair(frame);
            ReplyParser::dispatch(frame);
        }
        check(!framer.takeFrame(&frame));
        check(framer.pending() == reference.buffer);

        // The whole pass as the parse loop runs it; every pass consumes something or ends.
        small.append(read);
        ReplyParser::Reply reply;
        const int maxPasses = small.pendingSize() + 1;
        int passes = 0;
        for (;;) {
            const int before = small.pendingSize();
            if (ReplyParser::parseNext(small, &reply))
                decodeEverything(reply.object);
            if (small.pendingSize() == before)
                break;
            check(++passes <= maxPasses);
        }
        check(small.pendingSize() <= smallCapacity);
    }
    return 0;
}
