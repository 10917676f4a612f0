// The main window: title row, signal list, the routing tabs, the settings and About pages.
// It creates the pages and views and wires them to the device link; the link decodes the
// replies, RoutingModel decides what a route means, the views show it.
#include "Widget.h"
#include "ui_Widget.h"

#include "AccountsStore.h"
#include "CheckPushButton.h"
#include "ConfigStore.h"
#include "DoviruState.h"
#include "ListWidget.h"
#include "LoginDialog.h"
#include "MessageDistance.h"
#include "PortNameStore.h"
#include "ReplyDecoder.h"
#include "RoutingModel.h"
#include "SettingPage.h"
#include "SigManager.h"
#include "StatusLine.h"
#include "Styles.h"
#include "TableWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QLocale>
#include <QResizeEvent>

namespace {

const QString softwareVersion = QStringLiteral("V1.0.2(20231215)");
constexpr int AudioTab = 2;
constexpr int SettingTab = 4;
constexpr int AboutTab = 5;

bool isNineOutputModel()
{
    return DoviruState::instance()->nineOutputs() != 0;
}

} // namespace

Widget::Widget(QWidget* parent) : BaseWidget(parent), ui(new Ui::Widget)
{
    ui->setupUi(contentFrame());
    applySharedStyles();
    ui->tabWidget->setAttribute(Qt::WA_StyledBackground);
    // Nothing shows the buzzer row again: the switch stays out of the operator's reach.
    ui->widget_6->hide();

    for (QObject* watched : std::initializer_list<QObject*>{
             contentFrame(), ui->listWidget, ui->videoTableWidget, ui->JointTableWidget, ui->InfaredTable,
             ui->audioHDMITable, ui->AudioTable})
        watched->installEventFilter(this);

    // Audio sources keep their HDMI offset: 103 is the embedded audio of HDMI input 3.
    ui->audioHDMITable->setStripSourceOffset(false);
    ui->AudioTable->setStripSourceOffset(false);

    setupFrameless();

    setWindowIcon(QIcon(QStringLiteral(":/Images/applogo.png")));
    ui->audioHDMITable->setInputFontSize(8);
    ui->AudioTable->setInputFontSize(8);

    ui->SingleLayoutBtn->setGrid(1, 1);
    ui->oneRowTwoColumn->setGrid(2, 1);
    ui->twoRowOneColumn->setGrid(1, 2);
    ui->twoRowTwoColBtn->setGrid(2, 2);
    ui->twoRowThreeColBtn->setGrid(3, 2);
    ui->threeRowTwoColBtn->setGrid(2, 3);
    ui->threeRowThreeColBtn->setGrid(3, 3);
    ui->BuzzerSwitch->setCheckedColor(QColor(QStringLiteral("#338c56")));

    layoutGroup = new QButtonGroup(this);
    // Shown in the task bar only: the frameless window draws no caption of its own.
    setWindowTitle(QStringLiteral("QVKDOVIRU CONTORL"));
    layoutButtons = {ui->SingleLayoutBtn,    ui->oneRowTwoColumn,   ui->twoRowOneColumn,
                     ui->twoRowTwoColBtn,    ui->twoRowThreeColBtn, ui->threeRowTwoColBtn,
                     ui->threeRowThreeColBtn};
    for (int id = 0; id < layoutButtons.size(); ++id)
        layoutGroup->addButton(layoutButtons.at(id), id);
    layoutGroup->setExclusive(true);

    statusLine = new StatusLine(ui->connectState, this);
    chooseLanguage();
    connectForm();

    ConfigStore* config = ConfigStore::instance();
    DoviruState* state = DoviruState::instance();
    // From here on the login dialog and the title read the address from the device state.
    state->setDeviceIp(config->ip());
    state->setDevicePort(config->port());

    portNames = std::make_unique<PortNameStore>();
    setBackgroundColor(QStringLiteral("black"));
    ui->widget->installEventFilter(this);

    buildPortTables();
    ui->verticalLayout_3->setAlignment(Qt::AlignTop);
    refrenshSignalSlot();

    accounts = std::make_unique<AccountsStore>();

    // Language names stay in their own language whatever the interface language is.
    ui->languageComboBox->addItem(QStringLiteral("简体中文"));
    ui->languageComboBox->addItem(QStringLiteral("English"));
    // Any stored value other than Chinese shows the English texts, so the selector says so too.
    ui->languageComboBox->setCurrentIndex(config->language() == 0 ? 0 : 1);

    connectLink();
    settingPage = new SettingPage(ui.get(), accounts.get(), this);
    connect(ui->btnReLogin, &QPushButton::clicked, this, &Widget::reLogin);
    connectDrops();

    ui->tabWidget->setCurrentIndex(0);

    if (!passLoginGate()) {
        cancelledAtStart = true;
        return;
    }

    statusLine->showAfterLogin();
    settingPage->showLoginMode();

    connect(ui->languageComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget::on_languageComboBox_currentIndexChanged);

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
    // The window is going away: the link's last disconnection must not reach its slots.
    MessageDistance* link = MessageDistance::instance();
    disconnect(link, nullptr, this, nullptr);
    link->closeConnections();
}

void Widget::applySharedStyles()
{
    // Set before anything is polished, so that the form is styled once.
    ui->tabWidget->setStyleSheet(Styles::tabWidget(0));
    ui->listWidget->setStyleSheet(Styles::signalList());
    ui->mini->setStyleSheet(Styles::titleButton(QStringLiteral(":/Images/window/minimize.png")));
    ui->btn_RestoreOrMax->setStyleSheet(
        Styles::titleButton(QStringLiteral(":/Images/window/fullscreen.png")));
    ui->btnClose->setStyleSheet(Styles::closeTitleButton(QStringLiteral(":/Images/window/close.png")));
}

void Widget::chooseLanguage()
{
    ConfigStore* config = ConfigStore::instance();
    const int language = config->language();
    QString catalogue = QStringLiteral(":/English");
    if (language == 0) {
        catalogue = QStringLiteral(":/Chinese");
    } else if (language == -1) {
        // The first start follows the system language and remembers the choice.
        if (QLocale::system().language() == QLocale::Chinese) {
            catalogue = QStringLiteral(":/Chinese");
            config->setLanguage(0);
        } else {
            config->setLanguage(1);
        }
    }
    if (!translator.load(catalogue))
        qDebug() << "catalogue not loaded:" << catalogue;
    qApp->installTranslator(&translator);
    ui->retranslateUi(contentFrame());
}

void Widget::connectForm()
{
    connect(ui->AudioTable, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::AnalogAudioView); });
    connect(ui->audioHDMITable, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::HdmiAudioView); });
    connect(ui->videoTableWidget, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::VideoView); });
    connect(ui->InfaredTable, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::InfraredView); });
    connect(ui->JointTableWidget, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::VideoView); });

    connect(ui->tabWidget, &QTabWidget::currentChanged, this, [this] { applyListPresentation(); });
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &Widget::applyLeftColumn);

    connect(ui->mini, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->btn_RestoreOrMax, &QPushButton::clicked, this, &Widget::on_btn_RestoreOrMax_clicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);

    connect(layoutGroup, &QButtonGroup::idClicked, this, &Widget::JoinLayoutButtonChangeSlot);
    connect(ui->CaptionBtn, &QPushButton::clicked, this, &Widget::on_CaptionBtn_clicked);
    connect(ui->refrenshBtn, &QPushButton::clicked, this, &Widget::on_refrenshBtn_clicked);
    connect(ui->usermanageBtn, &QPushButton::clicked, this, &Widget::on_usermanageBtn_clicked);
    connect(ui->listWidget, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { highlightCurrentEntry(current); });
}

void Widget::connectLink()
{
    MessageDistance* link = MessageDistance::instance();
    connect(link, &MessageDistance::receiveVersionSig, this, &Widget::receiveVersionSlot);
    connect(link, &MessageDistance::receiveInputChannelStateSig, this, &Widget::receiveInputChannelStateSlot);
    connect(link, &MessageDistance::receiveNetWorkImforamtionSig, this,
            &Widget::receiveNetWorkImforamtionSlot);
    connect(link, &MessageDistance::receiveVideoMapSig, this, &Widget::receiveVideoMapSlot);
    connect(link, &MessageDistance::receiveAudioMapSig, this, &Widget::receiveAudioMapSlot);
    connect(link, &MessageDistance::receiveIrMapSig, this, &Widget::receiveIrMapSlot);
    connect(link, &MessageDistance::receiveInChannelResolutionMapSig, this,
            &Widget::receiveInChannelResolutionSlot);
    connect(link, &MessageDistance::receiveOutChannelResolutionMapSig, this,
            &Widget::receiveOutChannelResolutionSlot);
    connect(link, &MessageDistance::receiveOsdImfSig, this, &Widget::receiveOsdImfSlot);
    connect(link, &MessageDistance::receiveTitleImfSig, this, &Widget::receiveTitleImfSlot);
    connect(link, &MessageDistance::connectSuccessFulSig, this, &Widget::receiveNetWorkSuccessfulSlot);
    connect(link, &MessageDistance::connectingSig, this, &Widget::receiveConnectingSlot);
    connect(link, &MessageDistance::connectFailureSig, this, &Widget::receivenetWorkFailSlot);
    connect(link, &MessageDistance::receiveVolumnImformationSig, this, &Widget::receiveVolumeValueSlot);
}

void Widget::connectDrops()
{
    const std::pair<TableWidget*, int> tables[] = {{ui->videoTableWidget, RoutingModel::VideoView},
                                                   {ui->AudioTable, RoutingModel::AnalogAudioView},
                                                   {ui->audioHDMITable, RoutingModel::HdmiAudioView},
                                                   {ui->InfaredTable, RoutingModel::InfraredView},
                                                   {ui->JointTableWidget, RoutingModel::SpliceView}};
    for (const auto& [table, kind] : tables) {
        connect(table, &TableWidget::dropPortToItemSig, this,
                [this, kind = kind](int input, int output) { routeDrop(kind, input, output); });
    }
}

bool Widget::passLoginGate()
{
    if (accounts->loginMode() == 0) {
        LoginDialog dialog;
        dialog.setAccountsStore(accounts.get());
        return dialog.exec() != 0;
    }
    ConfigStore* config = ConfigStore::instance();
    config->setCurrentUser(config->username());
    MessageDistance::instance()->connectToDevice(config->ip(), config->port());
    return true;
}

// ---- Tables and signal list

void Widget::buildPortTables()
{
    const bool nine = isNineOutputModel();
    const int outputs = RoutingModel::outputCount(nine);
    ConfigStore* config = ConfigStore::instance();

    QMap<int, QString> outputNames = portNames->portNames(OutputName);
    QMap<int, QString> audioNames = portNames->audioOutputNames();
    QMap<int, QString> irNames = portNames->irOutputNames();

    for (int k = 1; k <= outputs; ++k) {
        if (!outputNames.contains(k))
            outputNames.insert(k, QStringLiteral("Output %1").arg(k));
        config->setOutputName(k, outputNames.value(k));
    }
    // The defaults below live only in the tables; nothing is stored.
    QMap<int, QString> hdmiNames;
    for (int k = 1; k <= outputs; ++k) {
        if (!irNames.contains(k))
            irNames.insert(k, QStringLiteral("Output %1").arg(k));
        if (!audioNames.contains(k))
            audioNames.insert(k, QStringLiteral("Audio %1").arg(k));
        hdmiNames.insert(RoutingModel::HdmiOffset + k, outputNames.value(k));
    }

    for (TableWidget* table :
         {ui->AudioTable, ui->audioHDMITable, ui->InfaredTable, ui->videoTableWidget, ui->JointTableWidget})
        table->setNineOutputs(nine);

    // The model decides whether a 3 by 3 grid has its ninth cell, so the builder always rebuilds.
    forceJointRebuild = true;
    buildJointGrid(DoviruState::instance()->spliceLayout());
    forceJointRebuild = false;

    ui->audioHDMITable->setVideoMode(false);
    ui->AudioTable->setVideoMode(false);

    ui->AudioTable->setCellStyle(QStringLiteral("#6988a0"), 6);
    ui->audioHDMITable->setCellStyle(QStringLiteral("#789383"), 6);
    ui->audioHDMITable->setOutputOffset(RoutingModel::HdmiOffset);
    const RoutingModel::SpliceLayout grid = RoutingModel::outputGrid(nine);
    for (TableWidget* table : {ui->AudioTable, ui->audioHDMITable, ui->InfaredTable, ui->videoTableWidget})
        table->buildGrid(grid.columns, grid.rows);

    ui->AudioTable->setCellNames(audioNames);
    ui->audioHDMITable->setCellNames(hdmiNames);
    ui->InfaredTable->setCellNames(irNames);
    ui->videoTableWidget->setCellNames(outputNames);
    ui->JointTableWidget->setCellNames(outputNames);
}

void Widget::buildJointGrid(int index)
{
    const auto layout = RoutingModel::spliceLayout(index, isNineOutputModel());
    if (!layout)
        return;
    // Every routing report repeats the layout; rebuilding the same grid again would only cost
    // time and drop the operator's selected cell.
    TableWidget* joint = ui->JointTableWidget;
    if (!forceJointRebuild && joint->columnCount() == layout->columns && joint->rowCount() == layout->rows)
        return;
    forceJointRebuild = false;
    joint->buildGrid(layout->columns, layout->rows);
}

void Widget::refrenshSignalSlot()
{
    buildSignalList();
}

void Widget::buildSignalList()
{
    const QColor textColour(QStringLiteral("#2c3e50"));
    QPixmap disc(40, 40);
    disc.fill(textColour);
    const QIcon provisional(disc);

    auto append = [&](int number, const QString& name, int kind) {
        QListWidgetItem* entry =
            ui->listWidget->addEntry(QStringLiteral(" [%1] %2").arg(number).arg(name), number, name, kind);
        // The number travels as decimal text, as the drag data and the menus read it.
        entry->setData(ListWidget::NumberRole, QString::number(number));
        entry->setIcon(provisional);
        entry->setForeground(textColour);
        entry->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        entry->setSizeHint(QSize(entry->sizeHint().width(), 30));
    };

    const QMap<int, QString> storedAudio = portNames->portNames(AudioInputName);
    QMap<int, QString> audioNames;
    for (int i = 1; i <= RoutingModel::InputCount; ++i) {
        const QString name = storedAudio.value(i, QStringLiteral("Audio %1").arg(i));
        append(i, name, ListWidget::AudioKind);
        audioNames.insert(i, name);
    }
    ConfigStore::instance()->setInputAudioNames(audioNames);

    const QMap<int, QString> storedVideo = portNames->portNames(VideoInputName);
    QMap<int, QString> videoNames;
    for (int i = 1; i <= RoutingModel::InputCount; ++i) {
        const QString name = storedVideo.value(i, QStringLiteral("Input %1").arg(i));
        append(i, name, ListWidget::HdmiKind);
        videoNames.insert(i, name);
    }
    ConfigStore::instance()->setInputNames(videoNames);

    applySourceNames();
    applyListPresentation();
}

void Widget::applySourceNames()
{
    ConfigStore* config = ConfigStore::instance();
    const RoutingModel::SourceNames names{config->inputNames(), config->inputAudioNames()};
    for (TableWidget* table :
         {ui->videoTableWidget, ui->JointTableWidget, ui->InfaredTable, ui->audioHDMITable, ui->AudioTable})
        table->setSourceNames(names);
}

void Widget::applyListPresentation()
{
    ui->listWidget->setInputSignals(DoviruState::instance()->inputSignals());
    ui->listWidget->setMode(ui->tabWidget->currentIndex() == AudioTab ? ListWidget::AudioMode
                                                                      : ListWidget::VideoMode);
}

void Widget::applyLeftColumn(int index)
{
    ui->leftContentWidget->show();
    if (logoLabel) {
        logoLabel->hide();
        ui->tabWidget->setStyleSheet(Styles::tabWidget(0));
    }
    if (index == SettingTab || index == AboutTab) {
        // The pages use the whole width; the logo label takes the logo's place and the tabs
        // keep their screen position.
        ui->tabWidget->setStyleSheet(Styles::tabWidget(200));
        if (logoLabel && ConfigStore::instance()->logoEnabled())
            logoLabel->show();
        ui->leftContentWidget->hide();
    }
}

void Widget::highlightCurrentEntry(QListWidgetItem* entry)
{
    if (!entry)
        return;
    const int number = entry->data(ListWidget::NumberRole).toInt();
    const QMap<int, bool> present = DoviruState::instance()->inputSignals();
    if (present.value(number, false)) {
        entry->setForeground(QColor(QStringLiteral("#338c56")));
        ui->listWidget->setStyleSheet(Styles::signalListSelected(QStringLiteral("#338c56")));
    } else {
        QFont font = entry->font();
        font.setWeight(QFont::Normal);
        entry->setFont(font);
        ui->listWidget->setStyleSheet(Styles::signalListSelected(QStringLiteral("#2c3e50")));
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
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (watched == contentFrame()) {
            const int w = size.width() + 2 * ShadowMargin;
            const int h = size.height() + 2 * ShadowMargin;
            if ((w != width() || h != height()) && !maximised) {
                setFixedWidth(w);
                setFixedHeight(h);
            }
        } else if (watched == ui->widget) {
            qDebug() << size << ui->leftContentWidget->width() << ui->widget_2->width();
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void Widget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
}

// ---- Routing actions

void Widget::sendRoute(int kind, int input, int output)
{
    MessageDistance* link = MessageDistance::instance();
    for (const RoutingModel::SwitchCommand& command : RoutingModel::dropCommands(kind, input, output))
        link->switchRoute(command.input, command.output, command.kind);
}

void Widget::routeDrop(int kind, int input, int output)
{
    sendRoute(kind, input, output);
    DoviruState* state = DoviruState::instance();
    const QVector<int> recorded =
        RoutingModel::videoOutputsSetByDrop(kind, output, state->spliceLayout(), isNineOutputModel());
    for (int out : recorded)
        state->setVideoRoute(out, input);
    // The audio and infrared tables have labelled the cell themselves; the device state follows
    // the switcher's next routing report.
    if (kind == RoutingModel::VideoView || kind == RoutingModel::SpliceView)
        refreshRoutingView(RoutingModel::VideoView);
}

void Widget::refreshRoutingView(int kind)
{
    DoviruState* state = DoviruState::instance();
    switch (kind) {
    case RoutingModel::VideoView:
        relabelTable(ui->videoTableWidget, state->videoRoutes(), kind);
        relabelTable(ui->JointTableWidget, state->videoRoutes(), kind);
        break;
    case RoutingModel::AnalogAudioView:
        relabelTable(ui->AudioTable, state->audioRoutes(), kind);
        break;
    case RoutingModel::InfraredView:
        relabelTable(ui->InfaredTable, state->irRoutes(), kind);
        break;
    case RoutingModel::HdmiAudioView:
        relabelTable(ui->audioHDMITable, state->audioRoutes(), kind);
        break;
    default:
        break;
    }
}

void Widget::relabelTable(TableWidget* table, const QMap<int, int>& routes, int kind)
{
    ConfigStore* config = ConfigStore::instance();
    const RoutingModel::SourceNames names{config->inputNames(), config->inputAudioNames()};
    for (int output : table->outputs()) {
        const auto route = routes.constFind(output);
        if (route == routes.constEnd())
            continue;
        if (const auto label = RoutingModel::routeLabel(kind, output, *route, names))
            table->setRoutedSource(output, *route, *label);
    }
}

void Widget::JoinLayoutButtonChangeSlot(int id)
{
    MessageDistance::instance()->setSpliceMode(id);
    buildJointGrid(id);
    relabelTable(ui->JointTableWidget, DoviruState::instance()->videoRoutes(), RoutingModel::VideoView);
    DoviruState::instance()->setSpliceLayout(id);
}

void Widget::setSpliceLayout(int index)
{
    buildJointGrid(index);
    if (index < 0 || index >= layoutButtons.size())
        return;
    // A layout the switcher reports is shown, not sent back as a mode command.
    const QSignalBlocker blocker(layoutGroup);
    layoutButtons.at(index)->setChecked(true);
}

void Widget::on_refrenshBtn_clicked()
{
    MessageDistance* link = MessageDistance::instance();
    link->requestVersion();
    link->requestStatus();
    link->requestInputInfo();
    link->requestNetInfo();
    link->requestResolution();
}

// ---- Replies: decode, store, show

void Widget::receiveVersionSlot(QJsonObject obj)
{
    DoviruState* state = DoviruState::instance();
    const ReplyDecoder::Version version = ReplyDecoder::version(obj);
    const int nine = version.model == ReplyDecoder::Model::NineOutputs    ? 1
                     : version.model == ReplyDecoder::Model::EightOutputs ? 0
                                                                          : state->nineOutputs();
    // The switcher repeats its model in every version reply; only a new one changes the grids.
    if (nine != state->nineOutputs()) {
        state->setNineOutputs(nine);
        ui->threeRowThreeColBtn->setGrid(nine ? 3 : 4, nine ? 3 : 2);
        buildPortTables();
    }
    state->setFpgaVersionText(version.fpgaText);
    state->setMcuVersionText(version.mcuText);
    showVersionTexts();
}

void Widget::receiveCheckStateSlot(QJsonObject) {}

void Widget::receiveInputChannelStateSlot(QJsonObject obj)
{
    DoviruState::instance()->setInputSignals(ReplyDecoder::inputStates(obj));
    applyListPresentation();
}

void Widget::receiveNetWorkImforamtionSlot(QJsonObject obj)
{
    const ReplyDecoder::NetworkInfo info = ReplyDecoder::network(obj);
    // The address the switcher reports about itself is shown, never taken as the one to connect
    // to: that stays the operator's choice.
    DoviruState* state = DoviruState::instance();
    state->setGateway(info.gateway);
    state->setSubnetMask(info.subnet);
    state->setMacAddress(info.mac);
    settingPage->showNetwork(info);
}

void Widget::receiveVideoMapSlot(QJsonObject obj)
{
    const ReplyDecoder::VideoMap map = ReplyDecoder::videoMap(obj);
    DoviruState* state = DoviruState::instance();
    state->setVideoRoutes(map.routes);
    state->setSpliceLayout(map.spliceLayout);
    setSpliceLayout(map.spliceLayout);
    refreshRoutingView(RoutingModel::VideoView);
}

void Widget::receiveAudioMapSlot(QJsonObject obj)
{
    DoviruState::instance()->setAudioRoutes(ReplyDecoder::audioMap(obj));
    refreshRoutingView(RoutingModel::AnalogAudioView);
    refreshRoutingView(RoutingModel::HdmiAudioView);
}

void Widget::receiveIrMapSlot(QJsonObject obj)
{
    DoviruState::instance()->setIrRoutes(ReplyDecoder::irMap(obj));
    refreshRoutingView(RoutingModel::InfraredView);
}

void Widget::receiveInChannelResolutionSlot(QJsonObject obj)
{
    const ReplyDecoder::InputResolutions reported = ReplyDecoder::inputResolutions(obj);
    if (!reported.reported)
        return;
    DoviruState* state = DoviruState::instance();
    state->setInputSignals(reported.present);
    applyListPresentation();
    state->setInputResolutions(reported.resolutions);
}

void Widget::receiveOutChannelResolutionSlot(QJsonObject obj)
{
    DoviruState::instance()->setOutputResolutions(ReplyDecoder::outputTimings(obj));
}

void Widget::receiveOsdImfSlot(int port, QJsonObject obj)
{
    if (port != -1)
        DoviruState::instance()->setOsdSetting(port, ReplyDecoder::overlay(obj));
}

void Widget::receiveTitleImfSlot(QJsonObject obj)
{
    DoviruState::instance()->setCaptionSettings(ReplyDecoder::overlay(obj));
}

void Widget::receiveVolumeValueSlot(QJsonObject obj)
{
    DoviruState::instance()->setVolumes(ReplyDecoder::volumes(obj));
    emit SigManager::instance()->Sig_UpdateVolumes();
}

// ---- Title, status and language

void Widget::showVersionTexts()
{
    DoviruState* state = DoviruState::instance();
    ui->deviceMCU_label->setText(state->mcuVersionText());
    ui->deviceFPGA_label->setText(state->fpgaVersionText());
    ui->softwareLabel->setText(softwareVersion);
}

void Widget::receiveConnectingSlot()
{
    statusLine->linkConnecting();
}

void Widget::receivenetWorkFailSlot()
{
    statusLine->linkFailed();
}

void Widget::disConnectedSlot()
{
    receivenetWorkFailSlot();
}

void Widget::receiveNetWorkSuccessfulSlot()
{
    ConfigStore::instance()->setLinkState(2);
    on_refrenshBtn_clicked();
    statusLine->linkConnected();
}

void Widget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && statusLine)
        statusLine->retranslate();
    BaseWidget::changeEvent(event);
}

void Widget::on_languageComboBox_currentIndexChanged(int index)
{
    ConfigStore::instance()->setLanguage(index);
    const QString catalogue = index == 0 ? QStringLiteral(":/Chinese") : QStringLiteral(":/English");
    if (!translator.load(catalogue))
        qDebug() << "catalogue not loaded:" << catalogue;
    // Installing again makes the application announce the change to every window.
    qApp->installTranslator(&translator);
    ui->retranslateUi(contentFrame());
    showVersionTexts();
}

void Widget::reLogin()
{
    hide();
    LoginDialog dialog;
    dialog.setAccountsStore(accounts.get());
    if (dialog.exec() == 0) {
        QApplication::quit();
        return;
    }
    statusLine->showAfterLogin();
    show();
}

// ---- Setting page

void Widget::on_CaptionBtn_clicked()
{
    // The caption settings dialog is not part of the program yet.
}

void Widget::on_usermanageBtn_clicked()
{
    // The user management dialog is not part of the program yet.
}
