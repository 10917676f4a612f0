// The main window: title row, signal list, the routing tabs, the settings and About pages.
#pragma once

#include "BaseWidget.h"

#include <QList>
#include <QTranslator>

#include <memory>

class AboutPage;
class AutomationDoor;
class MqttBridge;
class AccessControl;
class AccountSettingsStore;
class AccountsStore;
class DeskButtons;
class DeviceSession;
class OutputLockStore;
class PortMenus;
class PortNameStore;
class PresetStore;
class PresetsPage;
class RecallSequencer;
class RouteDesk;
class RouterProtocolDoor;
class QLabel;
class RoutingPages;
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
    void connectDrops();
    void connectMenus();
    void connectPresets();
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

    DeviceSession* session;
    std::unique_ptr<Ui::Widget> ui;
    bool maximised = false;
    std::unique_ptr<AccountsStore> accounts;
    std::unique_ptr<AccountSettingsStore> accountSettings;
    // Who is signed in, and what that account may do.
    AccessControl* access = nullptr;
    OutputLockStore* locks = nullptr;
    RouteDesk* desk = nullptr;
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
    RoutingPages* routing = nullptr;
    StatusLine* statusLine = nullptr;
    SettingPage* settingPage = nullptr;
    PortMenus* portMenus = nullptr;
    std::unique_ptr<PresetStore> presets;
    RecallSequencer* sequencer = nullptr;
    PresetsPage* presetsPage = nullptr;
    QWidget* presetsTab = nullptr;
    AboutPage* aboutPage = nullptr;
    bool cancelledAtStart = false;
};
