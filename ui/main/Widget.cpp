// The main window: title row, signal list, the routing tabs, the settings and About pages.
#include "Widget.h"
#include "ui_Widget.h"

#include "AccountsStore.h"
#include "CheckPushButton.h"
#include "ConfigStore.h"
#include "DoviruState.h"
#include "ListWidget.h"
#include "LoginDialog.h"
#include "MessageDistance.h"
#include "MsgDlg.h"
#include "PortNameStore.h"
#include "SigManager.h"
#include "TableItemWidget.h"
#include "TableWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QJsonValue>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

#include <functional>

namespace {

const QString softwareVersion = QStringLiteral("V1.0.2(20231215)");
// The frameless base keeps this transparent margin around the content frame for the shadow.
constexpr int ShadowMargins = 30;
constexpr int AudioTab = 2;
constexpr int SettingTab = 4;
constexpr int AboutTab = 5;

// Value decoding shared by every reply slot: the switcher's JSON is taken as it comes, and a
// value of an unexpected type reads as empty text or 0 rather than being converted.
QString textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

int integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    const int whole = static_cast<int>(number);
    return static_cast<double>(whole) == number ? whole : 0;
}

int numberOf(const QString& piece)
{
    bool ok = false;
    const int number = piece.toInt(&ok, 10);
    return ok ? number : 0;
}

// The one port-map rule of the replies: a key is a marker word around a port number; a key
// that splits into anything but one piece is skipped, a key without the word lands on port 0.
template <typename T>
QMap<int, T> portMap(const QJsonObject& obj, const QString& word,
                     const std::function<T(const QJsonValue&)>& decode)
{
    QMap<int, T> map;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QStringList pieces = it.key().split(word, Qt::SkipEmptyParts);
        if (pieces.size() == 1)
            map.insert(numberOf(pieces.first()), decode(it.value()));
    }
    return map;
}

QMap<int, int> integerPortMap(const QJsonObject& obj, const QString& word)
{
    return portMap<int>(obj, word, integerOf);
}

QMap<int, QString> textPortMap(const QJsonObject& obj, const QString& word)
{
    return portMap<QString>(obj, word, textOf);
}

// Every field is overwritten: a missing key gives false, 0 or empty text.
OsdSettings overlayRecord(const QJsonObject& obj)
{
    OsdSettings record;
    record.displayOn = textOf(obj.value(QStringLiteral("Switch"))) == QLatin1String("true");
    record.speed = integerOf(obj.value(QStringLiteral("Speed")));
    record.textColor = textOf(obj.value(QStringLiteral("Color")));
    record.positionX = integerOf(obj.value(QStringLiteral("Position_x")));
    record.positionY = integerOf(obj.value(QStringLiteral("Position_y")));
    record.backgroundOn = textOf(obj.value(QStringLiteral("Bg_switch"))) == QLatin1String("true");
    record.backgroundColor = textOf(obj.value(QStringLiteral("Bg_Color")));
    record.moveDirection = textOf(obj.value(QStringLiteral("Move_dir")));
    return record;
}

// Both tab-widget sheets are this one rule set; they differ only in the tab bar's offset,
// which keeps the tabs in place while the left column is hidden.
QString tabSheet(int tabBarOffset)
{
    return QStringLiteral(
               "QTabWidget{background:transparent;}QTabWidget::pane{background:white;border-bottom:none;}"
               "QTabWidget::tab-bar{alignment:left;left:%1px;}"
               "QTabBar::tab{margin:0px;border:none;color:#338c56;min-width:100px;min-height:30px;height:"
               "45px;"
               "background:transparent;font:bold 15px \"Arial\",\"Microsoft YaHei\";}"
               "QTabBar::tab:hover{background:#F0F1EC;color:#2BC9A6;}"
               "QTabBar::tab:selected{background:#338c56;color:white;}"
               "QComboBox{border:2px solid gray;border-radius:5px;padding:1px 18px 1px 3px;min-width:80px;}"
               "QLabel,QLineEdit,QGroupBox{color:#444;font:bold 11.5px \"Arial\",\"Microsoft YaHei\";}"
               "QLabel{margin-top:-5px;}"
               "QTableWidget::item{background:#c9caca;color:white;}QTableWidget::item:selected{background:#"
               "338c56;}"
               "QTableWidget{outline:none;font:bold 18pt \"Arial\",\"Microsoft YaHei\";}"
               "QHeaderView::section{border:15px solid white;}")
        .arg(tabBarOffset);
}

QString listSheet(const QString& selectedTextColour)
{
    return QStringLiteral("QListWidget{border:none;outline:0px;}"
                          "QListWidget::item{padding-left:50px;padding-right:30px;border:none;outline:none;}"
                          "QListWidget::item:selected{background:rgba(6, 118, 255, 50);color:%1;}")
        .arg(selectedTextColour);
}

QString titleButtonSheet(const QString& image)
{
    return QStringLiteral("QPushButton{background-image:url(%1);background-position:center;"
                          "background-repeat:no-repeat;border:none;}"
                          "QPushButton:hover{background-color:rgba(255, 255, 255,.3);}")
        .arg(image);
}

// Joint grid (columns, rows) and the screens a joint drop fills, by splice layout index.
struct SpliceLayout
{
    int columns;
    int rows;
    int screens;
};

bool spliceLayoutOf(int index, bool nineOutputs, SpliceLayout* layout)
{
    switch (index) {
    case 0:
        *layout = {1, 1, 1};
        return true;
    case 1:
        *layout = {2, 1, 2};
        return true;
    case 2:
        *layout = {1, 2, 2};
        return true;
    case 3:
        *layout = {2, 2, 4};
        return true;
    case 4:
        *layout = {3, 2, 6};
        return true;
    case 5:
        *layout = {2, 3, 6};
        return true;
    case 6:
        *layout = nineOutputs ? SpliceLayout{3, 3, 9} : SpliceLayout{4, 2, 8};
        return true;
    default:
        return false;
    }
}

bool isNineOutputModel()
{
    return DoviruState::instance()->nineOutputs() != 0;
}

} // namespace

Widget::Widget(QWidget* parent) : BaseWidget(parent), ui(new Ui::Widget)
{
    ui->setupUi(contentFrame());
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

    addressValidator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}"
                                          "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])")),
        this);
    macValidator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^([0-9a-fA-F]{2}(:|-)){5}[0-9a-fA-F]{2}$")), this);
    ui->IpEdit->setValidator(addressValidator);
    ui->GateWayEdit->setValidator(addressValidator);
    ui->SubnetEdit->setValidator(addressValidator);
    ui->MacEdit->setValidator(macValidator);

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
    connectSettingPage();

    ui->tabWidget->setCurrentIndex(0);

    if (!passLoginGate()) {
        cancelledAtStart = true;
        return;
    }

    showStatusForLinkState();

    ui->IsNotNeedLoginCheck->setChecked(accounts->loginMode() == 1);
    connect(ui->IsNotNeedLoginCheck, &QCheckBox::toggled, this,
            [this](bool ticked) { accounts->setLoginMode(ticked ? 1 : 0); });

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
    resize(contentFrame()->width() + ShadowMargins, contentFrame()->height() + ShadowMargins);
    show();
}

Widget::~Widget()
{
    // The window is going away: the link's last disconnection must not reach its slots.
    MessageDistance* link = MessageDistance::instance();
    disconnect(link, nullptr, this, nullptr);
    link->closeConnections();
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
            [this] { refreshRoutingView(AnalogAudioView); });
    connect(ui->audioHDMITable, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(HdmiAudioView); });
    connect(ui->videoTableWidget, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(VideoView); });
    connect(ui->InfaredTable, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(InfraredView); });
    connect(ui->JointTableWidget, &TableWidget::layoutChangedSig, this,
            [this] { refreshRoutingView(VideoView); });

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

void Widget::connectSettingPage()
{
    connect(ui->netWorkConfirmBtn, &QPushButton::clicked, this, &Widget::confirmNetwork);
    connect(ui->factorResetBtn, &QPushButton::clicked, this, &Widget::confirmFactoryReset);
    connect(ui->BuzzerSwitch, &SwitchControl::toggled, this,
            [](bool on) { MessageDistance::instance()->setBell(on); });
    connect(ui->btnReLogin, &QPushButton::clicked, this, &Widget::reLogin);

    connect(ui->videoTableWidget, &TableWidget::dropPortToItemSig, this, &Widget::dropOnVideo);
    connect(ui->AudioTable, &TableWidget::dropPortToItemSig, this, &Widget::dropOnAnalogAudio);
    connect(ui->audioHDMITable, &TableWidget::dropPortToItemSig, this, &Widget::dropOnHdmiAudio);
    connect(ui->InfaredTable, &TableWidget::dropPortToItemSig, this, &Widget::dropOnInfrared);
    connect(ui->JointTableWidget, &TableWidget::dropPortToItemSig, this, &Widget::dropOnJoint);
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
    const int outputs = nine ? 9 : 8;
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
        hdmiNames.insert(100 + k, outputNames.value(k));
    }

    // The model decides whether a 3 by 3 grid has its ninth cell, so the builder always rebuilds.
    forceJointRebuild = true;
    buildJointGrid(DoviruState::instance()->spliceLayout());
    forceJointRebuild = false;

    ui->audioHDMITable->setVideoMode(false);
    ui->AudioTable->setVideoMode(false);

    ui->AudioTable->setCellStyle(QStringLiteral("#6988a0"), 6);
    ui->audioHDMITable->setCellStyle(QStringLiteral("#789383"), 6);
    ui->audioHDMITable->setOutputOffset(100);
    const int columns = nine ? 3 : 4;
    const int rows = nine ? 3 : 2;
    for (TableWidget* table : {ui->AudioTable, ui->audioHDMITable, ui->InfaredTable, ui->videoTableWidget})
        table->buildGrid(columns, rows);

    ui->AudioTable->setCellNames(audioNames);
    ui->audioHDMITable->setCellNames(hdmiNames);
    ui->InfaredTable->setCellNames(irNames);
    ui->videoTableWidget->setCellNames(outputNames);
    ui->JointTableWidget->setCellNames(outputNames);
}

void Widget::buildJointGrid(int index)
{
    SpliceLayout layout;
    if (!spliceLayoutOf(index, isNineOutputModel(), &layout))
        return;
    // Every routing report repeats the layout; rebuilding the same grid again would only cost
    // time and drop the operator's selected cell.
    TableWidget* joint = ui->JointTableWidget;
    if (!forceJointRebuild && joint->columnCount() == layout.columns && joint->rowCount() == layout.rows)
        return;
    forceJointRebuild = false;
    joint->buildGrid(layout.columns, layout.rows);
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
    for (int i = 1; i <= 8; ++i) {
        const QString name = storedAudio.value(i, QStringLiteral("Audio %1").arg(i));
        append(i, name, ListWidget::AudioKind);
        audioNames.insert(i, name);
    }
    ConfigStore::instance()->setInputAudioNames(audioNames);

    const QMap<int, QString> storedVideo = portNames->portNames(VideoInputName);
    QMap<int, QString> videoNames;
    for (int i = 1; i <= 8; ++i) {
        const QString name = storedVideo.value(i, QStringLiteral("Input %1").arg(i));
        append(i, name, ListWidget::HdmiKind);
        videoNames.insert(i, name);
    }
    ConfigStore::instance()->setInputNames(videoNames);

    applyListPresentation();
}

void Widget::applyListPresentation()
{
    ui->listWidget->setMode(ui->tabWidget->currentIndex() == AudioTab ? ListWidget::AudioMode
                                                                      : ListWidget::VideoMode);
}

void Widget::applyLeftColumn(int index)
{
    ui->leftContentWidget->show();
    if (logoLabel) {
        logoLabel->hide();
        ui->tabWidget->setStyleSheet(tabSheet(0));
    }
    if (index == SettingTab || index == AboutTab) {
        // The pages use the whole width; the logo label takes the logo's place and the tabs
        // keep their screen position.
        ui->tabWidget->setStyleSheet(tabSheet(200));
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
        ui->listWidget->setStyleSheet(listSheet(QStringLiteral("#338c56")));
    } else {
        QFont font = entry->font();
        font.setWeight(QFont::Normal);
        entry->setFont(font);
        ui->listWidget->setStyleSheet(listSheet(QStringLiteral("#2c3e50")));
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
        ui->btn_RestoreOrMax->setStyleSheet(titleButtonSheet(QStringLiteral(":/Images/window/restore.png")));
    } else {
        ui->btn_RestoreOrMax->setStyleSheet(
            titleButtonSheet(QStringLiteral(":/Images/window/fullscreen.png")));
        showNormal();
    }
}

bool Widget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (watched == contentFrame()) {
            const int w = size.width() + ShadowMargins;
            const int h = size.height() + ShadowMargins;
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
    switch (kind) {
    case VideoView:
        link->switchRoute(input, output, 0);
        break;
    case AnalogAudioView:
    case HdmiAudioView:
        link->switchRoute(input, output, 1);
        break;
    case SpliceView:
        // The splice wall is fed through output 101; the dropped output carries the audio.
        link->switchRoute(input, output, 3);
        link->switchRoute(input, output, 1);
        break;
    case InfraredView:
        link->switchRoute(input, output, 2);
        break;
    default:
        break;
    }
}

void Widget::dropOnVideo(int input, int output)
{
    sendRoute(VideoView, input, output);
    DoviruState::instance()->setVideoRoute(output, input);
    refreshRoutingView(VideoView);
}

void Widget::dropOnJoint(int input, int output)
{
    sendRoute(SpliceView, input, output);
    DoviruState* state = DoviruState::instance();
    SpliceLayout layout;
    if (spliceLayoutOf(state->spliceLayout(), isNineOutputModel(), &layout)) {
        for (int out = 1; out <= layout.screens; ++out)
            state->setVideoRoute(out, input);
    }
    refreshRoutingView(VideoView);
}

// The audio and infrared tables have labelled the cell themselves; the device state follows
// the switcher's next routing report.
void Widget::dropOnAnalogAudio(int input, int output)
{
    sendRoute(AnalogAudioView, input, output);
}

void Widget::dropOnHdmiAudio(int input, int output)
{
    sendRoute(HdmiAudioView, input, output);
}

void Widget::dropOnInfrared(int input, int output)
{
    sendRoute(InfraredView, input, output);
}

void Widget::refreshRoutingView(int kind)
{
    DoviruState* state = DoviruState::instance();
    switch (kind) {
    case VideoView:
        relabelTable(ui->videoTableWidget, state->videoRoutes(), VideoView);
        relabelTable(ui->JointTableWidget, state->videoRoutes(), VideoView);
        break;
    case AnalogAudioView:
        relabelTable(ui->AudioTable, state->audioRoutes(), AnalogAudioView);
        break;
    case InfraredView:
        relabelTable(ui->InfaredTable, state->irRoutes(), InfraredView);
        break;
    case HdmiAudioView:
        relabelTable(ui->audioHDMITable, state->audioRoutes(), HdmiAudioView);
        break;
    default:
        break;
    }
}

void Widget::relabelTable(TableWidget* table, const QMap<int, int>& routes, int kind)
{
    ConfigStore* config = ConfigStore::instance();
    const bool audio = kind == AnalogAudioView || kind == HdmiAudioView;
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* cell = table->item(r, c);
            if (!cell)
                continue;
            const int out = cell->data(TableWidget::OutputRole).toInt();
            const auto route = routes.constFind(out);
            if (route == routes.constEnd())
                continue;
            const int in = *route;
            QString label;
            if (audio) {
                if ((kind == AnalogAudioView && out > 100) || (kind == HdmiAudioView && out < 100))
                    continue;
                // Sources above 100 are the embedded audio of HDMI input (source - 100).
                if (in != 0)
                    label = in <= 100 ? TableWidget::portLabel(in, config->inputAudioName(in))
                                      : TableWidget::portLabel(in - 100, config->inputName(in - 100));
            } else {
                if (in > 99)
                    continue;
                if (in != 0)
                    label = TableWidget::portLabel(in, config->inputName(in));
            }
            if (TableItemWidget* content = table->itemWidget(r, c))
                content->setInputText(label);
            cell->setData(TableWidget::SourceRole, in);
        }
    }
}

void Widget::JoinLayoutButtonChangeSlot(int id)
{
    MessageDistance::instance()->setSpliceMode(id);
    buildJointGrid(id);
    relabelTable(ui->JointTableWidget, DoviruState::instance()->videoRoutes(), VideoView);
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

// ---- Replies

void Widget::receiveVersionSlot(QJsonObject obj)
{
    DoviruState* state = DoviruState::instance();
    const QString type = textOf(obj.value(QStringLiteral("type")));
    if (type == QLatin1String("QVK0809")) {
        state->setNineOutputs(1);
        ui->threeRowThreeColBtn->setGrid(3, 3);
    } else if (type == QLatin1String("QVK0808")) {
        state->setNineOutputs(0);
        ui->threeRowThreeColBtn->setGrid(4, 2);
    }
    buildPortTables();
    state->setFpgaVersionText(QStringLiteral("FPGA: ") + textOf(obj.value(QStringLiteral("FPGA"))));
    state->setMcuVersionText(QStringLiteral("MCU : ") + textOf(obj.value(QStringLiteral("MCU"))));
    showVersionTexts();
}

void Widget::receiveCheckStateSlot(QJsonObject) {}

void Widget::receiveInputChannelStateSlot(QJsonObject obj)
{
    QMap<int, bool> present;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QStringList pieces = it.key().split(QLatin1Char('-'), Qt::SkipEmptyParts);
        if (pieces.size() == 2)
            present.insert(numberOf(pieces.at(1)), textOf(it.value()) == QLatin1String("true"));
    }
    DoviruState::instance()->setInputSignals(present);
    applyListPresentation();
}

void Widget::receiveNetWorkImforamtionSlot(QJsonObject obj)
{
    const QString ip = textOf(obj.value(QStringLiteral("ip")));
    const QString gateway = textOf(obj.value(QStringLiteral("gateway")));
    const QString subnet = textOf(obj.value(QStringLiteral("subnet")));
    const QString mac = textOf(obj.value(QStringLiteral("mac")));
    DoviruState* state = DoviruState::instance();
    state->setDeviceIp(ip);
    state->setGateway(gateway);
    state->setSubnetMask(subnet);
    state->setMacAddress(mac);
    ui->IpEdit->setText(ip);
    ui->GateWayEdit->setText(gateway);
    ui->SubnetEdit->setText(subnet);
    ui->MacEdit->setText(mac);
}

void Widget::receiveVideoMapSlot(QJsonObject obj)
{
    DoviruState* state = DoviruState::instance();
    state->setVideoRoutes(integerPortMap(obj, QStringLiteral("video")));
    state->setSpliceLayout(integerOf(obj.value(QStringLiteral("mode"))));
    setSpliceLayout(state->spliceLayout());
    refreshRoutingView(VideoView);
}

void Widget::receiveAudioMapSlot(QJsonObject obj)
{
    DoviruState::instance()->setAudioRoutes(integerPortMap(obj, QStringLiteral("audio")));
    refreshRoutingView(AnalogAudioView);
    refreshRoutingView(HdmiAudioView);
}

void Widget::receiveIrMapSlot(QJsonObject obj)
{
    DoviruState::instance()->setIrRoutes(integerPortMap(obj, QStringLiteral("IR")));
    refreshRoutingView(InfraredView);
}

void Widget::receiveInChannelResolutionSlot(QJsonObject obj)
{
    // Eight inputs whatever the model.
    QMap<int, bool> present;
    for (int port = 1; port <= 8; ++port)
        present.insert(port, false);
    const QMap<int, QString> resolutions = textPortMap(obj, QStringLiteral("in"));
    for (auto it = resolutions.begin(); it != resolutions.end(); ++it) {
        if (it.value() != QLatin1String("noinput"))
            present.insert(it.key(), true);
    }
    DoviruState* state = DoviruState::instance();
    state->setInputSignals(present);
    applyListPresentation();
    state->setInputResolutions(resolutions);
}

void Widget::receiveOutChannelResolutionSlot(QJsonObject obj)
{
    DoviruState::instance()->setOutputResolutions(textPortMap(obj, QStringLiteral("out")));
}

void Widget::receiveOsdImfSlot(int port, QJsonObject obj)
{
    if (port != -1)
        DoviruState::instance()->setOsdSetting(port, overlayRecord(obj));
}

void Widget::receiveTitleImfSlot(QJsonObject obj)
{
    DoviruState::instance()->setCaptionSettings(overlayRecord(obj));
}

void Widget::receiveVolumeValueSlot(QJsonObject obj)
{
    DoviruState::instance()->setVolumes(integerPortMap(obj, QStringLiteral("Volume")));
    emit SigManager::instance()->Sig_UpdateVolumes();
}

// ---- Title, status and language

void Widget::showStatus(StatusText text)
{
    QString source;
    switch (text) {
    case StatusText::Connecting:
        source = tr("QVKDoviruControl  User:%3  Ip:%1  Port:%2 connecting");
        break;
    case StatusText::Disconnected:
        source = tr("QVKDoviruControl  User:%3  Ip:%1  Port:%2 disconnected");
        break;
    case StatusText::ConnectedOnLink:
        source = tr("QVKDoviruControl  User:%3   Ip:%1  Port:%2  connected");
        break;
    case StatusText::ConnectedAfterLanguage:
        source = tr("QVKDoviruControl  User:%3  Ip:%1  Port:%2 connected");
        break;
    }
    ConfigStore* config = ConfigStore::instance();
    // One pass, so that a '%' in the address or the user name is never taken for a placeholder.
    ui->connectState->setText(
        source.arg(config->ip(), QString::number(config->port()), config->currentUser()));
}

void Widget::showStatusForLinkState()
{
    // A login can finish on the link's own success; the title must not fall back to
    // "connecting" over a link that is already up.
    showStatus(ConfigStore::instance()->linkState() == 2 ? StatusText::ConnectedOnLink
                                                         : StatusText::Connecting);
}

void Widget::showVersionTexts()
{
    DoviruState* state = DoviruState::instance();
    ui->deviceMCU_label->setText(state->mcuVersionText());
    ui->deviceFPGA_label->setText(state->fpgaVersionText());
    ui->softwareLabel->setText(softwareVersion);
}

void Widget::receiveConnectingSlot()
{
    ConfigStore* config = ConfigStore::instance();
    // The retry tick also fires for the file-transfer connection alone; a control connection
    // that is up reports its loss through connectFailureSig first, so "connected" still holds.
    if (config->linkState() == 2)
        return;
    config->setLinkState(1);
    showStatus(StatusText::Connecting);
}

void Widget::receivenetWorkFailSlot()
{
    ConfigStore::instance()->setLinkState(0);
    showStatus(StatusText::Disconnected);
}

void Widget::disConnectedSlot()
{
    receivenetWorkFailSlot();
}

void Widget::receiveNetWorkSuccessfulSlot()
{
    ConfigStore::instance()->setLinkState(2);
    on_refrenshBtn_clicked();
    showStatus(StatusText::ConnectedOnLink);
}

void Widget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        switch (ConfigStore::instance()->linkState()) {
        case 2:
            showStatus(StatusText::ConnectedAfterLanguage);
            break;
        case 0:
            showStatus(StatusText::Disconnected);
            break;
        default:
            showStatus(StatusText::Connecting);
            break;
        }
    }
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
    showStatusForLinkState();
    show();
}

// ---- Setting page

void Widget::confirmNetwork()
{
    // An address the switcher would adopt half-typed could leave it unreachable.
    for (QLineEdit* edit : {ui->IpEdit, ui->GateWayEdit, ui->SubnetEdit, ui->MacEdit}) {
        if (!edit->hasAcceptableInput()) {
            MsgDlg::showMessage(tr("NetWork Setting"), tr("Please complete the network settings first."));
            return;
        }
    }
    MessageDistance* link = MessageDistance::instance();
    link->setDeviceNetwork(ui->IpEdit->text(), ui->GateWayEdit->text(), ui->SubnetEdit->text(),
                           ui->MacEdit->text());
    link->requestNetInfo();
}

void Widget::confirmFactoryReset()
{
    // One click would otherwise wipe every setting of the switcher.
    const auto answer =
        QMessageBox::question(this, tr("Factory Reset"), tr("Reset the switcher to its factory settings?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        MessageDistance::instance()->factoryReset();
}

void Widget::on_CaptionBtn_clicked()
{
    // The caption settings dialog is not part of the program yet.
}

void Widget::on_usermanageBtn_clicked()
{
    // The user management dialog is not part of the program yet.
}
