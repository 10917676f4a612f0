// The simulator's command-line options, parsed and checked.
#pragma once

#include <QHostAddress>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class SimulatorOptions
{
public:
    QHostAddress address{QHostAddress("127.0.0.1")};
    quint16 controlPort = 5000;
    QString model = "QVK0809";
    QString storeDir;
    bool refuseFilePort = false;
    bool noAck = false;
    bool silent = false;
    bool silentFilePort = false;
    bool wrongAckOnce = false;
    bool dropFileOnce = false;
    int dropAfter = 0; // 0: never drop
    int split = 0;     // 0: replies go out whole
    bool quiet = false;
    QSet<int> ignoredOutputs; // routes to these outputs, as the commands number them, are ignored
    int replyDelayMs = 0;     // 0: every control reply goes out at once

    // A route made on the switcher itself (its front panel, another controller) some time after
    // the start.
    struct FrontPanelRoute
    {
        int output;
        int input; // 0: the output shows nothing
        qint64 atMs;
    };
    QVector<FrontPanelRoute> frontPanelRoutes; // in the order given

    static constexpr quint16 filePort = 6666;

    // Fills the options from the program's arguments. On failure returns false with a message
    // for the operator in *error; --help and --version exit from inside.
    bool parse(const QStringList& arguments, QString* error);
};
