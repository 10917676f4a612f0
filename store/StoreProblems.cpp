// How the local stores tell the operator, once per start, that a file of theirs cannot be used.
#include "StoreProblems.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// One record serves every caller and is touched only with its mutex held, since reports may come
// from any thread. The entries of told are made of kind and path, those of logged of kind, path
// and reason.
struct Record
{
    QMutex mutex;
    StoreProblems::Presenter presenter;
    QSet<QString> told;
    QSet<QString> logged;
};

Record& record()
{
    // A local static is built at the first call, and C++ guarantees that this happens once even
    // when threads race for it.
    static Record instance;
    return instance;
}

const char* kindName(StoreProblems::Kind kind)
{
    switch (kind) {
    case StoreProblems::Kind::DatabaseUnreadable:
        return "cannot be read";
    case StoreProblems::Kind::DatabaseLocked:
        return "is locked";
    case StoreProblems::Kind::FileUnwritable:
        return "cannot be written";
    case StoreProblems::Kind::SettingsUnreadable:
        return "cannot be read, using the default settings:";
    case StoreProblems::Kind::SettingsUnparsable:
        return "holds no settings, kept aside and using the default settings:";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind lacks its case.
    return "";
}

} // namespace

void StoreProblems::setPresenter(Presenter presenter)
{
    Record& r = record();
    QMutexLocker lock(&r.mutex);
    // The exchange and both clears share one lock, so no report can meet the new presenter with
    // the old sets.
    r.presenter = std::move(presenter);
    r.told.clear();
    r.logged.clear();
}

void StoreProblems::report(Kind kind, const QString& path, const QString& reason, const QString& keptAs)
{
    // DatabaseLocked for /a/x.db gives the key "1|/a/x.db".
    const QString told = QString::number(int(kind)) + QLatin1Char('|') + path;
    Presenter presenter;
    {
        Record& r = record();
        QMutexLocker lock(&r.mutex);
        const QString logged = told + QLatin1Char('|') + reason;
        // Tested before told, so a further reason for a problem already shown still reaches the
        // log.
        if (!r.logged.contains(logged)) {
            r.logged.insert(logged);
            qDebug() << path << kindName(kind) << reason;
        }
        if (r.told.contains(told))
            return;
        // Entered even when there is no presenter; the problem can be shown later only because
        // setPresenter() clears the set.
        r.told.insert(told);
        presenter = r.presenter;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!presenter || !app)
        return;
    // The texts are made now and captured by value, because the caller's references may be gone
    // when the queued call runs.
    const QString shownTitle = title(path);
    const QString shownText = text(kind, path, keptAs);
    QMetaObject::invokeMethod(
        app, [presenter, shownTitle, shownText] { presenter(shownTitle, shownText); }, Qt::QueuedConnection);
}

QString StoreProblems::title(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString StoreProblems::text(Kind kind, const QString& path, const QString& keptAs)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    switch (kind) {
    case Kind::DatabaseUnreadable:
        return tr("The account database %1 cannot be read; the log says why.").arg(shownPath);
    case Kind::DatabaseLocked:
        return tr("The account database %1 is locked by another program.").arg(shownPath);
    case Kind::FileUnwritable:
        return tr("%1 cannot be written; the change is lost when the program ends.").arg(shownPath);
    case Kind::SettingsUnreadable:
        return tr("The settings file %1 cannot be read; the program uses its default settings. Check "
                  "the switcher's address in the connection settings.")
            .arg(shownPath);
    case Kind::SettingsUnparsable:
        // One arg() call with both values fills %1 and %2 in a single pass, so a path that itself
        // contains "%2" stays as it is.
        return tr("The settings file %1 holds no settings the program can read; it was kept as %2 and "
                  "the program uses its default settings. Check the switcher's address in the "
                  "connection settings.")
            .arg(shownPath, QDir::toNativeSeparators(keptAs));
    }
    return QString();
}
