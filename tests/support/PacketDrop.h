// Makes one loopback address unreachable at the packet level with nftables and reachable again,
// as a switcher that loses power or its cable looks to the program. Touches nothing unless the
// process runs in a network namespace that holds only loopback.
#pragma once

#include <QString>

class PacketDrop
{
public:
    // address: the test's own 127.x address; only packets from or to it are dropped.
    explicit PacketDrop(const QString& address);
    // Restores the address if it is still dropped.
    ~PacketDrop();

    // Empty when drop() can be used here, otherwise why not: not in a loopback-only network
    // namespace, no nft, or no right to change the ruleset.
    QString unavailableReason();

    bool drop();
    bool restore();

private:
    bool runNft(const QString& script, QString* output = nullptr);

    QString host;
    QString table;
    bool dropping = false;
};
