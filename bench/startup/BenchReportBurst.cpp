// Benchmark: 10,000 routing and volume reports, then 1,000 version replies, each sent in one burst
// through the link into the real main window: time until all are applied, and the longest stall of
// the GUI event loop meanwhile; and the size of the name caches after reports naming unknown ports.
#include "BenchSwitcherPeer.h"
#include "BenchWindowFolder.h"
#include "BenchWorkload.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "PortNameStore.h"
#include "StallMeter.h"
#include "Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

const QString address = QStringLiteral("127.0.0.76");
constexpr quint16 controlPort = 5076;
int reports = 10000;
int versionReplies = 1000;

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

QByteArray versionReply(int n)
{
    return "{\"type\":\"QVK0809\",\"MCU\":\"" + QByteArray::number(n) + "\",\"FPGA\":\"1.0\"}\r\n";
}

// An audio report whose sources and outputs are no ports of the switcher.
QByteArray strangeAudioReport(int n)
{
    return "{\"audio" + QByteArray::number(1000 + n) + "\":" + QByteArray::number(5000 + n) +
           ",\"audio1\":" + QByteArray::number(100000 + n) + "}\r\n";
}

// The names the window's store holds, defaults aside.
int nameCacheEntries(const QWidget& window)
{
    const PortNameStore* names = window.findChild<PortNameStore*>();
    int entries = 0;
    for (int kind : {VideoInputName, OutputName, AudioInputName, AudioOutputName, InfraredOutputName})
        entries += names->namesInForce(kind, 0).size();
    return entries;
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
    reports = workload.size(reports, 20);
    versionReplies = workload.size(versionReplies, 5);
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
    // The five refresh queries have arrived once the window is linked.
    if (!BenchWindowFolder::waitUntil([&] { return session.isConnected() && peer.receivedBytes() >= 79; },
                                      10000)) {
        std::fprintf(stderr, "the window did not connect\n");
        return 1;
    }

    int videoApplied = 0;
    int volumesApplied = 0;
    int versionsApplied = 0;
    QObject::connect(&session, &DeviceSession::reportAppliedSig, &window, [&](DeviceSession::Report kind) {
        videoApplied += kind == DeviceSession::Report::VideoMap;
        volumesApplied += kind == DeviceSession::Report::Volumes;
        versionsApplied += kind == DeviceSession::Report::Version;
    });

    QByteArray burst;
    for (int n = 0; n < reports; ++n)
        burst += n % 2 == 0 ? videoReport(n) : volumeReport(n);
    // The last report carries a value no earlier one has, so that its arrival is seen.
    burst += "{\"Volume2\":4242}\r\n";

    const auto send = [&peer](const QByteArray& bytes) { peer.send(bytes); };
    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.start();
    send(burst);
    // A report superseded by a later one of its kind in the same pass never reaches the window;
    // the state after the burst is that of the last reports.
    const bool allApplied =
        BenchWindowFolder::waitUntil([&] { return session.state()->volumes().value(2) == 4242; }, 120000);
    const double appliedMs = clock.nsecsElapsed() / 1e6;
    const double longestStall = stalls.stop();

    // The window's state is that of the last reports of each kind: the last video map, and the
    // closing volume report, which names volume 2 alone (a report replaces the one before).
    const int lastVideo = reports - 2;
    const bool stateMatches = session.state()->videoRoutes().value(1) == (lastVideo + 1) % 8 + 1 &&
                              session.state()->volumes() == QMap<int, int>{{2, 4242}};

    print("burst_reports", reports, "reports");
    print("burst_reports_delivered", videoApplied + volumesApplied, "reports");
    print("burst_all_applied", allApplied && stateMatches ? 1 : 0, "bool");
    print("burst_time_to_applied", appliedMs, "ms");
    print("burst_longest_event_loop_stall", longestStall, "ms");

    // A version reply repeats the model; a burst of them must leave the window usable.
    QByteArray versions;
    for (int n = 0; n < versionReplies; ++n)
        versions += versionReply(n);
    clock.restart();
    stalls.start();
    send(versions);
    const bool versionsDone =
        BenchWindowFolder::waitUntil([&] { return versionsApplied >= versionReplies; }, 300000);
    const double versionsMs = clock.nsecsElapsed() / 1e6;
    const double versionsStall = stalls.stop();
    print("burst_version_replies", versionReplies, "replies");
    print("burst_versions_all_applied", versionsDone ? 1 : 0, "bool");
    print("burst_versions_time_to_applied", versionsMs, "ms");
    print("burst_versions_longest_event_loop_stall", versionsStall, "ms");

    // Reports naming ports the switcher does not have add no names.
    const int cacheBefore = nameCacheEntries(window);
    QByteArray strange;
    for (int n = 0; n < reports; ++n)
        strange += strangeAudioReport(n);
    send(strange);
    BenchWindowFolder::waitUntil(
        [&] { return session.state()->audioRoutes().value(1) == 100000 + reports - 1; }, 120000);
    print("name_cache_entries_before", cacheBefore, "entries");
    print("name_cache_entries_after_strange_reports", nameCacheEntries(window), "entries");

    return 0;
}
