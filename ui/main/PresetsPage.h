// The Presets tab: the routing presets kept in project.db with the time each was saved; saving the
// current routing under a name, recalling, renaming, deleting, exporting and importing presets.
#pragma once

#include "FileChooser.h"
#include "RecallOutcome.h"
#include "RoutingPreset.h"

#include <QString>
#include <QWidget>

#include <memory>

class DeviceSession;
class PortNameStore;
class PresetStore;
class RecallSequencer;

namespace Ui {
class PresetsPage;
}

class PresetsPage : public QWidget
{
    Q_OBJECT

public:
    // The store keeps the presets, the port name store the names a preset carries; recalls go
    // through the sequencer, which the main window shares with its other paced routing.
    PresetsPage(DeviceSession* session, PresetStore* presets, PortNameStore* portNames,
                RecallSequencer* sequencer, QWidget* parent = nullptr);
    ~PresetsPage() override;

    // Lists the stored presets again, keeping the selection where it can.
    void refreshList();
    // Where export and import get their file; the file dialog unless set.
    void setFileChooser(FileChooser::Function chooser);

signals:
    // The operator chose to take an imported file's port names: they are to be stored and shown
    // as if each port had been renamed.
    void portNamesTakenSig(const RoutingPreset::PortNames& names);
    // The list was read again after a preset was saved, renamed, removed or imported.
    void presetsChangedSig();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_saveBtn_clicked();
    void on_recallBtn_clicked();
    void on_renameBtn_clicked();
    void on_deleteBtn_clicked();
    void on_exportBtn_clicked();
    void on_importBtn_clicked();

private:
    QString selectedName() const;
    void select(const QString& name);
    void updateButtons();
    // Whether a preset may be kept under name: asks first when one is kept there (*replacing).
    bool mayKeep(const QString& name, const QString& title, bool* replacing);
    // False when the store refused; the operator has been told.
    bool keep(const QString& name, const RoutingPreset& preset, bool replacing, const QString& title);
    void showProgress(int sent, int total);
    void showOutcome(const RecallOutcome& outcome);
    RoutingPreset::PortNames namesInForce() const;

    std::unique_ptr<Ui::PresetsPage> ui;
    DeviceSession* session;
    PresetStore* presets;
    PortNameStore* portNames;
    RecallSequencer* sequencer;
    QString recalling; // the preset being recalled, empty while none is
    QString lastFolder;
    FileChooser::Function fileChooser = &FileChooser::dialog;
};
