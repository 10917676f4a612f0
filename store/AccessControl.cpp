// Who is signed in and what that account may do.
#include "AccessControl.h"

#include "AccountsStore.h"
#include "ConfigStore.h"

#include <QCoreApplication>

// Holds the signed-in account and its role, and answers whether that account may do something.
// signIn() takes the role from the accounts store, or the operator's when there is no store, and
// announces the change; allows() and the getters then answer from that copy, so a role changed in
// the database counts here only after another signIn(). The store is borrowed and must outlive
// this object.
AccessControl::AccessControl(const AccountsStore* accounts, QObject* parent)
    : QObject(parent), accounts(accounts)
{
}

void AccessControl::signIn(const QString& account)
{
    signedIn = account;
    currentRole = accounts ? accounts->role(account) : AccountRole::Operator;
    // Before the signal, so that its receivers find the account, the role and the configuration
    // already in step.
    ConfigStore::instance()->setCurrentUser(account);
    emit changedSig();
}

// The parameter has no name because the answer is the same for each privilege; one granted to
// operators would need its own case here.
bool AccessControl::allows(Privilege) const
{
    // Every privilege there is belongs to the administrators; operators have what needs none.
    return isAdministrator();
}

QString AccessControl::refusalText(Privilege privilege)
{
    // Without a default, compilers can warn when a new privilege has no text.
    switch (privilege) {
    case Privilege::ManageUsers:
        return QCoreApplication::translate("AccessControl", "Only an administrator may manage users.");
    case Privilege::ChangeNetwork:
        return QCoreApplication::translate("AccessControl",
                                           "Only an administrator may change the network settings.");
    case Privilege::ResetSwitcher:
        return QCoreApplication::translate(
            "AccessControl", "Only an administrator may reset the switcher to its factory settings.");
    case Privilege::UploadFiles:
        return QCoreApplication::translate("AccessControl",
                                           "Only an administrator may upload files to the switcher.");
    case Privilege::SwitchLoginMode:
        return QCoreApplication::translate("AccessControl",
                                           "Only an administrator may change whether a login is required.");
    case Privilege::UnlockOthers:
        return QCoreApplication::translate(
            "AccessControl", "Only an administrator may unlock outputs that others have locked.");
    case Privilege::ChangeAutomation:
        return QCoreApplication::translate("AccessControl",
                                           "Only an administrator may change the automation settings.");
    case Privilege::ManageDevices:
        return QCoreApplication::translate("AccessControl",
                                           "Only an administrator may add, rename, re-address or remove "
                                           "devices.");
    }
    return QString();
}
