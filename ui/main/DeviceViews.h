// The window's devices: each device's view (built when it is first shown), the device bar above the
// tabs and the overview of them all, once there are two or more, and the device list's changes
// from the Setting page carried to the list, the roster and the doors. The window rebinds its
// title line, desk buttons, Setting and About pages to the view shown when told.
#pragma once

#include "AutomationDoor.h"
#include "DeviceStore.h"
#include "DeviceView.h"

#include <QObject>

#include <map>

class DeviceBar;
class DeviceDoors;
class DeviceRoster;
class NotTakenRoutes;
class OverviewPage;
class QVBoxLayout;
class SettingPage;
class TabPages;

class DeviceViews : public QObject
{
    Q_OBJECT

public:
    // Where the views, the bar and the overview go in the window.
    struct Window
    {
        QWidget* window;
        // Holds the bar above the tabs and the overview in the routing area's place.
        QVBoxLayout* windowLayout;
        QWidget* routingArea;
        TabPages* tabPages;
        SettingPage* settingPage;
        // Watches the views' keys (F2) before their own filters.
        QObject* keyFilter;
        DeviceView::Window view;
    };

    // The first device, shown from the start; its menus wait for connectFirstMenus().
    DeviceViews(const Window& window, const AutomationDoor::Parts& firstParts, QObject* parent = nullptr);
    ~DeviceViews() override;

    DeviceView* first() const { return firstView; }
    DeviceView* shown() const { return shownView; }
    int shownId() const { return shownView->id(); }

    void addDevice(int id, const QString& name, const AutomationDoor::Parts& parts);
    void holdDevices(DeviceStore* list, DeviceRoster* roster, DeviceDoors* doors, AutomationDoor* door);
    void setDeviceName(int id, const QString& name);
    void removeDevice(int id);
    // DeviceBar::OverviewEntry shows the overview.
    void showDevice(int id);

signals:
    // Another view is shown, or the shown device's address changed.
    void shownChangedSig(DeviceView* view);
    // A view was built; the first one's before the login.
    void viewBuiltSig(DeviceView* view);

private:
    struct Device
    {
        QString name;
        AutomationDoor::Parts parts;
        NotTakenRoutes* notTaken = nullptr;
        // Built when the device is first shown.
        DeviceView* view = nullptr;
    };
    DeviceView* viewOf(int id);
    void showDeviceBar();
    void showOverview(bool shown);
    void addToOverview(int id);
    void showDevicesPanel();
    void keepShownAddress(const QString& ip, int port);
    void addHeldDevice(const DeviceStore::Device& device);
    void renameHeldDevice(int id, const QString& name);
    void readdressHeldDevice(int id, const QString& address, int port);
    void removeHeldDevice(int id);

    const Window window;
    std::map<int, Device> devices;
    DeviceView* firstView = nullptr;
    DeviceView* shownView = nullptr;
    DeviceBar* deviceBar = nullptr;
    // Every device as a card, in place of the tabs while the bar's Overview entry is chosen.
    OverviewPage* overview = nullptr;
    DeviceStore* deviceList = nullptr;
    DeviceRoster* roster = nullptr;
    DeviceDoors* deviceDoors = nullptr;
    AutomationDoor* door = nullptr;
    bool devicesPanelShown = false;
};
