// Benchmark: a switcher that reports its routing 100 times a second, through the link into the real
// main window. For reports equal to the state and for reports that change one output each, the
// process's CPU time as a share of one core and the paint events per report, beside a plain loop
// that parses the same reports with QJsonDocument (its CPU time as a share of one core at the
// same rate). The benchmark's own share is taken off in the net figures: the switcher's thread
// (writing the reports is the switcher's work, not the program's), and the pacing timer and the
// hand-over to that thread, measured by the same pacing with empty reports.
#include "BenchSwitcherPeer.h"
#include "BenchWindowFolder.h"
#include "BenchWorkload.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

// Another loopback address with --host ADDRESS, so that runs beside the suite's keep apart.
QString address = QStringLiteral("127.0.4.20");
constexpr quint16 controlPort = 5420;
constexpr int ratePerSecond = 100;
// Five seconds of each kind; a smoke run (--smoke) takes a fifth of a second.
int reports = ratePerSecond * 5;

// Nine outputs and the layout, as the switcher reports its routing.
QByteArray videoReport(const int (&sources)[9])
{
    QByteArray frame("{");
    for (int out = 1; out <= 9; ++out)
        frame += "\"video" + QByteArray::number(out) + "\":" + QByteArray::number(sources[out - 1]) + ",";
    return frame + "\"mode\":6}\r\n";
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the event loop until done() holds or the time is up, looking every 20 ms: the loop sleeps
// between events, so that the wait itself costs no CPU time.
bool idleUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start();
    if (!done())
        loop.exec();
    return done();
}

// Counts the paint events of every widget of the application.
class PaintCounter : public QObject
{
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Phase
{
    double cpuShare = 0;
    // The share of the peer's thread, inside cpuShare.
    double peerShare = 0;
    double paintsPerReport = 0;
    bool applied = false;
};

// Sends the reports at the rate, then waits for the last to be applied.
Phase runPhase(BenchSwitcherPeer& peer, PaintCounter& counter, const QList<QByteArray>& frames,
               const std::function<bool()>& lastApplied)
{
    int sent = 0;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(1000 / ratePerSecond);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        // An empty frame is handed to the peer all the same: the hand-over is the benchmark's.
        if (sent < frames.size())
            peer.send(frames.at(sent++));
    });
    counter.paints = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuMs();
    const double peerBefore = peer.cpuMs();
    pace.start();
    Phase phase;
    phase.applied = idleUntil([&] { return sent == frames.size() && lastApplied(); }, reports * 1000 / ratePerSecond * 4 + 1000);
    const double cpu = processCpuMs() - cpuBefore;
    const double peerCpu = peer.cpuMs() - peerBefore;
    const double wallMs = wall.nsecsElapsed() / 1e6;
    phase.cpuShare = 100.0 * cpu / wallMs;
    phase.peerShare = 100.0 * peerCpu / wallMs;
    phase.paintsPerReport = double(counter.paints) / frames.size();
    return phase;
}

// The plain loop's CPU time for the frames, as a share of one core over the time the switcher
// takes to send them.
double plainShare(const QList<QByteArray>& frames)
{
    const double before = processCpuMs();
    int values = 0;
    for (const QByteArray& frame : frames)
        values += QJsonDocument::fromJson(frame.trimmed()).object().size();
    const double cpu = processCpuMs() - before;
    if (values != frames.size() * 10)
        std::fprintf(stderr, "the plain loop parsed %d values\n", values);
    return 100.0 * cpu / (1000.0 * frames.size() / ratePerSecond);
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    reports = workload.size(reports, ratePerSecond / 5);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--host") == 0)
            address = QString::fromLatin1(argv[i + 1]);
    }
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

    // The state the unchanged reports repeat, applied and painted before the count starts.
    int sources[9] = {1, 2, 3, 4, 5, 6, 7, 8, 1};
    peer.send(videoReport(sources));
    BenchWindowFolder::waitUntil([&] { return session.state()->videoRoutes().value(9) == 1; }, 10000);
    BenchWindowFolder::waitUntil([] { return false; }, 300);

    PaintCounter counter;
    // The benchmark's own share: the same pacing with nothing to send.
    const Phase harness = runPhase(peer, counter, QVector<QByteArray>(reports).toList(), [] { return true; });

    QList<QByteArray> same;
    for (int n = 0; n < reports; ++n)
        same.append(videoReport(sources));
    // The last one changes output 9, so that its arrival is seen.
    sources[8] = 2;
    same.last() = videoReport(sources);
    const Phase unchanged =
        runPhase(peer, counter, same, [&] { return session.state()->videoRoutes().value(9) == 2; });

    // Each report routes the next output to another source.
    QList<QByteArray> changing;
    for (int n = 0; n < reports; ++n) {
        int& source = sources[n % 9];
        source = source % 8 + 1;
        changing.append(videoReport(sources));
    }
    const int lastNine = sources[8];
    const int lastOne = sources[0];
    const Phase oneChange = runPhase(peer, counter, changing, [&] {
        return session.state()->videoRoutes().value(9) == lastNine &&
               session.state()->videoRoutes().value(1) == lastOne;
    });

    const double plainSame = plainShare(same);
    const double plainChanging = plainShare(changing);

    // The program's own share: without the switcher's thread and the pacing.
    const auto net = [&](const Phase& phase) {
        return (phase.cpuShare - phase.peerShare) - (harness.cpuShare - harness.peerShare);
    };
    print("steady_report_rate", ratePerSecond, "reports/s");
    print("steady_reports_all_applied", unchanged.applied && oneChange.applied ? 1 : 0, "bool");
    print("steady_harness_cpu_share", harness.cpuShare, "%core");
    print("steady_unchanged_cpu_share", unchanged.cpuShare, "%core");
    print("steady_unchanged_switcher_cpu_share", unchanged.peerShare, "%core");
    print("steady_unchanged_net_cpu_share", net(unchanged), "%core");
    print("steady_unchanged_paints_per_report", unchanged.paintsPerReport, "paints");
    print("plain_parse_unchanged_cpu_share", plainSame, "%core");
    print("steady_unchanged_ratio", plainSame > 0 ? unchanged.cpuShare / plainSame : -1, "x");
    print("steady_one_change_cpu_share", oneChange.cpuShare, "%core");
    print("steady_one_change_switcher_cpu_share", oneChange.peerShare, "%core");
    print("steady_one_change_net_cpu_share", net(oneChange), "%core");
    print("steady_one_change_paints_per_report", oneChange.paintsPerReport, "paints");
    print("plain_parse_one_change_cpu_share", plainChanging, "%core");
    print("steady_one_change_ratio", plainChanging > 0 ? oneChange.cpuShare / plainChanging : -1, "x");
    return 0;
}
