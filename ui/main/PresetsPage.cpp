// The Presets tab: the stored routing presets and what the operator does with them.
#include "PresetsPage.h"
#include "ui_PresetsPage.h"

#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DisplayName.h"
#include "MsgDlg.h"
#include "PortNameStore.h"
#include "PresetFile.h"
#include "PresetNameDialog.h"
#include "PresetStore.h"
#include "RecallOutcomeDialog.h"
#include "RecallSequencer.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>

namespace {

// The header set-up, refreshList and the lookups share these positions. Only the name cell carries
// the stored name in Qt::UserRole, which is why selectedName and select read that column alone.
constexpr int NameColumn = 0;
constexpr int SavedColumn = 1;

} // namespace

// The button slots are not connected in the body: setupUi links them by name, as
// on_saveBtn_clicked to saveBtn, so renaming a button in the form or a slot here breaks the link
// without a compile error. The session, stores and sequencer are kept as plain pointers and must
// outlive their use by the page.
PresetsPage::PresetsPage(DeviceSession* session, PresetStore* presets, PortNameStore* portNames,
                         RecallSequencer* sequencer, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PresetsPage>()), session(session), presets(presets),
      portNames(portNames), sequencer(sequencer), lastFolder(QDir::homePath())
{
    // A queued connection can only carry argument types the meta-object system knows, so the type
    // portNamesTakenSig hands over is registered before anyone can connect to it.
    qRegisterMetaType<RoutingPreset::PortNames>();
    ui->setupUi(this);
    ui->presetTable->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    ui->presetTable->horizontalHeader()->setSectionResizeMode(SavedColumn, QHeaderView::ResizeToContents);
    ui->presetTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->presetTable->verticalHeader()->setDefaultSectionSize(32);
    ui->recallProgress->hide();
    CommandGate::greyWhileClosed(ui->recallBtn);

    connect(ui->presetTable, &QTableWidget::itemSelectionChanged, this, &PresetsPage::updateButtons);
    // A double click also arrives while the recall button is disabled, so on_recallBtn_clicked
    // checks the selection and the running sequence itself.
    connect(ui->presetTable, &QTableWidget::itemDoubleClicked, this, [this] { on_recallBtn_clicked(); });
    connect(sequencer, &RecallSequencer::runningChangedSig, this, &PresetsPage::updateButtons);
    connect(sequencer, &RecallSequencer::progressSig, this, &PresetsPage::showProgress);
    connect(sequencer, &RecallSequencer::finishedSig, this, &PresetsPage::showOutcome);
    // Comes last, once the table and its connections are ready.
    refreshList();
}

// Defined here, where ui_PresetsPage.h makes Ui::PresetsPage a complete type: unique_ptr needs
// that to delete it, and the header only declares the class.
PresetsPage::~PresetsPage() = default;

void PresetsPage::changeEvent(QEvent* event)
{
    // Qt sends this when a translator is installed or removed; the form's texts were set once by
    // setupUi and would otherwise stay in the old language.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

// ---- The list

void PresetsPage::refreshList()
{
    // Read before the rows go, because emptying the table deletes the items that hold the selected
    // name.
    const QString selected = selectedName();
    const QList<PresetStore::Entry> entries = presets->list();
    // Going through zero rows deletes the old items, so nothing of the earlier listing lingers in
    // the new rows.
    ui->presetTable->setRowCount(0);
    ui->presetTable->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        auto* name = new QTableWidgetItem(DisplayName::shown(entries.at(row).name));
        // The stored name, which a name from before the naming rule may differ from as shown.
        name->setData(Qt::UserRole, entries.at(row).name);
        auto* saved = new QTableWidgetItem(
            entries.at(row).savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        ui->presetTable->setItem(row, NameColumn, name);
        ui->presetTable->setItem(row, SavedColumn, saved);
    }
    select(selected);
    // Called directly too, since the selection signal does not come when nothing was selected
    // before and nothing is selected now.
    updateButtons();
    // The callers refresh before they look at the store's result, so this also goes out after a
    // change the store refused.
    emit presetsChangedSig();
}

// Gives the stored name, not the text shown, because the store is asked by it. An empty result
// means that nothing is selected, and the slots return on it.
QString PresetsPage::selectedName() const
{
    const QList<QTableWidgetItem*> chosen = ui->presetTable->selectedItems();
    for (QTableWidgetItem* item : chosen) {
        if (item->column() == NameColumn)
            return item->data(Qt::UserRole).toString();
    }
    return QString();
}

// Compares the stored names exactly. A name no row holds, such as that of a preset just deleted,
// clears the selection.
void PresetsPage::select(const QString& name)
{
    for (int row = 0; row < ui->presetTable->rowCount(); ++row) {
        if (ui->presetTable->item(row, NameColumn)->data(Qt::UserRole).toString() == name) {
            ui->presetTable->selectRow(row);
            return;
        }
    }
    ui->presetTable->clearSelection();
}

void PresetsPage::updateButtons()
{
    const bool chosen = !selectedName().isEmpty();
    const bool running = sequencer->isRunning();
    // While a sequence runs the routing is in flux: nothing is taken from it or sent to it.
    ui->saveBtn->setEnabled(!running);
    // Recalling needs a free sequencer as well as a selection. Renaming, deleting and exporting
    // only touch the store and files, so they stay available during a sequence.
    ui->recallBtn->setEnabled(chosen && !running);
    ui->renameBtn->setEnabled(chosen);
    ui->deleteBtn->setEnabled(chosen);
    ui->exportBtn->setEnabled(chosen);
}

// ---- Saving

void PresetsPage::on_saveBtn_clicked()
{
    const QString title = tr("Save current routing");
    QString problem;
    // A trial run whose result is dropped: if the present routing cannot be captured, the operator
    // learns it before typing a name.
    if (!RoutingPreset::capture(session->state()->routingSnapshot(), namesInForce(), &problem)) {
        MsgDlg::showMessage(title, problem);
        return;
    }
    PresetNameDialog dialog(title, selectedName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The routing as it is once the operator has named it; reports may have come in meanwhile.
    const auto preset = RoutingPreset::capture(session->state()->routingSnapshot(), namesInForce(), &problem);
    if (!preset) {
        MsgDlg::showMessage(title, problem);
        return;
    }
    bool replacing = false;
    // The && matters: mayKeep sets replacing first, and only then is it read as an argument of
    // keep.
    if (mayKeep(dialog.name(), title, &replacing) && keep(dialog.name(), *preset, replacing, title))
        ui->recallStateLabel->setText(tr("Saved \"%1\".").arg(dialog.name()));
}

bool PresetsPage::mayKeep(const QString& name, const QString& title, bool* replacing)
{
    *replacing = presets->contains(name);
    // A free name passes without a question; for a taken one the answer decides.
    return !*replacing ||
           MsgDlg::askQuestion(title, tr("A preset named \"%1\" exists already. Replace it?").arg(name));
}

bool PresetsPage::keep(const QString& name, const RoutingPreset& preset, bool replacing, const QString& title)
{
    // replace is used only after mayKeep found the name taken and the operator agreed; otherwise
    // create is.
    const PresetStore::Result result =
        replacing ? presets->replace(name, preset) : presets->create(name, preset);
    // Done before the result is checked, so the list shows what the store holds even after a
    // failure.
    refreshList();
    if (result != PresetStore::Result::Done) {
        MsgDlg::showMessage(title, PresetStore::describe(result, name));
        return false;
    }
    // select compares exactly, so the name is brought into its normalised form first.
    select(RoutingPreset::normalisedName(name));
    return true;
}

RoutingPreset::PortNames PresetsPage::namesInForce() const
{
    // The number of outputs depends on the switcher's model, while the number of inputs is fixed.
    // Output, audio and infrared names are therefore read only up to the outputs this model has.
    const int outputs = RoutingModel::outputCount(session->state()->nineOutputs() != 0);
    RoutingPreset::PortNames names;
    names.videoInputs = portNames->namesInForce(VideoInputName, RoutingModel::InputCount);
    names.audioInputs = portNames->namesInForce(AudioInputName, RoutingModel::InputCount);
    names.outputs = portNames->namesInForce(OutputName, outputs);
    names.audioOutputs = portNames->namesInForce(AudioOutputName, outputs);
    names.infraredOutputs = portNames->namesInForce(InfraredOutputName, outputs);
    return names;
}

// ---- Recalling

void PresetsPage::on_recallBtn_clicked()
{
    const QString name = selectedName();
    if (name.isEmpty() || sequencer->isRunning())
        return;
    const QString title = tr("Recall");
    QString problem;
    const auto preset = presets->load(name, &problem);
    if (!preset) {
        MsgDlg::showMessage(title, problem);
        return;
    }
    DoviruState* state = session->state();
    const bool nine = state->nineOutputs() != 0;
    // Planned for the connected model, not the one the preset was saved on; the same value of nine
    // goes to the sequencer below, so plan and sequence agree on the model.
    const RoutingPreset::RecallPlan plan = preset->recallPlan(nine);
    // Refused before asking: a question the switcher cannot act on only wastes the operator's time.
    if (!CommandGate::allows(ui->recallBtn))
        return;
    QString refusal;
    if (!sequencer->canStart(&refusal)) {
        MsgDlg::showMessage(title, refusal);
        return;
    }
    // One line: the message box does not wrap. A preset of the other model says so first.
    QString question = tr("Recall the preset \"%1\" (%2 commands)?").arg(name).arg(plan.steps.size());
    if (!plan.note.isEmpty())
        question = plan.note + QLatin1Char(' ') + question;
    if (!MsgDlg::askQuestion(title, question))
        return;
    // Set before start, so that progress reported while start is still running is already taken as
    // this recall's.
    recalling = name;
    if (!sequencer->start(plan.steps, ConfigStore::instance()->recallInterval(), nine, state->spliceLayout(),
                          plan.note, &refusal, name)) {
        // Nothing was started: a name left here would make showProgress and showOutcome claim the
        // next sequence of another opener.
        recalling.clear();
        MsgDlg::showMessage(title, refusal);
        return;
    }
}

void PresetsPage::showProgress(int sent, int total)
{
    if (recalling.isEmpty())
        return;
    // The maximum goes first because QProgressBar ignores a value outside its range: after a
    // recall of 10 commands, a value of 12 would be dropped until the maximum is raised to 20.
    ui->recallProgress->setMaximum(total);
    ui->recallProgress->setValue(sent);
    ui->recallProgress->show();
    ui->recallStateLabel->setText(
        tr("Recalling \"%1\": %2 of %3 commands sent").arg(recalling).arg(sent).arg(total));
}

void PresetsPage::showOutcome(const RecallOutcome& outcome)
{
    // Other paced routing (a route to all outputs) reports through its own opener.
    if (recalling.isEmpty())
        return;
    // The name is copied and the field cleared before the dialog opens: exec runs an event loop,
    // and a sequence reporting during it must not be taken for this recall.
    const QString name = recalling;
    recalling.clear();
    ui->recallProgress->hide();
    ui->recallStateLabel->setText(tr("\"%1\": %2").arg(name, outcome.summary()));
    RecallOutcomeDialog dialog(tr("Recall of \"%1\"").arg(name), outcome);
    dialog.exec();
}

// ---- Renaming and deleting

void PresetsPage::on_renameBtn_clicked()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString title = tr("Rename preset");
    PresetNameDialog dialog(title, name);
    // Accepting the dialog with the name unchanged counts as cancelling, so the store is not asked
    // to rename a preset to itself.
    if (dialog.exec() != QDialog::Accepted || dialog.name() == name)
        return;
    const PresetStore::Result result = presets->rename(name, dialog.name());
    refreshList();
    if (result != PresetStore::Result::Done) {
        MsgDlg::showMessage(title, PresetStore::describe(result, dialog.name()));
        return;
    }
    // refreshList looked for the old name, which is gone, and cleared the selection; this selects
    // the preset again under its new one.
    select(dialog.name());
}

void PresetsPage::on_deleteBtn_clicked()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString title = tr("Delete preset");
    if (!MsgDlg::askQuestion(title, tr("Delete the preset \"%1\"?").arg(name)))
        return;
    const PresetStore::Result result = presets->remove(name);
    // After a successful removal the name matches no row, so the selection is cleared and the
    // buttons that need one are disabled.
    refreshList();
    if (result != PresetStore::Result::Done)
        MsgDlg::showMessage(title, PresetStore::describe(result, name));
}

// ---- Files

void PresetsPage::setFileChooser(FileChooser::Function chooser)
{
    // Must be callable, as export and import call it without a check. It answers with the chosen
    // path, or an empty one for a cancelled choice.
    fileChooser = std::move(chooser);
}

void PresetsPage::on_exportBtn_clicked()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString title = tr("Export preset");
    QString problem;
    const auto preset = presets->load(name, &problem);
    if (!preset) {
        MsgDlg::showMessage(title, problem);
        return;
    }
    // A name may hold characters no file system takes.
    QString fileName = name;
    // Each such character becomes an underscore: "A/B: Left?" is offered as "A_B_ Left_". Only the
    // file name changes; the preset is saved in the file under its real name.
    fileName.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    FileChooser::Request request;
    request.purpose = FileChooser::Purpose::Save;
    request.title = title;
    request.start = QDir(lastFolder).filePath(fileName + QStringLiteral(".json"));
    request.filter = tr("Routing presets (*.json)");
    request.defaultSuffix = QStringLiteral("json");
    // Without a parent, as every dialog of the program: the page's style sheet stays off it.
    const QString path = fileChooser(nullptr, request);
    if (path.isEmpty())
        return;
    // Remembered before saving, so the folder is kept even if the file cannot be written. Import
    // starts from the same folder.
    lastFolder = QFileInfo(path).absolutePath();
    if (!PresetFile::save(path, *preset, name, &problem)) {
        MsgDlg::showMessage(title, problem);
        return;
    }
    ui->recallStateLabel->setText(tr("Exported \"%1\" to %2.").arg(name, QDir::toNativeSeparators(path)));
}

void PresetsPage::on_importBtn_clicked()
{
    const QString title = tr("Import preset");
    FileChooser::Request request;
    request.title = title;
    request.start = lastFolder;
    request.filter = tr("Routing presets (*.json)");
    const QString path = fileChooser(nullptr, request);
    if (path.isEmpty())
        return;
    lastFolder = QFileInfo(path).absolutePath();
    const PresetFile::Parsed parsed = PresetFile::read(path);
    if (!parsed.error.isEmpty()) {
        MsgDlg::showMessage(title,
                            tr("%1 is not imported. %2").arg(QFileInfo(path).fileName(), parsed.error));
        return;
    }
    // A file without a name of its own is offered under its file name.
    QString name = parsed.name.isEmpty() ? RoutingPreset::normalisedName(QFileInfo(path).completeBaseName())
                                         : parsed.name;
    // Names from the file and from the file name pass the same check. One that fails is not
    // refused: the dialog offers it, cut to the permitted length, for correction.
    if (!RoutingPreset::nameProblem(name).isEmpty()) {
        PresetNameDialog naming(title, name.left(RoutingPreset::MaxNameLength));
        if (naming.exec() != QDialog::Accepted)
            return;
        name = naming.name();
    }
    bool replacing = false;
    if (!mayKeep(name, title, &replacing))
        return;
    // Asked only when the file has names, and before keep, so that every question is answered by
    // the time the store is changed.
    const bool takeNames =
        !parsed.preset.names.isEmpty() &&
        MsgDlg::askQuestion(title, tr("The file carries port names. Take them for the ports here?"));
    // The names follow only a preset that is kept.
    if (!keep(name, parsed.preset, replacing, title))
        return;
    if (takeNames)
        emit portNamesTakenSig(parsed.preset.names);
    ui->recallStateLabel->setText(tr("Imported \"%1\".").arg(name));
}
