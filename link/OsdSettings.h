// Display settings of one overlay: the caption, or the OSD logo of one input.
#pragma once

#include <QString>

// Holds an overlay's display settings as plain values with defaults, compared field by field to
// tell whether two sets differ.
struct OsdSettings
{
    bool displayOn = false;
    int speed = 0; // 0 to 10
    QString textColor = QStringLiteral("255,255,255");
    int positionX = 0;
    int positionY = 0;
    bool backgroundOn = false;
    QString backgroundColor = QStringLiteral("255,255,255");
    QString moveDirection = QStringLiteral("left");

    bool operator==(const OsdSettings& other) const
    {
        // A field added to the struct must be added here too, or a change to it alone goes
        // unnoticed.
        return displayOn == other.displayOn && speed == other.speed && textColor == other.textColor &&
               positionX == other.positionX && positionY == other.positionY &&
               backgroundOn == other.backgroundOn && backgroundColor == other.backgroundColor &&
               moveDirection == other.moveDirection;
    }
    bool operator!=(const OsdSettings& other) const { return !(*this == other); }
};
