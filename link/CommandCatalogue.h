// The text of every command the link sends the switcher, built without a connection.
#pragma once

#include <QColor>
#include <QString>

// One function per operation of the link, named after it; each returns exactly the text the link
// writes to the control connection for it.
class CommandCatalogue
{
public:
    // Queries.
    static QString requestVersion();
    static QString requestResolution();
    static QString requestStatus();
    static QString requestInputInfo();
    static QString requestNetInfo();
    static QString requestOsd(int input);
    static QString requestCaption();
    static QString requestVolume();

    // Routing, modes and device settings. Kind of switchRoute: 0 video, 1 audio, 2 infrared,
    // 3 video to the splice output 101.
    static QString switchRoute(int input, int output, int kind);
    static QString setSpliceMode(int index);
    static QString setDeviceNetwork(const QString& ip, const QString& gateway, const QString& subnet,
                                    const QString& mac);
    static QString factoryReset();
    static QString setBell(bool on);
    static QString setAudioSource(int output, int mode);
    static QString setOutputTiming(int output, const QString& timing);
    static QString setInputPattern(int port, int pattern);
    static QString setOutputPattern(int port, int pattern);
    static QString setVolume(int port, int value);
    static QString copyEdid(int input, int output);

    // On-screen overlay. A direction other than 0 (left) or 1 (right) has an empty text.
    static QString setOverlayShown(bool on);
    static QString setOverlayBackground(bool on);
    static QString setOverlaySpeed(int speed);
    static QString setOverlayDirection(int direction);
    static QString setOverlayPosition(int x, int y);
    static QString setOverlayTextColor(const QColor& color);
    static QString setOverlayBackgroundColor(const QColor& color);
    static QString eraseOsd();
    static QString eraseCaption();

    // Uploads: the announcement of each kind, and the closing that asks for the verdict.
    static QString announceEdid(int input);
    static QString announceOsdLogo(int input);
    static QString announceCaption(int channel);
    static QString closeUpload();
};
