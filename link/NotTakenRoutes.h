// The routes of one switcher that stand as not taken, as the routing views mark them: a route is
// not taken from the tally's verdict until its port is routed again (pending or confirmed) or
// every mark goes.
#pragma once

#include <QObject>
#include <QSet>

class RouteTally;

class NotTakenRoutes : public QObject
{
    Q_OBJECT

public:
    explicit NotTakenRoutes(RouteTally* tally, QObject* parent = nullptr);

    int count() const { return int(ports.size()); }

signals:
    void countChangedSig(int count);

private:
    // Keys map * 1000 + port: a port is marked once whatever its source.
    void set(int key, bool notTaken);

    QSet<int> ports;
};
