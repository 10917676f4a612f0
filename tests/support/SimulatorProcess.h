// Runs the built switcher simulator for a test on a loopback address of its own and stops it
// again; can restart it on the same address.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimulatorProcess
{
public:
    // address: a 127.x address that no other test program uses. Unless the extra arguments name
    // --store-dir, uploads land in a temporary folder of this fixture (storeDir()).
    SimulatorProcess(const QString& address, quint16 controlPort, const QStringList& extraArguments = {});
    ~SimulatorProcess();

    // Launches the simulator and waits until it listens. False when it exits or stays silent;
    // output() then holds what it said.
    bool start(int timeoutMs = 10000);
    void stop();
    bool restart(int timeoutMs = 10000);
    // Freezes the simulator (SIGSTOP) and lets it go on (SIGCONT): what is sent to it meanwhile
    // waits, unanswered, in its socket.
    void pause();
    void resume();
    bool isRunning() const;

    QString address() const { return host; }
    quint16 controlPort() const { return port; }
    QString storeDir() const;

    // Everything the simulator printed (stdout and stderr) since it was started or the output
    // was cleared.
    QString output() const { return collected; }
    void clearOutput() { collected.clear(); }
    // Keeps the event loop running until a line containing text appears.
    bool waitForOutput(const QString& text, int timeoutMs = 10000);

    // The simulator built with the tests, unless setExecutable() chose another copy.
    static QString executablePath();
    void setExecutable(const QString& path) { program = path; }

private:
    QString host;
    quint16 port;
    QStringList extra;
    QString program = executablePath();
    QTemporaryDir store;
    QProcess process;
    QString collected;
};
