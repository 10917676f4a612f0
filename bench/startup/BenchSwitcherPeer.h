// The switcher side of a window benchmark: listens on a loopback address (control port and 6666)
// in a thread of its own, so that writing a burst does not take the GUI thread, and counts what
// the program sends it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <ctime>

class QTcpSocket;

class BenchSwitcherPeer
{
public:
    BenchSwitcherPeer();
    ~BenchSwitcherPeer();

    bool listen(const QString& address, quint16 controlPort);
    bool connected() const { return switcher != nullptr; }
    int receivedBytes() const { return received; }
    // Writes bytes to the program's control connection from the peer's thread.
    void send(const QByteArray& bytes);
    // The CPU time the peer's thread has taken so far: the switcher's share, not the program's.
    double cpuMs() const;

private:
    QThread thread;
    QObject* peer;
    std::atomic<QTcpSocket*> switcher{nullptr};
    std::atomic<int> received{0};
    clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID;
};
