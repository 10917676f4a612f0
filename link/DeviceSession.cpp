// One switcher: its link, its state, and the replies applied to the state.
#include "DeviceSession.h"

#include "ReplyDecoder.h"

DeviceSession::DeviceSession(const LinkTimings& timings, QObject* parent)
    : QObject(parent), deviceLink(timings)
{
    applyReplies();
    applyLinkEvents();
}

DeviceSession::~DeviceSession()
{
    // The state goes after the link: nothing the link still reports may reach it.
    disconnect(&deviceLink, nullptr, this, nullptr);
    deviceLink.closeConnections();
}

void DeviceSession::connectToDevice()
{
    // A connection that was up reports its end on the way.
    deviceLink.connectToDevice(deviceState.deviceIp(), deviceState.devicePort());
    deviceState.setLinkState(LinkState::Connecting);
}

void DeviceSession::requestStatus()
{
    deviceLink.requestVersion();
    deviceLink.requestStatus();
    deviceLink.requestInputInfo();
    deviceLink.requestNetInfo();
    deviceLink.requestResolution();
}

void DeviceSession::applyReplies()
{
    DoviruState* state = &deviceState;
    // Each report is applied, then announced.
    const auto apply = [this](auto signal, Report kind, auto applyTo) {
        connect(&deviceLink, signal, this, [this, kind, applyTo](auto... reply) {
            applyTo(reply...);
            emit reportAppliedSig(kind);
        });
    };
    apply(&MessageDistance::receiveVersionSig, Report::Version, [state](const QJsonObject& obj) {
        const ReplyDecoder::Version version = ReplyDecoder::version(obj);
        if (version.model != ReplyDecoder::Model::Unknown) {
            state->setNineOutputs(version.model == ReplyDecoder::Model::NineOutputs ? 1 : 0);
            state->setModelText(version.modelText);
        }
        state->setFpgaVersionText(version.fpgaText);
        state->setMcuVersionText(version.mcuText);
    });
    apply(&MessageDistance::receiveInputChannelStateSig, Report::InputStates,
          [state](const QJsonObject& obj) { state->setInputSignals(ReplyDecoder::inputStates(obj)); });
    apply(&MessageDistance::receiveNetWorkImforamtionSig, Report::Network, [state](const QJsonObject& obj) {
        const ReplyDecoder::NetworkInfo info = ReplyDecoder::network(obj);
        // The address the switcher reports about itself is shown, never taken as the one to
        // connect to: that stays the operator's choice.
        state->setReportedIp(info.ip);
        state->setGateway(info.gateway);
        state->setSubnetMask(info.subnet);
        state->setMacAddress(info.mac);
    });
    apply(&MessageDistance::receiveVideoMapSig, Report::VideoMap, [state](const QJsonObject& obj) {
        const ReplyDecoder::VideoMap map = ReplyDecoder::videoMap(obj);
        // The layout first: the joint grid is rebuilt for it before the routes label its cells.
        state->setSpliceLayout(map.spliceLayout);
        state->setVideoRoutes(map.routes);
    });
    apply(&MessageDistance::receiveAudioMapSig, Report::AudioMap,
          [state](const QJsonObject& obj) { state->setAudioRoutes(ReplyDecoder::audioMap(obj)); });
    apply(&MessageDistance::receiveIrMapSig, Report::InfraredMap,
          [state](const QJsonObject& obj) { state->setIrRoutes(ReplyDecoder::irMap(obj)); });
    apply(&MessageDistance::receiveInChannelResolutionMapSig, Report::InputResolutions,
          [state](const QJsonObject& obj) {
              const ReplyDecoder::InputResolutions reported = ReplyDecoder::inputResolutions(obj);
              if (!reported.reported)
                  return;
              state->setInputSignals(reported.present);
              state->setInputResolutions(reported.resolutions);
          });
    apply(&MessageDistance::receiveOutChannelResolutionMapSig, Report::OutputTimings,
          [state](const QJsonObject& obj) { state->setOutputResolutions(ReplyDecoder::outputTimings(obj)); });
    apply(&MessageDistance::receiveOsdImfSig, Report::Osd, [state](int port, const QJsonObject& obj) {
        if (port != -1)
            state->setOsdSetting(port, ReplyDecoder::overlay(obj));
    });
    apply(&MessageDistance::receiveTitleImfSig, Report::Caption,
          [state](const QJsonObject& obj) { state->setCaptionSettings(ReplyDecoder::overlay(obj)); });
    apply(&MessageDistance::receiveVolumnImformationSig, Report::Volumes,
          [state](const QJsonObject& obj) { state->setVolumes(ReplyDecoder::volumes(obj)); });
}

void DeviceSession::applyLinkEvents()
{
    connect(&deviceLink, &MessageDistance::connectingSig, this, [this] {
        // The retry tick also fires for the file-transfer connection alone; a control connection
        // that is up reports its loss through connectFailureSig first, so "connected" still holds.
        if (deviceState.linkState() != LinkState::Connected)
            deviceState.setLinkState(LinkState::Connecting);
    });
    connect(&deviceLink, &MessageDistance::connectFailureSig, this,
            [this] { deviceState.setLinkState(LinkState::Disconnected); });
    connect(&deviceLink, &MessageDistance::connectSuccessFulSig, this, [this] {
        deviceState.setLinkState(LinkState::Connected);
        requestStatus();
    });
}
