// The runtime folder the program names for Qt where no desktop session has set one: the session's,
// or Qt's own stand-in made owner-only; never a folder another user owns or may read.
#include "RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Mode 0700. Qt reports the owner's rights and those of the current user as separate flags, and
// for one's own folder both are set. Leaving out either group would make the comparison at the end
// of choose() fail.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
// Mode 0755: others may read and enter the folder but not write to it, and that is already too
// much for a runtime folder.
constexpr QFile::Permissions openToOthers =
    ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// What is found at a path before the program chooses. make() brings it about.
enum class Folder
{
    Missing,
    OwnerOnly,
    OpenToOthers,
    OtherUsers,
    File
};
// Which folder choose() should return; None stands for an empty string.
enum class Chosen
{
    Session,
    Fallback,
    None
};

} // namespace

// Needed for the table columns of these types, and placed before the class code that uses them.
Q_DECLARE_METATYPE(Folder)
Q_DECLARE_METATYPE(Chosen)

class TestRuntimeDir : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void aSetFolderIsKept();

private:
    static bool make(const QString& path, Folder folder);
};

// Brings the path into the given state and returns false if a step fails, so the caller can stop
// rather than test with a wrong setup.
bool TestRuntimeDir::make(const QString& path, Folder folder)
{
    switch (folder) {
    case Folder::Missing:
        return true;
    // Opening for writing is enough to create an empty file.
    case Folder::File: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    // The rights of a new folder depend on the process's umask, so they are set explicitly
    // afterwards.
    case Folder::OwnerOnly:
        return QDir().mkpath(path) && QFile::setPermissions(path, ownerOnly);
    case Folder::OpenToOthers:
        return QDir().mkpath(path) && QFile::setPermissions(path, openToOthers);
    case Folder::OtherUsers:
        // 65534: nobody.
        return QDir().mkpath(path) && QFile::setPermissions(path, ownerOnly) &&
               ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    }
    return false;
}

void TestRuntimeDir::choose_data()
{
    QTest::addColumn<Folder>("session");
    QTest::addColumn<Folder>("fallback");
    QTest::addColumn<Chosen>("chosen");
    QTest::newRow("the session's folder") << Folder::OwnerOnly << Folder::Missing << Chosen::Session;
    QTest::newRow("no session: the stand-in is made owner-only")
        << Folder::Missing << Folder::Missing << Chosen::Fallback;
    QTest::newRow("a session folder open to others is passed over")
        << Folder::OpenToOthers << Folder::OwnerOnly << Chosen::Fallback;
    QTest::newRow("the user's stand-in open to others is closed")
        << Folder::Missing << Folder::OpenToOthers << Chosen::Fallback;
    QTest::newRow("a stand-in of another user's is refused")
        << Folder::Missing << Folder::OtherUsers << Chosen::None;
    QTest::newRow("a file where the stand-in goes is refused")
        << Folder::Missing << Folder::File << Chosen::None;
}

void TestRuntimeDir::choose()
{
    QFETCH(Folder, session);
    QFETCH(Folder, fallback);
    QFETCH(Chosen, chosen);
    // Just the rows with another user's folder need chown(); the others run under an ordinary
    // account too.
    if ((session == Folder::OtherUsers || fallback == Folder::OtherUsers) && ::geteuid() != 0)
        QSKIP("giving a folder to another user takes root");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Both roots lie in a temporary folder, so the test does not touch the machine's real runtime
    // folders.
    const QString systemRoot = root.filePath("run-user");
    const QString tempRoot = root.filePath("tmp");
    QVERIFY(QDir().mkpath(systemRoot) && QDir().mkpath(tempRoot));
    // The session folder is named after the user's number: for user 1000 it is run-user/1000.
    const QString sessionDir = systemRoot + "/" + QString::number(::geteuid());
    const QString fallbackPrefix = tempRoot + "/runtime-";
    // The stand-in carries the user's name; the folder or file is made under the name the
    // program picks, found by making nothing first.
    const QString fallbackDir = RuntimeDir::choose(systemRoot, tempRoot);
    // Has to come before the recursive removal: QDir takes an empty path for the current folder,
    // which would then be deleted.
    QVERIFY2(fallbackDir.startsWith(fallbackPrefix), qPrintable(fallbackDir));
    QVERIFY(QDir(fallbackDir).removeRecursively());
    QVERIFY(make(sessionDir, session));
    QVERIFY(make(fallbackDir, fallback));

    const QString dir = RuntimeDir::choose(systemRoot, tempRoot);
    switch (chosen) {
    case Chosen::Session:
        QCOMPARE(dir, sessionDir);
        break;
    case Chosen::Fallback:
        QCOMPARE(dir, fallbackDir);
        break;
    // Returns at once, because an empty path has no permissions to compare.
    case Chosen::None:
        QCOMPARE(dir, QString());
        return;
    }
    QCOMPARE(QFile::permissions(dir), ownerOnly);
}

void TestRuntimeDir::aSetFolderIsKept()
{
    // The variable belongs to the whole process, so its old value is put back at the end.
    const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/somewhere/the/session/chose");
    RuntimeDir::provide();
    QCOMPARE(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/somewhere/the/session/chose"));
    // qgetenv gives a null array for an unset variable and a merely empty one for a variable set
    // to nothing. Testing isNull() restores either state exactly.
    if (kept.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", kept);
}

QTEST_GUILESS_MAIN(TestRuntimeDir)
#include "TestRuntimeDir.moc"
