// The title row's status text: the program, the user, the switcher's address and port, and the
// state of the link.
#include "StatusLine.h"

#include "ConfigStore.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// The texts keep the main window's translation context, where the catalogues hold them.
const char* const context = "Widget";
const char* const connectingText =
    QT_TRANSLATE_NOOP("Widget", "QVKControl  User:%3  Ip:%1  Port:%2 connecting");
const char* const disconnectedText =
    QT_TRANSLATE_NOOP("Widget", "QVKControl  User:%3  Ip:%1  Port:%2 disconnected");
// Connected, or being retried, to a switcher from which nothing arrives.
const char* const notAnsweringText =
    QT_TRANSLATE_NOOP("Widget", "QVKControl  User:%3  Ip:%1  Port:%2 not answering");
// The form used when the link connects has three blanks after the user and two before the state.
const char* const connectedOnLinkText =
    QT_TRANSLATE_NOOP("Widget", "QVKControl  User:%3   Ip:%1  Port:%2  connected");
const char* const connectedAfterLanguageText =
    QT_TRANSLATE_NOOP("Widget", "QVKControl  User:%3  Ip:%1  Port:%2 connected");
// After the link's text while the MQTT bridge cannot reach its broker.
const char* const brokerLostText = QT_TRANSLATE_NOOP("Widget", "  MQTT broker not reachable, retrying");

} // namespace

StatusLine::StatusLine(QLabel* label, const DoviruState* state, QObject* parent)
    : QObject(parent), label(label), state(state)
{
    connect(state, &DoviruState::linkStateChangedSig, this, &StatusLine::showLinkState);
}

void StatusLine::follow(const DoviruState* followed, bool isFirstDevice)
{
    firstDevice = isFirstDevice;
    if (followed != state) {
        disconnect(state, nullptr, this, nullptr);
        state = followed;
        connect(state, &DoviruState::linkStateChangedSig, this, &StatusLine::showLinkState);
    }
    showCurrent();
}

StatusLine::Text StatusLine::textOf(LinkState link, Text connected)
{
    switch (link) {
    case LinkState::Connected:
        return connected;
    case LinkState::Disconnected:
        return Text::Disconnected;
    case LinkState::NotAnswering:
        return Text::NotAnswering;
    case LinkState::Connecting:
        break;
    }
    return Text::Connecting;
}

void StatusLine::showLinkState(LinkState link)
{
    show(textOf(link, Text::ConnectedOnLink));
}

void StatusLine::showAfterLogin()
{
    // A login can finish on the link's own success; the title must not fall back to
    // "connecting" over a link that is already up. A login has just asked for the link.
    const LinkState link = state->linkState();
    show(link == LinkState::Disconnected ? Text::Connecting : textOf(link, Text::ConnectedOnLink));
}

void StatusLine::showCurrent()
{
    showLinkState(state->linkState());
}

void StatusLine::retranslate()
{
    show(textOf(state->linkState(), Text::ConnectedAfterLanguage));
}

void StatusLine::setBrokerReachable(bool reachable)
{
    brokerLost = !reachable;
    show(shown);
}

void StatusLine::show(Text text)
{
    shown = text;
    const char* source = connectingText;
    switch (text) {
    case Text::Connecting:
        source = connectingText;
        break;
    case Text::Disconnected:
        source = disconnectedText;
        break;
    case Text::NotAnswering:
        source = notAnsweringText;
        break;
    case Text::ConnectedOnLink:
        source = connectedOnLinkText;
        break;
    case Text::ConnectedAfterLanguage:
        source = connectedAfterLanguageText;
        break;
    }
    ConfigStore* config = ConfigStore::instance();
    // One pass, so that a '%' in the address or the user name is never taken for a placeholder.
    const QString ip = firstDevice ? config->ip() : state->deviceIp();
    const int port = firstDevice ? config->port() : state->devicePort();
    label->setText(
        QCoreApplication::translate(context, source).arg(ip, QString::number(port), config->currentUser()) +
        (brokerLost ? QCoreApplication::translate(context, brokerLostText) : QString()));
}
