// The window's devices: their views, the device bar, the overview and the device list's changes.
#include "DeviceViews.h"

#include "AccessControl.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceBar.h"
#include "DeviceDoors.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "DevicesPanel.h"
#include "ListWidget.h"
#include "MsgDlg.h"
#include "NotTakenRoutes.h"
#include "OverviewPage.h"
#include "PresetsPage.h"
#include "SettingPage.h"
#include "TabPages.h"

#include <QDebug>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

// Enters the first device by hand and builds its view at once, since the window opens with it. Its
// parts must be in the entry before viewOf is called, which hands them to the view. Nobody outside
// can be connected to viewBuiltSig yet when this view is announced.
DeviceViews::DeviceViews(const Window& window, const AutomationDoor::Parts& firstParts, QObject* parent)
    : QObject(parent), window(window)
{
    Device& first = devices[DeviceStore::FirstDevice];
    first.name = ConfigStore::instance()->ip();
    first.parts = firstParts;
    first.notTaken = new NotTakenRoutes(firstParts.session->tally(), this);
    firstView = viewOf(DeviceStore::FirstDevice);
    shownView = firstView;
    // The Setting page moved the shown device's switcher: the list keeps its new address.
    connect(window.settingPage, &SettingPage::deviceAddressAdoptedSig, this, &DeviceViews::keepShownAddress);
}

DeviceViews::~DeviceViews() = default;

// Builds a device's view at the first request and returns the same one afterwards; null for an id
// not in the list. Devices added later cost no pages until they are shown.
DeviceView* DeviceViews::viewOf(int id)
{
    const auto found = devices.find(id);
    if (found == devices.end())
        return nullptr;
    Device& device = found->second;
    if (device.view)
        return device.view;
    const bool first = id == DeviceStore::FirstDevice;
    // Only the first device's view takes the form's own signal list; the others make a list beside
    // it.
    device.view = new DeviceView(id, device.parts, window.view, first, this);
    // Before the routing pages' own filters: F2 is the window's.
    for (QObject* watched : device.view->watchedViews())
        watched->installEventFilter(window.keyFilter);
    // The overview's card tells which preset the routing matches.
    connect(device.view, &DeviceView::presetsChangedSig, this, [this, id] {
        if (overview)
            overview->presetsChanged(id);
    });
    // The first device's menus wait for the login, which decides what they offer.
    if (!first)
        device.view->connectMenus();
    // Sent last, so that receivers get a view with its filters and connections in place.
    emit viewBuiltSig(device.view);
    return device.view;
}

// Does nothing for an id already held or for parts without a session. The view is left to viewOf.
void DeviceViews::addDevice(int id, const QString& name, const AutomationDoor::Parts& parts)
{
    if (devices.count(id) || !parts.session)
        return;
    Device& device = devices[id];
    device.name = name;
    device.parts = parts;
    device.notTaken = new NotTakenRoutes(parts.session->tally(), this);
    // The entry must be in the map before this call, which counts the devices: at 1 it does
    // nothing, at 2 it makes the bar and the overview with the first device in them. Both exist
    // from here on, so the next lines use them unchecked.
    showDeviceBar();
    deviceBar->addDevice(id, name, parts.session->state(), device.notTaken);
    addToOverview(id);
}

// Needs the overview made and the id in the map. The first device's address comes from the
// configuration, the others' from their session's state.
void DeviceViews::addToOverview(int id)
{
    const Device& device = devices.at(id);
    const DoviruState* state = device.parts.session->state();
    const bool first = id == DeviceStore::FirstDevice;
    const QString address = first ? ConfigStore::instance()->ip() : state->deviceIp();
    const int port = first ? ConfigStore::instance()->port() : state->devicePort();
    overview->addDevice({id, device.name, address, port, device.parts});
}

void DeviceViews::showOverview(bool shown)
{
    // isVisibleTo asks whether the overview would show with the window, so the answer holds even
    // while the window itself is hidden.
    if (!overview || overview->isVisibleTo(window.window) == shown)
        return;
    window.routingArea->setVisible(!shown);
    overview->setVisible(shown);
}

// Makes the bar, the overview and the shortcuts once, when the second device arrives. Removing
// devices later does not take them away.
void DeviceViews::showDeviceBar()
{
    if (deviceBar || devices.size() < 2)
        return;
    QWidget* frame = window.routingArea->parentWidget();
    deviceBar = new DeviceBar(frame);
    // The first device's entry too, now that there is a choice.
    const Device& first = devices.at(DeviceStore::FirstDevice);
    deviceBar->addDevice(DeviceStore::FirstDevice, first.name, first.parts.session->state(), first.notTaken);
    deviceBar->setCurrent(shownId());
    const int routingAt = window.windowLayout->indexOf(window.routingArea);
    window.windowLayout->insertWidget(routingAt, deviceBar);
    connect(deviceBar, &DeviceBar::chosenSig, this, &DeviceViews::showDevice);
    overview = new OverviewPage(frame);
    overview->setObjectName(QStringLiteral("overviewPage"));
    // With the routing area at 1, the bar goes in at 1 and pushes the area to 2; the overview then
    // goes in at 3 with the stretch read from 2.
    overview->hide();
    // In the routing area's place, taking its share of the height.
    window.windowLayout->insertWidget(routingAt + 2, overview, window.windowLayout->stretch(routingAt + 1));
    connect(overview, &OverviewPage::deviceChosenSig, this, &DeviceViews::showDevice);
    addToOverview(DeviceStore::FirstDevice);
    for (const auto& [key, step] : {std::pair{Qt::Key_PageUp, -1}, std::pair{Qt::Key_PageDown, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), window.window);
        // step is copied by name because a structured binding cannot be captured directly in
        // C++17.
        connect(shortcut, &QShortcut::activated, this,
                [this, step = step] { showDevice(deviceBar->neighbour(step)); });
    }
    // The bar takes room of its own: the routing pages keep their size.
    if (!window.window->isMaximized())
        window.window->setFixedHeight(window.window->height() + deviceBar->sizeHint().height());
}

// Takes the list and the sessions behind it, and must store the pointers before showDevicesPanel,
// which returns without a list. The first device is already entered and gets only its name;
// another device is added only if the doors have parts for it.
void DeviceViews::holdDevices(DeviceStore* list, DeviceRoster* sessions, DeviceDoors* doors,
                              AutomationDoor* automationDoor)
{
    deviceList = list;
    roster = sessions;
    deviceDoors = doors;
    door = automationDoor;
    for (const DeviceStore::Device& device : list->devices()) {
        if (device.id == DeviceStore::FirstDevice)
            setDeviceName(device.id, device.name);
        else if (DeviceParts* parts = doors->parts(device.id))
            addDevice(device.id, device.name, parts->automationParts());
    }
    // The Setting page's device list is made when the page is first shown, as the page itself is.
    if (window.tabPages->isCurrent(window.settingPage))
        showDevicesPanel();
    else
        connect(window.view.tabs, &QTabWidget::currentChanged, this, [this] {
            if (window.tabPages->isCurrent(window.settingPage))
                showDevicesPanel();
        });
}

// Called at every tab change that lands on the Setting page, so the flag keeps the panel's signals
// from being connected twice.
void DeviceViews::showDevicesPanel()
{
    if (devicesPanelShown || !deviceList)
        return;
    devicesPanelShown = true;
    SettingPage* page = window.settingPage;
    if (!page->devicesPanel())
        page->setDeviceStore(deviceList);
    DevicesPanel* panel = page->devicesPanel();
    connect(panel, &DevicesPanel::deviceAddedSig, this, &DeviceViews::addHeldDevice);
    connect(panel, &DevicesPanel::deviceRenamedSig, this, &DeviceViews::renameHeldDevice);
    connect(panel, &DevicesPanel::deviceReaddressedSig, this, &DeviceViews::readdressHeldDevice);
    connect(panel, &DevicesPanel::deviceRemovedSig, this, &DeviceViews::removeHeldDevice);
    // The model a switcher reports shows in its row (the entry point keeps it in the list).
    connect(roster, &DeviceRoster::seenSig, panel, &DevicesPanel::refresh);
}

// The overview and the title take the new address even when the list refuses it, because the
// switcher has already moved; the refusal is only logged.
void DeviceViews::keepShownAddress(const QString& ip, int port)
{
    const int id = shownId();
    if (deviceList) {
        deviceList->setActingAccount(window.view.access->account());
        QString problem;
        if (!deviceList->setAddress(id, ip, port, &problem))
            qDebug().noquote() << "device list: the new address of" << id << "was not kept:" << problem;
        else if (window.settingPage->devicesPanel())
            window.settingPage->devicesPanel()->refresh();
    }
    if (overview)
        overview->setAddress(id, ip, port);
    emit shownChangedSig(shownView);
}

// The session comes first, since the doors look to the roster when they add the device. Problems
// are shown but do not stop the work: the device enters the window if the doors made parts for it.
void DeviceViews::addHeldDevice(const DeviceStore::Device& device)
{
    DeviceSession* added = roster->add(device.id, device.address, device.port);
    added->connectToDevice();
    const QStringList problems = deviceDoors->addDevice(device, *roster, door);
    if (!problems.isEmpty())
        MsgDlg::showMessage(tr("Devices"), problems.join(QLatin1Char('\n')));
    if (DeviceParts* parts = deviceDoors->parts(device.id))
        addDevice(device.id, device.name, parts->automationParts());
}

void DeviceViews::renameHeldDevice(int id, const QString& name)
{
    setDeviceName(id, name);
    deviceDoors->renameDevice(id, name, door);
}

void DeviceViews::readdressHeldDevice(int id, const QString& address, int port)
{
    roster->readdress(id, address, port);
    if (overview)
        overview->setAddress(id, address, port);
    // The title shows the address of the device shown.
    if (id == shownId())
        emit shownChangedSig(shownView);
}

void DeviceViews::removeHeldDevice(int id)
{
    // The window and the doors let go of the session before the roster ends it.
    removeDevice(id);
    deviceDoors->removeDevice(id, door);
    roster->remove(id);
}

// The name is kept in the entry too, because the bar and the overview read it from there when they
// are made.
void DeviceViews::setDeviceName(int id, const QString& name)
{
    const auto found = devices.find(id);
    if (found == devices.end())
        return;
    found->second.name = name;
    if (deviceBar)
        deviceBar->renameDevice(id, name);
    if (overview)
        overview->renameDevice(id, name);
}

// The way in for the bar, the overview's cards and the shortcuts. Choosing the device already
// shown still checks its entry and leaves the overview, but swaps no pages.
void DeviceViews::showDevice(int id)
{
    if (id == DeviceBar::OverviewEntry && overview) {
        deviceBar->setCurrent(id);
        showOverview(true);
        return;
    }
    DeviceView* view = viewOf(id);
    if (!view)
        return;
    if (deviceBar)
        deviceBar->setCurrent(id);
    showOverview(false);
    if (view == shownView)
        return;
    // The old view is told first, so that it no longer answers the tab changes or holds the
    // command gate while the pages are swapped.
    shownView->setShown(false);
    const QList<QWidget*> pages = view->pages();
    for (int tab = 0; tab < pages.size(); ++tab)
        window.tabPages->showPage(tab, pages.at(tab));
    // Set before the signals go out, so that whoever asks for the shown device gets the new one.
    shownView = view;
    CommandGate::instance()->follow(view->parts().session->state());
    // After the gate follows the new session, this sets its hold by whether the new device's
    // sequence is running.
    view->setShown(true);
    emit shownChangedSig(view);
    // Whoever follows the tab finds the new device's page in it.
    emit window.view.tabs->currentChanged(window.view.tabs->currentIndex());
}

// The first device cannot be removed: it is what the window falls back to, and it uses the form's
// list.
void DeviceViews::removeDevice(int id)
{
    const auto found = devices.find(id);
    if (id == DeviceStore::FirstDevice || found == devices.end())
        return;
    // Moves the window to the first device while the old view still exists, so its pages are out
    // of the tabs and shownView does not point at a deleted view.
    if (shownId() == id)
        showDevice(DeviceStore::FirstDevice);
    if (deviceBar)
        deviceBar->removeDevice(id);
    if (overview)
        overview->removeDevice(id);
    Device& device = found->second;
    // A device never shown may have no view to take down.
    if (device.view) {
        // The view's desk, routing and menus go before the pages and the list they work on.
        const QList<QWidget*> pages = device.view->pages();
        // Pages and list are fetched while the view can still be asked for them. The list is the
        // view's own here, as the first device never gets this far.
        ListWidget* list = device.view->signalList();
        delete device.view;
        for (QWidget* page : pages)
            window.tabPages->destroyPage(page);
        delete list;
    }
    // Goes after the bar's entry, which was given a pointer to it.
    delete device.notTaken;
    devices.erase(found);
}
