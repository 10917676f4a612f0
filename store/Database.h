// The primitives through which every SQL statement of the program runs.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database
{
public:
    // Why a statement did not run, for callers that must tell a failure from an empty result.
    struct Failure
    {
        enum Kind
        {
            None,
            CannotOpen,
            Locked,     // another connection held a lock past the wait allowed (reported)
            Unreadable, // not a database or damaged (reported)
            Statement   // the statement itself failed: constraint, missing table or column
        };
        Kind kind = None;
        QString text; // the driver's error text
        explicit operator bool() const { return kind != None; }
    };

    // How long statements wait in all for a lock another program holds, until one of them gets
    // through again; a statement that finds the budget spent fails at once.
    static constexpr int LockWaitBudgetMs = 2000;
    // Another budget from now on; tests of a held lock wait a fraction of the program's.
    static void setLockWaitBudget(int ms);

    // Runs one statement that returns no rows; values are bound to its positional
    // placeholders in order. True only when the file opened and the statement ran.
    static bool executeStatement(const QString& statement, const QString& dbPath,
                                 const QVariantList& values = {}, Failure* failure = nullptr);

    // One statement and the values bound to its placeholders.
    struct Statement
    {
        QString text;
        QVariantList values;
    };

    // Runs the statements in order in one transaction: all of them take effect, or, when one
    // fails, none does. True only when every one ran and the transaction was committed.
    static bool executeTransaction(const QList<Statement>& statements, const QString& dbPath,
                                   Failure* failure = nullptr);

    // Runs one select; every row holds exactly columnCount values. Empty on any failure.
    static QList<QVariantList> queryRows(const QString& statement, const QString& dbPath, int columnCount,
                                         const QVariantList& values = {}, Failure* failure = nullptr);

    // While one lives, the statements of its thread share one open connection instead of opening
    // the file for each: for a burst of statements such as a start-up's, which opening would
    // otherwise dominate. A lock another program held past its wait ends the sharing, so that the
    // next statement opens again with what is left of the wait.
    class KeepOpen
    {
    public:
        KeepOpen();
        ~KeepOpen();
        KeepOpen(const KeepOpen&) = delete;
        KeepOpen& operator=(const KeepOpen&) = delete;
    };
};
