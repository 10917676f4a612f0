// The dialog in which the operator lists, adds, renames, re-passwords and deletes local accounts.
#pragma once

#include "AccountsJob.h"
#include "AccountsStore.h"
#include "FramelessDialog.h"

#include <QStringList>

#include <memory>

class QTimer;

namespace Ui {
class Usermanagerdialog;
}

class Usermanagerdialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit Usermanagerdialog(QWidget* parent = nullptr);
    ~Usermanagerdialog() override;

    // Creates the dialog without parent for store, loads the users, runs it modally and
    // destroys it: all the main window's user management button needs.
    static void run(AccountsStore* store);

    void setAccountsStore(AccountsStore* store);
    // Refills the table and the name list from the store.
    void loadUsers();

    // True while a save derives its password hash on a worker thread.
    bool isSaving() const { return saves.isRunning(); }

protected:
    // Closing during a save abandons it unless its statement has already run.
    void done(int result) override;

private slots:
    void on_btnClose_clicked();
    void on_btnEdit_clicked();
    void on_btnSave_clicked();
    void on_btnDel_clicked();
    void on_btnAdd_clicked();

    void userChosenSlot(int row, int column);

private:
    enum class Mode
    {
        Idle,
        UserChosen,
        Entering
    };

    void enterMode(Mode next);
    // Button and field states of the mode, all buttons off while a save runs.
    void showControls();
    void showSaving(bool saving);
    void saveFinished(const AccountsStore::Change& change, const QString& name);
    void choose(int id, const QString& name);
    void showTip(const QString& text);
    void clearTip();
    QString reasonOf(AccountsStore::Change::Outcome outcome) const;

    std::unique_ptr<Ui::Usermanagerdialog> ui;
    QStringList userNames;
    bool adding = false;
    QTimer* tipTimer;
    AccountsStore* accounts = nullptr;
    Mode mode = Mode::Idle;
    // The account the operator clicked. Delete and Save act on it, not on the table's current
    // row, which the arrow keys move without anyone choosing.
    int chosenId = -1;
    QString chosenName;
    // Last member: destroyed first, so no result arrives at a dialog half torn down.
    AccountsJob saves;
};
