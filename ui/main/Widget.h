// The main window: title row, signal list, the routing tabs, the settings and About pages.
#pragma once

#include "AutomationDoor.h"
#include "BaseWidget.h"
#include "DeviceStore.h"

#include <QList>
#include <QTranslator>

#include <memory>

class AboutPage;
class DeviceDoors;
class DeviceRoster;
class DeviceView;
class DeviceViews;
class MqttBridge;
class AccessControl;
class AccountSettingsStore;
class AccountsStore;
class DeskButtons;
class DeviceSession;
class OutputLockStore;
class PortNameStore;
class PresetStore;
class RecallSequencer;
class RouteDesk;
class RouterProtocolDoor;
class QLabel;
class SettingPage;
class StatusLine;
class TabPages;

namespace Ui {
class Widget;
}

class Widget : public BaseWidget
{
    Q_OBJECT

public:
    // The window of one switcher: it shows the session's state and sends through its link.
    explicit Widget(DeviceSession* session, QWidget* parent = nullptr);
    ~Widget() override;

    // True when the operator closed the login dialog at start-up; the window was never shown
    // and the caller ends the process.
    bool loginCancelled() const { return cancelledAtStart; }
    // The automation door of this window's switcher, listening or not.
    AutomationDoor* automationDoor() const { return door; }

    // Several switchers: the window holds the first device's parts itself; every other device is
    // added with its own. With two or more, a device bar above the tabs chooses the one shown
    // (also Ctrl+Page Up and Ctrl+Page Down); a device's pages are built when first shown.
    void addDevice(int id, const QString& name, const AutomationDoor::Parts& parts);
    // The program's switchers: every device of the list, the first one's name, the others with
    // their parts in doors. From then on an administrator's changes on the Setting page reach the
    // list, the roster (sessions) and the doors, and the window follows them. All three outlive
    // the window.
    void holdDevices(DeviceStore* list, DeviceRoster* roster, DeviceDoors* doors);
    // The first device's name, in the device bar; its address until set.
    void setDeviceName(int id, const QString& name);
    // Takes the device's entry and pages away (not the first device's); another is shown if it was.
    void removeDevice(int id);
    // Shows the routing pages, Presets, Setting and About of that device.
    void showDevice(int id);
    int shownDevice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_btn_RestoreOrMax_clicked();
    void on_refrenshBtn_clicked();

private:
    void chooseLanguage();
    // Loads the catalogues of a language (0 Chinese, any other value English) and shows its texts.
    void loadLanguage(int language);
    // Creates the pages and gives each its tab, in the order of the tab bar.
    void buildTabs();
    void titleTabs();
    // The operator chose the language of that index (0 Chinese, 1 English).
    void chooseLanguageOf(int index);
    void connectForm();
    // The title line, the desk buttons, the Setting and About pages act on the device shown.
    void followShownDevice(DeviceView* view);
    // Undo, Take and their keys, and the Take mode of the Setting page.
    void connectDesk();
    // Opens the automation door when config.ini asks for it; a door that cannot open is told once.
    void openDoor();
    // Opens the router-protocol endpoint for control surfaces when config.ini asks for it.
    void openRouterDoor();
    // Starts the MQTT bridge when config.ini asks for it; a lost broker shows in the status line.
    void openMqtt();
    bool passLoginGate();

    void applyLeftColumn();
    void reLogin();

    void followTakeMode(RouteDesk* desk);

    // The first device's session: the login and the doors of the window are its.
    DeviceSession* session;
    std::unique_ptr<Ui::Widget> ui;
    bool maximised = false;
    std::unique_ptr<AccountsStore> accounts;
    std::unique_ptr<AccountSettingsStore> accountSettings;
    // Who is signed in, and what that account may do.
    AccessControl* access = nullptr;
    OutputLockStore* locks = nullptr;
    AutomationDoor* door = nullptr;
    RouterProtocolDoor* routerDoor = nullptr;
    MqttBridge* mqtt = nullptr;
    DeskButtons* deskButtons = nullptr;
    PortNameStore* portNames = nullptr;
    QTranslator translator;
    // Qt's own texts: the file and colour dialogs.
    QTranslator qtTranslator;
    QLabel* logoLabel = nullptr;

    TabPages* tabPages = nullptr;
    StatusLine* statusLine = nullptr;
    SettingPage* settingPage = nullptr;
    std::unique_ptr<PresetStore> presets;
    RecallSequencer* sequencer = nullptr;
    AboutPage* aboutPage = nullptr;
    // Every device's view, the device bar and the overview.
    DeviceViews* devices = nullptr;
    bool cancelledAtStart = false;
};
