// One switcher: its link, its state, and the replies applied to the state.
#include "DeviceSession.h"

#include "ReplyDecoder.h"
#include "RouteTally.h"

#include <QDebug>

DeviceSession::DeviceSession(const LinkTimings& timings, QObject* parent)
    : QObject(parent), deviceLink(timings)
{
    applyReplies();
    applyLinkEvents();
    routeTally = std::make_unique<RouteTally>(this, timings.replyDeadlineMs);
    // Every command is counted, polls and status queries included, so that each report is matched
    // with the command it answers.
    connect(&deviceLink, &MessageDistance::commandSentSig, routeTally.get(), &RouteTally::noteCommandSent);
    connect(this, &DeviceSession::switcherChangedSig, routeTally.get(), &RouteTally::clear);
}

DeviceSession::~DeviceSession()
{
    // The state goes after the link: nothing the link still reports may reach it.
    disconnect(&deviceLink, nullptr, this, nullptr);
    deviceLink.closeConnections();
}

void DeviceSession::connectToDevice()
{
    const QString target = QStringLiteral("%1:%2").arg(deviceState.deviceIp()).arg(deviceState.devicePort());
    if (!lastTarget.isEmpty() && target != lastTarget)
        startNewSwitcher(QStringLiteral("the address is now %1, was %2").arg(target, lastTarget));
    lastTarget = target;
    // A connection that was up reports its end on the way.
    deviceLink.connectToDevice(deviceState.deviceIp(), deviceState.devicePort());
    deviceState.setLinkState(LinkState::Connecting);
}

void DeviceSession::setPollingHeld(bool held)
{
    deviceLink.setPollingHeld(held);
}

void DeviceSession::startNewSwitcher(const QString& why)
{
    qDebug().noquote() << "another switcher:" << why << "- the state it left is cleared";
    seenModel.clear();
    seenMac.clear();
    deviceState.clearReported();
    emit switcherChangedSig();
}

bool DeviceSession::changes(QString* seen, const QString& reported)
{
    const bool changed = !seen->isEmpty() && seen->compare(reported, Qt::CaseInsensitive) != 0;
    *seen = reported;
    return changed;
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
    apply(&MessageDistance::receiveVersionSig, Report::Version, [this, state](const QJsonObject& obj) {
        const ReplyDecoder::Version version = ReplyDecoder::version(obj);
        if (version.model != ReplyDecoder::Model::Unknown) {
            const QString before = seenModel;
            // The version is the first of the status queries' answers: nothing of the new
            // switcher has been applied yet.
            if (changes(&seenModel, version.modelText)) {
                startNewSwitcher(QStringLiteral("model %1, was %2").arg(version.modelText, before));
                seenModel = version.modelText;
            }
            state->setNineOutputs(version.model == ReplyDecoder::Model::NineOutputs ? 1 : 0);
            state->setModelText(version.modelText);
        }
        state->setFpgaVersionText(version.fpgaText);
        state->setMcuVersionText(version.mcuText);
    });
    apply(&MessageDistance::receiveInputChannelStateSig, Report::InputStates,
          [state](const QJsonObject& obj) { state->setInputSignals(ReplyDecoder::inputStates(obj)); });
    apply(&MessageDistance::receiveNetWorkImforamtionSig, Report::Network,
          [this, state](const QJsonObject& obj) {
              const ReplyDecoder::NetworkInfo info = ReplyDecoder::network(obj);
              bool another = false;
              if (!info.mac.isEmpty()) {
                  const QString before = seenMac;
                  const bool given = info.mac.compare(deviceLink.requestedMac(), Qt::CaseInsensitive) == 0;
                  if (changes(&seenMac, info.mac) && !given) {
                      startNewSwitcher(QStringLiteral("MAC %1, was %2").arg(info.mac, before));
                      seenMac = info.mac;
                      another = true;
                  }
              }
              // The address the switcher reports about itself is shown, never taken as the one to
              // connect to: that stays the operator's choice.
              state->setReportedIp(info.ip);
              state->setGateway(info.gateway);
              state->setSubnetMask(info.subnet);
              state->setMacAddress(info.mac);
              // The answers that came before this one on the connection were cleared with the rest.
              if (another)
                  requestStatus();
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
        // A switcher that does not answer stays so while it is retried.
        const LinkState now = deviceState.linkState();
        if (now != LinkState::Connected && now != LinkState::NotAnswering)
            deviceState.setLinkState(LinkState::Connecting);
    });
    connect(&deviceLink, &MessageDistance::connectFailureSig, this,
            [this] { deviceState.setLinkState(LinkState::Disconnected); });
    connect(&deviceLink, &MessageDistance::connectSuccessFulSig, this, [this] {
        // A bare connection proves nothing of a switcher that did not answer; its first bytes do.
        // Until then one unlogged query per round asks whether it answers now.
        if (deviceState.linkState() == LinkState::NotAnswering) {
            deviceLink.requestStatusQuietly();
            return;
        }
        deviceState.setLinkState(LinkState::Connected);
        requestStatus();
    });
    connect(&deviceLink, &MessageDistance::notAnsweringSig, this,
            [this] { deviceState.setLinkState(LinkState::NotAnswering); });
    connect(&deviceLink, &MessageDistance::bytesArrivedSig, this, [this] {
        if (deviceState.linkState() != LinkState::NotAnswering || !deviceLink.isControlConnected())
            return;
        qDebug() << "the switcher answers again";
        deviceState.setLinkState(LinkState::Connected);
        // As on any connection: it may have restarted, or been replaced, meanwhile.
        requestStatus();
    });
}
