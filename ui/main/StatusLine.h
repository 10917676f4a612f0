// The title row's status text: the program, the user, the switcher's address and port, and the
// state of the link.
#pragma once

#include <QObject>

class QLabel;

class StatusLine : public QObject
{
    Q_OBJECT

public:
    explicit StatusLine(QLabel* label, QObject* parent = nullptr);

    // The link's reports. Each records the link state in ConfigStore, tells CommandGate and shows
    // its text.
    void linkConnecting();
    void linkFailed();
    void linkConnected();

    // After a login: "connecting", unless the link came up while the login dialog was open.
    void showAfterLogin();
    // After a language change: the text of the current link state in the new language.
    void retranslate();

private:
    enum class Text
    {
        Connecting,
        Disconnected,
        ConnectedOnLink,
        ConnectedAfterLanguage
    };

    void show(Text text);

    QLabel* label;
};
