// The routing presets of project.db: create, replace, rename, delete, the name rules, and what an
// existing database and a restart keep.
#include "Database.h"
#include "DatabasePath.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

namespace {

using Result = PresetStore::Result;

// The file that the direct SQL in these tests works on, past PresetStore. It has to be the same
// file that init() removes.
QString db()
{
    return DatabasePath::instance()->path();
}

// The source is repeated through the routes, so presets made from different numbers are unequal:
// preset(3) gives {3, 3, 103, 3} for each of the nine outputs.
RoutingPreset preset(int source)
{
    RoutingPreset preset;
    preset.spliceLayout = 2;
    for (int out = 1; out <= 9; ++out)
        preset.routes.insert(out, {source, source, 100 + source, source});
    preset.names.outputs = {{1, "Projector"}};
    return preset;
}

// Keeps the order of list(), so comparing the result also checks the sorting.
QStringList names(PresetStore& store)
{
    QStringList names;
    for (const PresetStore::Entry& entry : store.list())
        names.append(entry.name);
    return names;
}

// Gives a default preset when loading fails. The caller's QCOMPARE then fails in the ordinary way,
// with the reason in the log, instead of reading an empty optional.
RoutingPreset loaded(PresetStore& store, const QString& name)
{
    QString problem;
    const auto kept = store.load(name, &problem);
    if (!kept)
        qWarning() << problem;
    return kept.value_or(RoutingPreset());
}

} // namespace

// The tests go through PresetStore and turn to plain SQL where the store offers no way: setting an
// old time, damaging a row and reading the schema.
class TestPresetStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void createListLoadAndDelete();
    void replaceKeepsTheNewRoutingWithANewTime();
    void renameKeepsRoutingAndTime();
    void namesAreTrimmedUniqueAndNotEmpty_data();
    void namesAreTrimmedUniqueAndNotEmpty();
    void namesAreBoundNotSpliced();
    void presetsSurviveARestart();
    void existingDatabaseGainsTheTableAndNothingElse();
    void damagedRowIsReportedNotLoaded();

private:
    TestEnvironment env;
};

void TestPresetStore::init()
{
    // Runs before each test and each table row, so the names created in one are free again in the
    // next.
    QFile::remove(env.databasePath());
}

void TestPresetStore::createListLoadAndDelete()
{
    PresetStore store;
    QVERIFY(store.list().isEmpty());
    // One millisecond of slack, in case the time loses a little precision on its way through the
    // text column.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QCOMPARE(store.create("lecture", preset(1)), Result::Done);
    QCOMPARE(store.create("Conference", preset(2)), Result::Done);
    QCOMPARE(store.create("evening", preset(3)), Result::Done);
    // Sorted by name, not in the order of creation, which was lecture, Conference, evening.
    QCOMPARE(names(store), (QStringList{"Conference", "evening", "lecture"}));
    for (const PresetStore::Entry& entry : store.list()) {
        QVERIFY(entry.savedAt >= before);
        QVERIFY(entry.savedAt <= QDateTime::currentDateTimeUtc());
    }
    QCOMPARE(loaded(store, "Conference"), preset(2));

    QCOMPARE(store.remove("Conference"), Result::Done);
    QCOMPARE(names(store), (QStringList{"evening", "lecture"}));
    // Removing a name that is gone is reported and not passed off as done.
    QCOMPARE(store.remove("Conference"), Result::NoSuchPreset);
    QString problem;
    QVERIFY(!store.load("Conference", &problem));
    // load() must explain a missing preset in the same words as describe() does.
    QCOMPARE(problem, PresetStore::describe(Result::NoSuchPreset, "Conference"));
}

void TestPresetStore::replaceKeepsTheNewRoutingWithANewTime()
{
    PresetStore store;
    QCOMPARE(store.create("lecture", preset(1)), Result::Done);
    // A stored time from long ago shows that replacing sets a new one.
    QVERIFY(Database::executeStatement("update RoutingPreset set SavedAt='2020-01-02T03:04:05.000Z'", db()));
    // create() does not overwrite: the name is refused, and the next line checks that the old
    // routing is still there.
    QCOMPARE(store.create("lecture", preset(4)), Result::NameTaken);
    QCOMPARE(loaded(store, "lecture"), preset(1));
    QCOMPARE(store.replace("lecture", preset(4)), Result::Done);
    QCOMPARE(loaded(store, "lecture"), preset(4));
    QCOMPARE(store.list().size(), 1);
    // The stored time was set to a day in 2020, so a later year shows that replace() wrote a new
    // one.
    QVERIFY(store.list().first().savedAt.date().year() > 2020);
    // Replacing a name not in use keeps the preset all the same.
    QCOMPARE(store.replace("evening", preset(5)), Result::Done);
    QCOMPARE(names(store), (QStringList{"evening", "lecture"}));
}

void TestPresetStore::renameKeepsRoutingAndTime()
{
    PresetStore store;
    QCOMPARE(store.create("lecture", preset(1)), Result::Done);
    QCOMPARE(store.create("evening", preset(2)), Result::Done);
    // The list reads evening, lecture, so last() is the preset about to be renamed.
    const QDateTime saved = store.list().last().savedAt;
    QCOMPARE(store.rename("lecture", "  Lecture hall  "), Result::Done);
    // "Lecture hall" stays behind "evening", so sorting ignores case; by character code the
    // capital L would come first. This also keeps last() on the same preset for the time check
    // below.
    QCOMPARE(names(store), (QStringList{"evening", "Lecture hall"}));
    QCOMPARE(loaded(store, "Lecture hall"), preset(1));
    QCOMPARE(store.list().last().savedAt, saved);

    QCOMPARE(store.rename("Lecture hall", "evening"), Result::NameTaken);
    QCOMPARE(store.rename("lecture", "seminar"), Result::NoSuchPreset);
    QCOMPARE(store.rename("evening", "   "), Result::BadName);
    // Trimmed, the new name equals the old one. A preset does not stand in its own way, so this is
    // Done and not NameTaken.
    QCOMPARE(store.rename("evening", "evening "), Result::Done);
    // The refused renames above must have left both names untouched.
    QCOMPARE(names(store), (QStringList{"evening", "Lecture hall"}));
}

void TestPresetStore::namesAreTrimmedUniqueAndNotEmpty_data()
{
    QTest::addColumn<QString>("name");
    // Result is not declared as a meta type, so the table holds it as an int and the test casts it
    // back for describe().
    QTest::addColumn<int>("result");
    // Empty for a name that must be refused; otherwise the name expected in the list after
    // trimming.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");

    QTest::newRow("plain") << "Lecture" << int(Result::Done) << "Lecture" << QString();
    // The tab and the line break at the ends are trimmed away before control characters are looked
    // for; the same line break inside a name is refused.
    QTest::newRow("blanks around") << " \tLecture \n" << int(Result::Done) << "Lecture" << QString();
    QTest::newRow("empty") << "" << int(Result::BadName) << QString() << "The preset needs a name.";
    QTest::newRow("blanks only") << "   " << int(Result::BadName) << QString() << "The preset needs a name.";
    QTest::newRow("longest") << QString(64, 'n') << int(Result::Done) << QString(64, 'n') << QString();
    // One more than the 64 characters that the row before accepts.
    QTest::newRow("too long") << QString(65, 'n') << int(Result::BadName) << QString()
                              << "The preset name is longer than 64 characters.";
    QTest::newRow("an escape inside")
        << "Lec\x1b"
           "ture"
        << int(Result::BadName) << QString()
        << "The name holds a control character (U+001B); names take letters, digits, "
           "signs and blanks.";
    QTest::newRow("a line break inside")
        << "Lec\nture" << int(Result::BadName) << QString()
        << "The name holds a control character (U+000A); names take letters, "
           "digits, signs and blanks.";
    // U+202E makes the text after it display from right to left, so the name would look different
    // from what is stored.
    QTest::newRow("a direction override")
        << QString::fromUtf8("Lecture\u202Egpj.exe") << int(Result::BadName) << QString()
        << "The name holds a mark that reverses the text direction (U+202E).";
    QTest::newRow("other Unicode") << QString::fromUtf8("讲座 – Grüße") << int(Result::Done)
                                   << QString::fromUtf8("讲座 – Grüße") << QString();
    // The test creates "Evening" first. The name collides after trimming, and the message quotes
    // the trimmed form although describe() is given the blank too.
    QTest::newRow("taken once trimmed")
        << "Evening " << int(Result::NameTaken) << QString() << "A preset named \"Evening\" exists already.";
    // Names are compared with regard to case, although the list is sorted without it.
    QTest::newRow("other case is another name") << "evening" << int(Result::Done) << "evening" << QString();
}

void TestPresetStore::namesAreTrimmedUniqueAndNotEmpty()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    QFETCH(QString, kept);
    QFETCH(QString, message);

    PresetStore store;
    QCOMPARE(store.create("Evening", preset(1)), Result::Done);
    QCOMPARE(int(store.create(name, preset(2))), result);
    QCOMPARE(PresetStore::describe(Result(result), name), message);
    // A refusal must leave the first preset alone, both its name and its routing; this matters
    // most for the name already taken.
    if (kept.isEmpty()) {
        QCOMPARE(names(store), QStringList{"Evening"});
        QCOMPARE(loaded(store, "Evening"), preset(1));
    } else {
        QVERIFY(names(store).contains(kept));
        QCOMPARE(loaded(store, kept), preset(2));
    }
}

void TestPresetStore::namesAreBoundNotSpliced()
{
    PresetStore store;
    // Pasted into an SQL text, this name would end the string and drop the table. Bound as a
    // value, it is plain text like other names.
    const QString name = "x'); drop table RoutingPreset; --";
    QCOMPARE(store.create(name, preset(1)), Result::Done);
    // The apostrophe would break a quoted SQL string, and "%1" would be filled in if the statement
    // were put together with QString::arg.
    QCOMPARE(store.create("O'Neil %1", preset(2)), Result::Done);
    QCOMPARE(names(store), (QStringList{"O'Neil %1", name}));
    QCOMPARE(store.rename(name, "Bühne 输入"), Result::Done);
    QCOMPARE(loaded(store, "Bühne 输入"), preset(1));
    QCOMPARE(store.remove("O'Neil %1"), Result::Done);
    QCOMPARE(names(store), QStringList{"Bühne 输入"});
}

void TestPresetStore::presetsSurviveARestart()
{
    {
        // The inner block ends this store's life before the second one is opened, as a restart of
        // the program would.
        PresetStore store;
        QCOMPARE(store.create("lecture", preset(1)), Result::Done);
        QCOMPARE(store.create("evening", preset(2)), Result::Done);
        // Changes nothing but the case of a letter, which counts as a new name and must survive as
        // well.
        QCOMPARE(store.rename("evening", "Evening"), Result::Done);
    }
    // A new start creates the table again, which keeps what it holds.
    PresetStore store;
    QCOMPARE(names(store), (QStringList{"Evening", "lecture"}));
    QCOMPARE(loaded(store, "lecture"), preset(1));
    QCOMPARE(loaded(store, "Evening"), preset(2));
}

void TestPresetStore::existingDatabaseGainsTheTableAndNothingElse()
{
    {
        // Creates the database without presets, as for a user who has named ports but saved no
        // preset yet. The store is gone before the schema is read.
        PortNameStore ports;
        QVERIFY(ports.setPortName(3, "Camera", VideoInputName));
    }
    // sqlite_master lists each table and index with the statement that made it, so comparing its
    // rows notices a changed definition as well as a new or lost table.
    const auto schema = [] {
        return Database::queryRows("select name, sql from sqlite_master order by name", db(), 2);
    };
    QList<QVariantList> before = schema();
    PresetStore store;
    QList<QVariantList> after = schema();
    QCOMPARE(after.size(), before.size() + 2); // the table and its primary key's index
    // Each earlier row must still be there word for word, so opening the preset store may not
    // alter another table.
    for (const QVariantList& row : before)
        QVERIFY(after.contains(row));
    QVERIFY(after.contains(QVariantList{
        "RoutingPreset", "CREATE TABLE RoutingPreset(Name text primary key,SavedAt text,Preset text)"}));
    QCOMPARE(PortNameStore().portNames(VideoInputName), (QMap<int, QString>{{3, "Camera"}}));
}

void TestPresetStore::damagedRowIsReportedNotLoaded()
{
    PresetStore store;
    QCOMPARE(store.create("lecture", preset(1)), Result::Done);
    // The JSON lacks its closing brace. It is written past the store, which would not produce such
    // a row itself.
    QVERIFY(Database::executeStatement("update RoutingPreset set Preset='{\"format\":1'", db()));
    QString problem;
    QVERIFY(!store.load("lecture", &problem));
    // The message names the preset and the database, then gives the same reason that a broken file
    // gets on import.
    QVERIFY2(problem.startsWith("The preset \"lecture\" in project.db cannot be read: The file is not JSON"),
             qPrintable(problem));
    // Listing does not depend on the preset text, so a damaged entry stays visible under its name.
    QCOMPARE(names(store), QStringList{"lecture"});
}

QTEST_GUILESS_MAIN(TestPresetStore)
#include "TestPresetStore.moc"
