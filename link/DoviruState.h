// The program's picture of the switcher; GUI thread only, emits nothing.
#pragma once

#include <QMap>
#include <QString>

#include "OsdSettings.h"

class DoviruState
{
public:
    static DoviruState* instance();

    QString deviceIp() const;
    void setDeviceIp(const QString& ip);
    int devicePort() const;
    void setDevicePort(int port);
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
    QMap<int, QString> inputResolutions() const;
    void setInputResolutions(const QMap<int, QString>& resolutions);
    QMap<int, QString> outputResolutions() const;
    void setOutputResolutions(const QMap<int, QString>& resolutions);
    QMap<int, bool> inputSignals() const;
    void setInputSignals(const QMap<int, bool>& present);
    QMap<int, int> volumes() const;
    void setVolumes(const QMap<int, int>& volumes);
    int volume(int port); // a port without an entry gets volume 0
    int spliceLayout() const;
    void setSpliceLayout(int index);
    QMap<int, OsdSettings> osdSettings() const;
    void setOsdSettings(const QMap<int, OsdSettings>& settings);
    void setOsdSetting(int input, const OsdSettings& settings);
    OsdSettings captionSettings() const;
    void setCaptionSettings(const OsdSettings& settings);

private:
    DoviruState() = default;

    QString ip;
    int port = 0;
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
    QMap<int, OsdSettings> osd;
    OsdSettings caption;
};
