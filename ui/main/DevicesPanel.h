// The device list of the Setting page: the switchers the program holds, and the administrator's
// buttons that add, rename, re-address and remove them.
#pragma once

#include "DeviceStore.h"

#include <QWidget>

#include <memory>

class AccessControl;

namespace Ui {
class DevicesPanel;
}

class DevicesPanel : public QWidget
{
    Q_OBJECT

public:
    // The changes are made in store on behalf of the account access has signed in; for any other
    // account the buttons are greyed with the reason, and the store refuses them as well.
    DevicesPanel(DeviceStore* store, AccessControl* access, QWidget* parent = nullptr);
    ~DevicesPanel() override;

    // Shows the list as the store has it again (a model or name learnt meanwhile); the selection
    // stays on the same device.
    void refresh();
    // The device of the selected row; 0 when none is selected.
    int selectedDevice() const;

signals:
    // Each after the store has taken the change.
    void deviceAddedSig(const DeviceStore::Device& device);
    void deviceRenamedSig(int id, const QString& name);
    void deviceReaddressedSig(int id, const QString& address, int port);
    void deviceRemovedSig(int id);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_addDeviceBtn_clicked();
    void on_renameDeviceBtn_clicked();
    void on_readdressDeviceBtn_clicked();
    void on_removeDeviceBtn_clicked();

private:
    void select(int id);
    // Greys what the signed-in account or the selection does not allow, with the reason.
    void showPermissions();
    // False, with a log line, when the signed-in account may not; the store acts on its behalf.
    bool permits(const char* what);

    std::unique_ptr<Ui::DevicesPanel> form;
    DeviceStore* store;
    AccessControl* access;
};
