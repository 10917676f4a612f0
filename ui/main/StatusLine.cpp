// The title row's status text: the program, the user, the switcher's address and port, and the
// state of the link.
#include "StatusLine.h"

#include "CommandGate.h"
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
// The form used when the link connects has three blanks after the user and two before the state.
const char* const connectedOnLinkText =
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3   Ip:%1  Port:%2  connected");
const char* const connectedAfterLanguageText =
    QT_TRANSLATE_NOOP("Widget", "QVKDoviruControl  User:%3  Ip:%1  Port:%2 connected");

enum LinkState
{
    Disconnected = 0,
    Connecting = 1,
    Connected = 2
};

} // namespace

StatusLine::StatusLine(QLabel* label, QObject* parent) : QObject(parent), label(label) {}

void StatusLine::linkConnecting()
{
    ConfigStore* config = ConfigStore::instance();
    // The retry tick also fires for the file-transfer connection alone; a control connection
    // that is up reports its loss through connectFailureSig first, so "connected" still holds.
    if (config->linkState() == Connected)
        return;
    config->setLinkState(Connecting);
    CommandGate::instance()->linkStateChanged();
    show(Text::Connecting);
}

void StatusLine::linkFailed()
{
    ConfigStore::instance()->setLinkState(Disconnected);
    CommandGate::instance()->linkStateChanged();
    show(Text::Disconnected);
}

void StatusLine::linkConnected()
{
    ConfigStore::instance()->setLinkState(Connected);
    CommandGate::instance()->linkStateChanged();
    show(Text::ConnectedOnLink);
}

void StatusLine::showAfterLogin()
{
    // A login can finish on the link's own success; the title must not fall back to
    // "connecting" over a link that is already up.
    show(ConfigStore::instance()->linkState() == Connected ? Text::ConnectedOnLink : Text::Connecting);
}

void StatusLine::retranslate()
{
    switch (ConfigStore::instance()->linkState()) {
    case Connected:
        show(Text::ConnectedAfterLanguage);
        break;
    case Disconnected:
        show(Text::Disconnected);
        break;
    default:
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
