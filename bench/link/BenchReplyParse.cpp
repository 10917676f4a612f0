// Benchmark: replies per second through framing, repairs and dispatch, against JSON parsing alone.
#include "BenchWorkload.h"
#include "ReplyFramer.h"
#include "ReplyParser.h"
#include "ReplyRepair.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>

namespace {

// Builds one byte stream of CRLF-ended replies and, from the same replies, a list of frames
// already repaired. Each round times two passes: ReplyFramer and ReplyParser take the stream
// apart, then QJsonDocument parses the repaired frames. The shortest time of each side and the
// counts of the last round give the printed rates. Messages are dropped by this handler, installed
// before the first pass, so that logging stays out of the times.
void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    qInstallMessageHandler(discard);

    // The everyday replies of a refresh, with the switcher's doubled quotes where it uses them.
    const QByteArrayList replies = {
        "{\"type\":\"QVK0809\",\"FPGA\":\"V1.3\",\"MCU\":\"V2.1\"}",
        "{\"video1\":1,\"video2\":2,\"video3\":3,\"video4\":4,\"video5\":5,\"video6\":6,\"video7\":7,"
        "\"video8\":8,\"video9\":9,\"mode\":6}",
        "{\"audio1\":1,\"audio2\":2,\"audio3\":103,\"audio101\":4,\"audio102\":5}",
        "{\"IR1\":1,\"IR2\":2,\"IR3\":3,\"IR4\":4}",
        "{\"in1\":\"\"1920x1080\"\",\"in2\":\"\"noinput\"\",\"in3\":\"\"1280x720\"\",\"in4\":"
        "\"\"noinput\"\"}",
        "{\"out1\":\"1920x1080x60Hz\",\"out2\":\"1280x720x60Hz\",\"out3\":\"3840x2160x30Hz\"}",
        "{\"ip\":\"127.0.5.5\",\"gateway\":\"127.0.5.1\",\"subnet\":\"255.255.255.0\",\"mac\":\"00-11-22-33-"
        "44-"
        "55\"}",
        "{\"Volume1\":40,\"Volume2\":50,\"Volume3\":60}",
    };
    // The eight replies repeat in turn, so a run of 80 frames holds each one 10 times. Repairs for
    // the JSON-only side are done here, outside its timed pass.
    const int frames = workload.size(200000, 80);
    QByteArray stream;
    QByteArrayList repaired;
    for (int i = 0; i < frames; ++i) {
        const QByteArray& reply = replies.at(i % replies.size());
        stream += reply + "\r\n";
        repaired.append(ReplyRepair::repair(reply));
    }

    // Alternating rounds, best of each, so that a busy machine hurts both sides alike.
    double linkSeconds = 1e9;
    double plainSeconds = 1e9;
    int parsed = 0;
    int plain = 0;
    for (int round = 0; round < workload.size(5, 1); ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each round needs a new framer because the pass empties it. Making it and appending the
        // whole stream count as link time.
        ReplyFramer framer(stream.size() + 1);
        framer.append(stream);
        ReplyParser::Reply reply;
        parsed = 0;
        while (ReplyParser::parseNext(framer, &reply))
            ++parsed;
        linkSeconds = qMin(linkSeconds, timer.nsecsElapsed() / 1e9);

        timer.restart();
        plain = 0;
        for (const QByteArray& frame : repaired) {
            if (QJsonDocument::fromJson(frame).isObject())
                ++plain;
        }
        plainSeconds = qMin(plainSeconds, timer.nsecsElapsed() / 1e9);
    }

    // The smaller count decides: 79 and 80 out of 80 frames print 1 frame lost.
    if (parsed != frames || plain != frames)
        std::printf("parse_frames_lost %d frames\n", frames - qMin(parsed, plain));
    std::printf("parse_link_rate %.0f frames/s\n", parsed / linkSeconds);
    std::printf("parse_json_only_rate %.0f frames/s\n", plain / plainSeconds);
    // Times are divided, not rates, so above 1 the link is slower: 0.6 s against 0.4 s prints
    // 1.50.
    std::printf("parse_overhead_ratio %.2f ratio\n", linkSeconds / plainSeconds);
    return 0;
}
