// Benchmark: CPU used by the process while the link is connected to a silent loopback switcher.
#include "MessageDistance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(discard);

    const QHostAddress address("127.0.0.26");
    QTcpServer control;
    QTcpServer file;
    if (!control.listen(address, 5026) || !file.listen(address, 6666)) {
        std::printf("idle_setup_failed 1 flag\n");
        return 1;
    }
    // Production timings: their retry and liveness checks are part of the idle cost.
    MessageDistance link;
    link.connectToDevice(address.toString(), 5026);
    for (int i = 0; i < 50 && !(control.hasPendingConnections() && link.isFileConnected()); ++i)
        runFor(100);
    if (!link.isFileConnected()) {
        std::printf("idle_connect_failed 1 flag\n");
        return 1;
    }

    const std::clock_t cpuStart = std::clock();
    QElapsedTimer wall;
    wall.start();
    runFor(10000);
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wallSeconds = wall.nsecsElapsed() / 1e9;

    std::printf("idle_wall_time %.2f s\n", wallSeconds);
    std::printf("idle_cpu_time %.1f ms\n", cpuSeconds * 1000.0);
    std::printf("idle_cpu_share %.3f percent_of_one_core\n", 100.0 * cpuSeconds / wallSeconds);
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link.closeConnections();
    return 0;
}
