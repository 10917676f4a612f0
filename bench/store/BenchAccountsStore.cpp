// Prints what an account check, a statement and a locked database cost: `name value unit` lines,
// medians of alternated runs.
#include "AccountsStore.h"
#include "BenchWorkload.h"
#include "Database.h"
#include "DatabaseLock.h"
#include "DatabasePath.h"
#include "PasswordHash.h"
#include "PortNameStore.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPasswordDigestor>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString password = QStringLiteral("bench-pass");
// A smoke run: one round of everything, of few iterations.
bool smoke = false;

double milliseconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the steps in turn, round after round, and gives each one's median.
std::vector<double> alternated(int rounds, const std::vector<std::function<void()>>& steps)
{
    std::vector<std::vector<double>> times(steps.size());
    for (int round = 0; round < (smoke ? 1 : rounds); ++round)
        for (size_t i = 0; i < steps.size(); ++i)
            times[i].push_back(milliseconds(steps[i]));
    std::vector<double> medians;
    for (const auto& values : times)
        medians.push_back(median(values));
    return medians;
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
}

QString db()
{
    return DatabasePath::instance()->path();
}

void setHash(const QString& name, const QString& hash)
{
    Database::executeStatement(QStringLiteral("update user set password=? where username=?"), db(),
                               {hash, name});
}

// What the main window's constructor and the login dialog read before the first window shows.
void startUpStatements()
{
    PortNameStore names;
    names.portNames(VideoInputName);
    names.portNames(OutputName);
    names.audioOutputNames();
    names.irOutputNames();
    AccountsStore accounts(password, 1000);
    accounts.loginMode();
    accounts.isRemember();
    accounts.hasRememberedLogin(QStringLiteral("ADMIN"));
}

} // namespace

int main(int argc, char** argv)
{
    const BenchWorkload workload(argc, argv);
    smoke = workload.isSmoke();
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    const int before = workload.size(100000, 1000);
    const int now = workload.size(PasswordHash::DefaultIterations, 6000);
    const AccountsStore older(password, before);
    AccountsStore current(password, now);
    current.setActingAccount(AccountsStore::AdminName);
    const QString olderHash = PasswordHash::create(password, before);
    const QString currentHash = PasswordHash::create(password, now);
    current.addUser(QStringLiteral("older"), password);
    current.addUser(QStringLiteral("current"), password);
    setHash(QStringLiteral("older"), olderHash);
    setHash(QStringLiteral("current"), currentHash);

    // A login check as the login dialog's worker runs it, at the former and the present count.
    const auto checks = alternated(5, {[&] { older.checkLogin(QStringLiteral("older"), password); },
                                       [&] { current.checkLogin(QStringLiteral("current"), password); }});
    print("login_check_100000", checks[0], "ms");
    print("login_check_600000", checks[1], "ms");
    print("login_check_ratio_600000_to_100000", checks[1] / checks[0], "x");

    // The first login with a hash of the former count checks it and takes it on to the present one.
    const auto upgrade = alternated(3, {[&] {
                                            setHash(QStringLiteral("older"), olderHash);
                                            current.checkLogin(QStringLiteral("older"), password);
                                        },
                                        [&] { current.checkLogin(QStringLiteral("current"), password); }});
    print("login_check_upgrading_100000_to_600000", upgrade[0], "ms");
    print("login_check_upgrading_ratio_to_plain_600000", upgrade[0] / upgrade[1], "x");

    // A wrong password and a missing account cost what a right password costs.
    const auto refusals =
        alternated(3, {[&] { current.checkLogin(QStringLiteral("current"), QStringLiteral("wrong")); },
                       [&] { current.checkLogin(QStringLiteral("nobody"), password); }});
    print("login_check_wrong_password_600000", refusals[0], "ms");
    print("login_check_missing_account_600000", refusals[1], "ms");

    // The program's derivation against Qt's own, which recomputes the key pads every round.
    const QByteArray salt = PasswordHash::randomBytes(16);
    const auto derivations =
        alternated(3, {[&] { PasswordHash::derive(password.toUtf8(), salt, now); },
                       [&] {
                           QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                              salt, now, 32);
                       }});
    print("pbkdf2_600000_program", derivations[0], "ms");
    print("pbkdf2_600000_qt", derivations[1], "ms");
    print("pbkdf2_ratio_program_to_qt", derivations[0] / derivations[1], "x");

    current.rememberLogin(QStringLiteral("current"), password);
    std::vector<double> remembered;
    for (int i = 0; i < workload.size(50, 3); ++i)
        remembered.push_back(milliseconds([&] { current.checkRememberedLogin(QStringLiteral("current")); }));
    print("checkRememberedLogin", median(remembered), "ms");
    std::vector<double> statements;
    for (int i = 0; i < workload.size(200, 3); ++i)
        statements.push_back(milliseconds([&] { current.isRemember(); }));
    print("isRemember_statement", median(statements), "ms");

    // Start-up's statements while another program holds the database, against a free database.
    const double free = milliseconds(startUpStatements);
    double locked = 0;
    {
        DatabaseLock lock(db());
        if (!lock.isHeld()) {
            std::fprintf(stderr, "could not lock %s\n", qPrintable(db()));
            return 1;
        }
        locked = milliseconds(startUpStatements);
    }
    print("startup_statements_free", free, "ms");
    print("startup_statements_locked", locked, "ms");
    print("startup_lock_budget", Database::LockWaitBudgetMs, "ms");
    return 0;
}
