// The decoding of reply objects into device-state values: value rules, port maps and each kind.
#include "ReplyDecoder.h"

#include <QJsonDocument>
#include <QtTest>

using IntMap = QMap<int, int>;
using TextMap = QMap<int, QString>;
using FlagMap = QMap<int, bool>;
// The macro takes one argument, and the comma in QMap<int, int> would split it in two, hence the
// aliases. The declared types serve as column types in addColumn and QFETCH.
Q_DECLARE_METATYPE(IntMap)
Q_DECLARE_METATYPE(TextMap)
Q_DECLARE_METATYPE(FlagMap)

namespace {

// Parses a literal reply for the decoder. Malformed text yields an empty object and a warning, and
// the test carries on; the warning matters because a row that expects an empty map could still
// pass on an empty object.
QJsonObject json(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonObject obj = QJsonDocument::fromJson(text, &error).object();
    if (error.error != QJsonParseError::NoError)
        qWarning() << "test reply is no JSON:" << text << error.errorString();
    return obj;
}

// Baseline for the expected present map: ports 1 to 8, all false. Map comparison also looks at
// keys, so a port left out is not equal to a port set to false, and the rows must start from all
// eight.
FlagMap noInputs()
{
    FlagMap present;
    for (int port = 1; port <= 8; ++port)
        present.insert(port, false);
    return present;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row, so
// the two names have to change together.
class TestReplyDecoder : public QObject
{
    Q_OBJECT

private slots:
    void integerOfTakesOnlyWholeNumbersInRange_data();
    void integerOfTakesOnlyWholeNumbersInRange();
    void textOfTakesOnlyStrings();
    void integerPortMaps_data();
    void integerPortMaps();
    void version_data();
    void version();
    void inputStates_data();
    void inputStates();
    void inputResolutions_data();
    void inputResolutions();
    void networkTakesTexts();
    void overlayOverwritesEveryField();
};

// Values are raw JSON text, so a row can hold any type. Both int limits are tested together with
// their neighbours one step outside, where the result drops to 0 instead of wrapping or clamping.
void TestReplyDecoder::integerOfTakesOnlyWholeNumbersInRange_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole") << QByteArray("40") << 40;
    QTest::newRow("negative") << QByteArray("-3") << -3;
    QTest::newRow("largest int") << QByteArray("2147483647") << 2147483647;
    // 2147483648 does not fit an int before the minus is applied, so the literal is a long long
    // and is cast back to match the int column.
    QTest::newRow("smallest int") << QByteArray("-2147483648") << int(-2147483648LL);
    QTest::newRow("above int") << QByteArray("2147483648") << 0;
    QTest::newRow("below int") << QByteArray("-2147483649") << 0;
    QTest::newRow("huge") << QByteArray("1e300") << 0;
    // A fraction is refused as a whole: 2.5 gives 0, not a truncated 2.
    QTest::newRow("fraction") << QByteArray("2.5") << 0;
    QTest::newRow("number as text") << QByteArray("\"7\"") << 0;
    QTest::newRow("boolean") << QByteArray("true") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
}

void TestReplyDecoder::integerOfTakesOnlyWholeNumbersInRange()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // The row's text is spliced in unquoted, so 40 becomes {"v":40} and "7" with its quotes
    // becomes {"v":"7"}.
    const QJsonObject obj = json("{\"v\":" + value + "}");
    // Refused values are expected to be 0, so a row that failed to parse might match by accident.
    // This check makes such a row fail instead.
    QVERIFY(obj.contains(QLatin1String("v")));
    QCOMPARE(ReplyDecoder::integerOf(obj.value(QLatin1String("v"))), expected);
}

void TestReplyDecoder::textOfTakesOnlyStrings()
{
    const QJsonObject obj = json(R"({"s":"a","n":1,"b":true})");
    QCOMPARE(ReplyDecoder::textOf(obj.value(QLatin1String("s"))), QStringLiteral("a"));
    QCOMPARE(ReplyDecoder::textOf(obj.value(QLatin1String("n"))), QString());
    QCOMPARE(ReplyDecoder::textOf(obj.value(QLatin1String("b"))), QString());
    // value() gives an undefined value for a key that is not there, and it reads as empty text
    // just like a value of the wrong type.
    QCOMPARE(ReplyDecoder::textOf(obj.value(QLatin1String("missing"))), QString());
}

// The rows fix how a key yields its port: the word is cut out, and exactly one non-empty piece
// must remain, which is read as the number. "video9" leaves "9", so its value is stored under 9.
void TestReplyDecoder::integerPortMaps_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("word");
    QTest::addColumn<IntMap>("expected");

    // "mode" does not contain "video", so the whole key is the one piece left. It is no number and
    // reads as 0, which puts the mode's value 3 under port 0.
    QTest::newRow("video routes and mode")
        << QByteArray(R"({"video1":8,"video9":2,"mode":3})") << "video" << IntMap{{0, 3}, {1, 8}, {9, 2}};
    // Keys are read in the object's sorted order: "video01" comes before "video1".
    QTest::newRow("same port twice, later key wins")
        << QByteArray(R"({"video1":5,"video01":4})") << "video" << IntMap{{1, 5}};
    // Empty pieces do not count: "audio2audio" leaves only "2" and is port 2.
    QTest::newRow("word on both sides")
        << QByteArray(R"({"audio2audio":7,"audio3":1})") << "audio" << IntMap{{2, 7}, {3, 1}};
    // "a1audio2" leaves "a1" and "2", and with two pieces the entry is skipped, not stored under
    // port 0.
    QTest::newRow("two pieces skipped") << QByteArray(R"({"a1audio2":7})") << "audio" << IntMap{};
    QTest::newRow("word alone skipped") << QByteArray(R"({"audio":7})") << "audio" << IntMap{};
    QTest::newRow("port beyond int is port 0")
        << QByteArray(R"({"IR99999999999":3})") << "IR" << IntMap{{0, 3}};
    // An out-of-range value does not remove the entry: ports 2 and 3 stay in the map with value 0.
    QTest::newRow("route beyond int is 0")
        << QByteArray(R"({"IR2":99999999999,"IR3":-1e20})") << "IR" << IntMap{{2, 0}, {3, 0}};
    QTest::newRow("volumes") << QByteArray(R"({"Volume3":40,"Volume103":100})") << "Volume"
                             << IntMap{{3, 40}, {103, 100}};
}

void TestReplyDecoder::integerPortMaps()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, word);
    QFETCH(IntMap, expected);
    QCOMPARE(ReplyDecoder::integerPortMap(json(reply), word), expected);
}

// The model is carried as an int, so the enum needs no meta-type declaration of its own.
void TestReplyDecoder::version_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("modelText");
    QTest::addColumn<QString>("mcu");
    QTest::addColumn<QString>("fpga");

    QTest::newRow("eight outputs") << QByteArray(R"({"type":"QVK0808","MCU":"3.4","FPGA":"2.1"})")
                                   << int(ReplyDecoder::Model::EightOutputs) << "QVK0808"
                                   << "MCU : 3.4"
                                   << "FPGA: 2.1";
    // A missing FPGA key still produces the label, followed by nothing.
    QTest::newRow("nine outputs") << QByteArray(R"({"type":"QVK0809","MCU":"3.4"})")
                                  << int(ReplyDecoder::Model::NineOutputs) << "QVK0809"
                                  << "MCU : 3.4"
                                  << "FPGA: ";
    // The type is matched case-sensitively, and an unmatched type is not echoed: modelText stays
    // empty.
    QTest::newRow("lower case names no model")
        << QByteArray(R"({"type":"qvk0808"})") << int(ReplyDecoder::Model::Unknown) << ""
        << "MCU : "
        << "FPGA: ";
    // The numbers 808 and 2 are not converted to text, so both fields read as if their keys were
    // absent.
    QTest::newRow("type not a text") << QByteArray(R"({"type":808,"FPGA":2})")
                                     << int(ReplyDecoder::Model::Unknown) << ""
                                     << "MCU : "
                                     << "FPGA: ";
}

void TestReplyDecoder::version()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, model);
    QFETCH(QString, modelText);
    QFETCH(QString, mcu);
    QFETCH(QString, fpga);
    const ReplyDecoder::Version version = ReplyDecoder::version(json(reply));
    QCOMPARE(int(version.model), model);
    QCOMPARE(version.modelText, modelText);
    QCOMPARE(version.mcuText, mcu);
    QCOMPARE(version.fpgaText, fpga);
}

// Only the text "true" means a signal. Other values, such as "yes", keep the input in the map as
// false.
void TestReplyDecoder::inputStates_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<FlagMap>("expected");
    QTest::newRow("texts") << QByteArray(R"({"input-1":"true","input-2":"false","input-3":"yes"})")
                           << FlagMap{{1, true}, {2, false}, {3, false}};
    QTest::newRow("boolean true is no signal") << QByteArray(R"({"input-1":true})") << FlagMap{{1, false}};
    // The key is split at the hyphen and must give two pieces: "input1" gives one, "a-b-c" three,
    // and "input-4" gives port 4.
    QTest::newRow("keys without two pieces skipped")
        << QByteArray(R"({"input1":"true","a-b-c":"true","input-4":"true"})") << FlagMap{{4, true}};
    // "input-02" sorts before "input-2" and both mean port 2, so false is written first and then
    // replaced by true.
    QTest::newRow("same input twice, later key wins")
        << QByteArray(R"({"input-2":"true","input-02":"false"})") << FlagMap{{2, true}};
}

void TestReplyDecoder::inputStates()
{
    QFETCH(QByteArray, reply);
    QFETCH(FlagMap, expected);
    QCOMPARE(ReplyDecoder::inputStates(json(reply)), expected);
}

void TestReplyDecoder::inputResolutions_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<FlagMap>("present");
    QTest::addColumn<TextMap>("resolutions");

    // Input 2 reports "noinput", so it stays false in the present map, yet its text is still kept
    // among the resolutions. Inputs 4 to 8 are not in the reply and stay false.
    FlagMap oneAndThree = noInputs();
    oneAndThree.insert(1, true);
    oneAndThree.insert(3, true);
    QTest::newRow("resolutions") << QByteArray(R"({"in1":"1920x1080","in2":"noinput","in3":"720p"})") << true
                                 << oneAndThree
                                 << TextMap{{1, QStringLiteral("1920x1080")},
                                            {2, QStringLiteral("noinput")},
                                            {3, QStringLiteral("720p")}};
    // Its keys contain "in", so it reaches this decoding too; it names no input.
    QTest::newRow("input-state reply")
        << QByteArray(R"({"input-1":"true","input-2":"false"})") << false << noInputs() << TextMap{};
    // Only digits may follow "in". "in-1" and "in+2" are refused although an ordinary number
    // conversion would accept the sign.
    QTest::newRow("other keys with in")
        << QByteArray(R"({"in":"x","inx":"y","in-1":"z","in+2":"w"})") << false << noInputs() << TextMap{};
    // A value that is no text reads as empty, which is not "noinput".
    FlagMap four = noInputs();
    four.insert(4, true);
    QTest::newRow("value not a text")
        << QByteArray(R"({"in4":1080})") << true << four << TextMap{{4, QString()}};
}

void TestReplyDecoder::inputResolutions()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, reported);
    QFETCH(FlagMap, present);
    QFETCH(TextMap, resolutions);
    const ReplyDecoder::InputResolutions decoded = ReplyDecoder::inputResolutions(json(reply));
    // The present map is all false both when no input is named and when every named one says
    // "noinput"; this flag tells the two cases apart.
    QCOMPARE(decoded.reported, reported);
    QCOMPARE(decoded.present, present);
    QCOMPARE(decoded.resolutions, resolutions);
}

// A number for the gateway and a missing mac must both come out as empty text, without disturbing
// the fields beside them.
void TestReplyDecoder::networkTakesTexts()
{
    const ReplyDecoder::NetworkInfo info =
        ReplyDecoder::network(json(R"({"ip":"127.0.0.5","gateway":1,"subnet":"255.0.0.0"})"));
    QCOMPARE(info.ip, QStringLiteral("127.0.0.5"));
    QCOMPARE(info.gateway, QString());
    QCOMPARE(info.subnet, QStringLiteral("255.0.0.0"));
    QCOMPARE(info.mac, QString());
}

// The reply names only four fields, and the record must still be complete: whatever the reply
// leaves out is off, 0 or empty. Position_x is present, but 1e12 is beyond int and therefore also
// reads as 0.
void TestReplyDecoder::overlayOverwritesEveryField()
{
    const OsdSettings record =
        ReplyDecoder::overlay(json(R"({"Switch":"true","Speed":4,"Color":"255,0,0","Position_x":1e12})"));
    QVERIFY(record.displayOn);
    QCOMPARE(record.speed, 4);
    QCOMPARE(record.textColor, QStringLiteral("255,0,0"));
    QCOMPARE(record.positionX, 0);
    QCOMPARE(record.positionY, 0);
    QVERIFY(!record.backgroundOn);
    QCOMPARE(record.backgroundColor, QString());
    QCOMPARE(record.moveDirection, QString());
}

// The tests need no window system, so a core application is enough. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestReplyDecoder)
#include "TestReplyDecoder.moc"
