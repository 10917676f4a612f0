// Benchmark: how long the link takes to notice a switcher that stops answering at the TCP level,
// idle and with a command outstanding, against the 12 s it must stay within. Needs a
// loopback-only network namespace with nftables (scripts/loopback-only.sh).
#include "BenchWorkload.h"
#include "MessageDistance.h"
#include "PacketDrop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <cstdio>
#include <iterator>

namespace {

const QString address = QStringLiteral("127.0.0.132");
constexpr quint16 controlPort = 5132;
constexpr double limitSeconds = 12.0;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

// Runs the event loop until done() holds or timeoutMs pass; false on the timeout.
template <typename Done> bool waitFor(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(discard);

    PacketDrop packets(address);
    const QString unavailable = packets.unavailableReason();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(unavailable));
        if (workload.isSmoke())
            return BenchWorkload::Unavailable;
        std::printf("liveness_unavailable 1 flag\n");
        return 1;
    }
    QTcpServer control;
    QTcpServer file;
    if (!control.listen(QHostAddress(address), controlPort) || !file.listen(QHostAddress(address), 6666)) {
        std::printf("liveness_setup_failed 1 flag\n");
        return 1;
    }
    // Production liveness checks: they are what is measured. No reply deadline and no poll: the
    // peer answers nothing, and the deadline would close the link whether its packets go or not.
    LinkTimings timings;
    timings.replyDeadlineMs = 0;
    timings.pollIntervalMs = 0;
    MessageDistance deviceLink(timings);
    MessageDistance* link = &deviceLink;
    bool failed = false;
    bool connected = false;
    QObject::connect(link, &MessageDistance::connectFailureSig, [&] { failed = true; });
    QObject::connect(link, &MessageDistance::connectSuccessFulSig, [&] { connected = true; });
    link->connectToDevice(address, controlPort);

    // When a command goes into the silence: never, at once, or just before an idle link would have
    // noticed (the worst case: unacknowledged data stops the probes and starts its own timeout).
    const struct
    {
        const char* name;
        int commandAfterMs;
    } cases[] = {{"dead_switcher_notice_idle", -1},
                 {"dead_switcher_notice_command_at_once", 0},
                 {"dead_switcher_notice_command_late", 4500}};
    // A smoke run waits out the idle case alone.
    const int caseCount = workload.size(int(std::size(cases)), 1);
    for (int i = 0; i < caseCount; ++i) {
        const auto& row = cases[i];
        if (!waitFor([&] { return connected && link->isFileConnected(); }, 10000)) {
            std::printf("liveness_connect_failed 1 flag\n");
            return 1;
        }
        failed = false;
        connected = false;
        packets.drop();
        QElapsedTimer silence;
        silence.start();
        if (row.commandAfterMs >= 0) {
            waitFor([&] { return failed || silence.elapsed() >= row.commandAfterMs; }, 60000);
            link->sendCommand(QStringLiteral("{param=version}"));
        }
        const bool noticed = waitFor([&] { return failed; }, 60000);
        const double seconds = silence.nsecsElapsed() / 1e9;
        packets.restore();
        const char* name = row.name;
        if (!noticed) {
            std::printf("%s_missed 1 flag\n", name);
            return 1;
        }
        std::printf("%s_time %.1f s\n", name, seconds);
        std::printf("%s_over_limit_ratio %.2f ratio\n", name, seconds / limitSeconds);
    }
    std::printf("dead_switcher_notice_limit %.1f s\n", limitSeconds);
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    return 0;
}
