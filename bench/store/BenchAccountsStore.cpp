// Prints what an account check, a statement and a locked database cost: `name value unit` lines,
// medians of alternated runs.
#include "AccountsStore.h"
#include "BenchWorkload.h"
#include "Database.h"
#include "DatabaseLock.h"
#include "DatabasePath.h"
#include "PasswordHash.h"
#include "PortNameStore.h"
#include "StoredPasswordRow.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPasswordDigestor>

#include <openssl/evp.h>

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
    AccountsStore accounts(password, {1, 8});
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
    // A smoke run only shows that every step still works: a few rounds, the smallest costs.
    const int olderIterations = workload.size(600000, 6000);
    AccountsStore current(password, smoke ? PasswordHash::Cost{1, 8} : PasswordHash::DefaultCost);
    current.setActingAccount(AccountsStore::AdminName);
    current.addUser(QStringLiteral("current"), password);
    current.addUser(QStringLiteral("older"), password);
    // The previous version's hash of the same password.
    const QString olderHash = StoredPasswordRow::pbkdf2(password, olderIterations);
    const QByteArray salt = PasswordHash::randomBytes(16);
    const QByteArray typed = password.toUtf8();

    // A login check as the login dialog's worker runs it, beside OpenSSL's PBKDF2 of the previous
    // version's count and beside the program's own PBKDF2, which the previous version's check ran.
    const auto checks =
        alternated(5, {[&] { current.checkLogin(QStringLiteral("current"), password); },
                       [&] {
                           unsigned char key[32];
                           PKCS5_PBKDF2_HMAC(typed.constData(), typed.size(),
                                             reinterpret_cast<const unsigned char*>(salt.constData()),
                                             salt.size(), olderIterations, EVP_sha256(), sizeof key, key);
                       },
                       [&] { PasswordHash::derive(typed, salt, olderIterations); }});
    print("login_check_argon2id", checks[0], "ms");
    print("pbkdf2_600000_openssl", checks[1], "ms");
    print("pbkdf2_600000_program", checks[2], "ms");
    print("login_check_ratio_to_openssl_pbkdf2", checks[0] / checks[1], "x");
    print("login_check_ratio_to_program_pbkdf2", checks[0] / checks[2], "x");

    // The first login with the previous version's hash checks it and replaces it.
    const auto upgrade = alternated(3, {[&] {
                                            setHash(QStringLiteral("older"), olderHash);
                                            current.checkLogin(QStringLiteral("older"), password);
                                        },
                                        [&] { current.checkLogin(QStringLiteral("current"), password); }});
    print("login_check_replacing_pbkdf2_600000", upgrade[0], "ms");
    print("login_check_replacing_ratio_to_plain", upgrade[0] / upgrade[1], "x");

    // A wrong password and a missing account cost what a right password costs.
    const auto refusals =
        alternated(3, {[&] { current.checkLogin(QStringLiteral("current"), QStringLiteral("wrong")); },
                       [&] { current.checkLogin(QStringLiteral("nobody"), password); }});
    print("login_check_wrong_password", refusals[0], "ms");
    print("login_check_missing_account", refusals[1], "ms");

    // The program's PBKDF2 against Qt's own, which recomputes the key pads every round.
    const auto derivations =
        alternated(3, {[&] { PasswordHash::derive(typed, salt, olderIterations); },
                       [&] {
                           QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed, salt,
                                                              olderIterations, 32);
                       }});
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
    // The first start on a fresh project.db hashes ADMIN's initial password on the GUI thread,
    // beside the store's construction on the database that start made. Last: it drops the accounts.
    const auto starts = alternated(3, {[&] {
                                           QFile::remove(db());
                                           AccountsStore store(password);
                                       },
                                       [&] { AccountsStore store(password); }});
    print("first_start_accounts_store", starts[0], "ms");
    print("later_start_accounts_store", starts[1], "ms");
    return 0;
}
