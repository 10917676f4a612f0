// How the local stores tell the operator, once per start, that a file of theirs cannot be used.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class StoreProblems
{
    Q_DECLARE_TR_FUNCTIONS(StoreProblems)

public:
    enum class Kind
    {
        DatabaseUnreadable, // not a database, damaged, or tables of another layout
        DatabaseLocked,     // another program holds a lock longer than the store waits
        FileUnwritable,     // a change could not be written
        SettingsUnreadable, // config.ini is there but cannot be read; the defaults are in use
        SettingsUnparsable  // config.ini held no settings and was kept aside; the defaults are in use
    };

    // Shows a problem (title, text). The application installs its message dialog; without a
    // presenter a problem only reaches the log. Installing a presenter starts a new record of
    // what the operator has been told.
    using Presenter = std::function<void(const QString& title, const QString& text)>;
    static void setPresenter(Presenter presenter);

    // Callable from any thread. Logs the reason (each distinct one once). The first report of a
    // kind for a file reaches the presenter, in the application's thread after the event in
    // progress, so that whatever reported it has settled its state first.
    // keptAs names where a file put aside went.
    static void report(Kind kind, const QString& path, const QString& reason,
                       const QString& keptAs = QString());

    // What the operator is shown for a kind of problem with the file at path.
    static QString title(const QString& path);
    static QString text(Kind kind, const QString& path, const QString& keptAs = QString());
};
