// The state of the control connection to one switcher, as the program shows and gates on it.
#pragma once

#include <QMetaType>

enum class LinkState
{
    Disconnected,
    Connecting,
    Connected,
    // Connected, but the switcher has stopped answering.
    NotAnswering
};

Q_DECLARE_METATYPE(LinkState)
