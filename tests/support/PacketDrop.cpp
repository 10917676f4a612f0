// Dropping one loopback address's packets with nftables, inside a loopback-only namespace only.
#include "PacketDrop.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Feeds scripts to the nft program to add or delete a table that drops one address's packets.
// drop() goes ahead only when unavailableReason() finds nothing against it, and the dropping flag
// records whether a restore is still owed, which the destructor settles.
bool onlyLoopback()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // An empty list proves nothing about the namespace, so it counts as a refusal.
    if (interfaces.isEmpty())
        return false;
    for (const QNetworkInterface& interface : interfaces) {
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return false;
    }
    return true;
}

} // namespace

PacketDrop::PacketDrop(const QString& address) : host(address)
{
    // A table of its own per address, so that tests running side by side never meet.
    table = QStringLiteral("qvk_drop_") + QString(address).replace('.', '_');
}

PacketDrop::~PacketDrop()
{
    if (dropping)
        restore();
}

QString PacketDrop::unavailableReason()
{
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
        return QStringLiteral("%1 is not a loopback address").arg(host);
    if (!onlyLoopback())
        return QStringLiteral("not in a network namespace that holds only loopback");
    if (QStandardPaths::findExecutable(QStringLiteral("nft")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("nft"), {"/usr/sbin", "/sbin"}).isEmpty())
        return QStringLiteral("nft is not installed");
    QString output;
    // Adding and deleting the table in one script tests the right to change the ruleset and leaves
    // no table behind. A table of that name from before goes too, so drop() builds on an empty
    // one.
    if (!runNft(QStringLiteral("add table inet %1\ndelete table inet %1\n").arg(table), &output))
        return QStringLiteral("nft may not change the ruleset here: ") + output;
    return QString();
}

bool PacketDrop::drop()
{
    if (!unavailableReason().isEmpty())
        return false;
    // Loopback traffic in both directions passes the output hook, so matching the address as
    // destination and as source cuts requests and replies alike.
    const QString script = QStringLiteral("add table inet %1\n"
                                          "add chain inet %1 output { type filter hook output priority 0; }\n"
                                          "add rule inet %1 output ip daddr %2 drop\n"
                                          "add rule inet %1 output ip saddr %2 drop\n")
                               .arg(table, host);
    dropping = runNft(script);
    return dropping;
}

bool PacketDrop::restore()
{
    if (!dropping)
        return true;
    // A failed delete keeps the flag set, so a later call or the destructor tries again.
    dropping = !runNft(QStringLiteral("delete table inet %1\n").arg(table));
    return !dropping;
}

bool PacketDrop::runNft(const QString& script, QString* output)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("nft"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("nft"), {"/usr/sbin", "/sbin"});
    QProcess nft;
    nft.setProcessChannelMode(QProcess::MergedChannels);
    nft.start(program, {QStringLiteral("-f"), QStringLiteral("-")});
    if (!nft.waitForStarted(5000))
        return false;
    nft.write(script.toUtf8());
    // nft reads its script from standard input up to the end, so it would keep waiting if the
    // channel stayed open.
    nft.closeWriteChannel();
    const bool finished = nft.waitForFinished(10000);
    if (output)
        *output = QString::fromLocal8Bit(nft.readAll()).trimmed();
    return finished && nft.exitStatus() == QProcess::NormalExit && nft.exitCode() == 0;
}
