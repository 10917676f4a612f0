// Runs Debian's MQTT broker for a test on a loopback address and port of its own, with a config
// file written into a temporary folder and nothing kept on disk; can stop and start it again.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class BrokerProcess
{
public:
    // address: a 127.x address of the test's own range.
    BrokerProcess(const QString& address, quint16 port);
    ~BrokerProcess();

    // From the next start on, only user with password is let in.
    void requirePassword(const QString& user, const QString& password);
    // From the next start on, only TLS with this certificate and key.
    void useTls(const QString& certificateFile, const QString& keyFile);
    // Launches the broker and waits until it runs. False when it exits or stays silent; output()
    // then holds what it said.
    bool start(int timeoutMs = 10000);
    void stop();

    QString address() const { return host; }
    quint16 port() const { return listenPort; }
    QString output() const { return collected; }

private:
    QString host;
    quint16 listenPort;
    QTemporaryDir folder;
    QString passwordFile;
    QString tls;
    QProcess process;
    QString collected;
};
