// The simulator's command-line options.
#include "SimulatorOptions.h"

#include "SwitcherState.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

namespace {

// Writes the value only on success, so the caller's variable keeps its former content when the
// text is refused. Empty text, trailing letters and numbers too large for an int all fail in
// toInt.
bool positiveNumber(const QString& text, int* value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1) {
        return false;
    }
    *value = number;
    return true;
}

// Same contract as positiveNumber, but 0 passes, which the reply delay needs for "at once".
bool nonNegativeNumber(const QString& text, int* value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 0) {
        return false;
    }
    *value = number;
    return true;
}

// "OUT:IN@SECONDS", checked against the model's ports.
bool parseFrontPanelRoute(const QString& text, const QString& model, SimulatorOptions::FrontPanelRoute* route,
                          QString* error)
{
    // Far beyond any test or demonstration, and well inside what the timers count.
    constexpr double maxSeconds = 1e6;
    const QString prefix = QString("invalid --front-panel-route \"%1\"").arg(text);
    // Groups are output, input, sign and seconds. The sign is matched on its own so that "3:7@-2"
    // passes the shape and gets the message about the range of SECONDS instead of the one about
    // the form.
    static const QRegularExpression shape("^(\\d+):(\\d+)@(-?)(\\d+(?:\\.\\d+)?)$");
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) {
        *error = prefix + " (OUT:IN@SECONDS, e.g. 3:7@2 or 5:1@4.5)";
        return false;
    }
    // The pattern sets no limit on the number of digits, so "99999999999:1@2" matches although its
    // output doesn't fit an int. These flags catch that.
    bool outputOk = false;
    bool inputOk = false;
    const int outputs = SwitcherState::outputCountOf(model);
    const int output = m.captured(1).toInt(&outputOk);
    const int input = m.captured(2).toInt(&inputOk);
    // Fractions are kept until the route is filled in, where seconds become whole milliseconds:
    // 4.5 gives 4500.
    const double seconds = m.captured(4).toDouble();
    if (!outputOk || output < 1 || output > outputs) {
        *error = prefix + QString(": %1 has video outputs 1 to %2").arg(model).arg(outputs);
        return false;
    }
    // Unlike outputs, inputs start at 0, because 0 disconnects the output.
    if (!inputOk || input < 0 || input > SwitcherState::inputCount) {
        *error = prefix + QString(": inputs are 1 to %1, 0 for none").arg(SwitcherState::inputCount);
        return false;
    }
    // Any minus sign is refused, even in "-0", since the number in group 4 never carries it.
    if (!m.captured(3).isEmpty() || seconds > maxSeconds) {
        *error = prefix + QString(": SECONDS is 0 to %1").arg(maxSeconds, 0, 'f', 0);
        return false;
    }
    *route = {output, input, qRound64(seconds * 1000.0)};
    return true;
}

} // namespace

// Checks run from top to bottom and the first failure ends them with a message in error, which
// must not be null. Fields are filled along the way, so after false the object may hold a mix of
// new and former values and should not be used.
bool SimulatorOptions::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays a video matrix switcher on a loopback address: the control "
                                     "protocol on the control port and file uploads on port 6666.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption addressOption("address", "Loopback address to listen on (127.0.0.0/8).",
                                           "address", "127.0.0.1");
    const QCommandLineOption portOption("port", "Control port.", "port", "5000");
    const QCommandLineOption modelOption(
        "model", "Switcher model: QVK0808 (eight outputs) or QVK0809 (nine).", "model", "QVK0809");
    const QCommandLineOption storeOption("store-dir", "Folder for received uploads.", "folder",
                                         QDir::current().filePath("sim-uploads"));
    const QCommandLineOption refuseOption("refuse-file-port",
                                          "Do not listen on the file-transfer port 6666.");
    const QCommandLineOption noAckOption("no-ack", "Never confirm an upload with <ACK_1>.");
    const QCommandLineOption silentOption("silent", "Accept connections and read commands, but never reply.");
    const QCommandLineOption silentFileOption("silent-file-port",
                                              "Accept uploads on port 6666 but never answer there.");
    const QCommandLineOption wrongAckOption(
        "wrong-ack-once", "Answer the first upload's end with a wrong verdict, then as usual.");
    const QCommandLineOption dropFileOption(
        "drop-file-once", "Close the file-transfer connection at the first chunk of the first upload.");
    const QCommandLineOption dropOption("drop-after", "Close each control connection after N commands.", "N");
    const QCommandLineOption splitOption(
        "split", "Send every control reply in pieces of N bytes, a few ms apart.", "N");
    const QCommandLineOption quietOption("quiet", "Log only the start-up line and errors.");
    const QCommandLineOption ignoreOption(
        "ignore-routes-to",
        "Ignore every route to these outputs, numbered as the commands number them (comma-separated, "
        "e.g. 3,102 for output 3 and the HDMI audio of output 2).",
        "outputs");
    const QCommandLineOption delayOption(
        "reply-delay", "Send every control reply MS milliseconds late, in order (0: at once).", "MS", "0");
    const QCommandLineOption frontPanelOption(
        "front-panel-route",
        "SECONDS after the start, route video output OUT to input IN (0: none) as the front panel "
        "would, without sending anything (repeatable, e.g. 3:7@2 or 5:1@4.5).",
        "OUT:IN@SECONDS");
    parser.addOptions({addressOption, portOption, modelOption, storeOption, refuseOption, noAckOption,
                       silentOption, silentFileOption, wrongAckOption, dropFileOption, dropOption,
                       splitOption, quietOption, ignoreOption, delayOption, frontPanelOption});
    // parse() only reports a problem, whereas process() would print it and end the program itself.
    // The price is that help and version have to be handled by hand below.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // showHelp and showVersion end the process, so nothing after them runs. They come before the
    // value checks, so "--help" works even next to an invalid port.
    if (parser.isSet("help")) {
        parser.showHelp(0);
    }
    if (parser.isSet("version")) {
        parser.showVersion();
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QString("unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }

    const QString addressText = parser.value(addressOption);
    QHostAddress parsed;
    // Only loopback: the simulator must never answer on an address that a real switcher or
    // another machine could own.
    if (!parsed.setAddress(addressText) || parsed.protocol() != QAbstractSocket::IPv4Protocol ||
        !parsed.isInSubnet(QHostAddress("127.0.0.0"), 8)) {
        *error = QString("refusing address \"%1\": the simulator listens only on loopback addresses "
                         "(127.0.0.0/8)")
                     .arg(addressText);
        return false;
    }
    address = parsed;

    int port = 0;
    // The order matters: port is compared only after positiveNumber has filled it. The file port
    // is refused even with --refuse-file-port. What passes fits the 16 bits of the cast below.
    if (!positiveNumber(parser.value(portOption), &port) || port > 65535 || port == filePort) {
        *error = QString("invalid control port \"%1\" (1 to 65535, not %2)")
                     .arg(parser.value(portOption))
                     .arg(filePort);
        return false;
    }
    controlPort = static_cast<quint16>(port);

    // Must be set and checked before the front-panel routes are read, because their output range
    // depends on the model.
    model = parser.value(modelOption);
    if (model != "QVK0808" && model != "QVK0809") {
        *error = QString("unknown model \"%1\" (QVK0808 or QVK0809)").arg(model);
        return false;
    }

    // A relative folder is resolved against the working directory now, so a later change of
    // directory doesn't move the store. An absolute path is only cleaned.
    storeDir = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(storeOption)));
    refuseFilePort = parser.isSet(refuseOption);
    noAck = parser.isSet(noAckOption);
    silent = parser.isSet(silentOption);
    silentFilePort = parser.isSet(silentFileOption);
    wrongAckOnce = parser.isSet(wrongAckOption);
    dropFileOnce = parser.isSet(dropFileOption);
    quiet = parser.isSet(quietOption);
    // This option has no default value, so without the isSet test its empty text would be refused.
    // When it is absent, dropAfter keeps the value it had. An explicit 0 is an error: never
    // closing is asked for by leaving the option out.
    if (parser.isSet(dropOption) && !positiveNumber(parser.value(dropOption), &dropAfter)) {
        *error = QString("invalid --drop-after \"%1\" (a positive number)").arg(parser.value(dropOption));
        return false;
    }
    if (parser.isSet(splitOption) && !positiveNumber(parser.value(splitOption), &split)) {
        *error = QString("invalid --split \"%1\" (a positive number)").arg(parser.value(splitOption));
        return false;
    }
    if (parser.isSet(ignoreOption)) {
        // Empty items are kept by the split and then refused, so "3,,102" and "3," both fail. The
        // numbers aren't compared with the model's output count, as audio outputs such as 102 lie
        // above it. If the option is repeated, value() returns the last one only.
        for (const QString& item : parser.value(ignoreOption).split(',')) {
            int output = 0;
            if (!positiveNumber(item, &output)) {
                *error = QString("invalid --ignore-routes-to \"%1\" (output numbers separated by commas)")
                             .arg(parser.value(ignoreOption));
                return false;
            }
            ignoredOutputs.insert(output);
        }
    }
    // Needs no isSet test, since the default "0" passes the check.
    if (!nonNegativeNumber(parser.value(delayOption), &replyDelayMs)) {
        *error =
            QString("invalid --reply-delay \"%1\" (milliseconds, 0 or more)").arg(parser.value(delayOption));
        return false;
    }
    // values() returns every occurrence in command-line order, so the routes are stored in that
    // order and not sorted by time. One bad route fails the whole parse, with the message already
    // written by parseFrontPanelRoute.
    for (const QString& value : parser.values(frontPanelOption)) {
        FrontPanelRoute route{};
        if (!parseFrontPanelRoute(value, model, &route, error)) {
            return false;
        }
        frontPanelRoutes.append(route);
    }
    return true;
}
