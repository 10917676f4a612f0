// The program's picture of one switcher.
#include "DoviruState.h"

namespace {

// Stores value in field; true when that changed it.
template <typename T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A missing key counts as a change whatever the value: storing 0 under key 3 of an empty map
// returns true, storing it again returns false.
template <typename T> bool assignEntry(QMap<int, T>& map, int key, const T& value)
{
    const auto found = map.constFind(key);
    if (found != map.constEnd() && *found == value)
        return false;
    map.insert(key, value);
    return true;
}

} // namespace

DoviruState::DoviruState(QObject* parent) : QObject(parent)
{
    // Lets LinkState be carried by queued signal connections.
    qRegisterMetaType<LinkState>();
}

QString DoviruState::deviceIp() const
{
    return ip;
}

void DoviruState::setDeviceIp(const QString& value)
{
    if (assign(ip, value))
        emit addressChangedSig();
}

int DoviruState::devicePort() const
{
    return port;
}

void DoviruState::setDevicePort(int value)
{
    // Shares its signal with the address: changing both announces twice, and after setDeviceIp() a
    // listener still reads the old port.
    if (assign(port, value))
        emit addressChangedSig();
}

QString DoviruState::reportedIp() const
{
    return reportedAddress;
}

void DoviruState::setReportedIp(const QString& value)
{
    // The four network setters share one signal, so a report that changes all of them announces
    // four times, and a listener may read a mix of old and new values until the last is stored.
    if (assign(reportedAddress, value))
        emit networkChangedSig();
}

QString DoviruState::macAddress() const
{
    return mac;
}

void DoviruState::setMacAddress(const QString& value)
{
    if (assign(mac, value))
        emit networkChangedSig();
}

QString DoviruState::gateway() const
{
    return gatewayText;
}

void DoviruState::setGateway(const QString& value)
{
    if (assign(gatewayText, value))
        emit networkChangedSig();
}

QString DoviruState::subnetMask() const
{
    return subnet;
}

void DoviruState::setSubnetMask(const QString& value)
{
    if (assign(subnet, value))
        emit networkChangedSig();
}

int DoviruState::nineOutputs() const
{
    return nine;
}

void DoviruState::setNineOutputs(int value)
{
    // The count starts at 1, so a first report of nine outputs emits nothing, while a first 0
    // emits false.
    if (assign(nine, value))
        emit modelChangedSig(nine != 0);
}

QString DoviruState::modelText() const
{
    return model;
}

void DoviruState::setModelText(const QString& text)
{
    // Announced with the versions; modelChangedSig follows the output count alone.
    if (assign(model, text))
        emit versionsChangedSig();
}

QString DoviruState::mcuVersionText() const
{
    return mcuText;
}

void DoviruState::setMcuVersionText(const QString& value)
{
    if (assign(mcuText, value))
        emit versionsChangedSig();
}

QString DoviruState::fpgaVersionText() const
{
    return fpgaText;
}

void DoviruState::setFpgaVersionText(const QString& value)
{
    if (assign(fpgaText, value))
        emit versionsChangedSig();
}

QMap<int, int> DoviruState::videoRoutes() const
{
    return video;
}

void DoviruState::setVideoRoutes(const QMap<int, int>& value)
{
    // The map is replaced whole: an output missing from value loses its route.
    if (assign(video, value))
        emit videoRoutesChangedSig();
}

void DoviruState::setVideoRoute(int output, int source)
{
    // Touches one output and keeps the others, unlike setVideoRoutes().
    if (assignEntry(video, output, source))
        emit videoRoutesChangedSig();
}

QMap<int, int> DoviruState::audioRoutes() const
{
    return audio;
}

void DoviruState::setAudioRoutes(const QMap<int, int>& value)
{
    if (assign(audio, value))
        emit audioRoutesChangedSig();
}

QMap<int, int> DoviruState::irRoutes() const
{
    return ir;
}

void DoviruState::setIrRoutes(const QMap<int, int>& value)
{
    if (assign(ir, value))
        emit irRoutesChangedSig();
}

int DoviruState::spliceLayout() const
{
    return layout;
}

void DoviruState::setSpliceLayout(int value)
{
    // With the layout at its initial 6, a first call with 6 still gets past this test and emits; a
    // second call with 6 returns here.
    if (layoutReported && layout == value)
        return;
    // Set before the emit, so a slot that sets the same layout again returns at once instead of
    // recursing.
    layoutReported = true;
    layout = value;
    emit spliceLayoutChangedSig(layout);
}

RoutingSnapshot DoviruState::routingSnapshot() const
{
    RoutingSnapshot snapshot;
    // Before any report the snapshot holds the starting values: nine outputs, layout 6 and no
    // routes.
    snapshot.nineOutputs = nine != 0;
    snapshot.spliceLayout = layout;
    snapshot.video = video;
    snapshot.audio = audio;
    snapshot.infrared = ir;
    return snapshot;
}

QMap<int, QString> DoviruState::inputResolutions() const
{
    return inResolutions;
}

void DoviruState::setInputResolutions(const QMap<int, QString>& value)
{
    if (assign(inResolutions, value))
        emit inputResolutionsChangedSig();
}

QMap<int, QString> DoviruState::outputResolutions() const
{
    return outResolutions;
}

void DoviruState::setOutputResolutions(const QMap<int, QString>& value)
{
    if (assign(outResolutions, value))
        emit outputResolutionsChangedSig();
}

QMap<int, bool> DoviruState::inputSignals() const
{
    return signalsPresent;
}

void DoviruState::setInputSignals(const QMap<int, bool>& value)
{
    // Both the input state report and the input resolution report write this map, so the later of
    // the two stands.
    if (assign(signalsPresent, value))
        emit inputSignalsChangedSig();
}

QMap<int, int> DoviruState::volumes() const
{
    return volumeMap;
}

void DoviruState::setVolumes(const QMap<int, int>& value)
{
    if (assign(volumeMap, value))
        emit volumesChangedSig();
}

void DoviruState::setVolume(int port, int value)
{
    if (assignEntry(volumeMap, port, value))
        emit volumesChangedSig();
}

int DoviruState::volume(int port)
{
    // Reading can add an entry: volume(4) on an empty map returns 0 and leaves 4 -> 0 behind,
    // without a signal. A later setVolume(4, 0) then finds nothing changed and stays silent. An
    // existing volume is put back as it was.
    return volumeMap.insert(port, volumeMap.value(port, 0)).value();
}

QMap<int, OsdSettings> DoviruState::osdSettings() const
{
    return osd;
}

void DoviruState::setOsdSettings(const QMap<int, OsdSettings>& value)
{
    if (assign(osd, value))
        emit overlaysChangedSig();
}

void DoviruState::setOsdSetting(int input, const OsdSettings& settings)
{
    // Overlay entries and the caption share one signal, so a listener has to read both to learn
    // which changed.
    if (assignEntry(osd, input, settings))
        emit overlaysChangedSig();
}

OsdSettings DoviruState::captionSettings() const
{
    return caption;
}

void DoviruState::setCaptionSettings(const OsdSettings& value)
{
    if (assign(caption, value))
        emit overlaysChangedSig();
}

LinkState DoviruState::linkState() const
{
    return link;
}

void DoviruState::setLinkState(LinkState value)
{
    // Setting the state it already has is silent, so a repeated Connecting during retries is not
    // announced.
    if (assign(link, value))
        emit linkStateChangedSig(link);
}

// The groups are cleared one after another, each announced before the next is touched: a slot run
// directly by networkChangedSig still reads the old switcher's routes and volumes.
void DoviruState::clearReported()
{
    // Noted before the clearing, which would make the test always false. One flag for the group
    // gives one signal, sent when all four fields are empty, where the setters would send up to
    // four.
    const bool network =
        !reportedAddress.isEmpty() || !mac.isEmpty() || !gatewayText.isEmpty() || !subnet.isEmpty();
    reportedAddress.clear();
    mac.clear();
    gatewayText.clear();
    subnet.clear();
    if (network)
        emit networkChangedSig();
    // The same pattern for the three texts; the output count is left alone.
    const bool versions = !model.isEmpty() || !mcuText.isEmpty() || !fpgaText.isEmpty();
    model.clear();
    mcuText.clear();
    fpgaText.clear();
    if (versions)
        emit versionsChangedSig();
    // The layout as before the first report: the next report is news even when it is the default.
    const bool layoutChanged = layout != 6;
    // From layout 2 this emits 6, and from 6 it emits nothing. Either way the reset flag makes the
    // next setSpliceLayout(6) emit.
    layout = 6;
    layoutReported = false;
    if (layoutChanged)
        emit spliceLayoutChangedSig(layout);
    // The braces stand for an empty map of the field's own type, so this is true only when there
    // were routes to drop.
    if (assign(video, {}))
        emit videoRoutesChangedSig();
    if (assign(audio, {}))
        emit audioRoutesChangedSig();
    if (assign(ir, {}))
        emit irRoutesChangedSig();
    if (assign(signalsPresent, {}))
        emit inputSignalsChangedSig();
    if (assign(inResolutions, {}))
        emit inputResolutionsChangedSig();
    if (assign(outResolutions, {}))
        emit outputResolutionsChangedSig();
    if (assign(volumeMap, {}))
        emit volumesChangedSig();
    // The caption has no empty state of its own; differing from a default-constructed OsdSettings
    // is what counts as having been set.
    const bool overlays = !osd.isEmpty() || caption != OsdSettings();
    osd.clear();
    caption = OsdSettings();
    if (overlays)
        emit overlaysChangedSig();
}
