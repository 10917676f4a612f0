// The title row's status text: the program, the user, the switcher's address and port, and the
// state of the link.
#pragma once

#include "DoviruState.h"

#include <QObject>

class QLabel;

class StatusLine : public QObject
{
    Q_OBJECT

public:
    // Shows every change of the state's link state in the label.
    StatusLine(QLabel* label, const DoviruState* state, QObject* parent = nullptr);

    // Shows another device's state from now on, with its address; the first device's address is
    // config.ini's.
    void follow(const DoviruState* followed, bool isFirstDevice);
    // After a login: "connecting", unless the link came up (or found the switcher not answering)
    // while the login dialog was open.
    void showAfterLogin();
    // The current link state again, after a cancelled re-login gave the signed-in name back.
    void showCurrent();
    // After a language change: the text of the current link state in the new language.
    void retranslate();
    // The MQTT broker is out of reach (told after the link state until it is back) or reachable.
    void setBrokerReachable(bool reachable);

private:
    enum class Text
    {
        Connecting,
        Disconnected,
        NotAnswering,
        ConnectedOnLink,
        ConnectedAfterLanguage
    };

    // The text of a link state, connected being given.
    static Text textOf(LinkState link, Text connected);
    void showLinkState(LinkState link);
    void show(Text text);

    QLabel* label;
    const DoviruState* state;
    // The address and port shown: the first device's come from config.ini, which a login edits.
    bool firstDevice = true;
    Text shown = Text::Connecting;
    bool brokerLost = false;
};
