// Repairs of the two irregularities of the switcher's JSON: unquoted overlay values and doubled quotes.
#pragma once

#include <QByteArray>

class ReplyRepair
{
public:
    // Both repairs in the order the switcher's replies need them; logs a repaired overlay reply.
    // markers, when given, receives the marker set of the repaired frame (ReplyMarkers).
    static QByteArray repair(const QByteArray& frame, unsigned* markers = nullptr);

    // Puts quotes around the values of "Switch", "Bg_switch", "Color", "Bg_Color" and "Move_dir",
    // which the switcher sends bare (the colours with commas inside).
    static QByteArray quoteOverlayValues(const QByteArray& frame);

    // Removes the quotes after a colon and before a comma or "}", turning the switcher's doubled
    // quotes into ordinary ones.
    static QByteArray removeQuotes(const QByteArray& frame);
};
