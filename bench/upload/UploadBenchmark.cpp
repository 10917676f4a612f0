// Times a 64 KiB upload through the device link to the switcher simulator on loopback, against
// the protocol's floor: a minimal client of the same protocol talking to a peer that answers every
// chunk and the closing at once. Medians of alternated runs; prints `name value unit` lines.
#include "BenchWorkload.h"
#include "MessageDistance.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Uploads the same 64 KiB alternately through the device link to the simulator and through a bare
// client to a peer that answers at once, then prints both medians and their ratio. Both clients
// connect once and reuse their connections for all runs, so the peer has to reset its byte count
// after each upload. The bare client is paced by answers: each OK releases the next chunk, the
// last OK releases the closing command, and the ACK ends the run. A failed or timed-out upload
// ends the program with 1.
const QString address = "127.0.0.43";
// The floor's peer has an address of its own, so that its port 6666 is free.
const QString floorAddress = "127.0.0.82";
constexpr quint16 controlPort = 5000;
constexpr int fileSize = 64 * 1024;
constexpr int chunkSize = 500;
int runs = 7;
constexpr int waitMs = 30000;

// Swallows Qt's log messages, so that writing them does not enter the timings.
void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

// Answers each chunk as soon as its bytes are in and the closing command at once.
class ImmediatePeer : public QObject
{
public:
    bool listen()
    {
        connect(&control, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = control.nextPendingConnection();
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // The announcement gets no answer, because the client sends its first chunk
                // without waiting for one.
                if (socket->readAll().contains("Done") && fileClient) {
                    fileClient->write("<ACK_1>\r\n");
                    // The next run uses the same connection, and its chunk boundaries must count
                    // from zero again.
                    received = 0;
                }
            });
        });
        connect(&file, &QTcpServer::newConnection, this, [this] {
            fileClient = file.nextPendingConnection();
            fileClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(fileClient, &QTcpSocket::readyRead, this, [this] {
                const int before = received;
                // TCP may merge or split chunks, so answers follow byte counts, not reads. Going
                // from 400 to 1100 bytes passes the boundaries 500 and 1000 and gives two OKs.
                received += int(fileClient->readAll().size());
                // One answer per chunk boundary passed, the last chunk's at the file's end.
                for (int boundary = (before / chunkSize + 1) * chunkSize; boundary <= received;
                     boundary += chunkSize)
                    fileClient->write("OK");
                // 65536 bytes are 131 full chunks and 36 bytes more, which reach no boundary and
                // need this extra answer. With a size divisible by 500 the loop above would
                // already have answered the last chunk.
                if (received == fileSize && fileSize % chunkSize != 0)
                    fileClient->write("OK");
            });
        });
        return control.listen(QHostAddress(floorAddress), controlPort) &&
               file.listen(QHostAddress(floorAddress), 6666);
    }

private:
    QTcpServer control;
    QTcpServer file;
    QTcpSocket* fileClient = nullptr;
    int received = 0;
};

// The protocol and nothing else: announce, chunks paced by the answers, closing, verdict.
class MinimalClient
{
public:
    bool connectTo()
    {
        control.connectToHost(floorAddress, controlPort);
        file.connectToHost(floorAddress, 6666);
        if (!control.waitForConnected(waitMs) || !file.waitForConnected(waitMs))
            return false;
        control.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        file.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }

    bool upload(const QByteArray& data)
    {
        QEventLoop loop;
        int sent = 0;
        bool closed = false;
        bool acknowledged = false;
        QByteArray answers;
        // One step of the upload per call: the next chunk, or the closing command once the data is
        // used up. The closed flag keeps the closing from being sent twice.
        const auto next = [&] {
            if (sent < data.size()) {
                const QByteArray chunk = data.mid(sent, chunkSize);
                sent += chunk.size();
                file.write(chunk);
            } else if (!closed) {
                closed = true;
                control.write("{param=Done}");
            }
        };
        const QMetaObject::Connection reading = QObject::connect(&file, &QTcpSocket::readyRead, [&] {
            answers += file.readAll();
            // One read may bring several OKs, and each releases one step. Half an OK stays in the
            // buffer until the rest arrives.
            while (!closed && answers.startsWith("OK")) {
                answers.remove(0, 2);
                next();
            }
            if (closed && answers.contains("<ACK_1>\r\n")) {
                acknowledged = true;
                loop.quit();
            }
        });
        control.write("{param=Upload_OSD1}");
        // The first chunk follows the announcement directly; from then on only answers call
        // next().
        next();
        // On a timeout the loop ends with acknowledged still false. The loop is the timer's
        // context object, so a timer left over from a finished upload dies with it.
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // The lambda refers to this call's locals and the socket outlives them, so the connection
        // must go before returning.
        QObject::disconnect(reading);
        return acknowledged;
    }

private:
    QTcpSocket control;
    QTcpSocket file;
};

// Sorts its own copy. The list must not be empty; seven values give the fourth smallest, and an
// even count gives the upper of the two middle ones.
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    runs = BenchWorkload(argc, argv).size(runs, 1);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    qInstallMessageHandler(discard);

    SimulatorProcess sim(address, controlPort, {"--quiet"});
    if (!sim.start()) {
        err << "simulator did not start: " << sim.output() << '\n';
        return 1;
    }
    QThread peerThread;
    peerThread.start();
    auto* peer = new ImmediatePeer;
    peer->moveToThread(&peerThread);
    bool peerListening = false;
    // Blocks until listen() has run, because the lambda writes to a local that is read right
    // after.
    QMetaObject::invokeMethod(
        peer, [&] { peerListening = peer->listen(); }, Qt::BlockingQueuedConnection);
    MinimalClient minimal;
    if (!peerListening || !minimal.connectTo()) {
        err << "the floor's peer did not start\n";
        return 1;
    }

    MessageDistance deviceLink;
    MessageDistance* link = &deviceLink;
    link->connectToDevice(address, controlPort);
    // The chunks need the file connection as well as the control one, so the timing waits for it;
    // qWaitFor keeps events running meanwhile.
    if (!QTest::qWaitFor([link]() { return link->isFileConnected(); }, waitMs)) {
        err << "no file-transfer connection\n";
        return 1;
    }

    QByteArray data(fileSize, '\0');
    // The pattern repeats every 251 bytes, which does not divide the chunk size, so neighbouring
    // chunks differ.
    for (int i = 0; i < fileSize; ++i)
        data[i] = static_cast<char>(i * 31 % 251);

    // The first run of each warms up both sides and is not counted.
    QVector<double> linkTimes, floorTimes;
    // Run 0 is the warm-up, so seven counted runs take eight passes.
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        Upload* upload = link->uploadOsdLogo(1, data);
        if (!upload) {
            err << "upload refused\n";
            return 1;
        }
        QObject::connect(upload, &Upload::finishedSig, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
        const double linkMs = clock.nsecsElapsed() / 1e6;
        // The loop also ends on a timeout, so the outcome is asked of the upload itself, and
        // before it is deleted.
        const bool succeeded = upload->succeeded();
        if (!succeeded)
            err << "upload " << run
                << " failed: " << QMetaEnum::fromType<Upload::Failure>().valueToKey(int(upload->failure()))
                << '\n';
        delete upload;
        if (!succeeded)
            return 1;

        // Restarted here so that checking and deleting the link's upload is not charged to the
        // floor.
        clock.restart();
        if (!minimal.upload(data)) {
            err << "floor upload " << run << " was not acknowledged\n";
            return 1;
        }
        const double floorMs = clock.nsecsElapsed() / 1e6;
        if (run > 0) {
            linkTimes.append(linkMs);
            floorTimes.append(floorMs);
        }
    }
    const double linkMs = median(linkTimes);
    const double floorMs = median(floorTimes);
    // Rounded up to count the short last chunk: (65536 + 499) / 500 gives 132.
    const int chunks = (fileSize + chunkSize - 1) / chunkSize;
    out << QString("upload_64k_time %1 ms\n").arg(linkMs, 0, 'f', 1);
    out << QString("upload_64k_protocol_floor_time %1 ms\n").arg(floorMs, 0, 'f', 1);
    out << QString("upload_64k_ratio %1 x\n").arg(linkMs / floorMs, 0, 'f', 2);
    out << QString("upload_chunks_per_second %1 chunks/s\n").arg(chunks / (linkMs / 1000.0), 0, 'f', 0);
    out.flush();
    link->closeConnections();
    QMetaObject::invokeMethod(peer, &QObject::deleteLater);
    peerThread.quit();
    peerThread.wait();
    return 0;
}
