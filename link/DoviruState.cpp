// The program's picture of the switcher.
#include "DoviruState.h"

#include <QMutex>

DoviruState* DoviruState::instance()
{
    static QMutex mutex;
    static DoviruState* state = nullptr;
    QMutexLocker lock(&mutex);
    if (!state)
        state = new DoviruState;
    return state;
}

QString DoviruState::deviceIp() const
{
    return ip;
}

void DoviruState::setDeviceIp(const QString& value)
{
    ip = value;
}

int DoviruState::devicePort() const
{
    return port;
}

void DoviruState::setDevicePort(int value)
{
    port = value;
}

QString DoviruState::macAddress() const
{
    return mac;
}

void DoviruState::setMacAddress(const QString& value)
{
    mac = value;
}

QString DoviruState::gateway() const
{
    return gatewayText;
}

void DoviruState::setGateway(const QString& value)
{
    gatewayText = value;
}

QString DoviruState::subnetMask() const
{
    return subnet;
}

void DoviruState::setSubnetMask(const QString& value)
{
    subnet = value;
}

int DoviruState::nineOutputs() const
{
    return nine;
}

void DoviruState::setNineOutputs(int value)
{
    nine = value;
}

QString DoviruState::modelText() const
{
    return model;
}

void DoviruState::setModelText(const QString& text)
{
    model = text;
}

QString DoviruState::mcuVersionText() const
{
    return mcuText;
}

void DoviruState::setMcuVersionText(const QString& value)
{
    mcuText = value;
}

QString DoviruState::fpgaVersionText() const
{
    return fpgaText;
}

void DoviruState::setFpgaVersionText(const QString& value)
{
    fpgaText = value;
}

QMap<int, int> DoviruState::videoRoutes() const
{
    return video;
}

void DoviruState::setVideoRoutes(const QMap<int, int>& value)
{
    video = value;
}

QMap<int, int> DoviruState::audioRoutes() const
{
    return audio;
}

void DoviruState::setAudioRoutes(const QMap<int, int>& value)
{
    audio = value;
}

QMap<int, int> DoviruState::irRoutes() const
{
    return ir;
}

void DoviruState::setIrRoutes(const QMap<int, int>& value)
{
    ir = value;
}

QMap<int, QString> DoviruState::inputResolutions() const
{
    return inResolutions;
}

void DoviruState::setInputResolutions(const QMap<int, QString>& value)
{
    inResolutions = value;
}

QMap<int, QString> DoviruState::outputResolutions() const
{
    return outResolutions;
}

void DoviruState::setOutputResolutions(const QMap<int, QString>& value)
{
    outResolutions = value;
}

QMap<int, bool> DoviruState::inputSignals() const
{
    return signalsPresent;
}

void DoviruState::setInputSignals(const QMap<int, bool>& value)
{
    signalsPresent = value;
}

QMap<int, int> DoviruState::volumes() const
{
    return volumeMap;
}

void DoviruState::setVolumes(const QMap<int, int>& value)
{
    volumeMap = value;
}

int DoviruState::spliceLayout() const
{
    return layout;
}

void DoviruState::setSpliceLayout(int value)
{
    layout = value;
}

QMap<int, OsdSettings> DoviruState::osdSettings() const
{
    return osd;
}

void DoviruState::setOsdSettings(const QMap<int, OsdSettings>& value)
{
    osd = value;
}

OsdSettings DoviruState::captionSettings() const
{
    return caption;
}

void DoviruState::setCaptionSettings(const OsdSettings& value)
{
    caption = value;
}

void DoviruState::setVideoRoute(int output, int source)
{
    video.insert(output, source);
}

int DoviruState::volume(int port)
{
    return volumeMap.insert(port, volumeMap.value(port, 0)).value();
}

void DoviruState::setOsdSetting(int input, const OsdSettings& settings)
{
    osd.insert(input, settings);
}
