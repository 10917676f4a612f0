// Parsing of the automation door's command lines and quoting of the names they carry.
#include "AutomationCommand.h"

#include "RoutingModel.h"

namespace {

// One blank-separated piece of a line, with its quotes and escapes already resolved. The quoted
// flag keeps what the text alone no longer shows: the parsers take keywords, levels and numbers
// only unquoted, and a preset's name only quoted.
struct Word
{
    QString text;
    bool quoted = false;
};

using Words = QVector<Word>;

AutomationParse malformed(const QString& error)
{
    AutomationParse result;
    result.code = AutomationCommand::MalformedCode;
    result.error = error;
    return result;
}

AutomationParse parsed(const AutomationCommand& command)
{
    AutomationParse result;
    result.command = command;
    return result;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, so that what the door
// logs and echoes is exactly what the client sent.
bool isValidUtf8(const QByteArray& bytes)
{
    // Read as unsigned, since plain char may be signed and bytes from 0x80 up would then compare
    // as negative.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    int at = 0;
    while (at < size) {
        const unsigned char lead = p[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        char32_t point = 0;
        // The lowest code point that really needs this many bytes. A result below it is an
        // overlong form: C0 80 decodes to 0, which is under 0x80.
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the line is refused before the loop below would read
        // past the data.
        if (size - at < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = p[at + k];
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82
            // to 0x20AC, which is above the three-byte minimum of 0x800.
            point = (point << 6) | (next & 0x3F);
        }
        // The range checks need the complete value: ED A0 80 is well formed byte by byte but
        // decodes to 0xD800, a surrogate.
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Cuts a line into words at runs of blanks, in one pass. A blank line gives an empty list, while
// nullopt means a quoting mistake and always comes with the error text set. For example, RECALL "a
// \"b\"" gives RECALL unquoted and a "b" quoted.
std::optional<Words> split(const QString& line, QString* error)
{
    Words words;
    const int size = line.size();
    int at = 0;
    for (;;) {
        while (at < size && isBlank(line.at(at)))
            ++at;
        if (at == size)
            return words;
        Word word;
        if (line.at(at) == QLatin1Char('"')) {
            // Marked even if nothing follows before the closing quote, so "" becomes an empty
            // quoted word and not a missing one.
            word.quoted = true;
            ++at;
            bool closed = false;
            while (at < size && !closed) {
                const QChar c = line.at(at++);
                if (c == QLatin1Char('"')) {
                    closed = true;
                } else if (c != QLatin1Char('\\')) {
                    word.text += c;
                } else if (at < size) {
                    // A backslash that is the line's last character does not get here. The loop
                    // then ends with the name still open, and the missing quote is reported.
                    const QChar escaped = line.at(at++);
                    if (escaped != QLatin1Char('"') && escaped != QLatin1Char('\\')) {
                        *error = QStringLiteral("a backslash in a name may only come before \" or \\");
                        return std::nullopt;
                    }
                    word.text += escaped;
                }
            }
            if (!closed) {
                *error = QStringLiteral("a name's closing double quote is missing");
                return std::nullopt;
            }
            // Without this, "a"b would silently become two words, though no blank stands between
            // them.
            if (at < size && !isBlank(line.at(at))) {
                *error = QStringLiteral("a name in double quotes must be followed by a blank");
                return std::nullopt;
            }
        } else {
            while (at < size && !isBlank(line.at(at))) {
                // Quotes inside a bare word are refused, so a pair written as 3="5" fails here and
                // never reaches the SALVO parser.
                if (line.at(at) == QLatin1Char('"')) {
                    *error = QStringLiteral("a double quote may only begin a name");
                    return std::nullopt;
                }
                word.text += line.at(at++);
            }
        }
        words.append(word);
    }
}

// A word as an error text may echo it: short, and without characters that would break the reply
// line or a terminal showing it.
QString shown(const Word& word)
{
    // Counted in UTF-16 units. A character outside the basic plane is two surrogates, neither of
    // them printable, and shows as two question marks.
    const int longest = 40;
    QString text;
    for (const QChar c : word.text.left(longest))
        text += c.isPrint() ? c : QLatin1Char('?');
    if (word.text.size() > longest)
        text += QStringLiteral("...");
    return word.quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

// The value of plain decimal digits, or -1; more digits than any valid value has also give -1, so
// that no number overflows.
int number(const QString& text)
{
    // Nine digits reach 999999999 at most, which fits a 32-bit int. The count includes leading
    // zeros: 007 gives 7, but ten zeros give -1.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int value = 0;
    for (const QChar c : text) {
        // Compared with ASCII digits and not with QChar::isDigit(), which also accepts the digits
        // of other scripts. A plus or minus sign is refused here as well.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Level names match exactly, lower case and unquoted. Each caller turns nullopt into levelError(),
// so a name added here must be added to that text too.
std::optional<RoutingLevel> levelOf(const Word& word)
{
    if (word.quoted)
        return std::nullopt;
    if (word.text == QLatin1String("video"))
        return RoutingLevel::Video;
    if (word.text == QLatin1String("analog"))
        return RoutingLevel::AnalogAudio;
    if (word.text == QLatin1String("hdmi"))
        return RoutingLevel::HdmiAudio;
    if (word.text == QLatin1String("ir"))
        return RoutingLevel::Infrared;
    return std::nullopt;
}

QString levelError()
{
    return QStringLiteral("level must be video, analog, hdmi or ir");
}

int outputOf(const QString& text, int outputCount)
{
    const int value = number(text);
    // The lower bound also catches the -1 that number() gives for text that is not a number. With
    // an output count of 0 no value passes.
    return value >= 1 && value <= outputCount ? value : -1;
}

QString outputError(int outputCount, bool all)
{
    return QStringLiteral("output must be 1 to %1%2")
        .arg(outputCount)
        .arg(all ? QStringLiteral(" or ALL") : QString());
}

bool hasHdmiInputs(RoutingLevel level)
{
    // Audio can also come from the audio embedded in an HDMI input, numbered from 101.
    return level == RoutingLevel::AnalogAudio || level == RoutingLevel::HdmiAudio;
}

// Returns the number as the client wrote it, HDMI offset included, or -1. Source 0 is valid on
// every level. The second range, from HdmiOffset + 1 to HdmiOffset + InputCount, opens only for
// the two audio levels, and numbers between the two ranges are refused.
int sourceOf(const QString& text, RoutingLevel level)
{
    const int value = number(text);
    if (value >= 0 && value <= RoutingModel::InputCount)
        return value;
    if (hasHdmiInputs(level) && value > RoutingModel::HdmiOffset &&
        value <= RoutingModel::HdmiOffset + RoutingModel::InputCount)
        return value;
    return -1;
}

QString sourceError(RoutingLevel level)
{
    // Names the same ranges that sourceOf() accepts, so the two must change together.
    if (hasHdmiInputs(level))
        return QStringLiteral("source must be 0 to %1 or %2 to %3 on this level")
            .arg(RoutingModel::InputCount)
            .arg(RoutingModel::HdmiOffset + 1)
            .arg(RoutingModel::HdmiOffset + RoutingModel::InputCount);
    return QStringLiteral("source must be 0 to %1 on this level").arg(RoutingModel::InputCount);
}

// The error for a line whose word count differs from its form's, or an empty string.
QString wordCountError(const Words& words, int count, const char* form)
{
    // The count includes the verb itself. The parsers call this before they index into the words,
    // so a passed check is what makes their later at() calls valid.
    if (words.size() == count)
        return QString();
    return QStringLiteral("%1; the form is %2")
        .arg(words.size() < count ? QStringLiteral("too few words") : QStringLiteral("too many words"),
             QLatin1String(form));
}

bool isToken(const QString& text)
{
    // The length is fixed and both letter cases are accepted. The text goes on as typed, without
    // folding the case.
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}

AutomationParse parseHello(const Words& words)
{
    const char* form = "HELLO <token>";
    if (const QString error = wordCountError(words, 2, form); !error.isEmpty())
        return malformed(error);
    // The word is never echoed: it may be a token with a typing error.
    if (words.at(1).quoted || !isToken(words.at(1).text))
        return malformed(QStringLiteral("the token must be 64 hex digits"));
    AutomationCommand command;
    command.verb = AutomationVerb::Hello;
    command.token = words.at(1).text;
    return parsed(command);
}

AutomationParse parseGet(const Words& words)
{
    // Stays empty when the word is missing or quoted, so neither can match a subject. GET "LINK"
    // therefore ends in the last error below, which shows the word with its quotes.
    const QString subject = words.size() > 1 && !words.at(1).quoted ? words.at(1).text : QString();
    AutomationCommand command;
    if (subject == QLatin1String("LINK")) {
        if (const QString error = wordCountError(words, 2, "GET LINK"); !error.isEmpty())
            return malformed(error);
        command.verb = AutomationVerb::GetLink;
        return parsed(command);
    }
    if (subject == QLatin1String("ROUTES")) {
        // The subject is matched before the words are counted, so the error can name the form of
        // this one GET command and not just list the subjects.
        if (const QString error = wordCountError(words, 3, "GET ROUTES <level>"); !error.isEmpty())
            return malformed(error);
        const auto level = levelOf(words.at(2));
        if (!level)
            return malformed(levelError());
        command.verb = AutomationVerb::GetRoutes;
        command.level = *level;
        return parsed(command);
    }
    if (subject == QLatin1String("NAMES")) {
        if (const QString error = wordCountError(words, 4, "GET NAMES <level> inputs|outputs");
            !error.isEmpty())
            return malformed(error);
        const auto level = levelOf(words.at(2));
        if (!level)
            return malformed(levelError());
        const Word& side = words.at(3);
        if (side.quoted || (side.text != QLatin1String("inputs") && side.text != QLatin1String("outputs")))
            return malformed(QStringLiteral("GET NAMES needs inputs or outputs, not %1").arg(shown(side)));
        command.verb = AutomationVerb::GetNames;
        command.level = *level;
        // The check above has left only two possible words, so anything but inputs means outputs.
        command.inputs = side.text == QLatin1String("inputs");
        return parsed(command);
    }
    // Tested apart from the error below, which reads the second word and would run past the list
    // for a lone GET.
    if (words.size() < 2)
        return malformed(QStringLiteral("GET needs LINK, ROUTES or NAMES"));
    return malformed(QStringLiteral("GET needs LINK, ROUTES or NAMES, not %1").arg(shown(words.at(1))));
}

AutomationParse parseRoute(const Words& words, int outputCount)
{
    if (const QString error = wordCountError(words, 4, "ROUTE <level> <output|ALL> <source>");
        !error.isEmpty())
        return malformed(error);
    const auto level = levelOf(words.at(1));
    if (!level)
        return malformed(levelError());
    AutomationCommand command;
    command.verb = AutomationVerb::Route;
    command.level = *level;
    // ALL counts only unquoted and in capitals. The output number then keeps its default, so a
    // reader of the command must look at allOutputs first.
    if (!words.at(2).quoted && words.at(2).text == QLatin1String("ALL")) {
        command.allOutputs = true;
    } else {
        // A quoted number is treated as out of range and gets the ordinary output error.
        command.output = words.at(2).quoted ? -1 : outputOf(words.at(2).text, outputCount);
        if (command.output < 0)
            return malformed(outputError(outputCount, true));
    }
    // Depends on the level parsed above: a source from the HDMI range is accepted for analog and
    // hdmi and gets the error on video and ir.
    command.source = words.at(3).quoted ? -1 : sourceOf(words.at(3).text, *level);
    if (command.source < 0)
        return malformed(sourceError(*level));
    return parsed(command);
}

AutomationParse parseSalvo(const Words& words, int outputCount)
{
    // The number of pairs is open, so only the minimum of verb, level and one pair is checked, not
    // an exact count as in the other forms.
    if (words.size() < 3)
        return malformed(QStringLiteral(
            "too few words; the form is SALVO <level> <output>=<source> ..., one pair at least"));
    const auto level = levelOf(words.at(1));
    if (!level)
        return malformed(levelError());
    AutomationCommand command;
    command.verb = AutomationVerb::Salvo;
    command.level = *level;
    // Indexed by the output number itself, from 1 up, hence one element more than there are
    // outputs. The caller must not pass a negative count, and parse() raises one to 0.
    QVector<bool> given(outputCount + 1, false);
    // The first bad pair refuses the whole line, so a salvo is never handed on with only some of
    // its pairs.
    for (int i = 2; i < words.size(); ++i) {
        const Word& pair = words.at(i);
        // Split at the first equals sign. In 3=5=1 the source text is 5=1, which is no number and
        // gets the source error. In =5 the output text is empty and gets the output error.
        const int equals = pair.text.indexOf(QLatin1Char('='));
        if (pair.quoted || equals < 0)
            return malformed(QStringLiteral("SALVO takes pairs such as 3=5, not %1").arg(shown(pair)));
        const int output = outputOf(pair.text.left(equals), outputCount);
        if (output < 0)
            return malformed(outputError(outputCount, false));
        const int source = sourceOf(pair.text.mid(equals + 1), *level);
        if (source < 0)
            return malformed(sourceError(*level));
        // Numbers are compared, not text, so 3=5 03=6 is refused as well. A repeated output would
        // leave the result to the order in which the pairs are carried out.
        if (given.at(output))
            return malformed(QStringLiteral("output %1 is given more than once").arg(output));
        given[output] = true;
        command.salvo.append({output, source});
    }
    return parsed(command);
}

AutomationParse parseRecall(const Words& words)
{
    if (const QString error = wordCountError(words, 2, "RECALL \"<name>\""); !error.isEmpty())
        return malformed(error);
    // Tested before the empty name, so only a written "" gets the empty-name error. The name
    // itself is not looked up here.
    if (!words.at(1).quoted)
        return malformed(QStringLiteral("RECALL needs the preset's name in double quotes"));
    if (words.at(1).text.isEmpty())
        return malformed(QStringLiteral("the preset's name is empty"));
    AutomationCommand command;
    command.verb = AutomationVerb::Recall;
    command.name = words.at(1).text;
    return parsed(command);
}

// Serves LOCK and UNLOCK, whose lines differ only in the verb. Unlike ROUTE, neither takes ALL,
// which gets the output error here.
AutomationParse parseLock(const Words& words, int outputCount, AutomationVerb verb)
{
    const char* form = verb == AutomationVerb::Lock ? "LOCK <level> <output>" : "UNLOCK <level> <output>";
    if (const QString error = wordCountError(words, 3, form); !error.isEmpty())
        return malformed(error);
    const auto level = levelOf(words.at(1));
    if (!level)
        return malformed(levelError());
    AutomationCommand command;
    command.verb = verb;
    command.level = *level;
    command.output = words.at(2).quoted ? -1 : outputOf(words.at(2).text, outputCount);
    if (command.output < 0)
        return malformed(outputError(outputCount, false));
    return parsed(command);
}

// For verbs that stand alone: any further word is refused, not ignored.
AutomationParse parseBare(const Words& words, AutomationVerb verb, const char* form)
{
    if (const QString error = wordCountError(words, 1, form); !error.isEmpty())
        return malformed(error);
    AutomationCommand command;
    command.verb = verb;
    return parsed(command);
}

} // namespace

bool AutomationCommand::operator==(const AutomationCommand& other) const
{
    // Fields that a verb does not use keep their defaults and so compare equal. Salvo pairs are
    // compared in order, so 1=2 3=4 differs from 3=4 1=2.
    return verb == other.verb && token == other.token && level == other.level && inputs == other.inputs &&
           allOutputs == other.allOutputs && output == other.output && source == other.source &&
           salvo == other.salvo && name == other.name;
}

// Checks the raw bytes first, then splits them into words, then lets the verb choose the parser.
// Every failure comes back as a malformed result with an error text, and nothing is carried out
// here. For ROUTE video 3 5 with at least 5 inputs and 3 outputs, the command holds the video
// level, output 3 and source 5.
AutomationParse AutomationCommand::parse(const QByteArray& line, int outputCount)
{
    QByteArray bytes = line;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Measured after one carriage return is removed, so that a CR LF line ending costs the client
    // no length.
    if (bytes.size() > MaxLineBytes)
        return malformed(QStringLiteral("the line is longer than %1 bytes").arg(MaxLineBytes));
    // NUL is valid UTF-8 and would pass the next check, so it needs one of its own.
    if (bytes.contains('\0'))
        return malformed(QStringLiteral("the line contains a NUL byte"));
    // Must come before the decoding below, because QString::fromUtf8() does not fail on bad bytes
    // but puts replacement characters in their place.
    if (!isValidUtf8(bytes))
        return malformed(QStringLiteral("the line is not valid UTF-8"));

    QString error;
    // The leading colons are needed: the variable declared here has the same name and would hide
    // the function.
    const std::optional<Words> split = ::split(QString::fromUtf8(bytes), &error);
    if (!split)
        return malformed(error);
    const Words& words = *split;
    if (words.isEmpty())
        return malformed(QStringLiteral("the line is empty"));

    const Word& verb = words.first();
    // A negative count becomes 0, so that every output number is refused and parseSalvo() never
    // sizes its list with a negative number.
    const int outputs = qMax(outputCount, 0);
    // Verbs match only unquoted and in capitals, so both "QUIT" in quotes and a lower-case quit
    // end as unknown commands.
    if (!verb.quoted) {
        const QString& text = verb.text;
        if (text == QLatin1String("HELLO"))
            return parseHello(words);
        if (text == QLatin1String("GET"))
            return parseGet(words);
        if (text == QLatin1String("ROUTE"))
            return parseRoute(words, outputs);
        if (text == QLatin1String("SALVO"))
            return parseSalvo(words, outputs);
        if (text == QLatin1String("PRESETS"))
            return parseBare(words, AutomationVerb::Presets, "PRESETS");
        if (text == QLatin1String("RECALL"))
            return parseRecall(words);
        if (text == QLatin1String("LOCK"))
            return parseLock(words, outputs, AutomationVerb::Lock);
        if (text == QLatin1String("UNLOCK"))
            return parseLock(words, outputs, AutomationVerb::Unlock);
        if (text == QLatin1String("WATCH"))
            return parseBare(words, AutomationVerb::Watch, "WATCH");
        if (text == QLatin1String("DEVICES"))
            return parseBare(words, AutomationVerb::Devices, "DEVICES");
        if (text == QLatin1String("QUIT"))
            return parseBare(words, AutomationVerb::Quit, "QUIT");
    }
    return malformed(QStringLiteral("unknown command %1").arg(shown(verb)));
}

// Takes an optional device name off the front of a line and leaves the command after it unparsed
// in rest. For @"Hall \"A\"" GET LINK the device is Hall "A" and the rest is GET LINK. A line
// without the @ passes through whole, with no device set.
AutomationAddress AutomationCommand::address(const QByteArray& line)
{
    AutomationAddress result;
    if (!line.startsWith('@')) {
        result.rest = line;
        return result;
    }
    // Fills in the code and the error only, so a refused line leaves device and rest at their
    // defaults.
    const auto refused = [&result](const QString& error) {
        result.code = MalformedCode;
        result.error = error;
        return result;
    };
    // Allows one byte more than the limit, which is the longest line parse() can take: a full one
    // with its carriage return.
    if (line.size() > MaxLineBytes + 1)
        return refused(QStringLiteral("the line is longer than %1 bytes").arg(MaxLineBytes));
    if (line.size() < 2 || line.at(1) != '"')
        return refused(QStringLiteral("a device's name after @ must be in double quotes"));
    // Byte by byte: the quote and the backslash never occur inside a UTF-8 sequence.
    QByteArray name;
    // Skips the @ and the opening quote, both checked just above.
    int at = 2;
    bool closed = false;
    while (at < line.size() && !closed) {
        const char c = line.at(at++);
        if (c == '"') {
            closed = true;
        } else if (c != '\\') {
            name += c;
        } else if (at < line.size()) {
            // The same escape rules as in split(), so a name is written alike after @ and in
            // RECALL. A trailing backslash leaves the name open and gets the missing-quote error.
            const char escaped = line.at(at++);
            if (escaped != '"' && escaped != '\\')
                return refused(QStringLiteral("a backslash in a name may only come before \" or \\"));
            name += escaped;
        }
    }
    if (!closed)
        return refused(QStringLiteral("a name's closing double quote is missing"));
    if (name.isEmpty())
        return refused(QStringLiteral("the device's name is empty"));
    // Only the name is checked, as it is decoded here. The bytes after it go on unchecked, and
    // parse() tests what it is given.
    if (name.contains('\0') || !isValidUtf8(name))
        return refused(QStringLiteral("the device's name is not valid UTF-8"));
    // A line that ends right after the name is refused here. One with only blanks after it passes
    // with an empty rest, which parse() would report as an empty line.
    if (at >= line.size() || (line.at(at) != ' ' && line.at(at) != '\t'))
        return refused(QStringLiteral("a command must follow the device's name after a blank"));
    while (at < line.size() && (line.at(at) == ' ' || line.at(at) == '\t'))
        ++at;
    result.device = QString::fromUtf8(name);
    result.rest = line.mid(at);
    return result;
}

// The reverse of the unescaping in split() and address(): a"b\c becomes "a\"b\\c", and reading
// that gives the name back. Names with control characters other than tab, or with Unicode line or
// paragraph separators, do not survive the round trip, since each of these turns into a blank.
QString AutomationCommand::quote(const QString& name)
{
    QString quoted;
    // Room for the name and its two quotes. Each escape adds one more character, and the string
    // then grows by itself.
    quoted.reserve(name.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : name) {
        // The protocol has no escape for them: a line break in a stored name would otherwise end
        // the reply line early and let the rest pass for a line of its own.
        const bool breaking = c.category() == QChar::Other_Control && c != QLatin1Char('\t');
        if (breaking || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            quoted += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}
