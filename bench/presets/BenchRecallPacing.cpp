// Benchmark: a nine-output preset recalled against the simulator at several command intervals.
// For each interval: the time from the start to the outcome, how long the switcher takes to answer
// a command, how many commands wait unanswered at most (what the switcher must buffer), and the
// routes confirmed; the unpaced recall (0 ms) is the anchor. Medians of alternated runs.
#include "AppPaths.h"
#include "BenchWorkload.h"
#include "DeviceSession.h"
#include "LogHandler.h"
#include "MessageDistance.h"
#include "RecallSequencer.h"
#include "RoutingPreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Starts the simulator as a child process, connects a DeviceSession to it and recalls presets
// through one RecallSequencer. The sequencer's progress signals and the link's map signals are
// stamped against a shared clock, and the recall lambda pairs the two lists by index to get
// latencies and the backlog. Figures are gathered per interval over all rounds and printed at the
// end. The simulator must be listening before the link connects, and the connection's own queries
// must be answered before the first recall, or their maps would shift the pairing.
const QString address = QStringLiteral("127.0.0.230");
constexpr int controlPort = 5230;
int rounds = 7;

void print(const QString& name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", qPrintable(name), value, unit);
    std::fflush(stdout);
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Waits without blocking the link: its socket and timers are served by this loop meanwhile.
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Routes that move on by one input with each shift: output 1 gets input 3 at shift 1 and input 4
// at shift 2. Consecutive shifts therefore change every output, and the layout alternates between
// 3 and 6. The routes repeat after eight shifts.
RoutingPreset preset(int shift)
{
    RoutingPreset preset;
    preset.spliceLayout = shift % 2 ? 3 : 6;
    for (int out = 1; out <= 9; ++out) {
        const int in = (out + shift) % 8 + 1;
        preset.routes.insert(out, {in, in, 100 + in, in});
    }
    return preset;
}

// Result of one recall. The latencies are in command order and hold no entry for a command that
// got no answer.
struct Run
{
    double timeMs = 0;
    std::vector<double> latenciesMs;
    int outstandingMax = 0;
    int confirmed = 0;
    int routes = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    rounds = workload.size(rounds, 1);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    AppPaths::setApplicationDir(folder.path());
    QDir::setCurrent(folder.path());
    // Made before the log handler is installed, inside the temporary folder that is removed when
    // main returns.
    QDir().mkpath(QStringLiteral("log"));
    // The program's own log handler: every command and received block is logged, as in the field.
    qInstallMessageHandler(LogHandler::handleMessage);

    QProcess simulator;
    // One read then sees both output channels, whichever of them carries the word waited for.
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(QStringLiteral(QVK_SIMULATOR),
                    {"--address", address, "--port", QString::number(controlPort), "--quiet", "--store-dir",
                     folder.path() + "/sim"});
    QByteArray said;
    // Output is collected because the word may arrive split over two reads. The wait ends without
    // it when nothing comes for 10 s or the process exits.
    while (!said.contains("listening") && simulator.waitForReadyRead(10000))
        said += simulator.readAll();
    if (!said.contains("listening")) {
        std::printf("recall_setup_failed 1 flag\n");
        return 1;
    }

    DeviceSession session;
    MessageDistance* link = session.link();
    link->connectToDevice(address, controlPort);
    // Connected, and the status queries of the connection answered: none of their maps may be
    // taken for the answer to a recall's command.
    for (int i = 0; i < 100 && session.state()->outputResolutions().isEmpty(); ++i)
        runFor(50);
    if (!session.isConnected() || session.state()->outputResolutions().isEmpty()) {
        std::printf("recall_connect_failed 1 flag\n");
        return 1;
    }
    RecallSequencer sequencer(&session);

    // Every command the simulator takes answers with one map, in order: the n-th map after the
    // start answers the n-th command.
    QVector<qint64> sentAt;
    QVector<qint64> answeredAt;
    QElapsedTimer clock;
    // Context of the connections below. It is declared after the lists and the clock, so it is
    // destroyed first and no handler can run on a list that is gone.
    QObject receiver;
    const auto answered = [&] { answeredAt.append(clock.nsecsElapsed()); };
    QObject::connect(link, &MessageDistance::receiveVideoMapSig, &receiver, answered);
    QObject::connect(link, &MessageDistance::receiveAudioMapSig, &receiver, answered);
    QObject::connect(link, &MessageDistance::receiveIrMapSig, &receiver, answered);
    QObject::connect(&sequencer, &RecallSequencer::progressSig, &receiver,
                     [&](int, int) { sentAt.append(clock.nsecsElapsed()); });

    // Runs one recall to its outcome and works out its figures. Both lists are cleared first,
    // since index n must mean the n-th command of this recall.
    const auto recall = [&](int interval, int shift) {
        Run run;
        sentAt.clear();
        answeredAt.clear();
        const RoutingPreset::RecallPlan plan = preset(shift).recallPlan(true);
        QEventLoop loop;
        RecallOutcome outcome;
        // The handler refers to locals of this call. With loop as its context, the connection also
        // ends when a refused recall returns early.
        const auto done = QObject::connect(&sequencer, &RecallSequencer::finishedSig, &loop,
                                           [&](const RecallOutcome& result) {
                                               outcome = result;
                                               loop.quit();
                                           });
        QString refusal;
        clock.start();
        if (!sequencer.start(plan.steps, interval, true, 6, QString(), &refusal)) {
            std::printf("recall_refused 1 flag\n");
            return run;
        }
        // Backstop: without an outcome after 60 s the loop ends, and the outcome keeps its default
        // contents.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        run.timeMs = clock.nsecsElapsed() / 1e6;
        QObject::disconnect(done);
        // The answers to the commands, without those of the status request.
        const int commands = int(sentAt.size());
        // Bounded by both lists: unanswered commands give no latency, and maps beyond the last
        // command are ignored.
        for (int i = 0; i < commands && i < answeredAt.size(); ++i)
            run.latenciesMs.push_back((answeredAt.at(i) - sentAt.at(i)) / 1e6);
        // Counts what is unanswered at each sending, the command itself included. Sent at 0, 1 and
        // 2 ms with the first answer at 1.5 ms: the third command finds 3 - 1 = 2 waiting.
        for (int i = 0; i < commands; ++i) {
            const qint64 at = sentAt.at(i);
            const int answeredBefore =
                int(std::count_if(answeredAt.begin(), answeredAt.end(), [at](qint64 t) { return t <= at; }));
            run.outstandingMax = std::max(run.outstandingMax, i + 1 - answeredBefore);
        }
        run.confirmed = int(outcome.confirmed.size());
        run.routes = outcome.routeCount();
        return run;
    };

    // 0 must stay in both lists, as the ratios printed below divide by its median time.
    const QList<int> intervals = workload.isSmoke() ? QList<int>{0, 10} : QList<int>{0, 10, 20, 50, 100};
    QMap<int, std::vector<double>> times;
    QMap<int, std::vector<double>> latencyMedians;
    QMap<int, std::vector<double>> latencyMaxima;
    QMap<int, std::vector<double>> outstanding;
    QMap<int, int> fewestConfirmed;
    // Raised before every recall across intervals and rounds, so that no recall asks for the
    // routes just set.
    int shift = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int interval : intervals) {
            const Run run = recall(interval, ++shift);
            times[interval].push_back(run.timeMs);
            latencyMedians[interval].push_back(median(run.latenciesMs));
            // max_element returns the end iterator for an empty list, which must not be read.
            latencyMaxima[interval].push_back(
                run.latenciesMs.empty() ? 0
                                        : *std::max_element(run.latenciesMs.begin(), run.latenciesMs.end()));
            outstanding[interval].push_back(run.outstandingMax);
            // Starts from 36, nine outputs with four routes each, and keeps the worst round: 36,
            // 34, 36 leaves 34.
            fewestConfirmed[interval] = std::min(fewestConfirmed.value(interval, 36), run.confirmed);
        }
    }
    for (int interval : intervals) {
        const QString prefix = QStringLiteral("recall_%1ms_").arg(interval);
        print(prefix + "time", median(times[interval]), "ms");
        print(prefix + "answer_median", median(latencyMedians[interval]), "ms");
        // The median of each round's slowest answer, so one slow round does not set the figure.
        print(prefix + "answer_max", median(latencyMaxima[interval]), "ms");
        print(prefix + "unanswered_max", median(outstanding[interval]), "commands");
        print(prefix + "confirmed_fewest", fewestConfirmed[interval], "routes");
        if (interval > 0)
            print(prefix + "over_0ms_time_ratio", median(times[interval]) / median(times[0]), "ratio");
    }
    // The link is closed while the simulator still runs, so the connection ends from this side.
    // Waiting after the kill lets the process be gone before its QProcess and the folder with its
    // store are destroyed.
    link->closeConnections();
    simulator.kill();
    simulator.waitForFinished();
    return 0;
}
