// The context menus of the routing tables and the signal list, the F2 rename, and what their
// entries do: the per-port dialogs, clearing an output, routing an input to all outputs, and
// renaming a port everywhere it shows.
#include "PortMenus.h"

#include "AccessControl.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "EdidSettingDilog.h"
#include "GraphicsTestDialog.h"
#include "ListWidget.h"
#include "MsgDlg.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "RenameDialog.h"
#include "ResolutionSetDialog.h"
#include "RouteDesk.h"
#include "RoutingModel.h"
#include "RoutingPages.h"
#include "TableWidget.h"
#include "TitleOrOsdDialog.h"
#include "VolumnSettingDialog.h"

#include <QAbstractScrollArea>
#include <QMenu>

namespace {

// Audio modes of an output's audio: the embedded digital audio or the analog input.
constexpr int DigitalAudio = 0;
constexpr int AnalogAudio = 1;

} // namespace

// Only keeps the pointers; the work starts with a call that opens a menu, renames the current port
// or applies a preset's names. access may be null: uploads are then refused, nobody counts as an
// administrator, and the lock owner's name comes from the configuration.
PortMenus::PortMenus(DeviceSession* session, PortNameStore* portNames, RoutingPages* routing, RouteDesk* desk,
                     AccessControl* access, QObject* parent)
    : QObject(parent), session(session), portNames(portNames), routing(routing), desk(desk), access(access)
{
}

bool PortMenus::uploadsAllowed() const
{
    return access && access->allows(Privilege::UploadFiles);
}

// Gives the reason whether or not uploads are allowed; the dialogs receive it together with the
// answer of uploadsAllowed().
QString PortMenus::uploadRefusal() const
{
    return AccessControl::refusalText(Privilege::UploadFiles);
}

// These three tables show the same outputs, so they share one set of names and the resolution and
// test dialogs.
bool PortMenus::isVideoOutputTable(const TableWidget* table) const
{
    return table == routing->videoTable() || table == routing->jointTable() ||
           table == routing->hdmiAudioTable();
}

// The embedded audio table numbers its cells from the offset: with an offset of 100, cell 103 is
// output 3. Commands and stored names take the result, while cell lookups, locks and steps back
// take the cell's own number.
int PortMenus::outputOf(const TableWidget* table, int number) const
{
    return table == routing->hdmiAudioTable() ? number - RoutingModel::HdmiOffset : number;
}

// ---- Titles

QString PortMenus::portTitle(const QString& port, const QString& name, const QString& defaultName)
{
    // A port that keeps its default name is named once, in the interface language.
    return name.isEmpty() || name == port || name == defaultName ? port : port + QStringLiteral(" · ") + name;
}

QString PortMenus::outputTitle(int output) const
{
    // The port is translated but the default name is compared in its English form. An output 3
    // stored as "Output 3" is therefore titled by the translated port alone, while one stored as
    // "Stage" becomes "Output 3 · Stage" in an English interface.
    return portTitle(tr("Output %1").arg(output), portNames->nameInForce(OutputName, output),
                     QStringLiteral("Output %1").arg(output));
}

QString PortMenus::inputTitle(int kind, int number) const
{
    // Audio inputs have names of their own kind; every other kind is titled as a video input,
    // matching applyInputName().
    if (kind == ListWidget::AudioKind)
        return portTitle(tr("Audio %1").arg(number), portNames->nameInForce(AudioInputName, number),
                         QStringLiteral("Audio %1").arg(number));
    return portTitle(tr("Input %1").arg(number), portNames->nameInForce(VideoInputName, number),
                     QStringLiteral("Input %1").arg(number));
}

// ---- Menus

void PortMenus::runMenu(QWidget* view, const QPoint& pos, const QVector<Entry>& entries)
{
    // Happens for a signal of a kind openListMenu() has no entries for; no empty menu pops up.
    if (entries.isEmpty())
        return;
    QMenu menu(view);
    QVector<QPair<QAction*, std::function<void()>>> actions;
    // A named std::function because it calls itself for submenus. The actions of all levels land
    // in one flat list, so a choice inside a submenu is found the same way as one at the top.
    std::function<void(QMenu*, const QVector<Entry>&)> fill = [&](QMenu* into, const QVector<Entry>& list) {
        for (const Entry& entry : list) {
            // An entry with sub-entries becomes a submenu and its own action is not used, which is
            // why such entries leave it empty.
            if (entry.subEntries.isEmpty())
                actions.append({into->addAction(entry.text), entry.action});
            else
                fill(into->addMenu(entry.text), entry.subEntries);
        }
    };
    fill(&menu, entries);

    auto* area = qobject_cast<QAbstractScrollArea*>(view);
    // The position is in viewport coordinates, as itemAt() takes it; mapping it from the scroll
    // area itself would shift the menu by the headers and frame. Dismissing the menu gives null,
    // which matches no action, so nothing runs.
    QAction* chosen = menu.exec((area ? area->viewport() : view)->mapToGlobal(pos));
    // The dialogs run after the menu has gone, so no modal run sits inside the menu's own.
    for (const auto& [action, run] : actions) {
        if (action == chosen) {
            run();
            return;
        }
    }
}

void PortMenus::openTableMenu(TableWidget* table, const QPoint& pos)
{
    // The cell under the pointer, not the one selected before: a right-click on blank space or on
    // the empty ninth position must not offer to clear an output the operator did not point at.
    const QTableWidgetItem* cell = table->itemAt(pos);
    if (!cell)
        return;
    // Numbers, not the cell: a report that rebuilds the grid while the menu or a dialog is open
    // deletes the cells.
    const int number = cell->data(TableWidget::OutputRole).toInt();
    // Both numbers are needed from here on: number finds the cell again, output addresses the
    // switcher. They differ only in the embedded audio table.
    const int output = outputOf(table, number);

    QVector<Entry> entries{{tr("Rename(F2)"), [=] { renameOutput(table, number, false); }, {}}};
    if (isVideoOutputTable(table)) {
        entries.append({tr("Resolution"),
                        [=] {
                            // The -1 stands in the place of the input, as this dialog is for an
                            // output; the signal list passes its input with -1 for the output.
                            ResolutionSetDialog dialog(session, output, -1);
                            dialog.setTitle(outputTitle(output));
                            dialog.exec();
                        },
                        {}});
        entries.append({tr("Graphics Test"),
                        [=] {
                            GraphicsTestDialog dialog(session, output, false);
                            dialog.setTitle(tr("OutPut Graphics test") + QStringLiteral(" · ") +
                                            outputTitle(output));
                            dialog.exec();
                        },
                        {}});
    }
    if (table == routing->analogAudioTable() || table == routing->hdmiAudioTable()) {
        // The gate is asked when the mode is chosen and not when the menu opens, since its state
        // can change while the menu is up.
        const auto setAudioSource = [this, table, pos, output](int mode) {
            if (CommandGate::allows(table->viewport(), pos))
                session->link()->setAudioSource(output, mode);
        };
        entries.append({tr("音频模式"),
                        {},
                        {{tr("数字音频"), [=] { setAudioSource(DigitalAudio); }, {}},
                         {tr("模拟音频"), [=] { setAudioSource(AnalogAudio); }, {}}}});
    }
    // Locks and steps back go by the table's view and the cell's own number, so the offset stays
    // on.
    entries.append(lockEntry(table, number, pos));
    entries.append(stepBackEntry(table, number));
    // Clearing is the cell's double click; the table reports it as a route from source 0.
    entries.append({tr("清除"),
                    [=] {
                        // Looked up again by number because the grid may have been rebuilt since
                        // the menu opened; a cell that is gone clears nothing. Emitting the
                        // table's own signal sends the clearing down the same path as a real
                        // double click.
                        if (QTableWidgetItem* current = table->cellOf(number))
                            emit table->itemDoubleClicked(current);
                    },
                    {}});
    runMenu(table, pos, entries);
}

void PortMenus::openListMenu(const QPoint& pos)
{
    const QListWidgetItem* item = routing->signalList()->itemAt(pos);
    if (!item)
        return;
    // Number and kind are copied out so that the entries' actions do not hold on to the list item
    // while a menu or dialog is open.
    const int number = item->data(ListWidget::NumberRole).toInt();
    const int kind = item->data(ListWidget::KindRole).toInt();

    const Entry rename{tr("Rename(F2)"), [=] { renameInput(kind, number); }, {}};
    QVector<Entry> entries;
    if (routing->currentViewKind() == RoutingModel::InfraredView) {
        // Infrared routes carry no picture and no sound.
        entries = {rename};
    } else if (kind == ListWidget::AudioKind) {
        entries = {rename,
                   {tr("Volume Setting"),
                    [=] {
                        VolumnSettingDialog dialog(session, number);
                        dialog.setTitle(inputTitle(kind, number));
                        dialog.exec();
                    },
                    {}}};
    } else if (kind == ListWidget::HdmiKind) {
        entries = {rename,
                   {tr("GraphicsTest"),
                    [=] {
                        GraphicsTestDialog dialog(session, number, true);
                        dialog.setTitle(tr("Input Graphics test") + QStringLiteral(" · ") +
                                        inputTitle(kind, number));
                        dialog.exec();
                    },
                    {}},
                   {tr("OSD Setting"), [=] { openOsdSetting(number); }, {}},
                   {tr("Edid"),
                    [=] {
                        EdidSettingDilog dialog(session, number);
                        dialog.setTitle(inputTitle(kind, number));
                        // Asked as the dialog is opened, so the answer fits the account signed in
                        // at that moment.
                        dialog.setUploadsAllowed(uploadsAllowed(), uploadRefusal());
                        dialog.exec();
                    },
                    {}},
                   // The embedded audio of a video input has its volume under 100 plus its number.
                   {tr("Volume Setting"),
                    [=] {
                        VolumnSettingDialog dialog(session, RoutingModel::HdmiOffset + number);
                        dialog.setTitle(tr("%1, embedded audio").arg(inputTitle(kind, number)));
                        dialog.exec();
                    },
                    {}},
                   {tr("Resolution"),
                    [=] {
                        ResolutionSetDialog dialog(session, -1, number);
                        dialog.setTitle(inputTitle(kind, number));
                        dialog.exec();
                    },
                    {}}};
    }
    // The video tab feeds every output, the splice tab every screen of the wall.
    const int viewKind = routing->currentViewKind();
    if (kind == ListWidget::HdmiKind &&
        (viewKind == RoutingModel::VideoView || viewKind == RoutingModel::SpliceView)) {
        // Position 1 exists here: a video input outside the infrared view has been given its list
        // above, with the rename first. The new entry goes right after it.
        entries.insert(1,
                       {tr("Route to all outputs"), [=] { routeToAllOutputs(viewKind, number, pos); }, {}});
    }
    runMenu(routing->signalList(), pos, entries);
}

void PortMenus::openOsdSetting(int input)
{
    TitleOrOsdDialog dialog(session, input);
    dialog.setUploadsAllowed(uploadsAllowed(), uploadRefusal());
    // The overlay commands of the dialog act on the overlay the switcher was last asked about;
    // offline there is nothing to ask.
    if (CommandGate::isOpen())
        session->link()->requestOsd(input);
    dialog.setTitle(tr("OSD Setting") + QStringLiteral(" · ") + inputTitle(ListWidget::HdmiKind, input));
    // Taken as the session knows it at this moment, without waiting for the answer to the request
    // above. An input the state has no settings for leaves the dialog with its own starting
    // values.
    const QMap<int, OsdSettings> known = session->state()->osdSettings();
    if (known.contains(input))
        dialog.setSettings(known.value(input));
    dialog.exec();
}

// ---- Route to all outputs

void PortMenus::routeToAllOutputs(int viewKind, int input, const QPoint& pos)
{
    if (CommandGate::allows(routing->signalList()->viewport(), pos))
        desk->routeToAll(viewKind, input);
}

// ---- Locks and steps back

PortMenus::Entry PortMenus::lockEntry(TableWidget* table, int number, const QPoint& pos)
{
    // Worked out while the menu is built, so the entry keeps to this output even if the grid
    // changes before it is chosen.
    const LevelOutput output = RouteDesk::levelOutputOf(routing->viewKindOf(table), number);
    OutputLockStore* locks = desk->lockStore();
    const QString me = access ? access->account() : ConfigStore::instance()->currentUser();
    // The state on opening decides whether the menu offers Lock or Unlock; the stores are asked
    // again when the entry is run.
    const auto lock = locks->lockOf(output);
    if (!lock) {
        return {tr("Lock"),
                [=] {
                    // Only a failure to store the lock is reported here; every other result passes
                    // without a message.
                    if (locks->lock(output, me) == OutputLockStore::Result::DatabaseFailure)
                        MsgDlg::showMessage(tr("Lock"),
                                            tr("The lock could not be stored: the output stays unlocked."));
                },
                {}};
    }
    return {
        tr("Unlock"),
        [=] {
            // Read again because the lock may have been released, or taken by somebody else, while
            // the menu was open. The owner tested below is the present one, and a lock that is
            // gone needs no unlocking.
            const auto held = locks->lockOf(output);
            if (!held)
                return;
            const bool administrator = access && access->allows(Privilege::UnlockOthers);
            // Owners unlock without a question, administrators or not. For another account's lock
            // an administrator has to confirm, and anyone else is refused with the owner's name.
            if (held->owner != me) {
                if (!administrator) {
                    CommandGate::refuse(
                        table->viewport(), pos,
                        tr("Locked by %1: only they or an administrator may unlock it.").arg(held->owner));
                    return;
                }
                if (!MsgDlg::askQuestion(tr("Unlock"),
                                         tr("This output is locked by %1. Unlock it?").arg(held->owner)))
                    return;
            }
            // The store is told both who unlocks and whether as an administrator, since the
            // account may differ from the lock's owner.
            if (locks->unlock(output, me, administrator) == OutputLockStore::Result::DatabaseFailure)
                MsgDlg::showMessage(tr("Unlock"),
                                    tr("The unlock could not be stored: the output stays locked."));
        },
        {}};
}

PortMenus::Entry PortMenus::stepBackEntry(TableWidget* table, int number)
{
    const LevelOutput output = RouteDesk::levelOutputOf(routing->viewKindOf(table), number);
    // The joint table's cells are screens of the wall: a step back there routes that output alone.
    return {tr("Previous source"),
            [=] {
                // The desk decides whether there is a step to take back; when it declines, the
                // text it was given room for here is shown as the reason.
                QString refusal;
                if (!desk->stepBack(output, &refusal))
                    MsgDlg::showMessage(tr("Previous source"), refusal);
            },
            {}};
}

// ---- F2

void PortMenus::renameCurrent(QObject* view)
{
    // The view the key came from is compared by address; one that is neither the signal list nor
    // one of the five tables is ignored.
    if (view == routing->signalList()) {
        const QListWidgetItem* entry = routing->signalList()->currentItem();
        // The current entry may be an audio input the video presentation hides.
        if (entry && !entry->isHidden())
            renameInput(entry->data(ListWidget::KindRole).toInt(),
                        entry->data(ListWidget::NumberRole).toInt());
        return;
    }
    for (TableWidget* table : {routing->videoTable(), routing->jointTable(), routing->hdmiAudioTable(),
                               routing->analogAudioTable(), routing->infraredTable()}) {
        if (view != table)
            continue;
        // F2 has no pointer position, so it acts on the current cell, and does nothing on a
        // position without an item.
        if (const QTableWidgetItem* cell = table->currentItem())
            renameOutput(table, cell->data(TableWidget::OutputRole).toInt(), true);
        return;
    }
}

// ---- Renaming

void PortMenus::renameOutput(TableWidget* table, int number, bool byKey)
{
    const int output = outputOf(table, number);
    // The video table starts from the stored output name, and so does the joint table when F2 was
    // pressed. The joint table's menu and the other tables start from the name their cell shows,
    // so byKey matters for the joint table alone.
    const bool fromCache = table == routing->videoTable() || (table == routing->jointTable() && byKey);
    RenameDialog dialog(fromCache ? portNames->nameInForce(OutputName, output) : table->cellName(number));
    // The output captured here has already lost the offset, as applyOutputName() requires.
    connect(&dialog, &RenameDialog::Sig_SetNewName, this,
            [=](const QString& name) { applyOutputName(table, output, name); });
    dialog.exec();
}

// Takes a plain output number, never an embedded audio cell number. The table only selects the
// kind of name: renaming output 3 in the video, joint or embedded audio table changes the same
// stored name, while analog and infrared outputs have their own.
void PortMenus::applyOutputName(TableWidget* table, int output, const QString& name)
{
    // The routing pages show the name wherever the store announces it.
    if (isVideoOutputTable(table))
        portNames->setPortName(output, name, OutputName);
    else if (table == routing->analogAudioTable())
        portNames->setPortName(output, name, AudioOutputName);
    else if (table == routing->infraredTable())
        portNames->setPortName(output, name, InfraredOutputName);
}

// Sends a preset's names down the same path as a rename by hand, one port at a time. Ports the
// preset does not list are not touched.
void PortMenus::applyPortNames(const RoutingPreset::PortNames& names)
{
    for (auto name = names.videoInputs.constBegin(); name != names.videoInputs.constEnd(); ++name)
        applyInputName(ListWidget::HdmiKind, name.key(), name.value());
    for (auto name = names.audioInputs.constBegin(); name != names.audioInputs.constEnd(); ++name)
        applyInputName(ListWidget::AudioKind, name.key(), name.value());
    // The video table stands for the output names here; its numbers are plain outputs, so the
    // preset's keys are used as they are.
    for (auto name = names.outputs.constBegin(); name != names.outputs.constEnd(); ++name)
        applyOutputName(routing->videoTable(), name.key(), name.value());
    for (auto name = names.audioOutputs.constBegin(); name != names.audioOutputs.constEnd(); ++name)
        applyOutputName(routing->analogAudioTable(), name.key(), name.value());
    for (auto name = names.infraredOutputs.constBegin(); name != names.infraredOutputs.constEnd(); ++name)
        applyOutputName(routing->infraredTable(), name.key(), name.value());
}

void PortMenus::renameInput(int kind, int number)
{
    // An input the list has no entry for is not renamed and opens no dialog.
    const QListWidgetItem* entry = routing->signalList()->entryOf(kind, number);
    if (!entry)
        return;
    // Without a stored name the dialog starts from the text the entry shows, so the field is not
    // blank for a port never renamed.
    const QString stored = entry->data(ListWidget::NameRole).toString();
    RenameDialog dialog(stored.isEmpty() ? entry->text() : stored);
    // Kind and number are captured instead of the entry, so the rename does not depend on that
    // item still being there when the name arrives.
    connect(&dialog, &RenameDialog::Sig_SetNewName, this,
            [=](const QString& name) { applyInputName(kind, number, name); });
    dialog.exec();
}

void PortMenus::applyInputName(int kind, int number, const QString& name)
{
    // Every kind other than audio is stored as a video input name, the same split inputTitle()
    // reads by; changing one without the other would show names under the wrong port.
    portNames->setPortName(number, name, kind == ListWidget::AudioKind ? AudioInputName : VideoInputName);
}
