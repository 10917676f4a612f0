// The program's PBKDF2 against Qt's own, the one-chain replacement of a weaker hash, cancelling.
#include "PasswordHash.h"

#include <QPasswordDigestor>
#include <QtTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void deriveMatchesQt_data();
    void deriveMatchesQt();
    void verifyGoesOnFromTheStoredCount_data();
    void verifyGoesOnFromTheStoredCount();
    void cancelledDerivationGivesNothing();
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

void TestPasswordHash::verifyGoesOnFromTheStoredCount_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<int>("upgradedTo"); // 0: no new hash
    QTest::newRow("weaker, right") << 100 << 3000 << "right" << true << 3000;
    QTest::newRow("weaker, wrong") << 100 << 3000 << "wrong" << false << 0;
    QTest::newRow("as strong") << 3000 << 3000 << "right" << true << 0;
    QTest::newRow("stronger stays") << 3000 << 100 << "right" << true << 0;
}

void TestPasswordHash::verifyGoesOnFromTheStoredCount()
{
    QFETCH(int, stored);
    QFETCH(int, minimum);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QFETCH(int, upgradedTo);
    const QString hash = PasswordHash::create("right", stored);
    const PasswordHash::Check check = PasswordHash::verify(hash, typed, minimum);
    QCOMPARE(check.matches, matches);
    QVERIFY(!check.cancelled);
    QCOMPARE(check.upgraded.isEmpty(), upgradedTo == 0);
    if (upgradedTo == 0)
        return;
    QCOMPARE(check.upgraded.section('$', 1, 1).toInt(), upgradedTo);
    QVERIFY(PasswordHash::verify(check.upgraded, "right", minimum).matches);
    QVERIFY(!PasswordHash::verify(check.upgraded, "wrong", minimum).matches);
}

void TestPasswordHash::cancelledDerivationGivesNothing()
{
    const std::atomic_bool cancelled{true};
    QVERIFY(PasswordHash::create("pw", PasswordHash::DefaultIterations, &cancelled).isEmpty());
    QVERIFY(!PasswordHash::spendCheck("pw", PasswordHash::DefaultIterations, &cancelled));
    const PasswordHash::Check check = PasswordHash::verify(PasswordHash::create("pw", 10), "pw",
                                                           PasswordHash::DefaultIterations, &cancelled);
    QVERIFY(check.cancelled);
    QVERIFY(!check.matches);
    QVERIFY(check.upgraded.isEmpty());
}

void TestPasswordHash::aRowAskingForTooMuchMatchesNothing()
{
    // The row of a right password, with its count raised past the bound: derived, it would take an
    // hour of CPU and the test would run out of time. It matches nothing, and nothing is derived.
    QString stored = PasswordHash::create("pw", 10);
    stored.replace(QStringLiteral("$10$"), QStringLiteral("$2000000000$"));
    QVERIFY(PasswordHash::isHash(stored));
    const PasswordHash::Check check = PasswordHash::verify(stored, "pw", 10);
    QVERIFY(!check.matches);
    QVERIFY(!check.cancelled);
    QVERIFY(check.upgraded.isEmpty());
    // One past the bound is refused as well.
    QString atBound = PasswordHash::create("pw", 10);
    atBound.replace(QStringLiteral("$10$"), QStringLiteral("$%1$").arg(PasswordHash::MaxIterations + 1));
    QVERIFY(!PasswordHash::verify(atBound, "pw", 10).matches);
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "TestPasswordHash.moc"
