// Preset files: export and import give back the same preset, and a file that is no sound preset is
// refused with a message naming what is wrong, before anything is stored.
#include "PortNameStore.h"
#include "PresetFile.h"
#include "PresetStore.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

#include <functional>

using Change = std::function<void(QJsonObject&)>;
// addColumn and QFETCH carry a cell by its meta type. A std::function has none until it is
// declared here, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

namespace {

// Builds a preset for nine outputs whose values differ from one output to the next, so a swapped
// or dropped field breaks equality. Output 8 gets {8, 0, 101, 1} and output 9 gets {0, 1, 102, 0}.
// The rows for malformed files count on these values.
RoutingPreset sample()
{
    RoutingPreset preset;
    preset.spliceLayout = 4;
    // Source 0 occurs as well as 1 to 8. The third value runs through 101 to 108, except at output
    // 5, where it is 0.
    for (int out = 1; out <= 9; ++out)
        preset.routes.insert(out, {out % 9, (out + 1) % 9, out == 5 ? 0 : 100 + (out % 8) + 1, 9 - out});
    // The quotes and the backslash must be escaped in JSON, so a writer or reader that handles
    // them wrongly changes the names.
    preset.names.videoInputs = {{1, "Camera \"left\""}, {8, "Laptop\\HDMI"}};
    preset.names.audioInputs = {{2, "Mic 2"}};
    preset.names.outputs = {{1, "Projector"}, {9, QString::fromUtf8("Bühne 输出")}};
    preset.names.audioOutputs = {{3, "Hall speakers"}};
    // 128 characters is the longest port name accepted; the row "port name too long" uses 129.
    preset.names.infraredOutputs = {{4, QString(128, QLatin1Char('i'))}};
    return preset;
}

// Starts from what the writer produces, so a row that changes one key tests that key and not a
// hand-written file that has drifted from the format. A new object comes from each call, and
// changes do not carry over.
QJsonObject sampleObject()
{
    return QJsonDocument::fromJson(PresetFile::write(sample(), "Lecture")).object();
}

// Replaces entry index of the routes by the changed entry.
Change changeRoute(int index, const std::function<void(QJsonObject&)>& change)
{
    // The index and the change are captured by value because the function runs in the test, long
    // after the _data slot that made it has returned.
    return [index, change](QJsonObject& top) {
        // QJsonArray and QJsonObject are handed out as copies. The changed entry therefore has to
        // go back into the array, and the array back into the top object, or the change is lost.
        QJsonArray routes = top.value("routes").toArray();
        // The index counts from 0 while the messages count entries from 1: index 2 is "route entry
        // 3", which holds output 3.
        QJsonObject entry = routes.at(index).toObject();
        change(entry);
        routes.replace(index, entry);
        top.insert("routes", routes);
    };
}

// Puts one map into "names", replacing the sample's map of that name or adding a new key. The
// sample's other maps stay as they are and remain valid.
Change changeNames(const QString& map, const QJsonValue& value)
{
    return [map, value](QJsonObject& top) {
        QJsonObject names = top.value("names").toObject();
        names.insert(map, value);
        top.insert("names", names);
    };
}

// A failed check in here marks the test as failed but returns from this helper alone. The file is
// closed, and so flushed, when the function ends, before the import opens it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

// The _data slots fill a table, and the test slot of the same name runs once per row, fetching its
// cells by column name. Malformed rows change a sound object; the other table writes raw bytes or
// makes a pipe.
class TestPresetFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void exportAndImportGiveTheSamePreset();
    void namesAndTheNameKeyMayBeLeftOut();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void missingAndHugeFilesAreRefused_data();
    void missingAndHugeFilesAreRefused();

private:
    // Imports as the Presets page does: read and check, then keep under the file's name.
    QString import(const QString& path);

    // Lives as long as the test object, so files in its work folder outlast a single test or row.
    // The database is what init() removes.
    TestEnvironment env;
};

void TestPresetFiles::init()
{
    // Qt Test calls init() before each test function and before each row of a table. Without an
    // empty start, a preset kept by an earlier row would upset the later checks that nothing, or
    // exactly one preset, is stored.
    QFile::remove(env.databasePath());
}

QString TestPresetFiles::import(const QString& path)
{
    // A file that cannot be read or parsed ends the import here, before a store is even opened.
    // What remains for the store to refuse is the name.
    const PresetFile::Parsed parsed = PresetFile::read(path);
    if (!parsed.error.isEmpty())
        return parsed.error;
    PresetStore store;
    const PresetStore::Result result = store.create(parsed.name, parsed.preset);
    // An empty text means success, since describe() gives an empty text for Done. Callers compare
    // with QString() for that reason.
    return PresetStore::describe(result, parsed.name);
}

void TestPresetFiles::exportAndImportGiveTheSamePreset()
{
    const QString path = env.workDir() + "/lecture.json";
    QString error;
    QVERIFY2(PresetFile::save(path, sample(), "Lecture", &error), qPrintable(error));
    const PresetFile::Parsed parsed = PresetFile::read(path);
    // The error is compared first, so a failure prints the parser's reason rather than a mere
    // difference between two presets.
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.name, QStringLiteral("Lecture"));
    QCOMPARE(parsed.preset, sample());

    // Through the store and out again: the same file.
    QCOMPARE(import(path), QString());
    PresetStore store;
    const auto kept = store.load("Lecture", &error);
    // load() gives an empty optional on failure, so this check has to come before *kept is used.
    QVERIFY2(kept, qPrintable(error));
    QCOMPARE(*kept, sample());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares bytes, not just values: the writer must give the same text for equal presets,
    // whether they come from memory or from the database.
    QCOMPARE(PresetFile::write(*kept, "Lecture"), file.readAll());
}

void TestPresetFiles::namesAndTheNameKeyMayBeLeftOut()
{
    QJsonObject top = sampleObject();
    top.remove("name");
    top.remove("names");
    const PresetFile::Parsed parsed = PresetFile::parse(QJsonDocument(top).toJson());
    QCOMPARE(parsed.error, QString());
    // A missing name is no parse error. The name stays empty, and it is the store that would
    // refuse to create a preset under it.
    QCOMPARE(parsed.name, QString());
    RoutingPreset expected = sample();
    // Clears the five name maps together; the routes and the splice layout are still expected
    // unchanged.
    expected.names = {};
    QCOMPARE(parsed.preset, expected);

    QJsonObject partial = sampleObject();
    // Replaces the whole "names" object, so the four maps not listed must come out empty. The text
    // key "2" must become port number 2.
    partial.insert("names", QJsonObject{{"outputs", QJsonObject{{"2", "Screen"}}}});
    expected.names.outputs = {{2, "Screen"}};
    QCOMPARE(PresetFile::parse(QJsonDocument(partial).toJson()).preset, expected);
}

void TestPresetFiles::malformedFilesAreRefused_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");

    // Taking the change as a Change turns the lambda passed in into the std::function that the
    // column is declared with. A bare lambda has its own type and would not fit the column.
    const auto row = [](const char* tag, Change change, const QString& message) {
        QTest::newRow(tag) << change << message;
    };
    // insert() replaces a key that is there and adds one that is not, so the same helper serves
    // wrong values and unknown keys.
    const auto set = [](const QString& key, const QJsonValue& value) {
        return [key, value](QJsonObject& top) { top.insert(key, value); };
    };
    const auto drop = [](const QString& key) { return [key](QJsonObject& top) { top.remove(key); }; };

    row("format missing", drop("format"),
        "The file is not a routing preset of this program (\"format\" is missing or wrong).");
    row("other format", set("format", "QVKControl routing table"),
        "The file is not a routing preset of this program (\"format\" is missing or wrong).");
    row("version missing", drop("version"),
        "The file has no format version (\"version\" must be a whole number).");
    // The text "1" is not converted to the number 1: the type of the value counts, not just what
    // it reads like.
    row("version as text", set("version", "1"),
        "The file has no format version (\"version\" must be a whole number).");
    row("newer version", set("version", 2),
        "The preset format version 2 is not supported; this program reads version 1.");
    row("unknown key", set("comment", "hi"), "Unknown key \"comment\" in the preset.");
    row("routes missing", drop("routes"), "The key \"routes\" is missing in the preset.");
    row("layout missing", drop("spliceLayout"), "The key \"spliceLayout\" is missing in the preset.");
    row("unknown model", set("model", "QVK0810"), "Unknown model \"QVK0810\" (QVK0808 or QVK0809).");
    // The value is a number here, yet the message still shows it in quotes as the unknown model.
    row("model as number", set("model", 809), "Unknown model \"809\" (QVK0808 or QVK0809).");
    row("layout as text", set("spliceLayout", "3"), "\"spliceLayout\" in the preset must be a whole number.");
    row("layout out of range", set("spliceLayout", 9), "The splice layout 9 is not one of 0 to 6.");
    row("routes not a list", set("routes", QJsonObject()), "\"routes\" in the preset must be a list.");
    row(
        "route not an object",
        [](QJsonObject& top) {
            QJsonArray routes = top.value("routes").toArray();
            // Position 1 counted from 0, which the message calls entry 2.
            routes.replace(1, 5);
            top.insert("routes", routes);
        },
        "route entry 2 must be an object.");
    row("unknown route key", changeRoute(0, [](QJsonObject& entry) { entry.insert("audio", 1); }),
        "Unknown key \"audio\" in route entry 1.");
    row("route key missing", changeRoute(2, [](QJsonObject& entry) { entry.remove("infrared"); }),
        "The key \"infrared\" is missing in route entry 3.");
    // JSON has a single number type, so whether a number is whole must be judged by its value.
    // Rounding 1.5 would quietly choose another input.
    row("fractional source", changeRoute(0, [](QJsonObject& entry) { entry.insert("video", 1.5); }),
        "\"video\" in route entry 1 must be a whole number.");
    // Index 8 holds output 9. Turned into 10, it also leaves output 9 without routes, but the
    // message must be about the number out of range.
    row("output out of range", changeRoute(8, [](QJsonObject& entry) { entry.insert("output", 10); }),
        "Output 10 is not an output of the QVK0809 (1 to 9).");
    // Output 3 becomes a second output 2. Output 3 is then missing too, and the duplicate is what
    // must be reported.
    row("output twice", changeRoute(2, [](QJsonObject& entry) { entry.insert("output", 2); }),
        "Output 2 is listed twice in \"routes\".");
    row(
        "output missing",
        [](QJsonObject& top) {
            QJsonArray routes = top.value("routes").toArray();
            // Index 6 holds output 7. The entries after it move up, which does no harm since an
            // output is known by its number and not by its place in the list.
            routes.removeAt(6);
            top.insert("routes", routes);
        },
        "Output 7 has no routes.");
    // The sample also names output 9, which this model lacks as well. The expected message
    // concerns the routes, so they have to be checked before the names.
    row("nine outputs listed for the eight-output model", set("model", "QVK0808"),
        "Output 9 is not an output of the QVK0808 (1 to 8).");
    row("video source out of range", changeRoute(0, [](QJsonObject& entry) { entry.insert("video", 9); }),
        "The video source 9 of output 1 is not an input (0 to 8).");
    // 200 lies outside both allowed ranges, 1 to 8 and 101 to 108. Index 3 is output 4.
    row("HDMI-audio source out of range",
        changeRoute(3, [](QJsonObject& entry) { entry.insert("hdmiAudio", 200); }),
        "The HDMI-audio source 200 of output 4 is not an audio source (0, 1 to 8 or 101 to 108).");
    row("infrared source negative", changeRoute(1, [](QJsonObject& entry) { entry.insert("infrared", -3); }),
        "The infrared source -3 of output 2 is not an input (0 to 8).");
    row("names not an object", set("names", QJsonArray()), "\"names\" in the preset must be an object.");
    row("unknown names key", changeNames("inputs", QJsonObject()), "Unknown key \"inputs\" in \"names\".");
    row("name map not an object", changeNames("outputs", "Projector"),
        "\"names\"/\"outputs\" must be an object.");
    row("port key not a number", changeNames("outputs", QJsonObject{{"one", "Projector"}}),
        "\"one\" in \"names\"/\"outputs\" is not a port number.");
    // QString::toInt reads "+1" as 1, so converting the key is not enough to refuse it. Otherwise
    // "1" and "+1" could both name the same port.
    row("port key with a sign", changeNames("outputs", QJsonObject{{"+1", "Projector"}}),
        "\"+1\" in \"names\"/\"outputs\" is not a port number.");
    row("name not text", changeNames("outputs", QJsonObject{{"1", 7}}),
        "\"1\" in \"names\"/\"outputs\" must be text.");
    // The number 10 is well formed, but names are held to the output range of the file's model
    // just as routes are.
    row("name of a port out of range", changeNames("audioOutputs", QJsonObject{{"10", "Foyer"}}),
        "A name is given for audio output 10, which the QVK0809 does not have (1 to 9).");
    // One character more than the longest name in the sample, which the round trip accepts.
    row("port name too long", changeNames("videoInputs", QJsonObject{{"1", QString(129, 'n')}}),
        "The name of video input 1 is longer than 128 characters.");
    row("empty port name", changeNames("audioInputs", QJsonObject{{"1", ""}}),
        "The name of audio input 1 is empty.");
    row("preset name too long", set("name", QString(65, 'p')),
        "The preset name is longer than 64 characters.");
    // Blanks around a name do not count, so a name of two blanks is treated as empty.
    row("preset name blank", set("name", "  "), "The preset needs a name.");
    row("preset name not text", set("name", 3), "\"name\" in the preset must be text.");
}

void TestPresetFiles::malformedFilesAreRefused()
{
    QFETCH(Change, change);
    QFETCH(QString, message);

    QJsonObject top = sampleObject();
    change(top);
    const QString path = env.workDir() + "/malformed.json";
    writeFile(path, QJsonDocument(top).toJson());
    QCOMPARE(import(path), message);
    // The message alone does not prove that nothing was written, so the stores are opened anew and
    // asked: neither a preset nor a port name from the refused file may be there.
    QVERIFY(PresetStore().list().isEmpty());
    QVERIFY(PortNameStore().portNames(OutputName).isEmpty());
}

void TestPresetFiles::missingAndHugeFilesAreRefused_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("messageStart"); // empty: the file is imported

    const QByteArray sound = QJsonDocument(sampleObject()).toJson();
    QTest::newRow("missing") << false << QByteArray() << "The file ";
    // Opened, a pipe would wait for a writer with the window frozen.
    QTest::newRow("a named pipe") << false << QByteArray("fifo")
                                  << "is not a file but a folder, a pipe or a device";
    QTest::newRow("not JSON") << true << QByteArray("routing: lecture\n")
                              << "The file is not JSON: illegal value at character 1.";
    QTest::newRow("empty") << true << QByteArray() << "The file is not JSON: ";
    // Half of a sound file has lost its closing brace, as after an interrupted copy.
    QTest::newRow("cut short") << true << sound.left(sound.size() / 2) << "The file is not JSON: ";
    QTest::newRow("JSON, but a list")
        << true << QByteArray("[1, 2]") << "The file is not a routing preset: it holds no JSON object.";
    // Blanks after the closing brace are allowed in JSON, so padding brings the file to exactly
    // the limit without changing the preset. The next row adds one byte more and must be refused
    // for its size alone.
    QTest::newRow("largest accepted")
        << true << sound + QByteArray(PresetFile::MaxFileSize - sound.size(), ' ') << QString();
    QTest::newRow("huge") << true << sound + QByteArray(PresetFile::MaxFileSize - sound.size() + 1, ' ')
                          << "The file is larger than 256 KB; a routing preset is much smaller.";
}

void TestPresetFiles::missingAndHugeFilesAreRefused()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, messageStart);

    const QString path = env.workDir() + "/file.json";
    // The rows share one path. A pipe left by an earlier row would be opened by writeFile(), and
    // mkfifo() fails where something exists already.
    QFile::remove(path);
    if (exists)
        writeFile(path, content);
    // For this row the content is a marker and not file data: "exists" is false, so it is not
    // written, and a pipe is made instead.
    const bool pipe = content == "fifo";
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString result = import(path);
    // The start is compared because the end of a JSON error depends on the parser. For the pipe,
    // the expected words stand further inside the message, hence contains().
    if (messageStart.isEmpty())
        QCOMPARE(result, QString());
    else if (pipe)
        QVERIFY2(result.contains(messageStart), qPrintable(result));
    else
        QVERIFY2(result.startsWith(messageStart), qPrintable(result));
    // init() emptied the database, so an accepted file gives exactly one preset and a refused one
    // leaves none.
    QCOMPARE(PresetStore().list().size(), messageStart.isEmpty() ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestPresetFiles)
#include "TestPresetFiles.moc"
