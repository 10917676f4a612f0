// Runs Debian's MQTT broker for a test on a loopback address and port of its own.
#include "BrokerProcess.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

BrokerProcess::BrokerProcess(const QString& address, quint16 port) : host(address), listenPort(port)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process, &QProcess::readyRead,
                     [this] { collected += QString::fromLocal8Bit(process.readAll()); });
}

BrokerProcess::~BrokerProcess()
{
    stop();
}

void BrokerProcess::requirePassword(const QString& user, const QString& password)
{
    passwordFile = folder.filePath(QStringLiteral("passwords"));
    QFile::remove(passwordFile);
    QProcess::execute(QStringLiteral("mosquitto_passwd"), {"-b", "-c", passwordFile, user, password});
}

void BrokerProcess::useTls(const QString& certificateFile, const QString& keyFile)
{
    tls = QStringLiteral("certfile %1\nkeyfile %2\n").arg(certificateFile, keyFile);
}

bool BrokerProcess::start(int timeoutMs)
{
    const QString config = folder.filePath(QStringLiteral("mosquitto.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Retained messages live in memory only: a restart loses them, as a broker's crash would.
    // Started as root (or in a namespace that maps the user to root) the broker would switch to
    // its own system user, which the temporary folder does not admit.
    const QString access =
        passwordFile.isEmpty()
            ? QStringLiteral("allow_anonymous true\n")
            : QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwordFile);
    file.write(QStringLiteral("listener %1 %2\n"
                              "%3%4"
                              "persistence false\n"
                              "user root\n"
                              "log_dest stderr\n"
                              "log_type error\nlog_type warning\nlog_type notice\n")
                   .arg(listenPort)
                   .arg(host, tls, access)
                   .toUtf8());
    file.close();
    collected.clear();
    process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config});
    if (!process.waitForStarted(timeoutMs))
        return false;
    // The broker says nothing once it listens: it is ready when a connection is taken.
    return QTest::qWaitFor(
               [this] {
                   if (process.state() == QProcess::NotRunning)
                       return true;
                   QTcpSocket probe;
                   probe.connectToHost(host, listenPort);
                   return probe.waitForConnected(200);
               },
               timeoutMs) &&
           process.state() == QProcess::Running;
}

void BrokerProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
