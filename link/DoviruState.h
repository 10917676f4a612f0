// The program's picture of one switcher. GUI thread only. Every aspect announces its own change:
// a setter that changes nothing emits nothing, so a view or a door subscribes instead of being
// called by whoever wrote the value.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "LinkState.h"
#include "OsdSettings.h"
#include "RoutingSnapshot.h"

class DoviruState : public QObject
{
    Q_OBJECT

public:
    explicit DoviruState(QObject* parent = nullptr);

    // The address the program connects to: the operator's choice, never the one reported.
    QString deviceIp() const;
    void setDeviceIp(const QString& ip);
    int devicePort() const;
    void setDevicePort(int port);

    // The network settings the switcher reports about itself.
    QString reportedIp() const;
    void setReportedIp(const QString& ip);
    QString macAddress() const;
    void setMacAddress(const QString& mac);
    QString gateway() const;
    void setGateway(const QString& gateway);
    QString subnetMask() const;
    void setSubnetMask(const QString& mask);

    int nineOutputs() const; // 1: QVK0809, 0: QVK0808
    void setNineOutputs(int nine);
    QString modelText() const; // "QVK0808" or "QVK0809" once reported, empty before
    void setModelText(const QString& text);
    QString mcuVersionText() const;
    void setMcuVersionText(const QString& text);
    QString fpgaVersionText() const;
    void setFpgaVersionText(const QString& text);

    QMap<int, int> videoRoutes() const; // output -> source
    void setVideoRoutes(const QMap<int, int>& routes);
    void setVideoRoute(int output, int source);
    QMap<int, int> audioRoutes() const;
    void setAudioRoutes(const QMap<int, int>& routes);
    QMap<int, int> irRoutes() const;
    void setIrRoutes(const QMap<int, int>& routes);
    int spliceLayout() const;
    void setSpliceLayout(int index);
    // The model, layout and routes as they stand, for taking a preset.
    RoutingSnapshot routingSnapshot() const;

    QMap<int, QString> inputResolutions() const;
    void setInputResolutions(const QMap<int, QString>& resolutions);
    QMap<int, QString> outputResolutions() const;
    void setOutputResolutions(const QMap<int, QString>& resolutions);
    QMap<int, bool> inputSignals() const;
    void setInputSignals(const QMap<int, bool>& present);

    QMap<int, int> volumes() const;
    void setVolumes(const QMap<int, int>& volumes);
    void setVolume(int port, int value);
    int volume(int port); // a port without an entry gets volume 0

    QMap<int, OsdSettings> osdSettings() const;
    void setOsdSettings(const QMap<int, OsdSettings>& settings);
    void setOsdSetting(int input, const OsdSettings& settings);
    OsdSettings captionSettings() const;
    void setCaptionSettings(const OsdSettings& settings);

    LinkState linkState() const;
    void setLinkState(LinkState state);

    // Forgets everything the switcher reported, for another switcher: network, versions and
    // model text, routes and splice layout, input signals and resolutions, output timings,
    // volumes and overlays. Each aspect that changes announces it. Kept: the address connected
    // to, the link state and the model's output count, which the views are built for until the
    // next version report.
    void clearReported();

signals:
    void addressChangedSig();
    void networkChangedSig();
    void modelChangedSig(bool nineOutputs);
    void versionsChangedSig();
    void videoRoutesChangedSig();
    void audioRoutesChangedSig();
    void irRoutesChangedSig();
    void spliceLayoutChangedSig(int index);
    void inputSignalsChangedSig();
    void inputResolutionsChangedSig();
    void outputResolutionsChangedSig();
    void volumesChangedSig();
    void overlaysChangedSig();
    void linkStateChangedSig(LinkState state);

private:
    QString ip;
    int port = 0;
    QString reportedAddress;
    QString mac;
    QString gatewayText;
    QString subnet;
    int nine = 1;
    QString model;
    QString mcuText;
    QString fpgaText;
    QMap<int, int> video;
    QMap<int, int> audio;
    QMap<int, int> ir;
    QMap<int, QString> inResolutions;
    QMap<int, QString> outResolutions;
    QMap<int, bool> signalsPresent;
    QMap<int, int> volumeMap;
    int layout = 6;
    // The first layout reported is news even when it is the default.
    bool layoutReported = false;
    QMap<int, OsdSettings> osd;
    OsdSettings caption;
    LinkState link = LinkState::Disconnected;
};
