// The dialog in which an administrator lists, adds, renames, re-passwords and deletes local
// accounts and gives each its role.
#pragma once

#include "AccountsJob.h"
#include "AccountsStore.h"
#include "FramelessDialog.h"

#include <QStringList>

#include <memory>

class AccessControl;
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
    static void run(AccountsStore* store, AccessControl* access = nullptr);

    // The store's acting account is the one whose changes it lets through.
    void setAccountsStore(AccountsStore* store);
    // Signs the signed-in account in again when it gets a new name or role; without one, only
    // the current user's name follows a rename.
    void setAccessControl(AccessControl* access);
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

    // A save may change the account and then fail to change its role.
    struct Saved
    {
        AccountsStore::Change change;
        bool accountChanged = false;
    };

    void enterMode(Mode next);
    // Button and field states of the mode, all buttons off while a save runs.
    void showControls();
    void showSaving(bool saving);
    void saveFinished(const Saved& saved, const QString& name, bool roleChanged);
    void followSignedInAccount(const QString& name, bool roleChanged);
    void choose(int id, const QString& name, AccountRole role);
    void showRole(AccountRole role);
    AccountRole roleShown() const;
    void showTip(const QString& text);
    void clearTip();
    QString reasonOf(AccountsStore::Change::Outcome outcome) const;

    std::unique_ptr<Ui::Usermanagerdialog> ui;
    QStringList userNames;
    bool adding = false;
    QTimer* tipTimer;
    AccountsStore* accounts = nullptr;
    AccessControl* access = nullptr;
    Mode mode = Mode::Idle;
    // The account the operator clicked. Delete and Save act on it, not on the table's current
    // row, which the arrow keys move without anyone choosing.
    int chosenId = -1;
    QString chosenName;
    AccountRole chosenRole = AccountRole::Operator;
    // Last member: destroyed first, so no result arrives at a dialog half torn down.
    AccountsJob saves;
};
