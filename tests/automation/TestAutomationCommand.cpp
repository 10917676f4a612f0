// Tests of the automation door's line parser: what each valid line means, why each malformed one is
// refused, and how names are quoted.
#include "AutomationCommand.h"

#include <QtTest>

// Lets a QVariant hold the command, which addColumn() and QFETCH need for the "expected" column.
Q_DECLARE_METATYPE(AutomationCommand)

namespace {

// The base of the other builders. Fields that a builder leaves alone keep the defaults of
// AutomationCommand, so the comparison also shows that the parser did not touch them. A verb
// without a level is expected to carry Video.
AutomationCommand command(AutomationVerb verb, RoutingLevel level = RoutingLevel::Video)
{
    AutomationCommand result;
    result.verb = verb;
    result.level = level;
    return result;
}

AutomationCommand hello(const QString& token)
{
    AutomationCommand result = command(AutomationVerb::Hello);
    result.token = token;
    return result;
}

AutomationCommand names(RoutingLevel level, bool inputs)
{
    AutomationCommand result = command(AutomationVerb::GetNames, level);
    result.inputs = inputs;
    return result;
}

// Output 0 stands for ALL here: route(level, 0, 2) expects allOutputs set and output 0, which is
// what "ROUTE analog ALL 2" must give.
AutomationCommand route(RoutingLevel level, int output, int source)
{
    AutomationCommand result = command(AutomationVerb::Route, level);
    result.allOutputs = output == 0;
    result.output = output;
    result.source = source;
    return result;
}

// Each pair is output first, then source, in the order of the line.
AutomationCommand salvo(RoutingLevel level, const QVector<QPair<int, int>>& pairs)
{
    AutomationCommand result = command(AutomationVerb::Salvo, level);
    result.salvo = pairs;
    return result;
}

AutomationCommand recall(const QString& name)
{
    AutomationCommand result = command(AutomationVerb::Recall);
    result.name = name;
    return result;
}

// The caller gives the verb, because LOCK and UNLOCK fill the same fields.
AutomationCommand lock(AutomationVerb verb, RoutingLevel level, int output)
{
    AutomationCommand result = command(verb, level);
    result.output = output;
    return result;
}

// Every field, so that a failed comparison shows what differs.
QString described(const AutomationCommand& c)
{
    QStringList pairs;
    for (const auto& [output, source] : c.salvo)
        pairs.append(QStringLiteral("%1=%2").arg(output).arg(source));
    // Each arg() fills the lowest marker still in the text, so the free-form name goes in last: a
    // "%3" inside it can no longer be taken for a marker. The brackets make blanks at its ends
    // visible.
    return QStringLiteral("verb=%1 token=%2 level=%3 inputs=%4 all=%5 output=%6 source=%7 salvo=%8 name=[%9]")
        .arg(int(c.verb))
        .arg(c.token)
        .arg(int(c.level))
        .arg(c.inputs)
        .arg(c.allOutputs)
        .arg(c.output)
        .arg(c.source)
        .arg(pairs.join(QLatin1Char(',')))
        .arg(c.name);
}

// 64 hex digits, some in upper case, so that a parser changing the case would be noticed.
const QString token = QStringLiteral("0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef");

} // namespace

// The tests share no changing state: each feeds literal lines or names to the static functions of
// AutomationCommand, so their order does not matter.
class TestAutomationCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row it added.
    void validLines_data();
    void validLines();
    void malformedLines_data();
    void malformedLines();
    void outputsFollowTheSwitcher_data();
    void outputsFollowTheSwitcher();
    void quotedNamesRoundTrip_data();
    void quotedNamesRoundTrip();
    void lineBreaksInNamesStayInTheirLine();
    void devicePrefixes_data();
    void devicePrefixes();
};

void TestAutomationCommand::validLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<AutomationCommand>("expected");
    using L = RoutingLevel;
    using V = AutomationVerb;
    QTest::newRow("HELLO keeps the token as sent") << QByteArray("HELLO ") + token.toLatin1() << hello(token);
    QTest::newRow("GET LINK") << QByteArray("GET LINK") << command(V::GetLink);
    QTest::newRow("GET ROUTES video") << QByteArray("GET ROUTES video") << command(V::GetRoutes, L::Video);
    QTest::newRow("GET ROUTES analog")
        << QByteArray("GET ROUTES analog") << command(V::GetRoutes, L::AnalogAudio);
    QTest::newRow("GET ROUTES hdmi") << QByteArray("GET ROUTES hdmi") << command(V::GetRoutes, L::HdmiAudio);
    QTest::newRow("GET ROUTES ir") << QByteArray("GET ROUTES ir") << command(V::GetRoutes, L::Infrared);
    QTest::newRow("GET NAMES inputs") << QByteArray("GET NAMES hdmi inputs") << names(L::HdmiAudio, true);
    QTest::newRow("GET NAMES outputs") << QByteArray("GET NAMES video outputs") << names(L::Video, false);
    QTest::newRow("ROUTE") << QByteArray("ROUTE video 3 5") << route(L::Video, 3, 5);
    // Source 0 is valid and clears the output, whereas output 0 is refused in
    // malformedLines_data().
    QTest::newRow("ROUTE clears with 0") << QByteArray("ROUTE ir 8 0") << route(L::Infrared, 8, 0);
    QTest::newRow("ROUTE ALL") << QByteArray("ROUTE analog ALL 2") << route(L::AnalogAudio, 0, 2);
    // 108 is the upper end of the second source range, 101 to 108, which only the hdmi and analog
    // levels accept.
    QTest::newRow("ROUTE from an HDMI input's audio")
        << QByteArray("ROUTE hdmi 2 108") << route(L::HdmiAudio, 2, 108);
    QTest::newRow("ROUTE analog from 101")
        << QByteArray("ROUTE analog 1 101") << route(L::AnalogAudio, 1, 101);
    QTest::newRow("leading zeros") << QByteArray("ROUTE video 03 007") << route(L::Video, 3, 7);
    // The outputs are deliberately unsorted, and 2=0 shows that a pair may clear an output too.
    QTest::newRow("SALVO keeps the order")
        << QByteArray("SALVO video 4=1 2=0 8=3") << salvo(L::Video, {{4, 1}, {2, 0}, {8, 3}});
    QTest::newRow("SALVO of one pair") << QByteArray("SALVO hdmi 1=105") << salvo(L::HdmiAudio, {{1, 105}});
    QTest::newRow("PRESETS") << QByteArray("PRESETS") << command(V::Presets);
    QTest::newRow("RECALL") << QByteArray(R"(RECALL "Morning show")") << recall("Morning show");
    QTest::newRow("RECALL with escapes") << QByteArray(R"(RECALL "a \"b\" \\c")") << recall(R"(a "b" \c)");
    QTest::newRow("RECALL of a UTF-8 name")
        << QByteArray("RECALL \"Gr\xc3\xbc\xc3\x9f \xe6\x97\xa9\"") << recall(QString::fromUtf8("Grüß 早"));
    // Blanks and tabs separate words only outside quotes; inside them they belong to the name,
    // even at its ends.
    QTest::newRow("RECALL keeps blanks in the name")
        << QByteArray("RECALL \" two\t words \"") << recall(" two\t words ");
    QTest::newRow("LOCK") << QByteArray("LOCK hdmi 4") << lock(V::Lock, L::HdmiAudio, 4);
    QTest::newRow("UNLOCK") << QByteArray("UNLOCK video 1") << lock(V::Unlock, L::Video, 1);
    QTest::newRow("WATCH") << QByteArray("WATCH") << command(V::Watch);
    QTest::newRow("QUIT") << QByteArray("QUIT") << command(V::Quit);
    QTest::newRow("DEVICES") << QByteArray("DEVICES") << command(V::Devices);
    QTest::newRow("blanks around and between words")
        << QByteArray(" \tROUTE  video\t\t3   5 \t") << route(L::Video, 3, 5);
    // One CR at the end is dropped, so lines ended by CR LF work as well as those ended by LF.
    QTest::newRow("a trailing CR") << QByteArray("ROUTE video 3 5\r") << route(L::Video, 3, 5);
    QTest::newRow("a CR after a name") << QByteArray("RECALL \"x\"\r") << recall("x");
    // QUIT has 4 bytes, so the blanks fill the line to exactly MaxLineBytes.
    QTest::newRow("the longest line")
        << QByteArray("QUIT") + QByteArray(AutomationCommand::MaxLineBytes - 4, ' ') << command(V::Quit);
    // One byte more than the limit in all, yet accepted, since the trailing CR does not count.
    QTest::newRow("the longest line and its CR")
        << QByteArray("QUIT") + QByteArray(AutomationCommand::MaxLineBytes - 4, ' ') + '\r'
        << command(V::Quit);
}

void TestAutomationCommand::validLines()
{
    QFETCH(QByteArray, line);
    QFETCH(AutomationCommand, expected);
    // With 9 outputs every output number in the table is in range, so no row depends on the size
    // of the switcher.
    const AutomationParse parsed = AutomationCommand::parse(line, 9);
    // Must come before the dereference below, as a refused line carries no command.
    QVERIFY2(parsed.command, qPrintable(parsed.error));
    QCOMPARE(described(*parsed.command), described(expected));
    // Exercises operator== itself, which the comparison of the descriptions does not use.
    QVERIFY(*parsed.command == expected);
    QCOMPARE(parsed.code, 0);
    QVERIFY(parsed.error.isEmpty());
}

void TestAutomationCommand::malformedLines_data()
{
    QTest::addColumn<QByteArray>("line");
    // The error is compared in full, so a change to a refusal's wording needs a change to its
    // rows.
    QTest::addColumn<QString>("error");
    // The source range depends on the level: video and ir take this text, analog and hdmi the next
    // one.
    const QString source08 = "source must be 0 to 8 on this level";
    const QString sourceHdmi = "source must be 0 to 8 or 101 to 108 on this level";
    const QString level = "level must be video, analog, hdmi or ir";
    QTest::newRow("empty") << QByteArray("") << "the line is empty";
    QTest::newRow("blanks only") << QByteArray(" \t ") << "the line is empty";
    QTest::newRow("CR only left") << QByteArray("\r") << "the line is empty";
    // The length is given because a QByteArray made from a plain literal ends at the first NUL: 3
    // + 1 + 4 bytes make 8.
    QTest::newRow("NUL") << QByteArray("GET\0LINK", 8) << "the line contains a NUL byte";
    QTest::newRow("NUL at the end") << QByteArray("QUIT\0", 5) << "the line contains a NUL byte";
    QTest::newRow("a lone continuation byte")
        << QByteArray("RECALL \"\x80\"") << "the line is not valid UTF-8";
    // C0 AF spells "/" in two bytes; UTF-8 allows only the shortest form, the single byte 2F.
    QTest::newRow("an overlong slash") << QByteArray("RECALL \"\xc0\xaf\"") << "the line is not valid UTF-8";
    // ED A0 80 would be U+D800, a surrogate, which UTF-8 may not encode.
    QTest::newRow("a surrogate") << QByteArray("RECALL \"\xed\xa0\x80\"") << "the line is not valid UTF-8";
    // F4 90 80 80 would be U+110000, the first value past the end of Unicode.
    QTest::newRow("above U+10FFFF") << QByteArray("RECALL \"\xf4\x90\x80\x80\"")
                                    << "the line is not valid UTF-8";
    // E6 announces three bytes and only one follows. The closing quote is missing as well, so the
    // row also shows that the encoding is checked before the quoting.
    QTest::newRow("cut short") << QByteArray("RECALL \"\xe6\x97") << "the line is not valid UTF-8";
    QTest::newRow("Latin-1") << QByteArray("RECALL \"Gr\xfc\xdf\"") << "the line is not valid UTF-8";
    // 4 + 4096 - 3 makes 4097 bytes, one too many.
    QTest::newRow("too long") << QByteArray("QUIT") + QByteArray(AutomationCommand::MaxLineBytes - 3, ' ')
                              << "the line is longer than 4096 bytes";
    // Only one CR is dropped; the other stays part of the word and is shown as a question mark.
    QTest::newRow("two CRs") << QByteArray("QUIT\r\r") << "unknown command QUIT?";
    QTest::newRow("unknown command") << QByteArray("FOO 1") << "unknown command FOO";
    QTest::newRow("verbs are upper case") << QByteArray("quit") << "unknown command quit";
    QTest::newRow("a quoted verb") << QByteArray(R"("QUIT")") << R"(unknown command "QUIT")";
    // Of the 50 letters the reply repeats the first 40 and adds three dots, which keeps it short
    // however long the word is.
    QTest::newRow("a long word is cut short")
        << QByteArray(50, 'X') << "unknown command " + QString(40, 'X') + "...";
    // The escape byte is replaced by a question mark, so it does not travel back in the reply.
    QTest::newRow("control characters are not echoed") << QByteArray("FO\x1bO") << "unknown command FO?O";
    QTest::newRow("HELLO without token") << QByteArray("HELLO") << "too few words; the form is HELLO <token>";
    QTest::newRow("HELLO with a short token")
        << QByteArray("HELLO ") + token.left(63).toLatin1() << "the token must be 64 hex digits";
    // The length of 64 is right here, so only the check of the digits can refuse it.
    QTest::newRow("HELLO with a non-hex token")
        << QByteArray("HELLO ") + token.left(63).toLatin1() + 'g' << "the token must be 64 hex digits";
    QTest::newRow("HELLO with two words") << QByteArray("HELLO ") + token.toLatin1() + " x"
                                          << "too many words; the form is HELLO <token>";
    QTest::newRow("GET alone") << QByteArray("GET") << "GET needs LINK, ROUTES or NAMES";
    QTest::newRow("GET something else") << QByteArray("GET ME") << "GET needs LINK, ROUTES or NAMES, not ME";
    QTest::newRow("GET LINK with more")
        << QByteArray("GET LINK now") << "too many words; the form is GET LINK";
    QTest::newRow("GET ROUTES without level")
        << QByteArray("GET ROUTES") << "too few words; the form is GET ROUTES <level>";
    QTest::newRow("GET ROUTES upper-case level") << QByteArray("GET ROUTES VIDEO") << level;
    QTest::newRow("GET NAMES without side")
        << QByteArray("GET NAMES video") << "too few words; the form is GET NAMES <level> inputs|outputs";
    QTest::newRow("GET NAMES of something else")
        << QByteArray("GET NAMES video ports") << "GET NAMES needs inputs or outputs, not ports";
    QTest::newRow("GET NAMES of an unknown level") << QByteArray("GET NAMES audio inputs") << level;
    QTest::newRow("ROUTE with too few")
        << QByteArray("ROUTE video 3") << "too few words; the form is ROUTE <level> <output|ALL> <source>";
    QTest::newRow("ROUTE with too many") << QByteArray("ROUTE video 3 5 6")
                                         << "too many words; the form is ROUTE <level> <output|ALL> <source>";
    QTest::newRow("ROUTE on an unknown level") << QByteArray("ROUTE svideo 3 5") << level;
    // Although 0 marks ALL inside the command, a typed 0 is refused, so a slip cannot route every
    // output.
    QTest::newRow("ROUTE to output 0") << QByteArray("ROUTE video 0 5") << "output must be 1 to 9 or ALL";
    QTest::newRow("ROUTE to output 10") << QByteArray("ROUTE video 10 5") << "output must be 1 to 9 or ALL";
    QTest::newRow("ROUTE to all in lower case")
        << QByteArray("ROUTE video all 5") << "output must be 1 to 9 or ALL";
    // Only plain digits count as a number; a sign is refused even where the value would fit.
    QTest::newRow("ROUTE to a signed output")
        << QByteArray("ROUTE video +3 5") << "output must be 1 to 9 or ALL";
    // 103 is a valid source on this level, but the outputs keep their plain numbers.
    QTest::newRow("ROUTE to an HDMI port number")
        << QByteArray("ROUTE hdmi 103 5") << "output must be 1 to 9 or ALL";
    // Twenty nines do not fit in 64 bits; such a number must be refused and not wrap round into
    // the valid range.
    QTest::newRow("ROUTE to a huge output")
        << QByteArray("ROUTE video 99999999999999999999 5") << "output must be 1 to 9 or ALL";
    QTest::newRow("ROUTE to a quoted output")
        << QByteArray(R"(ROUTE video "3" 5)") << "output must be 1 to 9 or ALL";
    // 9 is a valid output here and still no source: the two ranges are independent.
    QTest::newRow("ROUTE from 9") << QByteArray("ROUTE video 3 9") << source08;
    QTest::newRow("ROUTE from a negative source") << QByteArray("ROUTE video 3 -1") << source08;
    QTest::newRow("ROUTE video from 101") << QByteArray("ROUTE video 3 101") << source08;
    QTest::newRow("ROUTE ir from 101") << QByteArray("ROUTE ir 3 101") << source08;
    // 100 lies in the gap between the two source ranges, and 109 in the next row just past the
    // second.
    QTest::newRow("ROUTE analog from 100") << QByteArray("ROUTE analog 3 100") << sourceHdmi;
    QTest::newRow("ROUTE hdmi from 109") << QByteArray("ROUTE hdmi 3 109") << sourceHdmi;
    QTest::newRow("ROUTE from a hex source") << QByteArray("ROUTE video 3 0x5") << source08;
    QTest::newRow("SALVO without pairs")
        << QByteArray("SALVO video")
        << "too few words; the form is SALVO <level> <output>=<source> ..., one pair at least";
    QTest::newRow("SALVO on an unknown level") << QByteArray("SALVO ALL 1=2") << level;
    QTest::newRow("SALVO of a bare number")
        << QByteArray("SALVO video 1=2 3") << "SALVO takes pairs such as 3=5, not 3";
    // The blanks make three words of it, so the first supposed pair is the bare 1 that the error
    // names.
    QTest::newRow("SALVO with blanks around =")
        << QByteArray("SALVO video 1 = 2") << "SALVO takes pairs such as 3=5, not 1";
    // The text lacks "or ALL", because a salvo names its outputs one by one.
    QTest::newRow("SALVO to ALL") << QByteArray("SALVO video ALL=2") << "output must be 1 to 9";
    QTest::newRow("SALVO to output 10") << QByteArray("SALVO video 10=2") << "output must be 1 to 9";
    // The pair is split at its first equals sign: output 1 is fine, and "2=3" is then refused as a
    // source.
    QTest::newRow("SALVO with two =") << QByteArray("SALVO video 1=2=3") << source08;
    // An empty source is an error and is not read as 0, which would clear the output.
    QTest::newRow("SALVO without a source") << QByteArray("SALVO analog 1=") << sourceHdmi;
    // The repeat is refused even though both pairs for output 3 ask for the same source.
    QTest::newRow("SALVO to an output twice")
        << QByteArray("SALVO video 3=1 4=2 3=1") << "output 3 is given more than once";
    QTest::newRow("PRESETS with more") << QByteArray("PRESETS all") << "too many words; the form is PRESETS";
    QTest::newRow("RECALL without name")
        << QByteArray("RECALL") << R"(too few words; the form is RECALL "<name>")";
    QTest::newRow("RECALL of a bare name")
        << QByteArray("RECALL Morning") << "RECALL needs the preset's name in double quotes";
    QTest::newRow("RECALL of two names")
        << QByteArray(R"(RECALL "a" "b")") << R"(too many words; the form is RECALL "<name>")";
    QTest::newRow("RECALL of an empty name") << QByteArray(R"(RECALL "")") << "the preset's name is empty";
    QTest::newRow("an unterminated name")
        << QByteArray(R"(RECALL "Morning)") << "a name's closing double quote is missing";
    // The last quote is escaped by the backslash before it and so belongs to the name, which is
    // left unclosed.
    QTest::newRow("a name ending in a backslash")
        << QByteArray(R"(RECALL "Morning\")") << "a name's closing double quote is missing";
    // In the raw string this is a backslash and the letter n, not a line break.
    QTest::newRow("an unknown escape")
        << QByteArray(R"(RECALL "a\nb")") << R"(a backslash in a name may only come before " or \)";
    QTest::newRow("a name glued to a word")
        << QByteArray(R"(RECALL "a"b)") << "a name in double quotes must be followed by a blank";
    QTest::newRow("a quote inside a word")
        << QByteArray(R"(RECALL a"b")") << "a double quote may only begin a name";
    QTest::newRow("LOCK ALL") << QByteArray("LOCK video ALL") << "output must be 1 to 9";
    QTest::newRow("LOCK without output")
        << QByteArray("LOCK video") << "too few words; the form is LOCK <level> <output>";
    QTest::newRow("UNLOCK with more")
        << QByteArray("UNLOCK video 1 2") << "too many words; the form is UNLOCK <level> <output>";
    // With the words swapped, the 1 stands where the level is expected, so the level is what gets
    // refused.
    QTest::newRow("UNLOCK on an unknown level") << QByteArray("UNLOCK 1 video") << level;
    QTest::newRow("WATCH with more") << QByteArray("WATCH routes") << "too many words; the form is WATCH";
    QTest::newRow("QUIT with more") << QByteArray("QUIT now") << "too many words; the form is QUIT";
    QTest::newRow("DEVICES with more") << QByteArray("DEVICES all") << "too many words; the form is DEVICES";
    // parse() knows no device prefix. It has to be taken off by address() first, whose rest is the
    // line to parse; here the quote after @ counts as one inside a word.
    QTest::newRow("a prefix is no command")
        << QByteArray(R"(@"Hall" GET LINK)") << "a double quote may only begin a name";
}

void TestAutomationCommand::malformedLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    // The 9 given here is the upper limit that the expected output errors name.
    const AutomationParse parsed = AutomationCommand::parse(line, 9);
    // The description is built whatever the outcome: only from a command there is.
    QVERIFY2(!parsed.command, qPrintable(parsed.command ? described(*parsed.command) : QString()));
    QCOMPARE(parsed.code, 400);
    QCOMPARE(parsed.error, error);
}

void TestAutomationCommand::outputsFollowTheSwitcher_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("outputCount");
    // An empty error marks a line that must be accepted.
    QTest::addColumn<QString>("error");
    QTest::newRow("ROUTE to 8 of 8") << QByteArray("ROUTE video 8 1") << 8 << QString();
    QTest::newRow("ROUTE to 9 of 8") << QByteArray("ROUTE video 9 1") << 8 << "output must be 1 to 8 or ALL";
    QTest::newRow("ROUTE to 9 of 9") << QByteArray("ROUTE video 9 1") << 9 << QString();
    // The first pair is fine, but one output out of range refuses the whole salvo.
    QTest::newRow("SALVO to 9 of 8") << QByteArray("SALVO video 1=1 9=1") << 8 << "output must be 1 to 8";
    QTest::newRow("SALVO to 9 of 9") << QByteArray("SALVO video 1=1 9=1") << 9 << QString();
    QTest::newRow("LOCK hdmi 9 of 8") << QByteArray("LOCK hdmi 9") << 8 << "output must be 1 to 8";
    QTest::newRow("LOCK hdmi 9 of 9") << QByteArray("LOCK hdmi 9") << 9 << QString();
    QTest::newRow("UNLOCK 9 of 8") << QByteArray("UNLOCK ir 9") << 8 << "output must be 1 to 8";
    // With a count of 0 the range is empty, so even output 1 is refused.
    QTest::newRow("no outputs known yet") << QByteArray("LOCK video 1") << 0 << "output must be 1 to 0";
}

void TestAutomationCommand::outputsFollowTheSwitcher()
{
    QFETCH(QByteArray, line);
    QFETCH(int, outputCount);
    QFETCH(QString, error);
    const AutomationParse parsed = AutomationCommand::parse(line, outputCount);
    QCOMPARE(parsed.error, error);
    // Command, code and error must agree: either a command with code 0 and no error, or no
    // command, code 400 and a text.
    QCOMPARE(bool(parsed.command), error.isEmpty());
    QCOMPARE(parsed.code, error.isEmpty() ? 0 : 400);
}

void TestAutomationCommand::quotedNamesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Morning"
                           << R"("Morning")";
    QTest::newRow("blanks") << " a  b\t"
                            << "\" a  b\t\"";
    QTest::newRow("double quotes") << R"(say "hi")"
                                   << R"("say \"hi\"")";
    // The name's last backslash is doubled; left single, it would escape the closing quote.
    QTest::newRow("backslashes") << R"(C:\shows\)"
                                 << R"("C:\\shows\\")";
    // Three characters, each needing a backslash, become six, and the enclosing quotes make eight.
    QTest::newRow("only escapes") << R"("\")"
                                  << R"("\"\\\"")";
    QTest::newRow("UTF-8") << QString::fromUtf8("Grüß 早") << QString::fromUtf8("\"Grüß 早\"");
}

void TestAutomationCommand::lineBreaksInNamesStayInTheirLine()
{
    // A stored name (an imported preset's) may hold a line break; the reply must stay one line.
    QCOMPARE(AutomationCommand::quote("Evening\nOK forged\r"), QStringLiteral("\"Evening OK forged \""));
}

// Checks both directions: quote() gives the expected text, and parse() gets the name back from it.
// Names with line breaks are tested apart, since quote() turns the breaks into blanks and the name
// would not come back unchanged.
void TestAutomationCommand::quotedNamesRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(AutomationCommand::quote(name), quoted);
    const AutomationParse parsed = AutomationCommand::parse("RECALL " + quoted.toUtf8(), 8);
    QVERIFY2(parsed.command, qPrintable(parsed.error));
    QCOMPARE(parsed.command->verb, AutomationVerb::Recall);
    QCOMPARE(parsed.command->name, name);
}

void TestAutomationCommand::devicePrefixes_data()
{
    QTest::addColumn<QByteArray>("line");
    // A QVariant can be invalid, which keeps "no device given" apart from a device whose name is
    // an empty string.
    QTest::addColumn<QVariant>("device"); // none: no prefix
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("error");
    // A line without a prefix comes back whole as the rest.
    QTest::newRow("none") << QByteArray("ROUTE video 3 1") << QVariant() << QByteArray("ROUTE video 3 1")
                          << QString();
    QTest::newRow("a name") << QByteArray(R"(@"Hall" ROUTE video 3 1)") << QVariant("Hall")
                            << QByteArray("ROUTE video 3 1") << QString();
    // The blank and the tab after the name are dropped, but the CR stays in the rest, because
    // parse() takes it off.
    QTest::newRow("escapes and blanks")
        << QByteArray("@\"Room \\\"A\\\" \\\\ 2\" \t GET LINK\r") << QVariant(R"(Room "A" \ 2)")
        << QByteArray("GET LINK\r") << QString();
    // The literal is split because the "a" after \xa4 is a hex digit too and would be read as part
    // of the escape.
    QTest::newRow("UTF-8") << QByteArray("@\"S\xc3\xa4"
                                         "al\" DEVICES")
                           << QVariant(QStringLiteral("S\u00e4al")) << QByteArray("DEVICES") << QString();
    // An @ counts as a prefix only at the start of the line; elsewhere the line passes through
    // unchanged for parse() to judge.
    QTest::newRow("a quote not first")
        << QByteArray("ROUTE @\"x\"") << QVariant() << QByteArray("ROUTE @\"x\"") << QString();
    // From here on each row fails, and a failure gives neither device nor rest, so a caller has no
    // command left that could go to the wrong switcher.
    QTest::newRow("unquoted") << QByteArray("@Hall GET LINK") << QVariant() << QByteArray()
                              << "a device's name after @ must be in double quotes";
    // Without a closing quote the rest of the line counts as the name, so no command can be found
    // in it.
    QTest::newRow("unterminated") << QByteArray(R"(@"Hall GET LINK)") << QVariant() << QByteArray()
                                  << "a name's closing double quote is missing";
    QTest::newRow("an unknown escape") << QByteArray(R"(@"a\nb" GET LINK)") << QVariant() << QByteArray()
                                       << R"(a backslash in a name may only come before " or \)";
    QTest::newRow("empty") << QByteArray(R"(@"" GET LINK)") << QVariant() << QByteArray()
                           << "the device's name is empty";
    QTest::newRow("no command") << QByteArray(R"(@"Hall")") << QVariant() << QByteArray()
                                << "a command must follow the device's name after a blank";
    // Gets the same error as a missing command, since in both cases no blank follows the name.
    QTest::newRow("glued") << QByteArray(R"(@"Hall"GET LINK)") << QVariant() << QByteArray()
                           << "a command must follow the device's name after a blank";
    QTest::newRow("not UTF-8") << QByteArray("@\"\xc0\xaf\" GET LINK") << QVariant() << QByteArray()
                               << "the device's name is not valid UTF-8";
}

void TestAutomationCommand::devicePrefixes()
{
    QFETCH(QByteArray, line);
    QFETCH(QVariant, device);
    QFETCH(QByteArray, rest);
    QFETCH(QString, error);
    const AutomationAddress address = AutomationCommand::address(line);
    QCOMPARE(address.error, error);
    QCOMPARE(address.code, error.isEmpty() ? 0 : 400);
    // Compared before the name, so that a device missing or given unexpectedly fails here and the
    // dereference below stays guarded.
    QCOMPARE(address.device.has_value(), device.isValid());
    if (address.device)
        QCOMPARE(*address.device, device.toString());
    // Checked on failing rows too, where the rest must be empty.
    QCOMPARE(address.rest, rest);
}

// The parser needs no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAutomationCommand)
#include "TestAutomationCommand.moc"
