// What the window shows of one device: its routing pages and signal list, its Presets page, its
// route desk and port menus. The window shows one device's view at a time; a view not shown
// follows its device's state all the same, so that it is current whenever it comes back.
#pragma once

#include "AutomationDoor.h"

#include <QList>
#include <QObject>

class AccessControl;
class AccountSettingsStore;
class AudioPage;
class InfraredPage;
class ListWidget;
class PortMenus;
class PresetsPage;
class QTabWidget;
class QVBoxLayout;
class RouteDesk;
class RoutingPages;
class SplicePage;
class VideoPage;
class QWidget;

class DeviceView : public QObject
{
    Q_OBJECT

public:
    // What every view shares with the window.
    struct Window
    {
        QWidget* window;
        QTabWidget* tabs;
        // The form's signal list, which the first view takes; every other view gets a list of its
        // own beside it in listLayout.
        ListWidget* formList;
        QVBoxLayout* listLayout;
        AccountSettingsStore* accountSettings;
        AccessControl* access;
    };

    // parts: the device's own session, sequencer, locks, presets and port names.
    DeviceView(int id, const AutomationDoor::Parts& parts, const Window& window, bool takesFormList,
               QObject* parent = nullptr);
    ~DeviceView() override;

    int id() const { return deviceId; }
    const AutomationDoor::Parts& parts() const { return deviceParts; }
    RoutingPages* routing() const { return routingPages; }
    RouteDesk* desk() const { return routeDesk; }
    // Made when its tab is first shown, or here when asked for before.
    PresetsPage* presetsPage();
    PortMenus* portMenus() const { return menus; }
    ListWidget* signalList() const;

    // The device's tabs in the order of the tab bar: Video, Joint, Audio, Infrared, Presets.
    QList<QWidget*> pages() const;
    // The views whose keys the window watches (F2): the signal list and every table.
    QList<QObject*> watchedViews() const;

    // The context menus of the tables and the list; after the login, which decides what they offer.
    void connectMenus();
    // Whether the window shows this view: only the shown one holds the window's command gate
    // while a paced sequence runs, and shows its signal list.
    void setShown(bool shown);
    bool isShown() const { return shownNow; }

signals:
    // The Presets page read its list again after a preset was saved, renamed, removed or imported.
    void presetsChangedSig();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An imported preset's port names, taken on its page, rename the ports as the menus would.
    void connectPresetNames();

    const int deviceId;
    const AutomationDoor::Parts deviceParts;
    const Window window;
    VideoPage* video;
    SplicePage* splice;
    AudioPage* audio;
    InfraredPage* infrared;
    QWidget* presetsTab;
    ListWidget* list;
    RouteDesk* routeDesk;
    RoutingPages* routingPages;
    PresetsPage* presets = nullptr;
    PortMenus* menus = nullptr;
    // The first device's view is the one the window opens with.
    bool shownNow;
};
