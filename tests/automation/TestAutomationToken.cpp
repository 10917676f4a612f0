// Tests of the automation door's token file and of the comparison of a token a client sends.
#include "AutomationToken.h"
#include "TestEnvironment.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString tokenPath(const TestEnvironment& env)
{
    return env.appDir() + QLatin1Char('/') + AutomationToken::fileName();
}

// The form of a good token: 32 bytes written as 64 lower-case hex digits.
bool isTokenText(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

QByteArray contentOf(const QString& path)
{
    // A file that is missing or cannot be opened reads as empty, which no comparison with a token
    // accepts. It is opened without text conversion, so a stray line end would show.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's mode bits as the system has them, not as Qt maps them.
int modeOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    // The -1 is no possible mode, so a missing file fails the comparison with 0600.
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type bits, which st_mode holds as well.
    return int(info.st_mode & 0777);
#else
    Q_UNUSED(path);
    // Without these mode bits there is nothing to check, so the value the tests expect is
    // returned.
    return 0600;
#endif
}

} // namespace

// The tests share one folder, and init() removes the token file before each test and data row. The
// first loadOrCreate() therefore has to create a token unless the test has put a file there
// itself. Results are checked from both sides: the token returned, and the content and mode of the
// file on disk.
class TestAutomationToken : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createdForTheOwnerOnlyAndKept();
    void renewedTokenDiffers();
    void unusableFileIsReplaced_data();
    void unusableFileIsReplaced();
    // Has to stay behind createdForTheOwnerOnlyAndKept(): it leaves a file in the folder whose
    // whole content that test lists, and Qt Test runs the slots in the order of their declaration.
    void unwritableFolderGivesAReason();
    void matches_data();
    void matches();

private:
    TestEnvironment env;
};

void TestAutomationToken::init()
{
    // The result is ignored, as there is no file before the first test.
    QFile::remove(tokenPath(env));
}

void TestAutomationToken::createdForTheOwnerOnlyAndKept()
{
#ifdef Q_OS_UNIX
    // With nothing masked the file still gets no group or other rights: they are set, not inherited.
    const mode_t previous = umask(0);
#endif
    QString error;
    const QString token = AutomationToken::loadOrCreate(env.appDir(), &error);
#ifdef Q_OS_UNIX
    // The mask belongs to the whole process, so it is put back before the checks, which return
    // from the function when they fail.
    umask(previous);
#endif
    QVERIFY2(isTokenText(token), qPrintable(token + error));
    QVERIFY(error.isEmpty());
    QCOMPARE(AutomationToken::fileName(), QStringLiteral("automation-token"));
    // The file holds the 64 digits alone, without a line end.
    QCOMPARE(contentOf(tokenPath(env)), token.toLatin1());
    QCOMPARE(modeOf(tokenPath(env)), 0600);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(env.appDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{AutomationToken::fileName()});

    // The second call finds a usable file and must return its token, not make a new one: clients
    // keep using the one they were given.
    QCOMPARE(AutomationToken::loadOrCreate(env.appDir(), &error), token);
    QCOMPARE(contentOf(tokenPath(env)), token.toLatin1());
}

void TestAutomationToken::renewedTokenDiffers()
{
    QString error;
    const QString first = AutomationToken::loadOrCreate(env.appDir(), &error);
    const QString renewed = AutomationToken::renew(env.appDir(), &error);
    QVERIFY2(isTokenText(renewed), qPrintable(error));
    QVERIFY(renewed != first);
    QCOMPARE(modeOf(tokenPath(env)), 0600);
    // Loading after the renewal gives the new token, so the old one is gone from the disk as well.
    QCOMPARE(AutomationToken::loadOrCreate(env.appDir(), &error), renewed);
}

void TestAutomationToken::unusableFileIsReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    // A well-formed token, since 'a' is a lower-case hex digit. Each row spoils it in one respect
    // or keeps it and changes the mode, so a failing row points to a single rule.
    const QByteArray good(64, 'a');
    QTest::newRow("empty") << QByteArray() << 0600;
    QTest::newRow("one digit short") << good.left(63) << 0600;
    QTest::newRow("one digit more") << good + 'a' << 0600;
    // A line end counts as damage, so a token file saved by an editor that adds one is replaced
    // and not trimmed.
    QTest::newRow("a line end") << good + '\n' << 0600;
    QTest::newRow("upper-case hex") << QByteArray(64, 'A') << 0600;
    QTest::newRow("not hex") << good.left(63) + 'g' << 0600;
    QTest::newRow("binary") << QByteArray(64, '\0') << 0600;
#ifdef Q_OS_UNIX
    // Others could have read it already.
    QTest::newRow("readable by others") << good << 0644;
    // Here the content is good and the mode alone makes the file unusable.
    QTest::newRow("readable by the group") << good << 0640;
#endif
}

void TestAutomationToken::unusableFileIsReplaced()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    {
        // The block closes the file, so its content is on disk before loadOrCreate() reads it.
        QFile file(tokenPath(env));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
#ifdef Q_OS_UNIX
    // Set explicitly because the mode of a newly created file depends on the process's mask.
    QCOMPARE(chmod(QFile::encodeName(tokenPath(env)).constData(), mode_t(mode)), 0);
#endif
    QString error;
    const QString token = AutomationToken::loadOrCreate(env.appDir(), &error);
    QVERIFY2(isTokenText(token), qPrintable(error));
    // For the rows with a wrong mode the old content is a valid token too, so this comparison is
    // what shows that it was replaced.
    QVERIFY(token.toLatin1() != content);
    QCOMPARE(contentOf(tokenPath(env)), token.toLatin1());
    QCOMPARE(modeOf(tokenPath(env)), 0600);
}

void TestAutomationToken::unwritableFolderGivesAReason()
{
    // A folder below a plain file cannot exist, whoever runs the test.
    const QString blocker = env.appDir() + QStringLiteral("/not-a-folder");
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString error;
    QCOMPARE(AutomationToken::loadOrCreate(blocker + QStringLiteral("/config"), &error), QString());
    QVERIFY(error.contains(QStringLiteral("not-a-folder")));
    // Cleared so that the check after renew() sees a reason given by renew() and not the one left
    // from loadOrCreate().
    error.clear();
    QCOMPARE(AutomationToken::renew(blocker, &error), QString());
    QVERIFY(!error.isEmpty());
    // The reason is optional: failing with a null pointer must still return an empty token.
    QCOMPARE(AutomationToken::renew(blocker, nullptr), QString());
}

void TestAutomationToken::matches_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("expected");
    // 4, 56 and 4 characters make the 64 of a real token. It starts with 3, ends with 9 and
    // contains letters, so the rows below can change the first digit, the last digit or the case.
    const QByteArray token = "3f1c" + QByteArray(56, '7') + "a0b9";
    QTest::newRow("the token") << token << token << true;
    QTest::newRow("the last digit differs") << token.left(63) + '8' << token << false;
    QTest::newRow("the first digit differs") << '4' + token.mid(1) << token << false;
    QTest::newRow("upper case") << token.toUpper() << token << false;
    QTest::newRow("shorter") << token.left(63) << token << false;
    QTest::newRow("longer") << token + '0' << token << false;
    // Has the token as its beginning, so a comparison over the token's length alone would accept
    // it.
    QTest::newRow("the token twice") << token + token << token << false;
    // A comparison of C strings would stop at the NUL and accept this.
    QTest::newRow("a NUL byte after the token") << token + QByteArray(1, '\0') << token << false;
    QTest::newRow("nothing") << QByteArray() << token << false;
    // Two empty values are equal but must not match, or a door without a token would admit a
    // client that sends none.
    QTest::newRow("no token loaded") << QByteArray() << QByteArray() << false;
}

void TestAutomationToken::matches()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, token);
    QFETCH(bool, expected);
    QCOMPARE(AutomationToken::matches(given, token), expected);
}

QTEST_GUILESS_MAIN(TestAutomationToken)
#include "TestAutomationToken.moc"
