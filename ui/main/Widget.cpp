// The main window: title row, signal list, the routing tabs, the settings and About pages.
// It creates the pages and views and hands them the device session; the session applies the
// replies to its state, RoutingModel decides what a route means, the views show the state. Each
// device has a view of its own (DeviceView); the window shows one at a time (DeviceViews).
#include "Widget.h"
#include "ui_Widget.h"

#include "AboutPage.h"
#include "AccessControl.h"
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "AppPaths.h"
#include "AutomationDoor.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeskButtons.h"
#include "DeviceSession.h"
#include "DeviceView.h"
#include "DeviceViews.h"
#include "ListWidget.h"
#include "LoginDialog.h"
#include "LoginSettingDialog.h"
#include "MessageDistance.h"
#include "MqttBridge.h"
#include "MqttPasswordDialog.h"
#include "MsgDlg.h"
#include "OutputLockStore.h"
#include "PortMenus.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "QtCatalogue.h"
#include "RecallSequencer.h"
#include "RouteDesk.h"
#include "RouterProtocolDoor.h"
#include "SettingPage.h"
#include "StatusLine.h"
#include "Styles.h"
#include "TabPages.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLocale>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>

Widget::Widget(DeviceSession* session, QWidget* parent)
    : BaseWidget(parent), session(session), ui(new Ui::Widget)
{
    // The form's look goes onto the frame before the form exists, so that it is styled once.
    contentFrame()->setObjectName(QStringLiteral("Widget"));
    setFormStyle(Styles::mainWindow());
    ui->setupUi(contentFrame());
    ui->tabWidget->setAttribute(Qt::WA_StyledBackground);

    setupFrameless();
    setWindowIcon(QIcon(QStringLiteral(":/Images/applogo.png")));
    // Shown in the task bar only: the frameless window draws no caption of its own.
    setWindowTitle(QStringLiteral("QVKControl"));

    statusLine = new StatusLine(ui->connectState, session->state(), this);
    CommandGate::instance()->follow(session->state());
    chooseLanguage();

    ConfigStore* config = ConfigStore::instance();
    DoviruState* state = session->state();
    // From here on the login dialog and the title read the address from the device state.
    state->setDeviceIp(config->ip());
    state->setDevicePort(config->port());

    portNames = new PortNameStore(this);
    accounts = std::make_unique<AccountsStore>();
    accountSettings = std::make_unique<AccountSettingsStore>();
    access = new AccessControl(accounts.get(), this);
    locks = new OutputLockStore(OutputLockStore::FirstDevice, this);
    // One paced sequence at a time, whether a recall, a route to all outputs, an undo or a Take.
    sequencer = new RecallSequencer(session, this);
    // A recall waits for the switcher's answers to its own commands; no poll comes between.
    connect(sequencer, &RecallSequencer::runningChangedSig, session, &DeviceSession::setPollingHeld);
    presets = std::make_unique<PresetStore>();
    // A rename of the signed-in account carries its locks along in project.db.
    connect(access, &AccessControl::changedSig, locks, &OutputLockStore::reload);
    ui->verticalLayout_3->setAlignment(Qt::AlignTop);
    buildTabs();
    connectForm();
    setBackgroundColor(QStringLiteral("black"));
    ui->widget->installEventFilter(this);

    connect(settingPage, &SettingPage::reLoginRequestedSig, this, &Widget::reLogin);

    ui->tabWidget->setCurrentIndex(0);

    if (!passLoginGate()) {
        cancelledAtStart = true;
        return;
    }

    statusLine->showAfterLogin();
    settingPage->showLoginMode();

    devices->first()->connectMenus();
    connectDesk();
    openDoor();
    openRouterDoor();
    openMqtt();
    connect(settingPage, &SettingPage::languageChosenSig, this, &Widget::chooseLanguageOf);

    logoLabel = new QLabel(ui->widget_2);
    logoLabel->setGeometry(0, 0, 200, 45);
    logoLabel->setStyleSheet(
        QStringLiteral("background-image: url(:/Images/logo.png);                              "
                       "background-position:center;background-repeat:no-repeat;"));
    logoLabel->hide();

    // The window holds the form's body plus the shadow margin; left to itself it would take the
    // body's size and squeeze the body by the margin.
    resize(contentFrame()->width() + 2 * ShadowMargin, contentFrame()->height() + 2 * ShadowMargin);
    show();
}

Widget::~Widget()
{
    // The window is going away: the state's last changes must not reach its pages.
    disconnect(session->state(), nullptr, this, nullptr);
    // A sequence cut short by the window's end never says it ended; the gate must not stay held.
    if (sequencer && sequencer->isRunning())
        CommandGate::instance()->setHeld(false);
    session->link()->closeConnections();
}

void Widget::chooseLanguage()
{
    ConfigStore* config = ConfigStore::instance();
    int language = config->language();
    if (language == -1) {
        // The first start follows the system language and remembers the choice.
        language = QLocale::system().language() == QLocale::Chinese ? 0 : 1;
        config->setLanguage(language);
    }
    loadLanguage(language);
}

void Widget::loadLanguage(int language)
{
    // Any value but Chinese shows the English texts.
    const QString catalogue = language == 0 ? QStringLiteral(":/Chinese") : QStringLiteral(":/English");
    if (!translator.load(catalogue))
        qDebug() << "catalogue not loaded:" << catalogue;
    QtCatalogue::apply(&qtTranslator, language);
    // Installing again makes the application announce the change to every window.
    qApp->installTranslator(&translator);
    ui->retranslateUi(contentFrame());
}

void Widget::buildTabs()
{
    // Before the routing pages' own filters, as the frame's size is the window's.
    contentFrame()->installEventFilter(this);
    // Before the views, which follow the tabs: whoever follows a tab finds its page placed.
    tabPages = new TabPages(ui->tabWidget);
    settingPage = new SettingPage(session, accounts.get(), access, accountSettings.get());
    aboutPage = new AboutPage(session->state());
    const DeviceViews::Window window{
        this,
        ui->verticalLayout,
        ui->widget_2,
        tabPages,
        settingPage,
        this,
        {this, ui->tabWidget, ui->listWidget, ui->verticalLayout_3, accountSettings.get(), access}};
    devices = new DeviceViews(window, {session, sequencer, locks, presets.get(), portNames}, this);
    connect(devices, &DeviceViews::shownChangedSig, this, &Widget::followShownDevice);
    // Take mode is the signed-in account's, on every device alike; the first device's follows
    // the login.
    connect(devices, &DeviceViews::viewBuiltSig, this,
            [this](DeviceView* view) { followTakeMode(view->desk()); });
    QList<QWidget*> pages = devices->first()->pages();
    pages << settingPage << aboutPage;
    for (QWidget* page : pages)
        tabPages->addPage(page);
    titleTabs();
}

void Widget::titleTabs()
{
    const QString titles[] = {tr("Video"),   tr("Joint"),   tr("Audio"), tr("Infrared"),
                              tr("Presets"), tr("Setting"), tr("About")};
    for (int tab = 0; tab < ui->tabWidget->count(); ++tab)
        ui->tabWidget->setTabText(tab, titles[tab]);
}

void Widget::connectForm()
{
    // The tables' layout changes, the signal list's current entry and the drops are the routing
    // pages' own.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &Widget::applyLeftColumn);

    connect(ui->mini, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->btn_RestoreOrMax, &QPushButton::clicked, this, &Widget::on_btn_RestoreOrMax_clicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);

    connect(ui->refrenshBtn, &QPushButton::clicked, this, &Widget::on_refrenshBtn_clicked);
    CommandGate::greyWhileClosed(ui->refrenshBtn);

    // Ctrl+1, Ctrl+2, ... bring the tabs up in their order.
    for (int tab = 0; tab < ui->tabWidget->count() && tab < 9; ++tab) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + tab)), this);
        connect(shortcut, &QShortcut::activated, this, [this, tab] { ui->tabWidget->setCurrentIndex(tab); });
    }
}

void Widget::followShownDevice(DeviceView* view)
{
    DoviruState* state = view->parts().session->state();
    const bool first = view == devices->first();
    statusLine->follow(state, first);
    if (deskButtons)
        deskButtons->follow(view->desk(), view->routing());
    settingPage->setSession(view->parts().session, first);
    aboutPage->follow(state);
}

void Widget::addDevice(int id, const QString& name, const AutomationDoor::Parts& parts)
{
    devices->addDevice(id, name, parts);
}

void Widget::holdDevices(DeviceStore* list, DeviceRoster* roster, DeviceDoors* doors)
{
    devices->holdDevices(list, roster, doors, door);
}

void Widget::setDeviceName(int id, const QString& name)
{
    devices->setDeviceName(id, name);
}

void Widget::removeDevice(int id)
{
    devices->removeDevice(id);
}

void Widget::showDevice(int id)
{
    devices->showDevice(id);
}

int Widget::shownDevice() const
{
    return devices->shownId();
}

bool Widget::passLoginGate()
{
    if (accounts->loginMode() == 0) {
        LoginDialog dialog(session);
        dialog.setAccountsStore(accounts.get());
        dialog.setAccessControl(access);
        if (dialog.exec() == 0)
            return false;
        dialog.remindOfInitialAdminPassword();
        return true;
    }
    ConfigStore* config = ConfigStore::instance();
    access->signIn(config->username());
    if (config->addressUnknown()) {
        // Asked rather than connecting to the factory address; cancelled, the window opens
        // disconnected.
        LoginSettingDialog dialog(session);
        if (dialog.exec() == 0)
            return true;
        config->setNetwork(session->state()->deviceIp(), session->state()->devicePort());
    }
    session->connectToDevice();
    return true;
}

// ---- Routing tabs

void Widget::openDoor()
{
    if (!door) {
        door = new AutomationDoor({session, sequencer, locks, presets.get(), portNames}, this);
        connect(settingPage, &SettingPage::automationChangedSig, this, &Widget::openDoor);
    }
    door->stop();
    QString problem;
    if (door->start(AppPaths::configDir(), &problem) || problem.isEmpty())
        return;
    // After the window is up: the program runs on without the door.
    QTimer::singleShot(0, this, [problem] { MsgDlg::showMessage(tr("Automation"), problem); });
}

void Widget::openRouterDoor()
{
    routerDoor = new RouterProtocolDoor({session, sequencer, locks, portNames}, this);
    QString problem;
    if (routerDoor->start(&problem) || problem.isEmpty())
        return;
    QTimer::singleShot(0, this, [problem] { MsgDlg::showMessage(tr("Router protocol"), problem); });
}

void Widget::openMqtt()
{
    mqtt = new MqttBridge({session, sequencer, locks, presets.get(), portNames}, MqttTimings(), this);
    connect(mqtt, &MqttBridge::brokerReachableChangedSig, statusLine, &StatusLine::setBrokerReachable);
    QString problem;
    if (mqtt->startFromConfig(&MqttPasswordDialog::ask, &problem) || problem.isEmpty())
        return;
    // After the window is up: the program runs on without the bridge.
    QTimer::singleShot(0, this, [problem] { MsgDlg::showMessage(tr("MQTT"), problem); });
}

void Widget::connectDesk()
{
    DeviceView* shown = devices->shown();
    deskButtons = new DeskButtons(shown->desk(), shown->routing(),
                                  {ui->undoBtn, ui->takeBtn, ui->cancelTakeBtn, ui->takeRow}, this);
    followTakeMode(devices->first()->desk());
}

void Widget::followTakeMode(RouteDesk* desk)
{
    // Take mode is the signed-in account's, on every device alike.
    desk->setTakeMode(settingPage->takeMode());
    connect(settingPage, &SettingPage::takeModeChangedSig, desk, &RouteDesk::setTakeMode);
}

void Widget::on_refrenshBtn_clicked()
{
    if (CommandGate::allows(ui->refrenshBtn))
        devices->shown()->parts().session->requestStatus();
}

void Widget::applyLeftColumn()
{
    ui->leftContentWidget->show();
    // Every sheet set on the tab widget restyles all the tabs hold; an unchanged one is left.
    auto setTabSheet = [this](const QString& sheet) {
        if (ui->tabWidget->styleSheet() != sheet)
            ui->tabWidget->setStyleSheet(sheet);
    };
    if (logoLabel) {
        logoLabel->hide();
        setTabSheet(QString());
    }
    if (tabPages->isCurrent(settingPage) || tabPages->isCurrent(aboutPage)) {
        // The pages use the whole width; the logo label takes the logo's place and the tabs
        // keep their screen position.
        setTabSheet(Styles::tabBarOffset(200));
        if (logoLabel && ConfigStore::instance()->logoEnabled())
            logoLabel->show();
        ui->leftContentWidget->hide();
    }
}

// ---- Window behaviour

void Widget::on_btn_RestoreOrMax_clicked()
{
    maximised = !maximised;
    if (maximised) {
        // The size tracking fixes the window to its frame; a maximised window must be free of it.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showMaximized();
        ui->btn_RestoreOrMax->setStyleSheet(
            Styles::titleButton(QStringLiteral(":/Images/window/restore.png")));
    } else {
        ui->btn_RestoreOrMax->setStyleSheet(
            Styles::titleButton(QStringLiteral(":/Images/window/fullscreen.png")));
        showNormal();
    }
}

bool Widget::eventFilter(QObject* watched, QEvent* event)
{
    // F2 renames the current cell or entry of the view; the key still goes on to the view.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && devices &&
        devices->shown()->portMenus())
        devices->shown()->portMenus()->renameCurrent(watched);
    if (event->type() == QEvent::Resize && watched == contentFrame()) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        const int w = size.width() + 2 * ShadowMargin;
        const int h = size.height() + 2 * ShadowMargin;
        if ((w != width() || h != height()) && !maximised) {
            setFixedWidth(w);
            setFixedHeight(h);
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void Widget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
}

// ---- Title, status and language

void Widget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && statusLine) {
        statusLine->retranslate();
        titleTabs();
        if (deskButtons)
            deskButtons->show();
    }
    BaseWidget::changeEvent(event);
}

void Widget::chooseLanguageOf(int index)
{
    ConfigStore::instance()->setLanguage(index);
    loadLanguage(index);
}

void Widget::reLogin()
{
    hide();
    LoginDialog dialog(session);
    dialog.setAccountsStore(accounts.get());
    dialog.setAccessControl(access);
    // Cancelled, the dialog has given back the account and the address: the panel returns as
    // it was.
    const bool loggedIn = dialog.exec() != 0;
    if (loggedIn)
        statusLine->showAfterLogin();
    else
        statusLine->showCurrent();
    show();
    if (!loggedIn)
        return;
    dialog.remindOfInitialAdminPassword();
}
