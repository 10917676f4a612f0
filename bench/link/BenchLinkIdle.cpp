// Benchmark: CPU used by the process while the link is connected to a loopback switcher that
// answers only the link's routing poll.
#include "BenchWorkload.h"
#include "MessageDistance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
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
    const BenchWorkload workload(argc, argv);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(discard);

    const QHostAddress address("127.0.0.26");
    QTcpServer control;
    QTcpServer file;
    if (!control.listen(address, 5026) || !file.listen(address, 6666)) {
        std::printf("idle_setup_failed 1 flag\n");
        return 1;
    }
    // The poll is answered as the switcher answers it: a link whose poll goes unanswered is closed
    // as not answering, and would not be idle.
    bool switcherConnected = false;
    QObject::connect(&control, &QTcpServer::newConnection, [&control, &switcherConnected] {
        QTcpSocket* socket = control.nextPendingConnection();
        switcherConnected = true;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (socket->readAll().contains("{param=status}"))
                socket->write("{\"video1\":1,\"mode\":6}\r\n");
        });
    });
    // Production timings: their retry, liveness checks and poll are part of the idle cost.
    MessageDistance link;
    link.connectToDevice(address.toString(), 5026);
    for (int i = 0; i < 50 && !(switcherConnected && link.isFileConnected()); ++i)
        runFor(100);
    if (!switcherConnected || !link.isFileConnected()) {
        std::printf("idle_connect_failed 1 flag\n");
        return 1;
    }

    bool lost = false;
    QObject::connect(&link, &MessageDistance::connectFailureSig, [&lost] { lost = true; });
    QObject::connect(&link, &MessageDistance::notAnsweringSig, [&lost] { lost = true; });
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer wall;
    wall.start();
    runFor(workload.size(10000, 200));
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wallSeconds = wall.nsecsElapsed() / 1e9;

    if (lost)
        std::printf("idle_connection_lost 1 flag\n");
    std::printf("idle_wall_time %.2f s\n", wallSeconds);
    std::printf("idle_cpu_time %.1f ms\n", cpuSeconds * 1000.0);
    std::printf("idle_cpu_share %.3f percent_of_one_core\n", 100.0 * cpuSeconds / wallSeconds);
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link.closeConnections();
    return 0;
}
