// Argon2id hashes in libsodium's string form, the replacement of older and weaker forms, cancelling,
// and the bounds of what a stored hash may demand.
#include "PasswordHash.h"
#include "StoredPasswordRow.h"

#include <QPasswordDigestor>
#include <QtTest>

#include <sodium.h>

namespace {

// Checks PasswordHash from three sides: its PBKDF2 against Qt's, its Argon2id strings against
// libsodium, and its decisions about stored rows against tables of expected outcomes. Those
// decisions are whether a row matches, whether verify() hands back a replacement hash, whether the
// work was cancelled and whether the row's cost is refused. Most rows are built with very low
// costs so that the tests stay quick.
constexpr PasswordHash::Cost cheap{1, 8};
// A cost is passes, then memory in KiB. This one exceeds the cheap cost in both, so a cheap hash
// checked against it has to be replaced.
constexpr PasswordHash::Cost stronger{2, 16};

// libsodium's own verdict, beside the program's.
bool sodiumAccepts(const QString& stored, const QString& password)
{
    // libsodium takes a zero-terminated string in an array of crypto_pwhash_STRBYTES, so the text
    // is laid over a buffer of zeros of that full size.
    QByteArray text(crypto_pwhash_STRBYTES, '\0');
    // Cutting one short of the buffer leaves at least one zero at the end, however long the stored
    // text is.
    const QByteArray latin = stored.toLatin1().left(crypto_pwhash_STRBYTES - 1);
    text.replace(0, latin.size(), latin);
    // The password is checked as UTF-8, so the non-ASCII row passes only if create() hashes the
    // same bytes.
    const QByteArray typed = password.toUtf8();
    return crypto_pwhash_str_verify(text.constData(), typed.constData(), typed.size()) == 0;
}

} // namespace

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void deriveMatchesQt_data();
    void deriveMatchesQt();
    void newHashesAreArgon2idStrings_data();
    void newHashesAreArgon2idStrings();
    void verifyReplacesOlderAndWeakerForms_data();
    void verifyReplacesOlderAndWeakerForms();
    void cancelledDerivationGivesNothing_data();
    void cancelledDerivationGivesNothing();
    void aRowAskingForTooMuchMatchesNothing_data();
    void aRowAskingForTooMuchMatchesNothing();
};

void TestPasswordHash::deriveMatchesQt_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("iterations");
    QTest::newRow("one round") << QByteArray("password") << 1;
    QTest::newRow("two rounds") << QByteArray("password") << 2;
    // Around the point where a derivation looks at its cancel flag.
    QTest::newRow("2048 rounds") << QByteArray("pw") << 2048;
    QTest::newRow("2049 rounds") << QByteArray("pw") << 2049;
    QTest::newRow("empty password") << QByteArray() << 3;
    // HMAC-SHA256 works on blocks of 64 bytes. A key of 64 is used as it is, while the 100 bytes
    // of the next row are first hashed down to 32, so the two rows take different paths.
    QTest::newRow("a block long") << QByteArray(64, 'k') << 5;
    QTest::newRow("longer than a block") << QByteArray(100, 'k') << 5;
    QTest::newRow("non-ASCII") << QString::fromUtf8("пароль€ 王").toUtf8() << 7;
}

void TestPasswordHash::deriveMatchesQt()
{
    QFETCH(QByteArray, password);
    QFETCH(int, iterations);
    const QByteArray salt("0123456789abcdef");
    QCOMPARE(PasswordHash::derive(password, salt, iterations),
             QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations, 32));
}

void TestPasswordHash::newHashesAreArgon2idStrings_data()
{
    QTest::addColumn<unsigned>("passes");
    QTest::addColumn<unsigned>("memoryKiB");
    QTest::addColumn<QString>("password");
    QTest::newRow("cheapest") << 1u << 8u << "pw";
    QTest::newRow("OWASP's minimum") << 2u << 19u * 1024 << "pw";
    QTest::newRow("non-ASCII") << 1u << 8u << QString::fromUtf8("пароль€ 王");
    // The characters $, comma and = also divide the fields of the hash string, and must not
    // disturb it when they come from the password.
    QTest::newRow("a separator in the password") << 1u << 8u << "a$b,c=d";
}

void TestPasswordHash::newHashesAreArgon2idStrings()
{
    QFETCH(unsigned, passes);
    QFETCH(unsigned, memoryKiB);
    QFETCH(QString, password);
    const PasswordHash::Cost cost{passes, memoryKiB};
    const QString hash = PasswordHash::create(password, cost);
    QVERIFY2(hash.startsWith(StoredPasswordRow::argon2idPrefix(cost)), qPrintable(hash));
    QVERIFY(PasswordHash::isHash(hash));
    QVERIFY(sodiumAccepts(hash, password));
    QVERIFY(!sodiumAccepts(hash, password + "x"));
    QVERIFY(PasswordHash::create(password, cost) != hash); // salted

    const PasswordHash::Check right = PasswordHash::verify(hash, password, cost);
    QVERIFY(right.matches);
    // The hash already has the wanted cost, so a match must bring no replacement.
    QVERIFY(right.upgraded.isEmpty());
    QVERIFY(!PasswordHash::verify(hash, password + "x", cost).matches);
}

void TestPasswordHash::verifyReplacesOlderAndWeakerForms_data()
{
    QTest::addColumn<QString>("stored"); // a hash of "right"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("replaced");
    const QString pbkdf2 = StoredPasswordRow::pbkdf2("right", 1000);
    const QString weaker = PasswordHash::create("right", cheap);
    const QString same = PasswordHash::create("right", stronger);
    // Higher than the wanted {2, 16} in both passes and memory; such a hash must be kept, not
    // brought down to the wanted cost.
    const QString strongerStill = PasswordHash::create("right", {3, 32});
    QTest::newRow("PBKDF2, right") << pbkdf2 << "right" << true << true;
    QTest::newRow("PBKDF2, wrong") << pbkdf2 << "wrong" << false << false;
    // The stored text is the password itself. A match must still yield an Argon2id replacement, so
    // that the plain text can be overwritten.
    QTest::newRow("plain text of an older version, right") << "right"
                                                           << "right" << true << true;
    QTest::newRow("plain text of an older version, wrong") << "right"
                                                           << "wrong" << false << false;
    QTest::newRow("Argon2id weaker, right") << weaker << "right" << true << true;
    QTest::newRow("Argon2id weaker, wrong") << weaker << "wrong" << false << false;
    QTest::newRow("Argon2id of the same cost") << same << "right" << true << false;
    QTest::newRow("Argon2id stronger stays") << strongerStill << "right" << true << false;
    // More memory but fewer passes: weaker in one respect is weaker.
    QTest::newRow("Argon2id of fewer passes")
        << PasswordHash::create("right", {1, 64}) << "right" << true << true;
}

void TestPasswordHash::verifyReplacesOlderAndWeakerForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QFETCH(bool, replaced);
    const PasswordHash::Check check = PasswordHash::verify(stored, typed, stronger);
    QCOMPARE(check.matches, matches);
    QVERIFY(!check.cancelled);
    QVERIFY(check.unusable.isEmpty());
    // A replacement comes only with a match: the rows with a wrong password expect none, whatever
    // the form of the stored text.
    QCOMPARE(!check.upgraded.isEmpty(), replaced);
    if (!replaced)
        return;
    QVERIFY2(check.upgraded.startsWith(StoredPasswordRow::argon2idPrefix(stronger)),
             qPrintable(check.upgraded));
    QVERIFY(sodiumAccepts(check.upgraded, "right"));
    // The replacement goes through verify() once more and must ask for no further one; otherwise
    // each later check would produce a new hash.
    const PasswordHash::Check again = PasswordHash::verify(check.upgraded, "right", stronger);
    QVERIFY(again.matches);
    QVERIFY(again.upgraded.isEmpty());
}

void TestPasswordHash::cancelledDerivationGivesNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("PBKDF2") << StoredPasswordRow::pbkdf2("pw", 10);
    QTest::newRow("Argon2id") << PasswordHash::create("pw", cheap);
    // A plain-text row must report cancellation like the hashed ones, although the typed password
    // equals it.
    QTest::newRow("plain text") << "pw";
}

void TestPasswordHash::cancelledDerivationGivesNothing()
{
    QFETCH(QString, stored);
    // The flag is set before the first call, so these checks cover work cancelled from the start,
    // not halfway through.
    const std::atomic_bool cancelled{true};
    QVERIFY(PasswordHash::create("pw", PasswordHash::DefaultCost, &cancelled).isEmpty());
    QVERIFY(!PasswordHash::spendCheck("pw", PasswordHash::DefaultCost, &cancelled));
    const PasswordHash::Check check =
        PasswordHash::verify(stored, "pw", PasswordHash::DefaultCost, &cancelled);
    // A wrong password also gives matches == false; only this flag tells a caller that the check
    // was not finished.
    QVERIFY(check.cancelled);
    QVERIFY(!check.matches);
    QVERIFY(check.upgraded.isEmpty());
}

void TestPasswordHash::aRowAskingForTooMuchMatchesNothing_data()
{
    // Rows of the right password "pw", or such rows with a parameter altered; computed, the altered
    // ones would take an hour of CPU or more memory than the machine has.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("usable");
    // Kept apart from usable, because a row may be within the bounds and still not match, as the
    // one with 4 lanes shows.
    QTest::addColumn<bool>("matches");
    const QString pbkdf2 = StoredPasswordRow::pbkdf2("pw", 10);
    // Works on a copy, so each row starts from the same valid hash: "$10$" becomes "$2000000000$",
    // for example, and the rest stays.
    const auto withCount = [&pbkdf2](const QString& count) {
        QString row = pbkdf2;
        return row.replace(QStringLiteral("$10$"), QStringLiteral("$%1$").arg(count));
    };
    const QString argon2 = PasswordHash::create("pw", cheap);
    // The texts replaced contain = or a comma, which unpadded base64 lacks, so the salt and the
    // hash are never touched.
    const auto with = [&argon2](const QString& from, const QString& to) {
        QString row = argon2;
        return row.replace(from, to);
    };
    QTest::newRow("PBKDF2 asking for an hour") << withCount("2000000000") << false << false;
    QTest::newRow("PBKDF2 one past the bound")
        << withCount(QString::number(PasswordHash::MaxIterations + 1)) << false << false;
    QTest::newRow("PBKDF2 count beyond any integer")
        << withCount("99999999999999999999999") << false << false;
    // 257 * 1024 = 263168 KiB; the next row is 256 * 1024 + 1 = 262145, the first value past the
    // bound.
    QTest::newRow("Argon2id 257 MiB") << with("m=8,", "m=263168,") << false << false;
    QTest::newRow("Argon2id one KiB past 256 MiB") << with("m=8,", "m=262145,") << false << false;
    // 4294967296 is 2^32, one more than 32 bits hold. Cut to 32 bits it would turn into 0 and look
    // small.
    QTest::newRow("Argon2id 4 TiB") << with("m=8,", "m=4294967296,") << false << false;
    // Made by libsodium itself: a right password's hash, refused for its cost alone.
    QTest::newRow("Argon2id 11 passes") << PasswordHash::create("pw", {11, 8}) << false << false;
    QTest::newRow("Argon2id passes beyond any integer")
        << with("t=1,", "t=99999999999999999999999,") << false << false;
    // Argon2 needs at least 8 KiB for each lane, 40 for five. Memory is raised to 64 so that the
    // number of lanes is the only thing out of bounds.
    QTest::newRow("Argon2id 5 lanes") << with("m=8,t=1,p=1", "m=64,t=1,p=5") << false << false;
    QTest::newRow("Argon2id of another version") << with("v=19", "v=16") << false << false;
    // The 64 added characters take the string from 93 to 157, beyond the 128 of
    // crypto_pwhash_STRBYTES.
    QTest::newRow("Argon2id longer than libsodium reads")
        << with("$argon2id$v=19$m=8,t=1,p=1$", "$argon2id$v=19$m=8,t=1,p=1$" + QString(64, 'A')) << false
        << false;
    // At the bounds: computed.
    QTest::newRow("Argon2id 10 passes") << PasswordHash::create("pw", {10, 8}) << true << true;
    // 32 KiB is the least that 4 lanes allow, so the row is computed. The hash was made with other
    // parameters, so the right password no longer matches.
    QTest::newRow("Argon2id 4 lanes") << with("m=8,t=1,p=1", "m=32,t=1,p=4") << true << false;
}

void TestPasswordHash::aRowAskingForTooMuchMatchesNothing()
{
    QFETCH(QString, stored);
    QFETCH(bool, usable);
    QFETCH(bool, matches);
    // Even the altered rows still count as hashes, so they must be refused as unusable and not
    // compared as plain text.
    QVERIFY(PasswordHash::isHash(stored));
    const PasswordHash::Check check = PasswordHash::verify(stored, "pw", cheap);
    QCOMPARE(check.unusable.isEmpty(), usable);
    QCOMPARE(check.matches, matches);
    QVERIFY(!check.cancelled);
    // The wanted cost is the cheap one, so even the matching row of 10 passes asks for no
    // replacement.
    QVERIFY(check.upgraded.isEmpty());
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "TestPasswordHash.moc"
