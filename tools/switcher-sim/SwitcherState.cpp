// The simulated switcher's state and its answers to control commands.
#include "SwitcherState.h"

#include "SimulatorLog.h"

#include <QRegularExpression>

namespace {

void change(const QString& text)
{
    SimulatorLog::traffic("state   " + text);
}

// Only logs; the caller decides whether the client still gets a reply.
void refuse(const QString& body, const QString& why)
{
    SimulatorLog::traffic(QString("ignored {param=%1}: %2").arg(body, why));
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Digits only, so that "+3" or " 3" never pass as port numbers; -1 when not a number.
int number(const QString& text)
{
    // toInt() also fails when the digits exceed an int, so 99999999999 gives -1. The range checks
    // on the results start at 0 or 1 and therefore turn it down.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

// The non-capturing group keeps both anchors around the whole pattern, even one with alternatives
// at its top level, and does not shift the numbering: captured(1) is still the first group of the
// caller's pattern.
QRegularExpressionMatch matchWhole(const QString& pattern, const QString& body)
{
    return QRegularExpression("^(?:" + pattern + ")$").match(body);
}

// Each part is matched by value, 0 to 255 without leading zeros: 7 and 255 pass, 07 and 256 do
// not.
bool isIpv4(const QString& text)
{
    static const QRegularExpression dotted("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])\\.){3}"
                                           "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])$");
    return dotted.match(text).hasMatch();
}

bool isMac(const QString& text)
{
    static const QRegularExpression mac("^([0-9a-fA-F]{2}[:-]){5}[0-9a-fA-F]{2}$");
    return mac.match(text).hasMatch();
}

} // namespace

SwitcherState::SwitcherState(const QString& model, const QHostAddress& address)
    : nineOutputs(model == "QVK0809"), ip(address.toString())
{
    // The low byte of raw is the last part of the address. The gateway keeps the first three parts
    // and ends in 1; the MAC ends in that byte as two hex digits, so a last part of 26 gives 1A.
    const quint32 raw = address.toIPv4Address();
    gateway = QHostAddress((raw & 0xFFFFFF00u) | 1u).toString();
    mac = QString("02:00:00:00:00:%1").arg(raw & 0xFFu, 2, 16, QChar('0')).toUpper();
    const QStringList detected = {"1920x1080", "3840x2160", "1280x720", "1920x1080",
                                  "1920x1200", "noinput",   "noinput",  "noinput"};
    // The list above has eight entries and at() needs a valid index, so inputCount must not exceed
    // 8 unless the list grows with it.
    for (int in = 1; in <= inputCount; ++in) {
        inputTiming[in] = detected.at(in - 1);
    }
    factoryReset();
}

void SwitcherState::factoryReset()
{
    // Network settings and the detected input signals survive a reset: the first keeps the
    // operator connected, the second belongs to the sources, not to the switcher.
    const int outputs = outputCount();
    video.clear();
    audio.clear();
    ir.clear();
    outputTiming.clear();
    outputPattern.clear();
    analogSelect.clear();
    for (int out = 1; out <= outputs; ++out) {
        // Outputs take the input of their own number and wrap around when the inputs run out: with
        // eight inputs, output 9 gets (9 - 1) % 8 + 1 = 1.
        const int in = (out - 1) % inputCount + 1;
        video[out] = in;
        ir[out] = in;
        audio[out] = in;
        // Audio has a second set of ports, numbered 100 above the first, so output 103 starts with
        // source 103.
        audio[100 + out] = 100 + in;
        outputTiming[out] = "1920x1080x60Hz";
        outputPattern[out] = 0;
        analogSelect[out] = 0;
    }
    // Layout 6 is the one for which spliceScreens() returns all outputs.
    mode = 6;
    volumes.clear();
    inputPattern.clear();
    edidSource.clear();
    osd.clear();
    for (int in = 1; in <= inputCount; ++in) {
        // The keys created in this loop also define which ports exist: execute() accepts a volume
        // only for a key in volumes, and noteUpload() checks osd and edidSource the same way.
        volumes[in] = 50;
        volumes[100 + in] = 50;
        inputPattern[in] = 0;
        edidSource[in] = "default";
        osd[in] = Overlay();
    }
    caption = Overlay();
    // -1 means no overlay is selected, 0 the caption, and 1 upwards the OSD of that input. After a
    // reset, overlay commands other than EraseSubtitle are refused until a Get_OSD or Get_Subtitle
    // selects one.
    openOverlay = -1;
    buzzer = true;
}

// Tries whole words first, then patterns, then the settings that give no reply. An empty result
// can mean an unknown command or one without an answer, and *known tells them apart; known must
// not be null. A refused command still counts as known. Volume, route and mode commands return the
// full map even when refused, so the client sees the values in force.
QVector<ReplyFrame> SwitcherState::execute(const QString& body, bool* known)
{
    *known = true;
    if (body == "version") {
        return {versionReply()};
    }
    if (body == "status") {
        return {videoMap(), audioMap(), irMap()};
    }
    if (body == "inputinfo") {
        return {inputInfo()};
    }
    if (body == "resolution") {
        return {inputResolutions(), outputTimings()};
    }
    if (body == "netInfo") {
        return {netInfo()};
    }
    if (body == "Get_Volume") {
        return {volumeMap()};
    }
    if (body == "Get_Subtitle") {
        // The query also selects: a Speed or POS command that follows goes to the caption, because
        // currentOverlay() reads this field.
        openOverlay = 0;
        return {overlayReply(caption)};
    }
    QRegularExpressionMatch m = matchWhole("Get_OSD(\\d+)", body);
    if (m.hasMatch()) {
        const int in = number(m.captured(1));
        // Checked before openOverlay changes, so a bad number keeps the earlier selection, and
        // before osd[in], which could add an entry for an input that does not exist.
        if (!inRange(in, 1, inputCount)) {
            refuse(body, "no such input");
            return {};
        }
        openOverlay = in;
        return {overlayReply(osd[in])};
    }
    m = matchWhole("Volume(\\d+)/(\\d+)", body);
    if (m.hasMatch()) {
        const int port = number(m.captured(1));
        const int value = number(m.captured(2));
        if (!volumes.contains(port) || !inRange(value, 0, 100)) {
            refuse(body, "port or volume out of range");
        } else {
            volumes[port] = value;
            change(QString("volume %1 = %2").arg(port).arg(value));
        }
        return {volumeMap()};
    }
    m = matchWhole("(\\d+)(VIDEO|AUDIO|IR)(\\d+)", body);
    if (m.hasMatch()) {
        // The source comes first and the output last: 3VIDEO5 puts input 3 on output 5.
        return route(number(m.captured(1)), m.captured(2), number(m.captured(3)), known);
    }
    m = matchWhole("mode(\\d+)", body);
    if (m.hasMatch()) {
        const int index = number(m.captured(1));
        if (!inRange(index, 0, 6)) {
            refuse(body, "splice layouts are 0 to 6");
        } else {
            // Only the layout number changes here. The routes stay as they are until a VIDEO or IR
            // route to output 101 uses the layout.
            mode = index;
            change(QString("splice layout %1").arg(mode));
        }
        return {videoMap()};
    }
    if (body.startsWith("&ip,")) {
        applyNetwork(body);
        return {};
    }
    if (body == "Default") {
        factoryReset();
        change("factory reset: routing, layout, timings, patterns, volumes and overlays");
        return {};
    }
    if (body == "BellOn" || body == "BellOff") {
        buzzer = body == "BellOn";
        change(QString("buzzer %1").arg(buzzer ? "on" : "off"));
        return {};
    }
    // Both return true for a command they recognise, even when they refuse its values, so only a
    // body that neither recognises falls through to unknown.
    if (applyPortSetting(body) || applyOverlay(body)) {
        return {};
    }
    *known = false;
    return {};
}

// Output 101 has two meanings: for VIDEO and IR it stands for all screens of the current splice
// layout, for AUDIO it is a single port. The AUDIO branch therefore returns before the splice test
// is reached.
QVector<ReplyFrame> SwitcherState::route(int source, const QString& word, int output, bool* known)
{
    const QString body = QString("%1%2%3").arg(source).arg(word).arg(output);
    // The number is compared as the command gives it, before the word is looked at. Listing 101
    // thus drops splice routes and routes to audio output 101 alike, while listing 3 does not keep
    // a splice route from setting output 3.
    if (ignoredOutputs.contains(output)) {
        // A switcher that drops commands: the unchanged map goes back as for a refused route.
        refuse(body, QString("routes to output %1 are ignored (--ignore-routes-to)").arg(output));
        return {word == "AUDIO" ? audioMap() : word == "VIDEO" ? videoMap() : irMap()};
    }
    if (word == "AUDIO") {
        // Outputs from 101 are the HDMI-embedded audio outputs here, not the splice output.
        if (!isAudioSource(source) || !isAudioOutput(output)) {
            refuse(body, "no such audio source or output");
        } else {
            audio[output] = source;
            change(QString("audio output %1 <- %2").arg(output).arg(source));
        }
        return {audioMap()};
    }
    // A reference, so that the writes below land in the member; a copy would be lost on return.
    QMap<int, int>& map = word == "VIDEO" ? video : ir;
    const QString what = word == "VIDEO" ? "video" : "IR";
    if (!inRange(source, 0, inputCount)) {
        refuse(body, "no such input");
    } else if (output == 101) {
        const int screens = spliceScreens();
        // In layout 3, 2VIDEO101 puts input 2 on outputs 1 to 4, and the outputs from 5 on keep
        // their routes.
        for (int out = 1; out <= screens; ++out) {
            map[out] = source;
        }
        change(QString("%1 outputs 1..%2 (splice layout %3) <- input %4")
                   .arg(what)
                   .arg(screens)
                   .arg(mode)
                   .arg(source));
    } else if (inRange(output, 1, outputCount())) {
        map[output] = source;
        change(QString("%1 output %2 <- input %3").arg(what).arg(output).arg(source));
    } else {
        refuse(body, "no such output");
    }
    *known = true;
    return {word == "VIDEO" ? videoMap() : irMap()};
}

// Writes without a range check, so the caller must pass valid ports. No frame is sent: a client
// learns of the change from the next video map it receives.
void SwitcherState::frontPanelRoute(int output, int input)
{
    // The options checked the ports against the model; another controller is not a command on
    // the control connection, so --ignore-routes-to does not hold it back.
    video[output] = input;
    change(QString("front panel: video output %1 <- input %2").arg(output).arg(input));
}

// Each pattern decides by form alone whether the command belongs here, and the values are checked
// afterwards. That way a wrong number is logged with its reason instead of passing on as an
// unknown command.
bool SwitcherState::applyPortSetting(const QString& body)
{
    // The second group takes any text up to the final exclamation mark, so a malformed timing is
    // still recognised and then refused. Port2/1280x720x50Hz! sets output 2; Port2/720p! changes
    // nothing.
    QRegularExpressionMatch m = matchWhole("Port(\\d+)/(.*)!", body);
    if (m.hasMatch()) {
        const int out = number(m.captured(1));
        const QString timing = m.captured(2);
        if (!inRange(out, 1, outputCount()) || !matchWhole("\\d+x\\d+x\\d+Hz", timing).hasMatch()) {
            refuse(body, "no such output or timing");
        } else {
            outputTiming[out] = timing;
            change(QString("output %1 timing %2").arg(out).arg(timing));
        }
        return true;
    }
    m = matchWhole("(In|Out)_Pattern(\\d+)/(\\d+)", body);
    if (m.hasMatch()) {
        const bool isInput = m.captured(1) == "In";
        const int port = number(m.captured(2));
        const int pattern = number(m.captured(3));
        // The upper port limit depends on the direction, as the numbers of inputs and outputs can
        // differ.
        if (!inRange(port, 1, isInput ? inputCount : outputCount()) || !inRange(pattern, 0, 11)) {
            refuse(body, "no such port or pattern");
        } else {
            (isInput ? inputPattern : outputPattern)[port] = pattern;
            change(QString("%1 %2 test pattern %3").arg(isInput ? "input" : "output").arg(port).arg(pattern));
        }
        return true;
    }
    m = matchWhole("Copy_EDID(\\d+)/(\\d+)", body);
    if (m.hasMatch()) {
        const int in = number(m.captured(1));
        const int out = number(m.captured(2));
        if (!inRange(in, 1, inputCount) || !inRange(out, 1, outputCount())) {
            refuse(body, "no such input or output");
        } else {
            // Only a description of the source is kept, no EDID data; a later upload for the same
            // input replaces it in noteUpload().
            edidSource[in] = QString("copied from output %1").arg(out);
            change(QString("input %1 EDID copied from output %2").arg(in).arg(out));
        }
        return true;
    }
    m = matchWhole("Analog_sel(\\d+)/(\\d+)", body);
    if (m.hasMatch()) {
        const int out = number(m.captured(1));
        const int selection = number(m.captured(2));
        if (!inRange(out, 1, outputCount()) || !inRange(selection, 0, 1)) {
            refuse(body, "no such output or audio mode");
        } else {
            analogSelect[out] = selection;
            change(QString("audio output %1 %2").arg(out).arg(selection ? "analog" : "digital"));
        }
        return true;
    }
    return false;
}

// Returns a pointer into the member state, so callers edit the overlay in place, or null when none
// is selected. contains() comes before the [] access, which could otherwise create an entry for
// -1.
SwitcherState::Overlay* SwitcherState::currentOverlay()
{
    if (openOverlay == 0) {
        return &caption;
    }
    if (osd.contains(openOverlay)) {
        return &osd[openOverlay];
    }
    return nullptr;
}

bool SwitcherState::applyOverlay(const QString& body)
{
    // This list is the gate for the chain below. A new overlay command has to be added in both
    // places; otherwise it returns false here and its branch is not reached.
    static const QRegularExpression overlayCommand(
        "^(Open|Close|Bg_Open|Bg_Close|Left|Right|EraseOSD|EraseSubtitle|Speed\\d+|POS\\d+/\\d+|"
        "Font_Color\\d+/\\d+/\\d+|Bg_Color\\d+/\\d+/\\d+)$");
    if (!overlayCommand.match(body).hasMatch()) {
        return false;
    }
    // The commands carry no port: they act on whichever overlay the operator's dialog asked for
    // last.
    if (body == "EraseSubtitle") {
        // Handled before the lookup because the command names its own target: it works with no
        // overlay selected and leaves the selection alone.
        caption.hasBitmap = false;
        change("caption bitmap erased");
        return true;
    }
    Overlay* overlay = currentOverlay();
    if (!overlay) {
        refuse(body, "no overlay has been opened with Get_OSD or Get_Subtitle");
        return true;
    }
    const QString name = openOverlay == 0 ? QString("caption") : QString("OSD %1").arg(openOverlay);
    // Assigned inside the conditions below, so that a pattern is tried only after the earlier
    // branches have failed and its captures are ready in the branch that matched.
    QRegularExpressionMatch m;
    if (body == "EraseOSD") {
        // EraseOSD does not fall back to the caption, which has its own erase command.
        if (openOverlay == 0) {
            refuse(body, "the open overlay is the caption");
            return true;
        }
        overlay->hasBitmap = false;
        change(name + " bitmap erased");
    } else if (body == "Open" || body == "Close") {
        overlay->shown = body == "Open";
        change(QString("%1 %2").arg(name, overlay->shown ? "shown" : "hidden"));
    } else if (body == "Bg_Open" || body == "Bg_Close") {
        overlay->background = body == "Bg_Open";
        change(QString("%1 background %2").arg(name, overlay->background ? "on" : "off"));
    } else if (body == "Left" || body == "Right") {
        overlay->direction = body.toLower();
        change(QString("%1 moves %2").arg(name, overlay->direction));
    } else if ((m = matchWhole("Speed(\\d+)", body)).hasMatch()) {
        const int speed = number(m.captured(1));
        if (!inRange(speed, 0, 10)) {
            refuse(body, "speed is 0 to 10");
        } else {
            overlay->speed = speed;
            change(QString("%1 speed %2").arg(name).arg(speed));
        }
    } else if ((m = matchWhole("POS(\\d+)/(\\d+)", body)).hasMatch()) {
        const int x = number(m.captured(1));
        const int y = number(m.captured(2));
        // There is no upper limit on a position. The pattern admits digits only, so a negative
        // value here is the -1 that number() gives for one too large for an int.
        if (x < 0 || y < 0) {
            refuse(body, "position out of range");
        } else {
            overlay->x = x;
            overlay->y = y;
            change(QString("%1 position %2,%3").arg(name).arg(x).arg(y));
        }
    } else if ((m = matchWhole("(Font|Bg)_Color(\\d+)/(\\d+)/(\\d+)", body)).hasMatch()) {
        const bool text = m.captured(1) == "Font";
        const int r = number(m.captured(2));
        const int g = number(m.captured(3));
        const int b = number(m.captured(4));
        if (!inRange(r, 0, 255) || !inRange(g, 0, 255) || !inRange(b, 0, 255)) {
            refuse(body, "colour components are 0 to 255");
        } else {
            const QString color = QString("%1,%2,%3").arg(r).arg(g).arg(b);
            (text ? overlay->color : overlay->backgroundColor) = color;
            change(QString("%1 %2 colour %3").arg(name, text ? "text" : "background", color));
        }
    }
    return true;
}

// Fields are applied one by one, not as a whole: when a valid ip is followed by a malformed mac,
// the new ip stays in force and only the mac is refused. SwitcherServer reads the ip after
// execute() to decide whether to move.
bool SwitcherState::applyNetwork(const QString& body)
{
    // Skips the four characters of "&ip,", which execute() has already matched.
    const QStringList fields = body.mid(4).split(',');
    for (const QString& field : fields) {
        const int eq = field.indexOf('=');
        // Without an equals sign eq is -1, and left(-1) returns the whole field. A bare "ip" is
        // thus a known key with an empty value and is refused as invalid, not as unknown.
        const QString key = field.left(eq);
        const QString value = eq < 0 ? QString() : field.mid(eq + 1);
        // target says whether the key is known and valid whether the value is good; they are kept
        // apart so that the refusal can show the value that stays.
        QString* target = nullptr;
        bool valid = false;
        if (key == "ip") {
            target = &ip;
            valid = isIpv4(value);
        } else if (key == "gateway") {
            target = &gateway;
            valid = isIpv4(value);
        } else if (key == "subnet") {
            target = &subnet;
            valid = isIpv4(value);
        } else if (key == "mac") {
            target = &mac;
            valid = isMac(value);
        }
        if (!target) {
            refuse(body, QString("unknown network field \"%1\"").arg(field));
        } else if (!valid) {
            refuse(body, QString("%1 \"%2\" is not valid, %1 stays %3").arg(key, value, *target));
        } else {
            *target = value;
            change(QString("network %1 = %2").arg(key, value));
        }
    }
    return true;
}

// There is a single caption, so a subtitle's index appears only in the log line. An osd or edid
// index without an entry changes no state but is logged as well.
void SwitcherState::noteUpload(const QString& kind, int index, int size)
{
    if (kind == "osd" && osd.contains(index)) {
        osd[index].hasBitmap = true;
    } else if (kind == "subtitle") {
        caption.hasBitmap = true;
    } else if (kind == "edid" && edidSource.contains(index)) {
        edidSource[index] = QString("uploaded (%1 bytes)").arg(size);
    }
    change(QString("%1 %2 received, %3 bytes").arg(kind).arg(index).arg(size));
}

int SwitcherState::spliceScreens() const
{
    // Indexed by layout number: layout 3 covers 4 screens, layout 4 covers 6. The index stays
    // valid because factoryReset() sets 6 and execute() admits only 0 to 6.
    static const int screens[] = {1, 2, 2, 4, 6, 6};
    return mode < 6 ? screens[mode] : outputCount();
}

bool SwitcherState::isAudioSource(int source) const
{
    // Source 0 is accepted but 100 is not, since the second set starts at 101: with eight inputs
    // the valid numbers are 0 to 8 and 101 to 108.
    return inRange(source, 0, inputCount) || inRange(source, 101, 100 + inputCount);
}

bool SwitcherState::isAudioOutput(int output) const
{
    return inRange(output, 1, outputCount()) || inRange(output, 101, 100 + outputCount());
}

ReplyFrame SwitcherState::versionReply() const
{
    // The constructor only compares the model with QVK0809, so any other model name is reported as
    // QVK0808.
    return ReplyFrame()
        .add("type", nineOutputs ? QString("QVK0809") : QString("QVK0808"))
        .add("MCU", mcuVersion)
        .add("FPGA", fpgaVersion);
}

ReplyFrame SwitcherState::videoMap() const
{
    ReplyFrame frame;
    for (int out = 1; out <= outputCount(); ++out) {
        frame.add(QString("video%1").arg(out), video.value(out));
    }
    // The layout travels with the video routes, which is why a mode command answers with this map.
    return frame.add("mode", mode);
}

ReplyFrame SwitcherState::audioMap() const
{
    ReplyFrame frame;
    for (int out = 1; out <= outputCount(); ++out) {
        frame.add(QString("audio%1").arg(out), audio.value(out));
    }
    for (int out = 101; out <= 100 + outputCount(); ++out) {
        frame.add(QString("audio%1").arg(out), audio.value(out));
    }
    return frame;
}

ReplyFrame SwitcherState::irMap() const
{
    ReplyFrame frame;
    for (int out = 1; out <= outputCount(); ++out) {
        frame.add(QString("IR%1").arg(out), ir.value(out));
    }
    return frame;
}

ReplyFrame SwitcherState::inputInfo() const
{
    ReplyFrame frame;
    for (int in = 1; in <= inputCount; ++in) {
        // Derived from the same timings that inputResolutions() sends, so the two replies cannot
        // disagree about which inputs have a signal.
        frame.add(QString("input-%1").arg(in),
                  inputTiming.value(in) == "noinput" ? QString("false") : QString("true"));
    }
    return frame;
}

ReplyFrame SwitcherState::inputResolutions() const
{
    ReplyFrame frame;
    for (int in = 1; in <= inputCount; ++in) {
        frame.add(QString("in%1").arg(in), inputTiming.value(in));
    }
    return frame;
}

ReplyFrame SwitcherState::outputTimings() const
{
    ReplyFrame frame;
    for (int out = 1; out <= outputCount(); ++out) {
        frame.add(QString("out%1").arg(out), outputTiming.value(out));
    }
    return frame;
}

ReplyFrame SwitcherState::netInfo() const
{
    return ReplyFrame().add("ip", ip).add("gateway", gateway).add("subnet", subnet).add("mac", mac);
}

ReplyFrame SwitcherState::volumeMap() const
{
    ReplyFrame frame;
    // Walks the stored keys instead of counting, so the reply covers both port sets, which are the
    // same ports a Volume command may set.
    for (auto it = volumes.cbegin(); it != volumes.cend(); ++it) {
        frame.add(QString("Volume%1").arg(it.key()), it.value());
    }
    return frame;
}

// Serves the caption and the OSDs alike. hasBitmap is not part of the reply, so uploading or
// erasing a bitmap does not change what the client reads here.
ReplyFrame SwitcherState::overlayReply(const Overlay& overlay) const
{
    // The switcher's own shape, unquoted switches, colours and direction included; the
    // receiving side repairs exactly this key order.
    return ReplyFrame()
        .addRaw("Switch", overlay.shown ? "true" : "false")
        .add("Speed", overlay.speed)
        .addRaw("Color", overlay.color)
        .add("Position_x", overlay.x)
        .add("Position_y", overlay.y)
        .addRaw("Bg_switch", overlay.background ? "true" : "false")
        .addRaw("Bg_Color", overlay.backgroundColor)
        .addRaw("Move_dir", overlay.direction);
}
