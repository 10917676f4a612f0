// Benchmark: a burst of 30,000 small replies through the whole program (socket, log, parse thread,
// the real main window) until the last one is applied, against a plain loop that parses the same
// frames with QJsonDocument alone. Medians of alternated runs.
#include "BenchSwitcherPeer.h"
#include "BenchWindowFolder.h"
#include "BenchWorkload.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString address = QStringLiteral("127.0.0.80");
constexpr quint16 controlPort = 5080;
int replies = 30000;
int runs = 5;

// Volume reports, as small as the switcher's replies get; the last value tells the run apart.
QList<QByteArray> frames(int run)
{
    QList<QByteArray> list;
    for (int n = 0; n < replies; ++n)
        list.append("{\"Volume1\":" + QByteArray::number((n + run) % 101) + "}");
    list.last() = "{\"Volume1\":" + QByteArray::number(1000 + run) + "}";
    return list;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    replies = workload.size(replies, 20);
    runs = workload.size(runs, 1);
    BenchWindowFolder::useOffscreenPlatform();
    QApplication app(argc, argv);
    BenchWindowFolder folder(address, controlPort);
    // The program's own log handler: every received block is logged, as in the field.
    qInstallMessageHandler(LogHandler::handleMessage);

    BenchSwitcherPeer peer;
    if (!peer.listen(address, controlPort)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(address));
        return 1;
    }

    DeviceSession session;
    Widget window(&session);
    if (!BenchWindowFolder::waitUntil([&] { return session.isConnected() && peer.connected(); }, 10000)) {
        std::fprintf(stderr, "the window did not connect\n");
        return 1;
    }
    // Let the answers to the refresh queries (there are none) and the first paint pass.
    BenchWindowFolder::waitUntil([] { return false; }, 300);

    std::vector<double> program, plain;
    bool allApplied = true;
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> burst = frames(run);
        QByteArray bytes;
        for (const QByteArray& frame : burst)
            bytes += frame;

        QElapsedTimer clock;
        clock.start();
        peer.send(bytes);
        const int last = 1000 + run;
        allApplied &=
            BenchWindowFolder::waitUntil([&] { return session.state()->volumes().value(1) == last; }, 120000);
        program.push_back(clock.nsecsElapsed() / 1e6);

        clock.restart();
        int parsed = 0;
        for (const QByteArray& frame : burst)
            parsed += QJsonDocument::fromJson(frame).object().size();
        plain.push_back(clock.nsecsElapsed() / 1e6);
        if (parsed != replies)
            allApplied = false;
    }

    const double programMs = median(program);
    const double plainMs = median(plain);
    print("program_burst_replies", replies, "replies");
    print("program_burst_all_applied", allApplied ? 1 : 0, "bool");
    print("program_burst_time", programMs, "ms");
    print("plain_json_loop_time", plainMs, "ms");
    print("program_burst_ratio", plainMs > 0 ? programMs / plainMs : -1, "x");

    return 0;
}
