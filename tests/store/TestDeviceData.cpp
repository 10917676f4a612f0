// Presets and port names belong to a device: each device keeps its own across a reopen, the first
// device's stay in the tables an older build reads, and a preset goes to another device only when
// that device is of the model the preset was taken on.
#include "Database.h"
#include "DatabasePath.h"
#include "DeviceStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

namespace {

// The stores below are opened on bare ids, and no DeviceStore is created here. The third device
// never keeps anything and shows what a device without data gets.
constexpr int first = DeviceStore::FirstDevice;
constexpr int second = first + 1;
constexpr int third = first + 2;

QString db()
{
    return DatabasePath::instance()->path();
}

// Routes every output of the chosen model to one source, so two presets differ by model, by source
// or by both. nineOutputs has to be set before the loop, which asks the same object for its
// outputCount(). For source 5 each route is {5, 5, 105, 5}; the odd third value would show a
// mix-up with its neighbours.
RoutingPreset preset(bool nineOutputs, int source)
{
    RoutingPreset preset;
    preset.nineOutputs = nineOutputs;
    for (int out = 1; out <= preset.outputCount(); ++out)
        preset.routes.insert(out, {source, source, 100 + source, source});
    return preset;
}

// Keeps the order that list() gives, so the comparisons below check the sorting as well as the
// names.
QStringList names(PresetStore& store)
{
    QStringList names;
    for (const PresetStore::Entry& entry : store.list())
        names.append(entry.name);
    return names;
}

// Drops the reason for a failed load. An empty optional never equals a preset, so a missing preset
// fails the comparisons below without being dereferenced.
std::optional<RoutingPreset> loaded(PresetStore& store, const QString& name)
{
    QString problem;
    return store.load(name, &problem);
}

} // namespace

// QtTest runs init() before each test function and before each row of a data-driven one. The _data
// slot supplies the rows for the slot that has the same name without the suffix.
class TestDeviceData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void presetsAndNamesStayWithTheirDevice();
    void recallOnAnotherDeviceNeedsItsModel_data();
    void recallOnAnotherDeviceNeedsItsModel();

private:
    TestEnvironment env;
};

void TestDeviceData::init()
{
    // Each row of the recall test creates "Stage" and expects Done; a file left by the row before
    // would make that NameTaken. The result is ignored because there may be no file yet.
    QFile::remove(env.databasePath());
}

void TestDeviceData::presetsAndNamesStayWithTheirDevice()
{
    {
        // The inner block ends the life of these stores, so the checks after it read through new
        // ones what reached project.db.
        PortNameStore hall(first);
        PortNameStore room(second);
        QVERIFY(hall.setPortName(3, "Lectern", VideoInputName));
        QVERIFY(room.setPortName(3, "Camera", VideoInputName));
        QVERIFY(room.setIrOutputName(2, "Screen"));
        QVERIFY(room.setPortName(4, "Monitor", 3)); // any other kind names the video outputs
        PresetStore hallPresets(first);
        PresetStore roomPresets(second);
        QCOMPARE(hallPresets.create("Morning", preset(true, 1)), PresetStore::Result::Done);
        // The same name on two devices is two presets.
        QCOMPARE(roomPresets.create("Morning", preset(false, 2)), PresetStore::Result::Done);
        QCOMPARE(roomPresets.create("Evening", preset(false, 3)), PresetStore::Result::Done);
        // The name is trimmed to "evening", and case counts, so it stands beside "Evening". The
        // exact repeat on the next line is refused although its routes differ.
        QCOMPARE(roomPresets.create("evening ", preset(false, 3)), PresetStore::Result::Done);
        QCOMPARE(roomPresets.create("Evening", preset(false, 4)), PresetStore::Result::NameTaken);
        QCOMPARE(roomPresets.rename("evening", "Night"), PresetStore::Result::Done);
    }

    PortNameStore hall(first);
    PortNameStore room(second);
    PortNameStore other(third);
    QCOMPARE(hall.portNames(VideoInputName), (QMap<int, QString>{{3, "Lectern"}}));
    QCOMPARE(room.portNames(VideoInputName), (QMap<int, QString>{{3, "Camera"}}));
    QCOMPARE(room.irOutputNames(), (QMap<int, QString>{{2, "Screen"}}));
    QCOMPARE(room.portNames(OutputName), (QMap<int, QString>{{4, "Monitor"}}));
    // The second device has an infrared name and an output name; neither may show up on the first.
    QVERIFY(hall.irOutputNames().isEmpty() && hall.portNames(OutputName).isEmpty());
    QCOMPARE(room.nameInForce(VideoInputName, 3), QStringLiteral("Camera"));
    // Without a stored name the port goes by its default, and the second device's "Camera" is not
    // borrowed.
    QCOMPARE(other.nameInForce(VideoInputName, 3), QStringLiteral("Input 3"));

    PresetStore hallPresets(first);
    PresetStore roomPresets(second);
    PresetStore otherPresets(third);
    QCOMPARE(names(hallPresets), QStringList{"Morning"});
    // Sorted by name, not by time: "Morning" was created first here. "Night" is the renamed
    // "evening".
    QCOMPARE(names(roomPresets), (QStringList{"Evening", "Morning", "Night"}));
    QVERIFY(otherPresets.list().isEmpty());
    QVERIFY(loaded(hallPresets, "Morning") == preset(true, 1));
    QVERIFY(loaded(roomPresets, "Morning") == preset(false, 2));
    // Both devices have a "Morning"; removing the second device's must leave the first's loadable.
    QCOMPARE(roomPresets.remove("Morning"), PresetStore::Result::Done);
    QVERIFY(loaded(hallPresets, "Morning") == preset(true, 1));
    // The second device does have an "Evening", but a store removes only from its own device.
    QCOMPARE(otherPresets.remove("Evening"), PresetStore::Result::NoSuchPreset);

    // An older build reads the first device's names and presets, and only those, where it always did.
    QCOMPARE(Database::queryRows("select *from InPortName", db(), 2), (QList<QVariantList>{{3, "Lectern"}}));
    // The second device named output 4 and infrared output 2, so a row in either table would be a
    // name that leaked from it.
    QVERIFY(Database::queryRows("select *from OutPortName", db(), 2).isEmpty());
    QVERIFY(Database::queryRows("select * from OutInfarePortName", db(), 2).isEmpty());
    QCOMPARE(Database::queryRows("select Name from RoutingPreset", db(), 1),
             (QList<QVariantList>{{"Morning"}}));
}

void TestDeviceData::recallOnAnotherDeviceNeedsItsModel_data()
{
    QTest::addColumn<bool>("presetNine");
    QTest::addColumn<int>("targetDevice");
    QTest::addColumn<bool>("targetNine");
    QTest::addColumn<bool>("refused");

    // A device's own preset on its other model is recalled as far as it goes, as it always was.
    QTest::newRow("own device, same model") << true << second << true << false;
    // The model difference is no ground for refusal while the preset stays on its own device.
    QTest::newRow("own device, other model") << true << second << false << false;
    QTest::newRow("another device, same model") << false << first << false << false;
    QTest::newRow("another device, nine outputs to eight") << true << first << false << true;
    QTest::newRow("another device, eight outputs to nine") << false << third << true << true;
}

void TestDeviceData::recallOnAnotherDeviceNeedsItsModel()
{
    QFETCH(bool, presetNine);
    QFETCH(int, targetDevice);
    QFETCH(bool, targetNine);
    QFETCH(bool, refused);

    // The preset is taken on the second device, so rows that target second are recalls on its own
    // device and the others cross to another.
    PresetStore presets(second);
    QCOMPARE(presets.create("Stage", preset(presetNine, 5)), PresetStore::Result::Done);
    QString problem;
    const auto recalled = presets.loadFor("Stage", targetDevice, targetNine, &problem);
    QCOMPARE(!recalled, refused);
    if (refused) {
        QCOMPARE(problem,
                 QStringLiteral("The preset \"Stage\" belongs to another switcher, a %1; this one is a %2.")
                     .arg(RoutingPreset::modelName(presetNine), RoutingPreset::modelName(targetNine)));
    } else {
        // The preset comes back whole even when the target has fewer outputs: a nine-output preset
        // recalled for an eight-output model still equals the nine-output original.
        QVERIFY(*recalled == preset(presetNine, 5));
    }
}

QTEST_GUILESS_MAIN(TestDeviceData)
#include "TestDeviceData.moc"
