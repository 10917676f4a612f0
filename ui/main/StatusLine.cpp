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
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3  Ip:%1  Port:%2 connecting");
const char* const disconnectedText =
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3  Ip:%1  Port:%2 disconnected");
// Connected, or being retried, to a switcher from which nothing arrives.
const char* const notAnsweringText =
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3  Ip:%1  Port:%2 not answering");
// The form used when the link connects has three blanks after the user and two before the state.
const char* const connectedOnLinkText =
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3   Ip:%1  Port:%2  connected");
const char* const connectedAfterLanguageText =
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3  Ip:%1  Port:%2 connected");

} // namespace

StatusLine::StatusLine(QLabel* label, const DoviruState* state, QObject* parent)
    : QObject(parent), label(label), state(state)
{
    connect(state, &DoviruState::linkStateChangedSig, this, &StatusLine::showLinkState);
}

void StatusLine::showLinkState(LinkState link)
{
    switch (link) {
    case LinkState::Connected:
        show(Text::ConnectedOnLink);
        break;
    case LinkState::Disconnected:
        show(Text::Disconnected);
        break;
    case LinkState::NotAnswering:
        show(Text::NotAnswering);
        break;
    case LinkState::Connecting:
        show(Text::Connecting);
        break;
    }
}

void StatusLine::showAfterLogin()
{
    // A login can finish on the link's own success; the title must not fall back to
    // "connecting" over a link that is already up.
    switch (state->linkState()) {
    case LinkState::Connected:
        show(Text::ConnectedOnLink);
        break;
    case LinkState::NotAnswering:
        show(Text::NotAnswering);
        break;
    case LinkState::Connecting:
    case LinkState::Disconnected:
        show(Text::Connecting);
        break;
    }
}

void StatusLine::retranslate()
{
    switch (state->linkState()) {
    case LinkState::Connected:
        show(Text::ConnectedAfterLanguage);
        break;
    case LinkState::Disconnected:
        show(Text::Disconnected);
        break;
    case LinkState::NotAnswering:
        show(Text::NotAnswering);
        break;
    case LinkState::Connecting:
        show(Text::Connecting);
        break;
    }
}

void StatusLine::show(Text text)
{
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
    label->setText(QCoreApplication::translate(context, source)
                       .arg(config->ip(), QString::number(config->port()), config->currentUser()));
}
