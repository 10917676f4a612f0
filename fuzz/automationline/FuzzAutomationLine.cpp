// Fuzz target: any line the automation door may be sent gives either a command whose numbers are in
// range for the switcher or a refusal with a one-line reason, on both switcher models, behind a
// device prefix or none.
#include "AutomationCommand.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

bool isSource(int source, RoutingLevel level)
{
    const bool hdmiInputs = level == RoutingLevel::AnalogAudio || level == RoutingLevel::HdmiAudio;
    return (source >= 0 && source <= 8) || (hdmiInputs && source >= 101 && source <= 108);
}

// A name the door writes back as it came: quote() turns control characters into blanks.
bool quotable(const QString& name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void checkCommand(const AutomationCommand& command, int outputCount)
{
    switch (command.verb) {
    case AutomationVerb::Hello:
        check(command.token.size() == 64);
        break;
    case AutomationVerb::Route:
        check(command.allOutputs || (command.output >= 1 && command.output <= outputCount));
        check(isSource(command.source, command.level));
        break;
    case AutomationVerb::Salvo:
        check(!command.salvo.isEmpty() && command.salvo.size() <= outputCount);
        for (const auto& [output, source] : command.salvo) {
            check(output >= 1 && output <= outputCount);
            check(isSource(source, command.level));
        }
        break;
    case AutomationVerb::Lock:
    case AutomationVerb::Unlock:
        check(command.output >= 1 && command.output <= outputCount);
        break;
    case AutomationVerb::Recall: {
        // What the door writes back of a name must read as the same name.
        check(!command.name.isEmpty());
        if (!quotable(command.name))
            break;
        const AutomationParse again = AutomationCommand::parse(
            "RECALL " + AutomationCommand::quote(command.name).toUtf8(), outputCount);
        check(again.command && again.command->name == command.name);
        break;
    }
    default:
        break;
    }
}

void checkLine(const QByteArray& line, int outputCount)
{
    const AutomationParse parsed = AutomationCommand::parse(line, outputCount);
    if (parsed.command) {
        check(parsed.code == 0 && parsed.error.isEmpty());
        checkCommand(*parsed.command, outputCount);
        return;
    }
    check(parsed.code == 400 && !parsed.error.isEmpty());
    // The reason goes into a reply line: nothing in it may end or rewrite that line.
    for (const QChar c : parsed.error)
        check(c.isPrint());
}

// A prefix names a device as the door quotes it, or is refused with a one-line reason.
QByteArray checkAddress(const QByteArray& line)
{
    const AutomationAddress address = AutomationCommand::address(line);
    if (!address.device) {
        check(address.error.isEmpty() == (address.code == 0));
        if (!address.error.isEmpty()) {
            check(address.code == 400);
            for (const QChar c : address.error)
                check(c.isPrint());
        } else {
            check(address.rest == line);
        }
        return address.rest;
    }
    check(address.code == 0 && address.error.isEmpty() && !address.device->isEmpty());
    check(line.endsWith(address.rest));
    const QString& name = *address.device;
    if (quotable(name)) {
        const AutomationAddress again =
            AutomationCommand::address('@' + AutomationCommand::quote(name).toUtf8() + " " + address.rest);
        check(again.device && *again.device == name && again.rest == address.rest);
    }
    return address.rest;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(discard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data),
                          int(qMin<size_t>(size, 2 * AutomationCommand::MaxLineBytes)));
    checkLine(line, 8);
    checkLine(line, 9);
    const QByteArray rest = checkAddress(line);
    if (rest != line) {
        checkLine(rest, 8);
        checkLine(rest, 9);
    }
    return 0;
}
