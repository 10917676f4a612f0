// Choices each account makes for itself ("don't ask again", the Take mode), in project.db.
#pragma once

#include <QString>

// Kept by account name in account_setting; AccountsStore carries the rows along when an account is
// renamed and drops them with the account. The store keeps no state, so a copy may be used on any
// thread.
class AccountSettingsStore
{
public:
    // The keys the program keeps, with the value an account has until it chooses.
    static const QString TakeModeKey;         // routes wait for Take; false
    static const QString AskBeforeBulkCutKey; // a cut of many outputs asks first; true

    // Creates the table when project.db has none.
    AccountSettingsStore();

    // The stored choice, or fallback when there is none or it cannot be read.
    bool flag(const QString& account, const QString& key, bool fallback) const;
    // False when project.db did not take it.
    bool setFlag(const QString& account, const QString& key, bool value) const;

    // The table both stores write; true when it exists afterwards.
    static bool createTable();
};
