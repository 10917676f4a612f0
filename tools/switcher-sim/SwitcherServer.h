// The simulated switcher on the network: the control port, the file-transfer port, and the
// routing of each command to the state or the upload.
#pragma once

#include "SimulatorOptions.h"
#include "SwitcherState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class ControlConnection;
class UploadReceiver;

class SwitcherServer : public QObject
{
    Q_OBJECT

public:
    explicit SwitcherServer(const SimulatorOptions& options, QObject* parent = nullptr);

    // Starts listening; false (with the reason on stderr) when a port cannot be opened.
    bool start();

private:
    bool listenOn(const QHostAddress& address);
    QString listeningLine() const;
    // Follows a network command to a new loopback address, as the switcher moves to the address
    // it is given; connections on the old one break.
    void moveTo(const QHostAddress& address);
    void acceptConnection();
    void handleCommand(ControlConnection* connection, const QString& body);
    bool handleUploadCommand(const QString& body);
    // Applies the front-panel routes that are due and waits for the next one.
    void applyFrontPanelRoutes();

    SimulatorOptions options;
    SwitcherState state;
    QTcpServer controlServer;
    UploadReceiver* uploads = nullptr;
    QVector<SimulatorOptions::FrontPanelRoute> frontPanelRoutes; // by time, earliest first
    int nextFrontPanelRoute = 0;
    QElapsedTimer sinceStart;
    QTimer frontPanelTimer;
};
