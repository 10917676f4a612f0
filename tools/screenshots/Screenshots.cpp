// Saves a picture of the login, connection settings and user management dialogs, of the
// reminder after a login with ADMIN's initial password, of every tab of the main window, of every
// context menu and of the dialogs their entries open, of the caption dialog, with the bitmap
// uploads of both overlay dialogs, of the Presets tab and its dialogs, linked to a running
// switcher, for one interface language; then of the factory-reset question, of a source armed for
// click-to-route, of the overview page on its own with three switchers (one where nothing
// listens), and of the window once the switcher is gone. Input 1 and output 1 carry long
// names.
// Usage: Screenshots <output dir> <application dir> <language 0|1>
#include "AccountsStore.h"
#include "AppPaths.h"
#include "ConfigStore.h"
#include "DeviceBar.h"
#include "DeviceCard.h"
#include "DeviceDoors.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "DevicesPanel.h"
#include "FontSubstitutes.h"
#include "ListWidget.h"
#include "LogHandler.h"
#include "OutputLockStore.h"
#include "OverviewPage.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallOutcomeDialog.h"
#include "RoutingPreset.h"
#include "SettingPage.h"
#include "TableWidget.h"
#include "Widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString outputDir;
// The switchers of the tally pictures: one answering late and refusing routes to output 2, one
// that never answers.
QString tallyHost;
QString silentHost;
QString suffix;
// The tabs of the Presets and the Setting page.
constexpr int PresetsTab = 4;
constexpr int SettingTab = 5;

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget* window, const QString& name)
{
    const QString path = QStringLiteral("%1/%2-%3.png").arg(outputDir, name, suffix);
    if (!window->grab().save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// The window with whatever lies over it (a tooltip), as the screen shows it.
void saveScreen(QWidget* window, const QString& name)
{
    const QRect area = window->frameGeometry().adjusted(0, 0, 0, 40);
    const QString path = QStringLiteral("%1/%2-%3.png").arg(outputDir, name, suffix);
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (!picture.save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// A press and a release of the left button at pos, as the pointer gives them.
void clickAt(QWidget* widget, const QPoint& pos)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

QListWidgetItem* hdmiEntry(ListWidget* list, int number)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == ListWidget::HdmiKind &&
            entry->data(ListWidget::NumberRole).toInt() == number)
            return entry;
    }
    return nullptr;
}

// Drags HDMI input number from the list onto the cell (row, column) of the table.
void dropOn(ListWidget* list, TableWidget* table, int number, int row, int column)
{
    list->setCurrentItem(hdmiEntry(list, number));
    const std::unique_ptr<QMimeData> drag(list->model()->mimeData({list->currentIndex()}));
    const QPoint cell = table->visualRect(table->model()->index(row, column)).center();
    QDragEnterEvent enter(cell, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(cell, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(cell, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
}

void click(QWidget* parent, const char* name)
{
    if (auto* button = parent->findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
}

// Runs action on the next modal dialog of that class, from inside its own event loop.
void whenModal(const char* className, std::function<void(QDialog*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, className, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits(className))
            return;
        poll->stop();
        poll->deleteLater();
        // Let the dialog paint once before it is pictured.
        QTimer::singleShot(300, dialog, [dialog, action] { action(dialog); });
    });
    poll->start(20);
}

// Runs action on the next popup menu other than opener, from inside its own event loop, once it
// has painted.
void whenMenu(std::function<void(QMenu*)> action, QMenu* opener = nullptr)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action, opener] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu == opener)
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(300, menu, [menu, action] { action(menu); });
    });
    poll->start(20);
}

void pressKey(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Makes the entry at index current in the menu and presses Return on it (Right opens a sub-menu).
void chooseEntry(QMenu* menu, int index, Qt::Key key = Qt::Key_Return)
{
    const QList<QAction*> actions = menu->actions();
    if (index < 0 || index >= actions.size()) {
        menu->close();
        return;
    }
    menu->setActiveAction(actions.at(index));
    pressKey(menu, key);
}

// Right-clicks the view at pos (its viewport's coordinates), pictures the menu as name and runs
// then on it; without then the menu closes. Returns once the menu and what it opened are gone.
void pictureMenu(QAbstractItemView* view, const QPoint& pos, const QString& name,
                 std::function<void(QMenu*)> then = {})
{
    whenMenu([name, then](QMenu* menu) {
        save(menu, name);
        if (then)
            then(menu);
        else
            menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &request);
}

// Pictures the dialog of that class that the chosen menu entry opens, runs inside on it, and
// closes it.
std::function<void(QMenu*)> pictureDialog(int entry, const char* className, const QString& name,
                                          std::function<void(QDialog*)> inside = {})
{
    return [entry, className, name, inside](QMenu* menu) {
        whenModal(className, [name, inside](QDialog* dialog) {
            if (inside)
                inside(dialog);
            save(dialog, name);
            click(dialog, "btnClose");
        });
        chooseEntry(menu, entry);
    };
}

QPoint cellCentre(TableWidget* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

QPoint entryCentre(ListWidget* list, int kind, int number)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == kind &&
            entry->data(ListWidget::NumberRole).toInt() == number)
            return list->visualItemRect(entry).center();
    }
    return {};
}

QString writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

// A two-block EDID with a right header, extension count and checksums.
QByteArray edidBytes()
{
    QByteArray data(256, '\0');
    const QByteArray header = QByteArray::fromHex("00ffffffffffff00");
    data.replace(0, header.size(), header);
    data[126] = 1;
    for (int block = 0; block < 2; ++block) {
        quint8 sum = 0;
        for (int i = block * 128; i < block * 128 + 127; ++i)
            sum = quint8(sum + quint8(data.at(i)));
        data[block * 128 + 127] = char(quint8(256 - sum));
    }
    return data;
}

// Presses the overlay dialog's upload button and waits until the upload has its outcome.
void uploadAndWait(QDialog* dialog, const char* button)
{
    click(dialog, button);
    auto* upload = dialog->findChild<QAbstractButton*>(QLatin1String(button));
    for (int i = 0; i < 100 && !upload->isEnabled(); ++i)
        wait(100);
    wait(300);
}

// The caption dialog of the Setting page, before and after a picture is uploaded as the caption.
void pictureCaption(Widget& window, const QString& folder)
{
    QImage picture(480, 96, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("QVK 0809"));
    }
    const QString source = QDir(folder).filePath(QStringLiteral("caption.png"));
    picture.save(source);
    whenModal("TitleOrOsdDialog", [source](QDialog* dialog) {
        save(dialog, QStringLiteral("caption"));
        // Qt's own colour dialog, in the interface language.
        whenModal("QColorDialog", [](QDialog* picker) {
            save(picker, QStringLiteral("colour-picker"));
            picker->reject();
        });
        click(dialog, "ColorSetting");
        dialog->findChild<QLineEdit*>(QStringLiteral("imagePathEdit"))->setText(source);
        uploadAndWait(dialog, "uploadImgBtn");
        save(dialog, QStringLiteral("caption-uploaded"));
        click(dialog, "btnClose");
    });
    window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(4);
    wait(300);
    click(&window, "CaptionBtn");
}

// Every context menu and the dialogs of their entries.
void pictureMenus(Widget& window)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    auto* list = window.findChild<ListWidget*>(QStringLiteral("listWidget"));
    auto table = [&window](const char* name) { return window.findChild<TableWidget*>(QLatin1String(name)); };
    auto showTab = [tabs](int tab) {
        tabs->setCurrentIndex(tab);
        wait(300);
    };

    showTab(0);
    TableWidget* video = table("videoTableWidget");
    pictureMenu(video, cellCentre(video, 0, 1), QStringLiteral("menu-video"),
                pictureDialog(0, "RenameDialog", QStringLiteral("rename")));
    pictureMenu(video, cellCentre(video, 0, 1), QStringLiteral("menu-video"),
                pictureDialog(1, "ResolutionSetDialog", QStringLiteral("resolution-output")));
    pictureMenu(video, cellCentre(video, 0, 1), QStringLiteral("menu-video"),
                pictureDialog(2, "GraphicsTestDialog", QStringLiteral("graphics-test-output"),
                              [](QDialog* dialog) { click(dialog, "radioButton_RedGrid"); }));
    pictureMenu(list, entryCentre(list, ListWidget::HdmiKind, 2), QStringLiteral("menu-list-hdmi"),
                pictureDialog(2, "GraphicsTestDialog", QStringLiteral("graphics-test-input"),
                              [](QDialog* dialog) { click(dialog, "radioButton_Through"); }));
    pictureMenu(list, entryCentre(list, ListWidget::HdmiKind, 2), QStringLiteral("menu-list-hdmi"),
                pictureDialog(6, "ResolutionSetDialog", QStringLiteral("resolution-input")));
    pictureMenu(
        list, entryCentre(list, ListWidget::HdmiKind, 2), QStringLiteral("menu-list-hdmi"),
        pictureDialog(5, "VolumnSettingDialog", QStringLiteral("volume"), [](QDialog*) { wait(500); }));
    pictureMenu(list, entryCentre(list, ListWidget::HdmiKind, 2), QStringLiteral("menu-list-hdmi"),
                pictureDialog(3, "TitleOrOsdDialog", QStringLiteral("osd-uploaded"), [](QDialog* dialog) {
                    save(dialog, QStringLiteral("osd"));
                    dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("QVK"));
                    uploadAndWait(dialog, "uploadCharBtn");
                }));

    QTemporaryDir files;
    const QString good = writeFile(files.filePath(QStringLiteral("monitor.bin")), edidBytes());
    const QString bad = writeFile(files.filePath(QStringLiteral("photo.bin")), QByteArray(300, 'x'));
    pictureMenu(
        list, entryCentre(list, ListWidget::HdmiKind, 2), QStringLiteral("menu-list-hdmi"),
        pictureDialog(4, "EdidSettingDilog", QStringLiteral("edid-uploaded"), [good, bad](QDialog* dialog) {
            save(dialog, QStringLiteral("edid"));
            auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_UpdataUrl"));
            path->setText(bad);
            whenModal("MsgDlg", [](QDialog* box) {
                save(box, QStringLiteral("edid-refused"));
                click(box, "btnOk");
            });
            click(dialog, "UploadBtn");
            path->setText(good);
            click(dialog, "UploadBtn");
            auto* status = dialog->findChild<QLabel*>(QStringLiteral("uploadStatus"));
            for (int i = 0; i < 50 && status->text().contains(QStringLiteral("256")); ++i)
                wait(100);
            wait(300);
        }));

    pictureCaption(window, files.path());

    showTab(1);
    TableWidget* joint = table("JointTableWidget");
    pictureMenu(joint, cellCentre(joint, 0, 0), QStringLiteral("menu-joint"));

    showTab(2);
    TableWidget* hdmiAudio = table("audioHDMITable");
    pictureMenu(hdmiAudio, cellCentre(hdmiAudio, 0, 0), QStringLiteral("menu-hdmi-audio"), [](QMenu* menu) {
        whenMenu(
            [menu](QMenu* sub) {
                save(sub, QStringLiteral("menu-audio-mode"));
                sub->close();
                menu->close();
            },
            menu);
        chooseEntry(menu, 3, Qt::Key_Right);
    });
    TableWidget* analog = table("AudioTable");
    pictureMenu(analog, cellCentre(analog, 0, 0), QStringLiteral("menu-analog-audio"));
    pictureMenu(list, entryCentre(list, ListWidget::AudioKind, 1), QStringLiteral("menu-list-audio"));

    showTab(3);
    TableWidget* infrared = table("InfaredTable");
    pictureMenu(infrared, cellCentre(infrared, 0, 0), QStringLiteral("menu-infrared"));
    pictureMenu(list, entryCentre(list, ListWidget::HdmiKind, 1), QStringLiteral("menu-list-infrared"));
    showTab(0);
}

// Answers the preset name dialog with name, once pictured as picture unless that is empty.
void nameWith(const QString& name, const QString& picture = QString())
{
    whenModal("PresetNameDialog", [name, picture](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        edit->setText(name);
        edit->selectAll();
        if (!picture.isEmpty())
            save(dialog, picture);
        click(dialog, "btnOk");
    });
}

// The Presets tab: saving under a name (and under one in use), the list, a recall with its
// question, the views while it runs and its outcome, and the delete question.
void picturePresets(Widget& window)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const int page = PresetsTab;
    auto* presets = window.findChild<QTableWidget*>(QStringLiteral("presetTable"));
    const bool chinese = suffix == QLatin1String("zh");
    const QString lecture = chinese ? QStringLiteral("报告厅讲座") : QStringLiteral("Lecture hall");
    const QString evening = chinese ? QStringLiteral("晚间活动") : QStringLiteral("Evening event");
    tabs->setCurrentIndex(page);
    wait(300);
    nameWith(lecture, QStringLiteral("preset-name"));
    click(&window, "saveBtn");
    nameWith(evening);
    click(&window, "saveBtn");
    nameWith(lecture);
    whenModal("MsgDlg", [](QDialog* question) {
        save(question, QStringLiteral("preset-replace-question"));
        click(question, "btnNo");
    });
    click(&window, "saveBtn");
    wait(300);
    save(&window, QStringLiteral("presets-list"));

    presets->selectRow(presets->findItems(lecture, Qt::MatchExactly).first()->row());
    whenModal("MsgDlg", [&window, tabs](QDialog* question) {
        save(question, QStringLiteral("preset-recall-question"));
        click(question, "btnYes");
        // The routing views while the recall runs.
        QTimer::singleShot(100, &window, [&window, tabs] {
            save(&window, QStringLiteral("preset-recalling"));
            tabs->setCurrentIndex(0);
            QTimer::singleShot(300, &window,
                               [&window] { save(&window, QStringLiteral("preset-recall-views")); });
        });
    });
    bool recalled = false;
    whenModal("RecallOutcomeDialog", [tabs, page, &recalled](QDialog* outcome) {
        save(outcome, QStringLiteral("preset-recall-outcome"));
        click(outcome, "btnOk");
        tabs->setCurrentIndex(page);
        recalled = true;
    });
    click(&window, "recallBtn");
    for (int i = 0; i < 100 && !recalled; ++i)
        wait(100);
    wait(300);

    // An outcome with routes the switcher did not take, as a preset of the other model gives it.
    RecallOutcome missed;
    missed.commandsSent = missed.commandsTotal = 33;
    missed.layout = missed.reportedLayout = 6;
    for (int out = 1; out <= 8; ++out) {
        missed.confirmed.append({RoutingModel::ReportedRoute::VideoMap, out, out});
        missed.confirmed.append({RoutingModel::ReportedRoute::AudioMap, 100 + out, 100 + out});
    }
    for (int out = 3; out <= 8; ++out)
        missed.confirmed.append({RoutingModel::ReportedRoute::InfraredMap, out, out});
    for (int out = 1; out <= 7; ++out)
        missed.confirmed.append({RoutingModel::ReportedRoute::AudioMap, out, out});
    missed.unconfirmed = {{{RoutingModel::ReportedRoute::InfraredMap, 1, 3}, 1},
                          {{RoutingModel::ReportedRoute::InfraredMap, 2, 3}, 2},
                          {{RoutingModel::ReportedRoute::AudioMap, 8, 104}, std::nullopt}};
    missed.note = RoutingPreset().recallPlan(false).note;
    RecallOutcomeDialog dialog(QCoreApplication::translate("PresetsPage", "Recall of \"%1\"").arg(evening),
                               missed);
    dialog.show();
    wait(300);
    save(&dialog, QStringLiteral("preset-recall-outcome-missed"));
    dialog.close();

    whenModal("MsgDlg", [](QDialog* question) {
        save(question, QStringLiteral("preset-delete-question"));
        click(question, "btnNo");
    });
    click(&window, "deleteBtn");
    wait(300);
}

// The overview on its own: two switchers with routes of their own, one with two locked outputs and
// a preset its routing matches, and a third address where nothing listens.
void pictureOverview(const QString& host, int port)
{
    const bool chinese = suffix == QLatin1String("zh");
    struct Shown
    {
        QString name;
        QString address;
        int port;
    };
    const QVector<Shown> shown{
        {chinese ? QStringLiteral("报告厅") : QStringLiteral("Lecture hall"), host, port},
        {chinese ? QStringLiteral("第二会议室") : QStringLiteral("Meeting room 2"), tallyHost, port},
        // No switcher answers on port 1.
        {chinese ? QStringLiteral("控制室") : QStringLiteral("Control room"), silentHost, 1}};
    std::vector<std::unique_ptr<DeviceSession>> sessions;
    std::vector<std::unique_ptr<DeviceParts>> parts;
    OverviewPage page;
    for (int i = 0; i < shown.size(); ++i) {
        sessions.push_back(std::make_unique<DeviceSession>());
        DeviceSession* session = sessions.back().get();
        session->state()->setDeviceIp(shown.at(i).address);
        session->state()->setDevicePort(shown.at(i).port);
        parts.push_back(std::make_unique<DeviceParts>(i + 1, session));
        page.addDevice({i + 1, shown.at(i).name, shown.at(i).address, shown.at(i).port,
                        parts.back()->automationParts()});
        session->connectToDevice();
    }
    for (int i = 0; i < 100 && !(sessions.at(0)->isConnected() && sessions.at(1)->isConnected() &&
                                 !sessions.at(1)->state()->videoRoutes().isEmpty());
         ++i)
        wait(100);
    // A spread of sources: a camera on three screens, two inputs split over the rest.
    const QVector<QPair<int, int>> first{{1, 1}, {1, 2}, {1, 3}, {4, 4}, {4, 5},
                                         {6, 6}, {7, 7}, {2, 8}, {2, 9}};
    const QVector<QPair<int, int>> second{{3, 1}, {3, 2}, {5, 3}, {5, 4}, {8, 5}, {8, 6}, {1, 7}, {1, 8}};
    for (const auto& route : first)
        sessions.at(0)->link()->switchRoute(route.first, route.second, 0);
    for (const auto& route : second)
        sessions.at(1)->link()->switchRoute(route.first, route.second, 0);
    // The second switcher answers late, and takes no route to output 2.
    const auto routed = [&sessions](int index, const QVector<QPair<int, int>>& routes) {
        const QMap<int, int> now = sessions.at(index)->state()->videoRoutes();
        for (const auto& route : routes) {
            if (route.second != 2 && now.value(route.second) != route.first)
                return false;
        }
        return true;
    };
    for (int i = 0; i < 200 && !(routed(0, first) && routed(1, second)); ++i)
        wait(100);
    wait(500);
    OutputLockStore* locks = parts.at(1)->automationParts().locks;
    locks->lock({RoutingLevel::Video, 1}, QStringLiteral("ADMIN"));
    locks->lock({RoutingLevel::Video, 2}, QStringLiteral("ADMIN"));
    QString problem;
    const std::optional<RoutingPreset> preset =
        RoutingPreset::capture(sessions.at(1)->state()->routingSnapshot(), {}, &problem);
    if (preset)
        PresetStore(2).replace(chinese ? QStringLiteral("圆桌讨论") : QStringLiteral("Panel talk"), *preset);
    page.resize(1090, 176);
    page.show();
    wait(500);
    page.activateWindow();
    page.card(1)->setFocus();
    wait(300);
    save(&page, QStringLiteral("overview"));
    page.resize(740, 340);
    wait(300);
    save(&page, QStringLiteral("overview-two-columns"));
}

// Right-clicks the cell (row, column) of the table and chooses the entry of that text.
void chooseInCellMenu(TableWidget* table, int row, int column, const QString& text)
{
    whenMenu([text](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i)->text() == text) {
                chooseEntry(menu, i);
                return;
            }
        }
        menu->close();
    });
    const QPoint pos = table->visualRect(table->model()->index(row, column)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(table->viewport(), &event);
    wait(300);
}

// Logs in again through the Setting page's button, as name with password.
void logInAgain(Widget& window, const QString& name, const QString& password)
{
    whenModal("LoginDialog", [name, password](QDialog* login) {
        login->findChild<QLineEdit*>(QStringLiteral("usernameEdit"))->setText(name);
        login->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(password);
        click(login, "btnLogin");
    });
    click(&window, "btnReLogin");
    for (int i = 0; i < 100 && !window.isVisible(); ++i)
        wait(100);
    wait(500);
}

// Locked cells, a drop refused at a lock, the question before a whole-wall cut, routes staged for
// Take, and an operator's Setting page.
void pictureProtection(Widget& window)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    auto* list = window.findChild<ListWidget*>(QStringLiteral("listWidget"));
    auto* video = window.findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    const QString lock = QCoreApplication::translate("PortMenus", "Lock");
    tabs->setCurrentIndex(0);
    wait(300);
    // Outside the four-screen wall pictured below.
    chooseInCellMenu(video, 1, 2, lock);
    chooseInCellMenu(video, 2, 1, lock);
    wait(300);
    save(&window, QStringLiteral("locked-cells"));
    // The pointer where the drop happens, after the entry is current: the tip goes beside it.
    list->setCurrentItem(hdmiEntry(list, 3));
    wait(100);
    const QPoint locked = video->visualRect(video->model()->index(1, 2)).center();
    QCursor::setPos(video->viewport()->mapToGlobal(locked));
    wait(100);
    dropOn(list, video, 3, 1, 2);
    wait(500);
    saveScreen(&window, QStringLiteral("locked-refused"));
    QToolTip::hideText();

    // The splice wall of four screens: a drop re-routes all of them.
    tabs->setCurrentIndex(1);
    wait(300);
    auto* joint = window.findChild<TableWidget*>(QStringLiteral("JointTableWidget"));
    click(&window, "twoRowTwoColBtn");
    wait(500);
    whenModal("MsgDlg", [](QDialog* question) {
        save(question, QStringLiteral("bulk-cut-question"));
        click(question, "btnNo");
    });
    dropOn(list, joint, 5, 0, 0);
    wait(1000);

    // Take mode: two routes staged beside what is live.
    tabs->setCurrentIndex(SettingTab);
    wait(300);
    auto* takeMode = window.findChild<QCheckBox*>(QStringLiteral("takeModeCheck"));
    takeMode->setChecked(true);
    tabs->setCurrentIndex(0);
    wait(300);
    dropOn(list, video, 7, 0, 0);
    dropOn(list, video, 8, 1, 1);
    wait(300);
    save(&window, QStringLiteral("take-staged"));
    click(&window, "cancelTakeBtn");
    tabs->setCurrentIndex(SettingTab);
    takeMode->setChecked(false);
    wait(300);

    // An operator's Setting page: what only administrators may do is greyed.
    logInAgain(window, QStringLiteral("operator"), QStringLiteral("operator-pass"));
    tabs->setCurrentIndex(SettingTab);
    wait(300);
    save(&window, QStringLiteral("setting-operator"));
    logInAgain(window, AccountsStore::AdminName, QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD));
}

// The Setting page with three devices, and the dialog that adds one with a refusal in it.
// The device list the Setting page and the several-switcher window show.
DeviceStore& deviceList()
{
    static DeviceStore store;
    return store;
}

void pictureDevices(Widget& window, QTabWidget* tabs)
{
    auto* page = window.findChild<SettingPage*>();
    DeviceStore& store = deviceList();
    if (!page->devicesPanel()) {
        store.mergeConfig(*ConfigStore::instance());
        page->setDeviceStore(&store);
    }
    const bool chinese = suffix == QLatin1String("zh");
    store.setActingAccount(AccountsStore::AdminName);
    store.add(chinese ? QStringLiteral("一号会议室") : QStringLiteral("Meeting room 1"), tallyHost, 5000,
              nullptr);
    page->devicesPanel()->refresh();
    tabs->setCurrentIndex(SettingTab);
    wait(300);
    const QString added = chinese ? QStringLiteral("报告厅") : QStringLiteral("Lecture hall");
    whenModal("DeviceDialog", [chinese, added](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        name->setText(chinese ? QStringLiteral("一号会议室") : QStringLiteral("meeting room 1"));
        dialog->findChild<QLineEdit*>(QStringLiteral("addressEdit"))->setText(silentHost);
        dialog->findChild<QLineEdit*>(QStringLiteral("portEdit"))->setText(QStringLiteral("5000"));
        save(dialog, QStringLiteral("device-add"));
        click(dialog, "btnOk");
        wait(200);
        save(dialog, QStringLiteral("device-add-refused"));
        name->setText(added);
        click(dialog, "btnOk");
    });
    click(page, "addDeviceBtn");
    wait(300);
    save(&window, QStringLiteral("setting-devices"));
    whenModal("MsgDlg", [](QDialog* question) {
        save(question, QStringLiteral("device-remove-question"));
        click(question, "btnNo");
    });
    click(page, "removeDeviceBtn");
}

// The window holding the device list of the Setting page: the device bar over the first
// switcher, another switcher's pages, and the overview of them all.
void pictureSeveral(Widget& window, QTabWidget* tabs, DeviceRoster& roster, DeviceDoors& doors)
{
    DeviceStore& store = deviceList();
    int second = 0;
    for (const DeviceStore::Device& device : store.devices()) {
        if (device.id == DeviceStore::FirstDevice)
            continue;
        roster.add(device.id, device.address, device.port)->connectToDevice();
        if (!second)
            second = device.id;
    }
    doors.open(store.devices(), roster, window.automationDoor());
    window.holdDevices(&store, &roster, &doors);
    tabs->setCurrentIndex(0);
    wait(1500);
    save(&window, QStringLiteral("devices-bar"));
    window.showDevice(second);
    wait(500);
    save(&window, QStringLiteral("devices-second"));
    window.showDevice(DeviceBar::OverviewEntry);
    wait(800);
    save(&window, QStringLiteral("devices-overview"));
    window.showDevice(DeviceStore::FirstDevice);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FontSubstitutes::install();
    if (argc < 6) {
        std::fprintf(stderr, "usage: Screenshots <output dir> <application dir> <language 0|1> "
                             "<late switcher address> <silent switcher address>\n");
        return 2;
    }
    tallyHost = QString::fromLocal8Bit(argv[4]);
    silentHost = QString::fromLocal8Bit(argv[5]);
    outputDir = QString::fromLocal8Bit(argv[1]);
    const QString appDir = QString::fromLocal8Bit(argv[2]);
    suffix = QString::fromLatin1(argv[3]) == QLatin1String("0") ? QStringLiteral("zh") : QStringLiteral("en");
    AppPaths::setApplicationDir(appDir);
    QDir::setCurrent(appDir);
    QDir().mkpath(QStringLiteral("log"));
    qInstallMessageHandler(LogHandler::handleMessage);
    ConfigStore::instance()->setLanguage(QString::fromLatin1(argv[3]).toInt());
    {
        AccountsStore accounts;
        accounts.loginMode();
        accounts.setActingAccount(AccountsStore::AdminName);
        accounts.setLoginMode(0);
        accounts.addUser(QStringLiteral("operator"), QStringLiteral("operator-pass"));
        // Names longer than a cell, in the interface's language.
        const bool chinese = suffix == QLatin1String("zh");
        PortNameStore names;
        names.setPortName(1,
                          chinese ? QStringLiteral("会议室左侧广角摄像机一号")
                                  : QStringLiteral("Conference Camera Left"),
                          VideoInputName);
        names.setPortName(1,
                          chinese ? QStringLiteral("礼堂主投影幕布左侧")
                                  : QStringLiteral("Auditorium Projector Main Screen"),
                          OutputName);
    }

    whenModal("LoginDialog", [](QDialog* login) {
        save(login, QStringLiteral("login"));
        whenModal("LoginSettingDialog", [login](QDialog* settings) {
            save(settings, QStringLiteral("connection-settings"));
            click(settings, "btnClose");
            QTimer::singleShot(300, login, [login] {
                login->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))
                    ->setText(QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD));
                whenModal("MsgDlg", [](QDialog* reminder) {
                    save(reminder, QStringLiteral("initial-password-reminder"));
                    click(reminder, "btnOk");
                });
                click(login, "btnLogin");
                // The check takes a while on its worker thread; meanwhile the dialog looks busy.
                QTimer::singleShot(200, login, [login] { save(login, QStringLiteral("login-checking")); });
            });
        });
        click(login, "settingBtn");
    });

    DeviceSession session;
    // Outliving the window, which holds them at the end.
    DeviceRoster roster;
    DeviceDoors doors;
    Widget window(&session);
    if (window.loginCancelled())
        return 1;
    // The switcher's answers to the refresh queries fill the tables.
    wait(1500);
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const QStringList names{QStringLiteral("video"),    QStringLiteral("joint"),   QStringLiteral("audio"),
                            QStringLiteral("infrared"), QStringLiteral("presets"), QStringLiteral("setting"),
                            QStringLiteral("about")};
    for (int tab = 0; tab < names.size(); ++tab) {
        tabs->setCurrentIndex(tab);
        wait(300);
        save(&window, names.at(tab));
    }

    whenModal("Usermanagerdialog", [](QDialog* users) {
        save(users, QStringLiteral("user-management"));
        auto* table = users->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        const QRect admin = table->visualRect(table->model()->index(0, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, admin.center());
        click(users, "btnEdit");
        QTimer::singleShot(300, users, [users] {
            save(users, QStringLiteral("user-management-edit"));
            click(users, "btnClose");
        });
    });
    // The tabs hold their pages inside holders of their own: a tab is chosen by its index.
    tabs->setCurrentIndex(SettingTab);
    wait(300);
    click(&window, "usermanageBtn");
    pictureMenus(window);
    picturePresets(window);

    tabs->setCurrentIndex(SettingTab);
    wait(300);
    whenModal("MsgDlg", [](QDialog* question) {
        save(question, QStringLiteral("factory-reset-question"));
        click(question, "btnNo");
    });
    click(&window, "factorResetBtn");

    // A gateway that is no address: the box names the field, the field stays marked until edited.
    auto* gateway = window.findChild<QLineEdit*>(QStringLiteral("GateWayEdit"));
    const QString reportedGateway = gateway->text();
    gateway->selectAll();
    QTest::keyClicks(gateway, QStringLiteral("999.1.1.1"));
    whenModal("MsgDlg", [](QDialog* box) {
        save(box, QStringLiteral("network-refused-message"));
        click(box, "btnOk");
    });
    click(&window, "netWorkConfirmBtn");
    wait(300);
    save(&window, QStringLiteral("network-refused"));
    gateway->selectAll();
    QTest::keyClicks(gateway, reportedGateway);

    pictureDevices(window, tabs);

    // HDMI input 2 armed for click-to-route, the keyboard in the video grid.
    tabs->setCurrentIndex(0);
    wait(300);
    auto* list = window.findChild<ListWidget*>(QStringLiteral("listWidget"));
    auto* video = window.findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    clickAt(list->viewport(), list->visualItemRect(hdmiEntry(list, 2)).center());
    window.activateWindow();
    wait(300);
    video->setFocus(Qt::TabFocusReason);
    wait(300);
    save(&window, QStringLiteral("armed"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(list, &escape);
    pictureProtection(window);

    // The tally on a second switcher that answers late and refuses routes to output 2.
    DoviruState* state = session.state();
    const QString host = state->deviceIp();
    if (tallyHost.isEmpty() || silentHost.isEmpty()) {
        std::fprintf(stderr, "no addresses of a late and a silent switcher: no tally pictures\n");
        return 1;
    }
    // Back on the video tab, which the operator's Setting page above left.
    tabs->setCurrentIndex(0);
    state->setDeviceIp(tallyHost);
    session.connectToDevice();
    for (int i = 0; i < 100 && session.state()->outputResolutions().isEmpty(); ++i)
        wait(100);
    wait(300);
    // Another input in each language: the simulator keeps the first language's route.
    dropOn(list, video, suffix == QLatin1String("zh") ? 3 : 6, 1, 1);
    wait(300);
    save(&window, QStringLiteral("tally-pending"));
    for (int i = 0; i < 100 && video->routeMark(5) != RouteMark::None; ++i)
        wait(100);
    wait(300);
    save(&window, QStringLiteral("tally-confirmed"));
    QCursor::setPos(video->viewport()->mapToGlobal(video->visualRect(video->model()->index(0, 1)).center()));
    dropOn(list, video, 4, 0, 1);
    for (int i = 0; i < 100 && video->routeMark(2) != RouteMark::NotTaken; ++i)
        wait(100);
    wait(300);
    saveScreen(&window, QStringLiteral("tally-not-taken"));

    // A third switcher that accepts the connection and never answers.
    state->setDeviceIp(silentHost);
    session.connectToDevice();
    for (int i = 0; i < 200 && state->linkState() != LinkState::NotAnswering; ++i)
        wait(100);
    wait(300);
    save(&window, QStringLiteral("not-answering"));
    state->setDeviceIp(host);
    session.connectToDevice();
    for (int i = 0; i < 100 && !session.isConnected(); ++i)
        wait(100);

    pictureOverview(host, state->devicePort());

    // The switcher goes away: the link tries a port where nothing listens.
    session.link()->connectToDevice(QStringLiteral("127.0.0.1"), 1);
    for (int i = 0; i < 50 && session.isConnected(); ++i)
        wait(100);
    wait(300);
    save(&window, QStringLiteral("offline-video"));
    // A drop of HDMI input 3 on output 5, refused with its tip.
    list->setCurrentItem(hdmiEntry(list, 3));
    const std::unique_ptr<QMimeData> drag(list->model()->mimeData({list->currentIndex()}));
    const QPoint cell = video->visualRect(video->model()->index(1, 1)).center();
    // The pointer where the drop happens: the tip goes beside it, as for the operator.
    QCursor::setPos(video->viewport()->mapToGlobal(cell));
    wait(100);
    QDragEnterEvent enter(cell, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(video->viewport(), &enter);
    QDragMoveEvent move(cell, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(video->viewport(), &move);
    QDropEvent drop(cell, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(video->viewport(), &drop);
    wait(500);
    saveScreen(&window, QStringLiteral("offline-refused"));
    tabs->setCurrentIndex(1);
    wait(300);
    save(&window, QStringLiteral("offline-joint"));

    state->setDeviceIp(host);
    session.connectToDevice();
    for (int i = 0; i < 100 && !session.isConnected(); ++i)
        wait(100);
    pictureSeveral(window, tabs, roster, doors);
    return 0;
}
