// Who is signed in and what that account may do, for the windows that show or refuse controls.
#pragma once

#include "AccountRole.h"

#include <QObject>
#include <QString>

class AccountsStore;

// The main window creates one and hands it to the pages; signIn() is the one place that makes an
// account the signed-in one. The role is read from the accounts store at each sign-in: the
// windows grey what it does not allow and say why with refusalText(), and the stores refuse the
// same actions on their own whatever calls them.
class AccessControl : public QObject
{
    Q_OBJECT

public:
    explicit AccessControl(const AccountsStore* accounts, QObject* parent = nullptr);

    // Also after a rename or a role change of the signed-in account, so that both are in force.
    void signIn(const QString& account);

    QString account() const { return signedIn; }
    AccountRole role() const { return currentRole; }
    bool isAdministrator() const { return currentRole == AccountRole::Administrator; }
    bool allows(Privilege privilege) const;

    // Why an operator may not, in the current language: the tooltip of the greyed control.
    static QString refusalText(Privilege privilege);

signals:
    // After every sign-in; the account and role may be those of before.
    void changedSig();

private:
    const AccountsStore* accounts;
    QString signedIn;
    // Nobody signed in may do no more than an operator.
    AccountRole currentRole = AccountRole::Operator;
};
