// Benchmark: sixteen switchers held at once through the device roster, each with the doors' parts
// (sequencer, locks, port names, presets, its place in the automation door): the idle CPU of the
// sessions, resident memory per extra switcher, the longest event-loop stall while all sixteen
// send 10,000 routing reports each, and how fast routes are confirmed while four switchers are
// dead or silent. Every figure is printed beside its anchor (one switcher, or none dead) measured
// in the same run.
#include "AutomationDoor.h"
#include "BenchSwitcherPeer.h"
#include "BenchWindowFolder.h"
#include "BenchWorkload.h"
#include "DeviceDoors.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "RouteTally.h"
#include "SimulatorProcess.h"
#include "StallMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

// A smoke run (--smoke) takes four switchers, one dead and one silent, and a few reports.
int switcherCount = 16;
int deadCount = 4;
int liveCount = switcherCount - deadCount;
constexpr quint16 controlPort = 5000;
constexpr quint16 peerPort = 5001;
int reports = 10000;
int idleRounds = 3;
int idleWindowMs = 10000;
int routeRounds = 5;
int burstRounds = 3;
// The pauses that let the sessions settle, and how often a gone switcher is tried again.
int settleMs = 2000;
int retryMs = 2000;
constexpr int waitMs = 60000;

// Switcher k (from 1) of the simulators, and of the peers that send the bursts.
QString simulatorAddress(int k)
{
    return QStringLiteral("127.0.11.%1").arg(k);
}

QString peerAddress(int k)
{
    return QStringLiteral("127.0.11.%1").arg(switcherCount + k);
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// A figure, its anchor and their ratio.
void printBeside(const char* name, double value, double anchor, const char* unit)
{
    std::printf("%s %.3f %s\n%s_anchor %.3f %s\n%s_ratio %.2f x\n", name, value, unit, name, anchor, unit,
                name, anchor > 0 ? value / anchor : 0.0);
    std::fflush(stdout);
}

// The event loop as the program runs it, waiting for events rather than polling for them.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The share of one core the process used while the event loop ran for a window.
double idleShare()
{
    QElapsedTimer wall;
    wall.start();
    const double before = cpuSeconds();
    idle(idleWindowMs);
    return 100.0 * (cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

// Switchers as the program holds them: the roster's sessions, the first one's parts as the window
// has them, every other one's through the doors.
struct Held
{
    explicit Held(const LinkTimings& timings) : roster(timings) {}
    DeviceRoster roster;
    std::unique_ptr<DeviceParts> firstParts;
    std::unique_ptr<AutomationDoor> door;
    DeviceDoors doors;
    QList<DeviceStore::Device> devices;

    void add(int id, const QString& address, quint16 port)
    {
        roster.add(id, address, port);
        devices.append({id, QStringLiteral("Switcher %1").arg(id), address, port, {}, {}});
        if (id == 1) {
            firstParts = std::make_unique<DeviceParts>(1, roster.first());
            door = std::make_unique<AutomationDoor>(firstParts->automationParts());
        }
        doors.open(devices, roster, door.get());
    }
    bool allConnected(int count) const
    {
        for (int id = 1; id <= count; ++id) {
            DeviceSession* session = roster.session(id);
            if (!session || !session->isConnected() || session->state()->videoRoutes().isEmpty())
                return false;
        }
        return true;
    }
};

// One round of routes, one to each of the first `count` switchers at once: the milliseconds each
// of the first `measured` took to be confirmed.
QVector<double> routeRound(Held& held, int count, int measured, int round)
{
    QVector<double> confirmed(measured, -1);
    QElapsedTimer clock;
    QList<QMetaObject::Connection> connections;
    for (int id = 1; id <= count; ++id) {
        DeviceSession* session = held.roster.session(id);
        const int output = 1 + (round + id) % 8;
        const int source = 1 + (session->state()->videoRoutes().value(output) % 8);
        const RoutingModel::ReportedRoute route{RoutingModel::ReportedRoute::VideoMap, output, source};
        if (id <= measured)
            connections.append(QObject::connect(
                session->tally(), &RouteTally::confirmedSig,
                [&confirmed, &clock, id, route](const RoutingModel::ReportedRoute& r) {
                    if (r.port == route.port && r.source == route.source && confirmed[id - 1] < 0)
                        confirmed[id - 1] = double(clock.nsecsElapsed()) / 1e6;
                }));
        if (id == 1)
            clock.start();
        session->tally()->expect({route});
        session->link()->switchRoute(source, output, RoutingModel::SwitchVideo);
    }
    BenchWindowFolder::waitUntil(
        [&confirmed] {
            return std::all_of(confirmed.begin(), confirmed.end(), [](double ms) { return ms >= 0; });
        },
        waitMs);
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    return confirmed;
}

QByteArray videoReport(int n)
{
    QByteArray frame("{");
    for (int out = 1; out <= 9; ++out)
        frame += "\"video" + QByteArray::number(out) + "\":" + QByteArray::number((n + out) % 8 + 1) + ",";
    return frame + "\"mode\":6}\r\n";
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    switcherCount = workload.size(16, 4);
    deadCount = workload.size(4, 2);
    liveCount = switcherCount - deadCount;
    reports = workload.size(10000, 100);
    idleRounds = workload.size(3, 1);
    idleWindowMs = workload.size(10000, 200);
    routeRounds = workload.size(5, 1);
    burstRounds = workload.size(3, 1);
    // A smoke run only shows that every phase works: short pauses, and gone switchers tried again
    // soon, so that it does not wait on them.
    settleMs = workload.size(2000, 100);
    retryMs = workload.size(LinkTimings().retryIntervalMs, 100);
    QCoreApplication app(argc, argv);
    BenchWindowFolder folder(simulatorAddress(1), controlPort);
    // The program's own log handler, writing every block as in the field.
    QDir().mkpath(QStringLiteral("log"));
    LogHandler::setLogDirectory(QDir::current().filePath(QStringLiteral("log")));
    qInstallMessageHandler(LogHandler::handleMessage);

    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    for (int k = 1; k <= switcherCount; ++k) {
        simulators.push_back(
            std::make_unique<SimulatorProcess>(simulatorAddress(k), controlPort, QStringList{"--quiet"}));
        if (!simulators.back()->start()) {
            std::fprintf(stderr, "simulator %d: %s\n", k, qPrintable(simulators.back()->output()));
            return 1;
        }
    }

    // ---- Idle CPU and memory: one switcher, then sixteen.
    LinkTimings timings;
    timings.pollIntervalMs = 5000;
    timings.retryIntervalMs = retryMs;
    auto held = std::make_unique<Held>(timings);
    held->add(1, simulatorAddress(1), controlPort);
    held->roster.first()->connectToDevice();
    if (!BenchWindowFolder::waitUntil([&] { return held->allConnected(1); }, waitMs)) {
        std::fprintf(stderr, "the first switcher did not connect\n");
        return 1;
    }
    idle(settleMs);
    const double residentOne = residentMiB();
    QVector<double> idleOne;
    for (int round = 0; round < idleRounds; ++round)
        idleOne.append(idleShare());

    for (int k = 2; k <= switcherCount; ++k)
        held->add(k, simulatorAddress(k), controlPort);
    held->roster.connectOthers();
    if (!BenchWindowFolder::waitUntil([&] { return held->allConnected(switcherCount); }, waitMs)) {
        std::fprintf(stderr, "not every switcher connected\n");
        return 1;
    }
    idle(settleMs);
    const double residentSixteen = residentMiB();
    QVector<double> idleSixteen;
    for (int round = 0; round < idleRounds; ++round)
        idleSixteen.append(idleShare());
    print("switchers", switcherCount, "switchers");
    printBeside("idle_cpu_sixteen", median(idleSixteen), median(idleOne), "percent_of_one_core");
    print("idle_cpu_goal", 1.0, "percent_of_one_core");
    print("resident_one", residentOne, "MiB");
    print("resident_sixteen", residentSixteen, "MiB");
    print("resident_per_extra_switcher", (residentSixteen - residentOne) / (switcherCount - 1), "MiB");
    print("resident_per_extra_switcher_goal", 3.0, "MiB");

    // ---- Route confirmation of twelve: none dead, four dead or silent, none dead again.
    QVector<double> noneDead;
    QVector<double> fourDead;
    QVector<double> noneDeadWorst;
    QVector<double> fourDeadWorst;
    const auto rounds = [&](QVector<double>& medians, QVector<double>& worst, int offset) {
        for (int round = 0; round < routeRounds; ++round) {
            const QVector<double> times = routeRound(*held, switcherCount, liveCount, offset + round);
            medians.append(median(times));
            worst.append(*std::max_element(times.begin(), times.end()));
        }
    };
    rounds(noneDead, noneDeadWorst, 0);
    // Two switchers gone (refused, retried), two that take the connection and never answer.
    for (int k = liveCount + 1; k <= switcherCount; ++k) {
        simulators[k - 1]->stop();
        if (k > liveCount + deadCount / 2) {
            simulators[k - 1] = std::make_unique<SimulatorProcess>(simulatorAddress(k), controlPort,
                                                                   QStringList{"--quiet", "--silent"});
            simulators[k - 1]->start();
        }
    }
    idle(settleMs);
    rounds(fourDead, fourDeadWorst, routeRounds);
    for (int k = liveCount + 1; k <= switcherCount; ++k) {
        simulators[k - 1]->stop();
        simulators[k - 1] =
            std::make_unique<SimulatorProcess>(simulatorAddress(k), controlPort, QStringList{"--quiet"});
        simulators[k - 1]->start();
    }
    // The sessions of the silent ones give up on them and connect again.
    BenchWindowFolder::waitUntil([&] { return held->allConnected(switcherCount); }, waitMs);
    rounds(noneDead, noneDeadWorst, 2 * routeRounds);
    print("route_confirm_switchers_measured", liveCount, "switchers");
    printBeside("route_confirm_four_dead", median(fourDead), median(noneDead), "ms");
    printBeside("route_confirm_four_dead_worst",
                *std::max_element(fourDeadWorst.begin(), fourDeadWorst.end()),
                *std::max_element(noneDeadWorst.begin(), noneDeadWorst.end()), "ms");
    held.reset();
    simulators.clear();

    // ---- Bursts: one switcher's 10,000 routing reports, then all sixteen at once, alternated.
    std::vector<std::unique_ptr<BenchSwitcherPeer>> peers;
    // The peers do not answer polls; a long deadline keeps the sessions on them.
    LinkTimings patient;
    patient.replyDeadlineMs = 10 * 60 * 1000;
    patient.retryIntervalMs = retryMs;
    Held bursting(patient);
    for (int k = 1; k <= switcherCount; ++k) {
        peers.push_back(std::make_unique<BenchSwitcherPeer>());
        if (!peers.back()->listen(peerAddress(k), peerPort)) {
            std::fprintf(stderr, "cannot listen on %s\n", qPrintable(peerAddress(k)));
            return 1;
        }
        bursting.add(k, peerAddress(k), peerPort);
    }
    bursting.roster.first()->connectToDevice();
    bursting.roster.connectOthers();
    const auto peersConnected = [&] {
        for (int k = 1; k <= switcherCount; ++k) {
            if (!peers[k - 1]->connected() || !bursting.roster.session(k)->isConnected())
                return false;
        }
        return true;
    };
    if (!BenchWindowFolder::waitUntil(peersConnected, waitMs)) {
        std::fprintf(stderr, "the peers were not connected\n");
        return 1;
    }
    idle(settleMs / 2);
    QByteArray burst;
    for (int n = 0; n < reports; ++n)
        burst += videoReport(n);
    QVector<double> stallOne;
    QVector<double> stallSixteen;
    QVector<double> appliedOne;
    QVector<double> appliedSixteen;
    int marker = 1000;
    for (int round = 0; round < 2 * burstRounds; ++round) {
        const int count = round % 2 == 0 ? 1 : switcherCount;
        ++marker;
        // The last report of each burst carries a value no earlier one has, so that its arrival is seen.
        const QByteArray bytes = burst + "{\"Volume2\":" + QByteArray::number(marker) + "}\r\n";
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        stalls.start();
        for (int k = 1; k <= count; ++k)
            peers[k - 1]->send(bytes);
        const bool applied = BenchWindowFolder::waitUntil(
            [&] {
                for (int k = 1; k <= count; ++k) {
                    if (bursting.roster.session(k)->state()->volumes().value(2) != marker)
                        return false;
                }
                return true;
            },
            300000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double stall = stalls.stop();
        if (!applied) {
            std::fprintf(stderr, "a burst was not applied\n");
            return 1;
        }
        (count == 1 ? stallOne : stallSixteen).append(stall);
        (count == 1 ? appliedOne : appliedSixteen).append(ms);
        idle(settleMs / 4);
    }
    print("burst_reports_per_switcher", reports, "reports");
    printBeside("burst_longest_stall_sixteen", median(stallSixteen), median(stallOne), "ms");
    print("burst_longest_stall_goal", 16.0, "ms");
    printBeside("burst_time_to_applied_sixteen", median(appliedSixteen), median(appliedOne), "ms");
    return 0;
}
