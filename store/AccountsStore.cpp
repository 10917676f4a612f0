// Local operator accounts, the login mode and the remembered login, in project.db.
#include "AccountsStore.h"

#include "Database.h"
#include "DatabasePath.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString hashScheme = QStringLiteral("pbkdf2-sha256");
const QString rememberScheme = QStringLiteral("hmac-sha256");
// About a third of a second per check on a current desktop CPU with Qt's own SHA-256.
constexpr int hashIterations = 100000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
constexpr int nonceBytes = 16;

QString dbPath()
{
    return DatabasePath::instance()->path();
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(generator->bounded(256));
    return bytes;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              hashBytes);
}

struct StoredHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parseHash(const QString& text, StoredHash* out)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != hashScheme)
        return false;
    bool numeric = false;
    const int iterations = parts[1].toInt(&numeric);
    if (!numeric || iterations < 1)
        return false;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != hashBytes)
        return false;
    out->iterations = iterations;
    out->salt = salt.decoded;
    out->hash = hash.decoded;
    return true;
}

QString hashPassword(const QString& password)
{
    const QByteArray salt = randomBytes(saltBytes);
    const QByteArray hash = derive(password, salt, hashIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(hashScheme)
        .arg(hashIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isHashed(const QString& stored)
{
    StoredHash parsed;
    return parseHash(stored, &parsed);
}

// The same amount of work as a real check, so that a missing account takes as long to
// reject as a wrong password.
void dummyDerivation(const QString& password)
{
    static const QByteArray salt(saltBytes, '\x5a');
    derive(password, salt, hashIterations);
}

bool passwordMatches(const QString& stored, const QString& password)
{
    StoredHash parsed;
    if (parseHash(stored, &parsed))
        return constantTimeEqual(derive(password, parsed.salt, parsed.iterations), parsed.hash);
    // A row that could not be converted at start-up (database read-only) still holds the
    // typed password of an older version.
    dummyDerivation(password);
    return constantTimeEqual(stored.toUtf8(), password.toUtf8());
}

QByteArray rememberMac(const QString& storedHash, const QString& name, const QByteArray& nonce)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, storedHash.toUtf8());
    mac.addData("remembered login", 17); // with its terminating zero as separator
    mac.addData(name.toUtf8());
    mac.addData("", 1);
    mac.addData(nonce);
    return mac.result();
}

bool parseCredential(const QString& text, QByteArray* nonce, QByteArray* mac)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != rememberScheme)
        return false;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto decodedNonce = QByteArray::fromBase64Encoding(parts[1].toLatin1(), strict);
    const auto decodedMac = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    if (!decodedNonce || !decodedMac || decodedNonce.decoded.size() != nonceBytes ||
        decodedMac.decoded.size() != hashBytes)
        return false;
    *nonce = decodedNonce.decoded;
    *mac = decodedMac.decoded;
    return true;
}

QString storedHashOf(const QString& name)
{
    const auto rows = Database::queryRows(QStringLiteral("select password from user where username=?"),
                                          dbPath(), 1, {name});
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}

const QString setRememberStatement =
    QStringLiteral("INSERT OR REPLACE INTO PasswordTable (id,isRemember) values(1,?)");

void convertPlainPasswords()
{
    const auto users = Database::queryRows(QStringLiteral("select id,password from user"), dbPath(), 2);
    for (const QVariantList& user : users) {
        const QString stored = user.value(1).toString();
        if (!isHashed(stored))
            Database::executeStatement(QStringLiteral("update user set password=? where id=?"), dbPath(),
                                       {hashPassword(stored), user.value(0)});
    }
}

// An older version kept the remembered password itself in this row.
void dropPlainRememberedPassword()
{
    const auto rows = Database::queryRows(
        QStringLiteral("select isRemember,password from PasswordTable where id=1"), dbPath(), 2);
    if (rows.isEmpty())
        return;
    const QVariant credential = rows.first().value(1);
    QByteArray nonce, mac;
    if (credential.isNull() || parseCredential(credential.toString(), &nonce, &mac))
        return;
    Database::executeStatement(setRememberStatement, dbPath(), {rows.first().value(0).toInt() != 0 ? 1 : 0});
}

} // namespace

AccountsStore::AccountsStore(const QString& initialAdminPassword)
{
    Database::executeStatement(QStringLiteral("create table if not exists user("
                                              "                          id integer primary key,"
                                              "                          username text unique,"
                                              "                          type integer,"
                                              "                          password text not null)"),
                               dbPath());
    // The derivation is slow; an existing ADMIN keeps its password anyway.
    if (storedHashOf(QStringLiteral("ADMIN")).isEmpty())
        Database::executeStatement(
            QStringLiteral("insert or ignore into user(username,type,password) values(?,?,?)"), dbPath(),
            {QStringLiteral("ADMIN"), 0, hashPassword(initialAdminPassword)});
    Database::executeStatement(QStringLiteral("create table if not exists loginmodel("
                                              "                                  id integer primary key,"
                                              "                                  model integer not null)"),
                               dbPath());
    Database::executeStatement(QStringLiteral("create table if not exists PasswordTable("
                                              "                             id integer primary key,"
                                              "                            isRemember integer,"
                                              "                            password"
                                              "   text"
                                              "                           )"),
                               dbPath());
    convertPlainPasswords();
    dropPlainRememberedPassword();
}

bool AccountsStore::addUser(const QString& name, const QString& password)
{
    if (name.isEmpty() || password.isEmpty())
        return false;
    return Database::executeStatement(QStringLiteral("insert into user(username,password) values(?,?)"),
                                      dbPath(), {name, hashPassword(password)});
}

bool AccountsStore::deleteUser(int id)
{
    return Database::executeStatement(QStringLiteral("delete from user where id=?"), dbPath(), {id});
}

bool AccountsStore::updateUser(int id, const QString& name, const QString& password)
{
    return Database::executeStatement(QStringLiteral("update user set username=?,password=? where id=?"),
                                      dbPath(), {name, hashPassword(password), id});
}

QList<QVariantList> AccountsStore::listUsers()
{
    return Database::queryRows(QStringLiteral("Select * from user "), dbPath(), 4);
}

bool AccountsStore::checkLogin(const QString& name, const QString& password)
{
    const auto rows = Database::queryRows(QStringLiteral("select password from user where username=?"),
                                          dbPath(), 1, {name});
    if (rows.isEmpty()) {
        dummyDerivation(password);
        return false;
    }
    return passwordMatches(rows.first().value(0).toString(), password);
}

void AccountsStore::setLoginMode(unsigned int mode)
{
    if (mode != 0 && mode != 1)
        return;
    Database::executeStatement(QStringLiteral("update loginmodel set model=? where id=1"), dbPath(), {mode});
}

int AccountsStore::loginMode()
{
    const auto rows =
        Database::queryRows(QStringLiteral("Select * from loginmodel where id=1 "), dbPath(), 2);
    if (rows.isEmpty()) {
        Database::executeStatement(QStringLiteral("Insert into loginmodel(id,model) values(1,0)"), dbPath());
        return 0;
    }
    return rows.first().value(1).toInt();
}

bool AccountsStore::setRemember(bool remember)
{
    return Database::executeStatement(setRememberStatement, dbPath(), {remember ? 1 : 0});
}

bool AccountsStore::isRemember()
{
    const auto rows =
        Database::queryRows(QStringLiteral("select isRemember from PasswordTable where id=1"), dbPath(), 1);
    return !rows.isEmpty() && rows.first().value(0).toInt() != 0;
}

bool AccountsStore::rememberLogin(const QString& name, const QString& password)
{
    if (!checkLogin(name, password)) {
        setRemember(true);
        return false;
    }
    const QString storedHash = storedHashOf(name);
    const QByteArray nonce = randomBytes(nonceBytes);
    const QString credential = QStringLiteral("%1$%2$%3")
                                   .arg(rememberScheme, QString::fromLatin1(nonce.toBase64()),
                                        QString::fromLatin1(rememberMac(storedHash, name, nonce).toBase64()));
    return Database::executeStatement(
        QStringLiteral("INSERT OR REPLACE INTO PasswordTable (id,isRemember,password) values(1,1,?)"),
        dbPath(), {credential});
}

bool AccountsStore::hasRememberedLogin(const QString& name)
{
    return checkRememberedLogin(name);
}

bool AccountsStore::checkRememberedLogin(const QString& name)
{
    const auto rows = Database::queryRows(
        QStringLiteral("select isRemember,password from PasswordTable where id=1"), dbPath(), 2);
    if (rows.isEmpty() || rows.first().value(0).toInt() == 0)
        return false;
    QByteArray nonce, mac;
    if (!parseCredential(rows.first().value(1).toString(), &nonce, &mac))
        return false;
    const QString storedHash = storedHashOf(name);
    if (!isHashed(storedHash))
        return false;
    return constantTimeEqual(rememberMac(storedHash, name, nonce), mac);
}
