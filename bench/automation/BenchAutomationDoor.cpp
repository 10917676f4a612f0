// Benchmark: the longest stall of the main thread's event loop while 10,000 routing reports arrive
// in one burst, with the automation door open to 32 watching clients, one of which also asks for
// the video routes 1,000 times a second, against the same burst without the door; medians of
// alternated runs, and their ratio beside the goal.
#include "AppPaths.h"
#include "AutomationDoor.h"
#include "BenchSwitcherPeer.h"
#include "BenchWorkload.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "StallMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString switcherAddress = QStringLiteral("127.0.0.84");
constexpr quint16 controlPort = 5084;
const QString doorAddress = QStringLiteral("127.0.0.85");
int reports = 10000;
// The most clients the door takes: a 33rd would be refused, so the asker is one of them.
int watchers = AutomationDoor::MaxClients;
constexpr int asksPerSecond = 1000;
int runsPerSide = 5;
constexpr int outputs = 9;
constexpr double goalMs = 16.0;
constexpr int waitMs = 120000;

// A video map as the switcher sends it after a routing change; every output's source moves on
// from one report to the next, so that each applied report tells the watchers something.
QByteArray videoReport(int n)
{
    QByteArray frame("{");
    for (int out = 1; out <= outputs; ++out)
        frame += "\"video" + QByteArray::number(out) + "\":" + QByteArray::number((n + out) % 8 + 1) + ",";
    return frame + "\"mode\":3}\r\n";
}

// Every output on one source: no report of videoReport() looks like it, so its arrival marks the
// end of a burst.
QByteArray closingReport(int source)
{
    QByteArray frame("{");
    for (int out = 1; out <= outputs; ++out)
        frame += "\"video" + QByteArray::number(out) + "\":" + QByteArray::number(source) + ",";
    return frame + "\"mode\":3}\r\n";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until done() holds or the time is up; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The door's clients, in a thread of their own so that reading what they are sent does not load
// the thread being measured. Each watcher keeps the video routes it was told of; the first also
// sends GET ROUTES video at a steady rate and counts the answers.
class DoorClients
{
public:
    DoorClients() : context(new QObject)
    {
        thread.start();
        context->moveToThread(&thread);
    }
    ~DoorClients()
    {
        close();
        QMetaObject::invokeMethod(context, &QObject::deleteLater);
        thread.quit();
        thread.wait();
    }

    // Connects the watchers; ready counts those that have signed in, watch and know the routes.
    void open(quint16 port, const QByteArray& token)
    {
        ready = 0;
        converged = 0;
        events = 0;
        asked = 0;
        answered = 0;
        failures = 0;
        QMetaObject::invokeMethod(
            context,
            [this, port, token] {
                for (int i = 0; i < watchers; ++i)
                    connectClient(port, token, i == 0);
            },
            Qt::BlockingQueuedConnection);
    }

    // From now on a watcher counts as done once every output is on source.
    void expect(int source) { target = source; }

    void startAsking()
    {
        QMetaObject::invokeMethod(
            context,
            [this] {
                askClock.start();
                asking->start();
            },
            Qt::BlockingQueuedConnection);
    }

    void stopAsking()
    {
        QMetaObject::invokeMethod(
            context, [this] { asking->stop(); }, Qt::BlockingQueuedConnection);
    }

    void close()
    {
        QMetaObject::invokeMethod(
            context,
            [this] {
                for (auto& client : clients)
                    delete client->socket;
                clients.clear();
                delete asking;
                asking = nullptr;
            },
            Qt::BlockingQueuedConnection);
    }

    std::atomic<int> ready{0};
    std::atomic<int> converged{0};
    std::atomic<qint64> events{0};
    std::atomic<qint64> asked{0};
    std::atomic<qint64> answered{0};
    std::atomic<int> failures{0};

private:
    enum class Stage
    {
        Hello,
        Watch,
        Routes,
        Running
    };
    struct Client
    {
        QTcpSocket* socket = nullptr;
        bool asker = false;
        bool done = false;
        Stage stage = Stage::Hello;
        std::array<int, outputs + 1> routes{};
    };

    void connectClient(quint16 port, const QByteArray& token, bool asker)
    {
        auto client = std::make_unique<Client>();
        Client* self = client.get();
        self->asker = asker;
        self->socket = new QTcpSocket(context);
        QObject::connect(self->socket, &QTcpSocket::connected, self->socket,
                         [self, token] { self->socket->write("HELLO " + token + '\n'); });
        QObject::connect(self->socket, &QTcpSocket::readyRead, self->socket, [this, self] {
            while (self->socket->canReadLine())
                take(self, self->socket->readLine().trimmed());
        });
        self->socket->connectToHost(QHostAddress(doorAddress), port);
        if (asker) {
            asking = new QTimer(context);
            asking->setTimerType(Qt::PreciseTimer);
            asking->setInterval(1);
            // Catches up with the rate whenever a tick comes late.
            QObject::connect(asking, &QTimer::timeout, context, [this, self] {
                const qint64 due = askClock.elapsed() * asksPerSecond / 1000;
                while (asked < due) {
                    self->socket->write("GET ROUTES video\n");
                    ++asked;
                }
            });
        }
        clients.push_back(std::move(client));
    }

    void take(Client* client, const QByteArray& line)
    {
        if (line.startsWith("EVENT ROUTE video ")) {
            ++events;
            const QList<QByteArray> words = line.split(' ');
            const int output = words.value(3).toInt();
            if (output >= 1 && output <= outputs)
                client->routes[size_t(output)] = words.value(4).toInt();
            settle(client);
            return;
        }
        if (line.startsWith("EVENT "))
            return;
        if (!line.startsWith("OK")) {
            ++failures;
            return;
        }
        switch (client->stage) {
        case Stage::Hello:
            client->socket->write("WATCH\n");
            client->stage = Stage::Watch;
            return;
        case Stage::Watch:
            client->socket->write("GET ROUTES video\n");
            client->stage = Stage::Routes;
            return;
        case Stage::Routes: {
            // Events before this answer are older than it; those after it are newer.
            const QList<QByteArray> words = line.split(' ');
            for (int output = 1; output <= outputs; ++output)
                client->routes[size_t(output)] = words.value(output).toInt();
            client->stage = Stage::Running;
            ++ready;
            return;
        }
        case Stage::Running:
            if (client->asker)
                ++answered;
            return;
        }
    }

    void settle(Client* client)
    {
        if (client->done || client->stage != Stage::Running || target == 0)
            return;
        for (int output = 1; output <= outputs; ++output)
            if (client->routes[size_t(output)] != target)
                return;
        client->done = true;
        ++converged;
    }

    QThread thread;
    QObject* context;
    std::vector<std::unique_ptr<Client>> clients;
    QTimer* asking = nullptr;
    QElapsedTimer askClock;
    std::atomic<int> target{0};
};

struct Run
{
    bool complete = false;
    double stallMs = 0;
    double timeMs = 0;
    double eventsPerWatcher = 0;
    double answersPerSecond = 0;
    int mapsApplied = 0;
};

bool allOn(const DeviceSession& session, int source)
{
    const QMap<int, int> routes = session.state()->videoRoutes();
    for (int output = 1; output <= outputs; ++output)
        if (routes.value(output) != source)
            return false;
    return true;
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
    watchers = workload.size(watchers, 2);
    runsPerSide = workload.size(runsPerSide, 1);
    QCoreApplication app(argc, argv);
    // Files of the benchmark's own: the stores' database, the token and the log.
    QTemporaryDir folder;
    AppPaths::setApplicationDir(folder.path());
    QDir::setCurrent(folder.path());
    QDir().mkpath(QStringLiteral("log"));
    // The program's own log handler: every received block and every door command is logged.
    qInstallMessageHandler(LogHandler::handleMessage);

    BenchSwitcherPeer peer;
    if (!peer.listen(switcherAddress, controlPort)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(switcherAddress));
        return 1;
    }

    // The test timings' reply deadline and poll, off: the peer answers no query, and a poll in the
    // middle of a burst would be answered by the burst itself.
    LinkTimings timings;
    timings.replyDeadlineMs = 0;
    timings.pollIntervalMs = 0;
    DeviceSession session(timings);
    RecallSequencer sequencer(&session);
    OutputLockStore locks;
    PresetStore presets;
    PortNameStore portNames;
    sequencer.setHeldRoutes([&locks](const RoutingModel::ReportedRoute& route) {
        return locks.isLocked(LevelOutput::of(route));
    });
    session.link()->connectToDevice(switcherAddress, controlPort);
    // The five refresh queries have arrived once the session is linked.
    if (!waitUntil([&] { return session.isConnected() && peer.receivedBytes() >= 79; }, 10000)) {
        std::fprintf(stderr, "the session did not connect\n");
        return 1;
    }
    peer.send(videoReport(0));
    waitUntil([&] { return !session.state()->videoRoutes().isEmpty(); }, 10000);

    DoorClients clients;
    int round = 0;
    const auto burst = [&](bool withDoor) {
        Run run;
        ++round;
        // No two consecutive bursts end on the same source.
        const int source = round % 8 + 1;
        QByteArray bytes;
        for (int n = 1; n < reports; ++n)
            bytes += videoReport(n);
        bytes += closingReport(source);

        std::unique_ptr<AutomationDoor> door;
        if (withDoor) {
            door = std::make_unique<AutomationDoor>(
                AutomationDoor::Parts{&session, &sequencer, &locks, &presets, &portNames});
            QString problem;
            if (!door->listen(doorAddress, 0, folder.path(), &problem)) {
                std::fprintf(stderr, "the door does not listen: %s\n", qPrintable(problem));
                return run;
            }
            clients.open(door->port(), door->token().toLatin1());
            if (!waitUntil([&] { return clients.ready == watchers; }, 10000)) {
                std::fprintf(stderr, "only %d door clients signed in\n", clients.ready.load());
                clients.close();
                return run;
            }
            clients.expect(source);
            clients.startAsking();
        }

        // A report superseded by a later one of its kind in the same pass is never applied.
        QObject counter;
        QObject::connect(&session, &DeviceSession::reportAppliedSig, &counter,
                         [&run](DeviceSession::Report kind) {
                             run.mapsApplied += kind == DeviceSession::Report::VideoMap;
                         });
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        stalls.start();
        peer.send(bytes);
        // Done once the last report is applied and, with the door, every watcher has been told.
        run.complete = waitUntil(
            [&] { return allOn(session, source) && (!withDoor || clients.converged == watchers); }, waitMs);
        run.timeMs = clock.nsecsElapsed() / 1e6;
        run.stallMs = stalls.stop();

        if (withDoor) {
            clients.stopAsking();
            run.eventsPerWatcher = double(clients.events) / watchers;
            run.answersPerSecond = clients.answered / (run.timeMs / 1000.0);
            if (clients.failures > 0)
                std::fprintf(stderr, "%d door replies were errors\n", clients.failures.load());
            clients.close();
            // The door sees its clients go before it closes.
            QElapsedTimer settle;
            settle.start();
            waitUntil([&] { return settle.elapsed() >= 100; }, 1000);
            door.reset();
        }
        return run;
    };

    std::vector<double> doorStall, plainStall, doorTime, plainTime, doorMaps, plainMaps, events, answers;
    bool complete = true;
    for (int pair = 0; pair < runsPerSide; ++pair) {
        // Which side goes first alternates, so that neither always follows the other.
        for (bool withDoor : {pair % 2 == 0, pair % 2 != 0}) {
            const Run run = burst(withDoor);
            complete = complete && run.complete;
            // A run that did not finish has no figures of its own.
            if (!run.complete)
                continue;
            (withDoor ? doorStall : plainStall).push_back(run.stallMs);
            (withDoor ? doorTime : plainTime).push_back(run.timeMs);
            (withDoor ? doorMaps : plainMaps).push_back(run.mapsApplied);
            if (withDoor) {
                events.push_back(run.eventsPerWatcher);
                answers.push_back(run.answersPerSecond);
            }
        }
    }

    if (doorStall.empty() || plainStall.empty()) {
        print("door_burst_all_told", 0, "bool");
        return 1;
    }
    const double stall = median(doorStall);
    const double anchor = median(plainStall);
    print("door_burst_reports", reports, "reports");
    print("door_burst_watchers", watchers, "clients");
    print("door_burst_all_told", complete ? 1 : 0, "bool");
    print("door_burst_video_maps_applied", median(doorMaps), "reports");
    print("door_burst_video_maps_applied_without_door", median(plainMaps), "reports");
    print("door_burst_events_per_watcher", median(events), "events");
    print("door_burst_route_answers", median(answers), "answers/s");
    print("door_burst_time_to_told", median(doorTime), "ms");
    print("door_burst_time_to_applied_without_door", median(plainTime), "ms");
    print("door_burst_longest_event_loop_stall", stall, "ms");
    print("door_burst_longest_event_loop_stall_without_door", anchor, "ms");
    print("door_burst_stall_ratio", anchor > 0 ? stall / anchor : 0, "x");
    print("door_burst_stall_goal_at_most", goalMs, "ms");
    print("door_burst_stall_within_goal", stall <= goalMs ? 1 : 0, "bool");
    return 0;
}
