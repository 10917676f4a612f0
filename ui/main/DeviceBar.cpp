// The device bar above the tabs.
#include "DeviceBar.h"

#include "DoviruState.h"
#include "LinkLight.h"
#include "NotTakenRoutes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// Shows one checkable button per device beside a fixed overview button, all in one exclusive group
// whose ids are the device ids. The entries keep each device's button, name and the two objects
// its display is read from. show() rebuilds a single entry from these, and a change of link state,
// count, name or language leads there. A user's click leaves as chosenSig, while setCurrent() only
// moves the check mark.
const char* const barSheet =
    "DeviceBar{background:#1f2326;}"
    "DeviceBar QToolButton{color:#d8dcdf;background:transparent;border:none;border-bottom:3px solid "
    "transparent;"
    "padding:4px 12px;font:bold 13px \"Arial\",\"Microsoft YaHei\";}"
    "DeviceBar QToolButton:hover{background:#2d3337;}"
    "DeviceBar QToolButton:checked{color:white;border-bottom:3px solid #338c56;background:#2a3a31;}"
    "DeviceBar QToolButton:focus{outline:none;border:1px dotted #9fd6b1;}";

} // namespace

DeviceBar::DeviceBar(QWidget* parent)
    : QWidget(parent), layout(new QHBoxLayout(this)), group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("deviceBar"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(barSheet));
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(2);
    group->setExclusive(true);
    overview = makeButton(OverviewEntry);
    overview->setObjectName(QStringLiteral("overviewEntry"));
    layout->addWidget(overview);
    // The stretch stays last and the overview button first; addDevice() counts on both when it
    // works out a position.
    layout->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, &DeviceBar::chosenSig);
    show(OverviewEntry);
}

QToolButton* DeviceBar::makeButton(int id)
{
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The buttons can be reached with Tab, but a click does not take the focus from where the user
    // was working.
    button->setFocusPolicy(Qt::TabFocus);
    group->addButton(button, id);
    return button;
}

void DeviceBar::addDevice(int id, const QString& name, const DoviruState* state,
                          const NotTakenRoutes* notTaken)
{
    // A second call for a known id changes nothing, so neither an existing entry nor the
    // overview's id can be taken over.
    if (id <= OverviewEntry || entries.count(id))
        return;
    Entry& entry = entries[id];
    entry.button = makeButton(id);
    entry.button->setObjectName(QStringLiteral("deviceEntry%1").arg(id));
    entry.name = name;
    entry.state = state;
    entry.notTaken = notTaken;
    // Before the stretch, after the entries of lower ids.
    int at = 1;
    // Counts from 1 because the overview button holds place 0: with devices 2 and 5 present,
    // device 4 gets place 2, between them. The new entry is already in the map but is not lower
    // than itself.
    for (const auto& [other, otherEntry] : entries)
        if (other < id)
            ++at;
    layout->insertWidget(at, entry.button);
    // The button is the context object, so deleting it in removeDevice() also ends these
    // connections, even if the state lives on.
    connect(state, &DoviruState::linkStateChangedSig, entry.button, [this, id] { show(id); });
    connect(notTaken, &NotTakenRoutes::countChangedSig, entry.button, [this, id] { show(id); });
    show(id);
}

void DeviceBar::removeDevice(int id)
{
    const auto found = entries.find(id);
    if (found == entries.end())
        return;
    group->removeButton(found->second.button);
    // Deleting the button also takes it out of the layout. If it was the checked one, no entry is
    // checked and current() gives -1 until another is chosen.
    delete found->second.button;
    entries.erase(found);
}

void DeviceBar::renameDevice(int id, const QString& name)
{
    const auto found = entries.find(id);
    if (found == entries.end())
        return;
    found->second.name = name;
    show(id);
}

void DeviceBar::setCurrent(int id)
{
    // An unknown id leaves the selection as it is. setChecked() does not raise idClicked, so no
    // chosenSig follows.
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

int DeviceBar::current() const
{
    return group->checkedId();
}

int DeviceBar::neighbour(int step) const
{
    if (entries.empty())
        return OverviewEntry;
    std::vector<int> ids;
    for (const auto& [id, entry] : entries)
        ids.push_back(id);
    const auto at = std::find(ids.begin(), ids.end(), current());
    // With the overview or nothing checked there is no place to step from, so a forward step
    // enters at the first device and a backward one at the last.
    if (at == ids.end())
        return step > 0 ? ids.front() : ids.back();
    const int count = int(ids.size());
    const int index = int(at - ids.begin());
    // The remainder of a negative number is negative in C++, hence the added count: from index 0
    // of 3, step -1 gives (-1 + 3) % 3 = 2, the last device.
    return ids[((index + step) % count + count) % count];
}

QString DeviceBar::linkText(LinkState link)
{
    switch (link) {
    case LinkState::Connected:
        return tr("connected");
    case LinkState::Connecting:
        return tr("connecting");
    case LinkState::NotAnswering:
        return tr("not answering");
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumeration.
    case LinkState::Disconnected:
        break;
    }
    return tr("disconnected");
}

void DeviceBar::show(int id)
{
    if (id == OverviewEntry) {
        overview->setText(tr("Overview"));
        overview->setToolTip(tr("Every switcher at a glance"));
        return;
    }
    const auto found = entries.find(id);
    if (found == entries.end())
        return;
    const Entry& entry = found->second;
    const LinkState link = entry.state->linkState();
    const int notTaken = entry.notTaken->count();
    entry.button->setIcon(LinkLight::icon(link, devicePixelRatioF()));
    // The count appears only when it is above zero: a device named Hall with 2 such routes reads
    // "Hall · 2 not taken".
    entry.button->setText(notTaken > 0 ? tr("%1 · %2 not taken").arg(entry.name).arg(notTaken) : entry.name);
    QString tip = tr("%1: %2").arg(entry.name, linkText(link));
    // The number passed to tr() fills %n and selects the plural form of the translation.
    if (notTaken > 0)
        tip += QLatin1Char('\n') + tr("%n route(s) not taken by the switcher", nullptr, notTaken);
    entry.button->setToolTip(tip);
    entry.button->setAccessibleName(tip);
}

void DeviceBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The texts are composed in code, so each entry has to be built again in the new language;
        // the device names themselves stay as given.
        show(OverviewEntry);
        for (const auto& [id, entry] : entries)
            show(id);
    }
    QWidget::changeEvent(event);
}
