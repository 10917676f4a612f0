// The primitives through which every SQL statement of the program runs.
#include "Database.h"

#include "OwnerOnlyFile.h"
#include "StoreProblems.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

// Shared by all threads: a lock held by another program costs the whole program this much
// waiting, not every statement its own driver default of five seconds.
std::atomic<int> lockWaitBudget{Database::LockWaitBudgetMs};
std::atomic<int> lockWaitLeft{Database::LockWaitBudgetMs};

// SQLite's primary result codes that say something about the file rather than the statement.
constexpr int sqliteCorrupt = 11;
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteNotADatabase = 26;
// Those that say the file cannot take a change.
constexpr int sqlitePermission = 3;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteFull = 13;
constexpr int sqliteCantOpen = 14; // the journal that every change needs

// One name per thread keeps statements of different threads on different handles.
QString connectionName()
{
    return QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

// The KeepOpen scopes alive on this thread.
thread_local int keepOpenDepth = 0;

// Ends a statement's use of its connection: closed and removed, unless a KeepOpen keeps it.
void release(const QString& name)
{
    if (keepOpenDepth > 0)
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    // Every handle of the connection is gone by now, so the removal leaves nothing in use.
    QSqlDatabase::removeDatabase(name);
}

// The database holds the password hashes and the remembered login: made the owner's alone before
// SQLite writes to it (its journals take the database's permissions), and an existing one loses
// group and others' access. Once per database and run: every statement opens a connection.
void keepToOwner(const QString& dbPath)
{
    static QMutex mutex;
    static QSet<QString> kept;
    QMutexLocker lock(&mutex);
    if (kept.contains(dbPath))
        return;
    kept.insert(dbPath);
    OwnerOnlyFile::createIfMissing(dbPath);
    OwnerOnlyFile::tighten(dbPath);
}

QSqlDatabase openConnection(const QString& name, const QString& dbPath)
{
    keepToOwner(dbPath);
    if (keepOpenDepth > 0 && QSqlDatabase::contains(name)) {
        QSqlDatabase kept = QSqlDatabase::database(name, false);
        if (kept.isOpen() && kept.databaseName() == dbPath)
            return kept;
        kept.close();
    }
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dbPath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, lockWaitLeft.load())));
    db.open();
    return db;
}

bool prepareAndRun(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

Database::Failure classify(const QSqlError& error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff; // extended codes keep the primary
    Database::Failure failure;
    failure.text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (numeric && (code == sqliteBusy || code == sqliteLocked))
        failure.kind = Database::Failure::Locked;
    else if (numeric && (code == sqliteNotADatabase || code == sqliteCorrupt))
        failure.kind = Database::Failure::Unreadable;
    else
        failure.kind = Database::Failure::Statement;
    return failure;
}

// Settles the lock budget and tells the operator about problems of the file itself.
void settle(const Database::Failure& failure, const QString& dbPath, const QElapsedTimer& clock)
{
    switch (failure.kind) {
    case Database::Failure::None:
        lockWaitLeft = lockWaitBudget.load();
        break;
    case Database::Failure::Locked:
        lockWaitLeft -= static_cast<int>(std::min<qint64>(clock.elapsed(), lockWaitBudget.load()));
        // A kept connection would wait the whole budget again: the next statement opens anew.
        if (keepOpenDepth > 0)
            QSqlDatabase::database(connectionName(), false).close();
        StoreProblems::report(StoreProblems::Kind::DatabaseLocked, dbPath, failure.text);
        break;
    case Database::Failure::Unreadable:
        StoreProblems::report(StoreProblems::Kind::DatabaseUnreadable, dbPath, failure.text);
        break;
    default:
        break;
    }
}

bool isWriteFailure(const QSqlError& error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    return numeric && (code == sqlitePermission || code == sqliteReadOnly || code == sqliteIoError ||
                       code == sqliteFull || code == sqliteCantOpen);
}

void passOn(const Database::Failure& failure, Database::Failure* out)
{
    if (out)
        *out = failure;
}

// How a change to the file went: what failed, and whether it was the file that took no change.
struct Change
{
    Database::Failure outcome;
    bool unwritable = false;

    void failed(const QSqlError& error)
    {
        outcome = classify(error);
        unwritable = isWriteFailure(error);
    }
    // A statement of the change failed; logged without its values.
    void failed(const QSqlQuery& query, const QString& dbPath, const QString& statement)
    {
        failed(query.lastError());
        qDebug() << " exe sqlstatement failure!\n detail:\ndbPath:" << dbPath
                 << "\n error:" << query.lastError().text() << "\n"
                 << "sql statement:" << statement;
    }
    // The connection let go, the lock budget settled, a file that took no change told; true when
    // the change was made.
    bool end(const QString& name, const QString& dbPath, const QElapsedTimer& clock,
             Database::Failure* failure) const
    {
        release(name);
        settle(outcome, dbPath, clock);
        // A file that cannot be opened at all is told by the store that reads it.
        if (unwritable)
            StoreProblems::report(StoreProblems::Kind::FileUnwritable, dbPath, outcome.text);
        passOn(outcome, failure);
        return !outcome;
    }
};

} // namespace

void Database::setLockWaitBudget(int ms)
{
    lockWaitBudget = ms;
    lockWaitLeft = ms;
}

bool Database::executeStatement(const QString& statement, const QString& dbPath, const QVariantList& values,
                                Failure* failure)
{
    const QString name = connectionName();
    QElapsedTimer clock;
    clock.start();
    Change change;
    {
        QSqlDatabase db = openConnection(name, dbPath);
        if (db.isOpen()) {
            QSqlQuery query(db);
            if (!prepareAndRun(query, statement, values))
                change.failed(query, dbPath, statement);
        } else {
            change.outcome = Failure{Failure::CannotOpen, db.lastError().text()};
        }
    }
    return change.end(name, dbPath, clock, failure);
}

bool Database::executeTransaction(const QList<Statement>& statements, const QString& dbPath, Failure* failure)
{
    const QString name = connectionName();
    QElapsedTimer clock;
    clock.start();
    Change change;
    {
        QSqlDatabase db = openConnection(name, dbPath);
        if (!db.isOpen()) {
            change.outcome = Failure{Failure::CannotOpen, db.lastError().text()};
        } else if (!db.transaction()) {
            change.failed(db.lastError());
        } else {
            QSqlQuery query(db);
            for (const Statement& statement : statements) {
                if (prepareAndRun(query, statement.text, statement.values))
                    continue;
                change.failed(query, dbPath, statement.text);
                break;
            }
            query.finish();
            if (change.outcome) {
                db.rollback();
            } else if (!db.commit()) {
                change.failed(db.lastError());
                db.rollback();
            }
        }
    }
    return change.end(name, dbPath, clock, failure);
}

QList<QVariantList> Database::queryRows(const QString& statement, const QString& dbPath, int columnCount,
                                        const QVariantList& values, Failure* failure)
{
    const QString name = connectionName();
    QElapsedTimer clock;
    clock.start();
    Failure outcome;
    QList<QVariantList> rows;
    {
        QSqlDatabase db = openConnection(name, dbPath);
        if (db.isOpen()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (prepareAndRun(query, statement, values)) {
                while (query.next()) {
                    QVariantList row;
                    row.reserve(columnCount);
                    for (int column = 0; column < columnCount; ++column)
                        row.append(query.value(column));
                    rows.append(row);
                }
            } else {
                outcome = classify(query.lastError());
                qDebug() << "执行错误" << dbPath << "  " << query.lastError().text();
            }
        } else {
            outcome = Failure{Failure::CannotOpen, db.lastError().text()};
        }
    }
    release(name);
    settle(outcome, dbPath, clock);
    passOn(outcome, failure);
    return rows;
}

Database::KeepOpen::KeepOpen()
{
    ++keepOpenDepth;
}

Database::KeepOpen::~KeepOpen()
{
    if (--keepOpenDepth == 0 && QSqlDatabase::contains(connectionName()))
        release(connectionName());
}
