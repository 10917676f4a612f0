// Runs the built switcher simulator for a test.
#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <signal.h>

// Runs the simulator as a child process inside a temporary folder and gathers its merged output in
// collected. start() takes the simulator as ready once that text contains the listening message,
// and stop() kills it and picks up the remaining output. Waiting runs the event loop, since the
// output arrives through a signal.
SimulatorProcess::SimulatorProcess(const QString& address, quint16 controlPort,
                                   const QStringList& extraArguments)
    : host(address), port(controlPort), extra(extraArguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(store.path());
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [this]() { collected += QString::fromUtf8(process.readAllStandardOutput()); });
}

SimulatorProcess::~SimulatorProcess()
{
    stop();
}

QString SimulatorProcess::executablePath()
{
#ifdef QVK_SIMULATOR_PATH
    return QStringLiteral(QVK_SIMULATOR_PATH);
#else
    return QString();
#endif
}

QString SimulatorProcess::storeDir() const
{
    // A relative folder is resolved against the temporary folder, which is also the child's
    // working directory: "--store-dir shots" yields shots inside it. Without the option, or with
    // no value after it, the result is uploads.
    const int at = extra.indexOf("--store-dir");
    if (at >= 0 && at + 1 < extra.size()) {
        return QDir(store.path()).absoluteFilePath(extra.at(at + 1));
    }
    return QDir(store.path()).filePath("uploads");
}

bool SimulatorProcess::start(int timeoutMs)
{
    if (isRunning()) {
        return true;
    }
    // Without this, the listening message of an earlier run would satisfy the wait below at once.
    collected.clear();
    QStringList arguments = {"--address", host, "--port", QString::number(port)};
    if (!extra.contains("--store-dir")) {
        arguments << "--store-dir" << storeDir();
    }
    arguments << extra;
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        collected += process.errorString();
        return false;
    }
    if (!waitForOutput("listening on", timeoutMs)) {
        stop();
        return false;
    }
    return true;
}

void SimulatorProcess::stop()
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    // The simulator keeps nothing to flush (uploads are written when they complete), and a
    // console program on Windows ignores a polite request to close.
    process.kill();
    // The process must be gone before restart() launches it again on the same port.
    process.waitForFinished(5000);
    collected += QString::fromUtf8(process.readAllStandardOutput());
}

void SimulatorProcess::pause()
{
    // A stopped process still counts as Running for QProcess, so resume() passes the same check.
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), SIGSTOP);
}

void SimulatorProcess::resume()
{
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), SIGCONT);
}

bool SimulatorProcess::restart(int timeoutMs)
{
    stop();
    return start(timeoutMs);
}

bool SimulatorProcess::isRunning() const
{
    return process.state() != QProcess::NotRunning;
}

bool SimulatorProcess::waitForOutput(const QString& text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!collected.contains(text)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            // Output may still be unread when the process ends or time runs out, so it is drained
            // before the final verdict.
            collected += QString::fromUtf8(process.readAllStandardOutput());
            return collected.contains(text);
        }
        // qWait() processes events, which lets the readyRead handler extend collected between
        // checks.
        QTest::qWait(5);
    }
    return true;
}
