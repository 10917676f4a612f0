// Display settings of one overlay: the caption, or the OSD logo of one input.
#pragma once

#include <QString>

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
};
