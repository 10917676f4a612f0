// One switcher at a glance, for the overview.
#include "DeviceCard.h"

#include "CrosspointPicture.h"
#include "DeviceSession.h"
#include "ElidedLabel.h"
#include "LinkLight.h"
#include "OutputLockStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "RoutingModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStringList>
#include <QVBoxLayout>

// Builds the labels and the picture, lays them out, connects the signals and only then fills in
// the texts. The session is dereferenced here and must not be null; reloadPresets and showLocks
// accept missing presets and locks. Name and address stay empty until setName and setAddress are
// called.
DeviceCard::DeviceCard(int id, const AutomationDoor::Parts& parts, QWidget* parent)
    : QFrame(parent), id(id), parts(parts), nameLabel(new ElidedLabel(this)), addressLabel(new QLabel(this)),
      modelLabel(new QLabel(this)), light(new LinkLight(this)), linkLabel(new QLabel(this)),
      presetLabel(new ElidedLabel(this)), locksLabel(new QLabel(this)),
      crosspoints(new CrosspointPicture(parts.session->state(), this))
{
    setObjectName(QStringLiteral("deviceCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    modelLabel->setObjectName(QStringLiteral("modelLabel"));
    linkLabel->setObjectName(QStringLiteral("linkLabel"));
    presetLabel->setObjectName(QStringLiteral("presetLabel"));
    locksLabel->setObjectName(QStringLiteral("locksLabel"));
    crosspoints->setObjectName(QStringLiteral("crosspointPicture"));
    QFont large = nameLabel->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    nameLabel->setFont(large);

    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(6);
    linkRow->addWidget(light);
    linkRow->addWidget(linkLabel, 1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(nameLabel);
    texts->addWidget(addressLabel);
    texts->addWidget(modelLabel);
    texts->addLayout(linkRow);
    texts->addStretch(1);
    texts->addWidget(presetLabel);
    texts->addWidget(locksLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addLayout(texts, 1);
    row->addWidget(crosspoints, 0, Qt::AlignVCenter);

    const DoviruState* state = parts.session->state();
    connect(state, &DoviruState::versionsChangedSig, this, &DeviceCard::showModel);
    connect(state, &DoviruState::linkStateChangedSig, this, &DeviceCard::showLink);
    connect(state, &DoviruState::videoRoutesChangedSig, this, &DeviceCard::showPreset);
    // The model decides how many outputs matchingPreset compares, so a change of model can change
    // the answer with no route changed.
    connect(state, &DoviruState::modelChangedSig, this, &DeviceCard::showPreset);
    connect(parts.sequencer, &RecallSequencer::finishedSig, this,
            [this](const RecallOutcome& outcome) { recalled(outcome.presetName); });
    connect(parts.locks, &OutputLockStore::lockChangedSig, this, &DeviceCard::showLocks);

    // This ends in showPreset and describe while other labels are still empty; retranslate fills
    // those and describes the card again.
    reloadPresets();
    retranslate();
}

void DeviceCard::setName(const QString& name)
{
    deviceName = name;
    nameLabel->setText(name);
    setAccessibleName(name);
}

void DeviceCard::setAddress(const QString& address, int port)
{
    addressLabel->setText(QStringLiteral("%1:%2").arg(address).arg(port));
    describe();
}

// Keeps the video routes of each stored preset in memory, because matchingPreset runs at every
// route change and would otherwise load them all each time. A preset that does not load is left
// out and the rest still count.
void DeviceCard::reloadPresets()
{
    stored.clear();
    if (parts.presets) {
        for (const PresetStore::Entry& entry : parts.presets->list()) {
            QString problem;
            const std::optional<RoutingPreset> preset = parts.presets->load(entry.name, &problem);
            if (!preset)
                continue;
            StoredPreset kept{entry.name, {}};
            for (auto route = preset->routes.constBegin(); route != preset->routes.constEnd(); ++route)
                kept.video.insert(route.key(), route.value().video);
            stored.append(kept);
        }
    }
    showPreset();
}

QString DeviceCard::presetText() const
{
    return presetLabel->text();
}

// Compares the cached presets with the routing the session's state holds now. An empty result
// means that none matches.
QString DeviceCard::matchingPreset() const
{
    const DoviruState* state = parts.session->state();
    const QMap<int, int> routing = state->videoRoutes();
    const int outputs = RoutingModel::outputCount(state->nineOutputs() != 0);
    const auto matches = [&](const StoredPreset& preset) {
        // A preset of the other model recalls the outputs both models have; those must agree.
        bool any = false;
        for (auto route = preset.video.constBegin(); route != preset.video.constEnd(); ++route) {
            // With 8 outputs, a preset holding routes for outputs 1 to 9 is judged by 1 to 8
            // alone.
            if (route.key() > outputs)
                continue;
            const auto now = routing.constFind(route.key());
            // An output the state has no route for counts as a difference, so nothing matches
            // before the routes are known.
            if (now == routing.constEnd() || *now != route.value())
                return false;
            any = true;
        }
        // Without this, a preset with no route to compare would match every routing.
        return any;
    };
    // Two presets may hold the same video routes; the one the operator recalled last is named
    // rather than the first in the list.
    for (const StoredPreset& preset : stored) {
        if (preset.name == lastRecalled && matches(preset))
            return preset.name;
    }
    for (const StoredPreset& preset : stored) {
        if (matches(preset))
            return preset.name;
    }
    return QString();
}

void DeviceCard::recalled(const QString& presetName)
{
    // A finished sequence that carries no preset name leaves the earlier name standing.
    if (presetName.isEmpty())
        return;
    lastRecalled = presetName;
    showPreset();
}

void DeviceCard::showModel()
{
    const QString model = parts.session->state()->modelText();
    modelLabel->setText(model.isEmpty() ? tr("unknown") : model);
    describe();
}

void DeviceCard::showLink()
{
    const LinkState state = parts.session->state()->linkState();
    light->setState(state);
    linkLabel->setText(LinkLight::stateText(state));
    describe();
}

// A match wins over the memory of a recall. After recalling A the card says "Preset: A"; when one
// output is then switched it says "Last recalled: A", and if the routing comes to equal B it says
// "Preset: B".
void DeviceCard::showPreset()
{
    const QString active = matchingPreset();
    if (!active.isEmpty())
        presetLabel->setText(tr("Preset: %1").arg(active));
    else if (!lastRecalled.isEmpty())
        presetLabel->setText(tr("Last recalled: %1").arg(lastRecalled));
    else
        presetLabel->setText(QString());
    describe();
}

// A device without a lock store reads as having 0 locked outputs.
void DeviceCard::showLocks()
{
    locksLabel->setText(tr("Locked outputs: %1").arg(parts.locks ? parts.locks->allLocks().size() : 0));
    describe();
}

// Reads the texts back from the labels, so each caller must set its label first.
void DeviceCard::describe()
{
    QStringList said{addressLabel->text(), modelLabel->text(), linkLabel->text(), presetLabel->text(),
                     locksLabel->text()};
    // Empty labels go, or the reader would get stray commas.
    said.removeAll(QString());
    setAccessibleDescription(said.join(QStringLiteral(", ")));
}

// The labels hold text already translated, so a new language shows only once each is set again.
// The cached presets need no reloading for that.
void DeviceCard::retranslate()
{
    showModel();
    showLink();
    showPreset();
    showLocks();
}

void DeviceCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed = true;
        // Accepting the press makes Qt send the matching release to this card too.
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void DeviceCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // As a button: a press dragged off the card and let go there chooses nothing.
        const bool chosen = pressed && rect().contains(event->pos());
        // Cleared whether or not the card was chosen, so that a later release cannot count an old
        // press.
        pressed = false;
        event->accept();
        if (chosen)
            emit chosenSig(id);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void DeviceCard::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down chooses once; its repeats are still accepted, so they do not travel on
        // to the parent.
        if (!event->isAutoRepeat())
            emit chosenSig(id);
        event->accept();
        return;
    default:
        break;
    }
    QFrame::keyPressEvent(event);
}

void DeviceCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}
