// Benchmark: 100,000 routing and volume reports in one burst through the link into the real main
// window: the longest stall of the GUI event loop until all are applied, and the resident memory
// the burst leaves behind (after the allocator is told to give free memory back), against the
// resident memory before it.
#include "BenchSwitcherPeer.h"
#include "BenchWindowFolder.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "StallMeter.h"
#include "Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

const QString address = QStringLiteral("127.0.4.21");
constexpr quint16 controlPort = 5421;
constexpr int reports = 100000;

QByteArray videoReport(int n)
{
    QByteArray frame("{");
    for (int out = 1; out <= 9; ++out)
        frame += "\"video" + QByteArray::number(out) + "\":" + QByteArray::number((n + out) % 8 + 1) + ",";
    return frame + "\"mode\":6}\r\n";
}

QByteArray volumeReport(int n)
{
    return "{\"Volume1\":" + QByteArray::number(n % 101) +
           ",\"Volume2\":" + QByteArray::number((n * 7) % 101) + "}\r\n";
}

// Resident memory of this process in KiB; trimmed, after free memory is handed back to the system.
long residentKb(bool trimmed = true)
{
    if (trimmed)
        malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)\\s+kB"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// Runs the event loop for a while, so that whatever was posted has been handled.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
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

    // A first small burst, so that what any burst needs once (caches, the log file) is in place.
    QByteArray warm;
    for (int n = 0; n < 100; ++n)
        warm += n % 2 == 0 ? videoReport(n) : volumeReport(n);
    warm += "{\"Volume2\":4141}\r\n";
    peer.send(warm);
    BenchWindowFolder::waitUntil([&] { return session.state()->volumes().value(2) == 4141; }, 10000);
    settle(500);

    QByteArray burst;
    for (int n = 0; n < reports; ++n)
        burst += n % 2 == 0 ? videoReport(n) : volumeReport(n);
    burst += "{\"Volume2\":4242}\r\n";
    const long before = residentKb();

    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.start();
    peer.send(burst);
    const bool applied =
        BenchWindowFolder::waitUntil([&] { return session.state()->volumes().value(2) == 4242; }, 300000);
    const double appliedMs = clock.nsecsElapsed() / 1e6;
    const double longestStall = stalls.stop();
    burst.clear();
    settle(1000);
    const long untrimmed = residentKb(false);
    const long after = residentKb();

    print("large_burst_reports", reports, "reports");
    print("large_burst_all_applied", applied ? 1 : 0, "bool");
    print("large_burst_time_to_applied", appliedMs, "ms");
    print("large_burst_longest_event_loop_stall", longestStall, "ms");
    print("large_burst_stall_goal", 16, "ms");
    print("large_burst_resident_before", before / 1024.0, "MiB");
    print("large_burst_resident_after_untrimmed", untrimmed / 1024.0, "MiB");
    print("large_burst_resident_after", after / 1024.0, "MiB");
    print("large_burst_resident_kept_per_report", (after - before) * 1024.0 / reports, "bytes");
    return 0;
}
