// Benchmark: time until N replies sent in one burst have all reached their receiver.
#include "MessageDistance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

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

    // The switcher plays in a thread of its own, as a real one would run beside the program,
    // so that writing the burst does not compete with the link for the GUI thread.
    QThread peerThread;
    peerThread.start();
    QObject peer;
    peer.moveToThread(&peerThread);
    std::atomic<QTcpSocket*> switcher{nullptr};
    bool listening = false;
    QMetaObject::invokeMethod(
        &peer,
        [&] {
            const QHostAddress address("127.0.0.27");
            auto* control = new QTcpServer(&peer);
            auto* file = new QTcpServer(&peer);
            listening = control->listen(address, 5027) && file->listen(address, 6666);
            QObject::connect(control, &QTcpServer::newConnection, &peer,
                             [&switcher, control] { switcher = control->nextPendingConnection(); });
        },
        Qt::BlockingQueuedConnection);
    const auto stopPeer = [&] {
        QMetaObject::invokeMethod(
            &peer, [&] { qDeleteAll(peer.children()); }, Qt::BlockingQueuedConnection);
        peerThread.quit();
        peerThread.wait();
    };
    if (!listening) {
        std::printf("burst_setup_failed 1 flag\n");
        stopPeer();
        return 1;
    }
    MessageDistance* link = MessageDistance::instance();
    link->connectToDevice("127.0.0.27", 5027);
    for (int i = 0; i < 50 && !switcher; ++i)
        runFor(100);
    if (!switcher) {
        std::printf("burst_connect_failed 1 flag\n");
        stopPeer();
        return 1;
    }

    int delivered = 0;
    QEventLoop* waiting = nullptr;
    int target = 0;
    QObject receiver;
    QObject::connect(link, &MessageDistance::receiveVideoMapSig, &receiver, [&](const QJsonObject&) {
        if (++delivered == target && waiting)
            waiting->quit();
    });

    // A video map as the switcher sends it after a routing change.
    const QByteArray reply = "{\"video1\":1,\"video2\":2,\"video3\":3,\"video4\":4,\"video5\":5,\"video6\":6,"
                             "\"video7\":7,\"video8\":8,\"video9\":9,\"mode\":6}\r\n";
    // Best of five bursts per size, so that a busy machine does not decide the ratio.
    double previous = 0;
    for (int n : {1000, 10000, 100000}) {
        const QByteArray burst = reply.repeated(n);
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            delivered = 0;
            target = n;
            QEventLoop loop;
            waiting = &loop;
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(&peer, [&switcher, &burst] {
                switcher.load()->write(burst);
                switcher.load()->flush();
            });
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
            waiting = nullptr;
            best = qMin(best, timer.nsecsElapsed() / 1e9);
            if (delivered != n)
                std::printf("burst_%d_incomplete %d frames\n", n, delivered);
        }
        std::printf("burst_%d_time %.1f ms\n", n, best * 1000.0);
        std::printf("burst_%d_rate %.0f frames/s\n", n, n / best);
        if (previous > 0)
            std::printf("burst_%d_over_%d_time_ratio %.2f ratio\n", n, n / 10, best / previous);
        previous = best;
    }
    stopPeer();
    return 0;
}
