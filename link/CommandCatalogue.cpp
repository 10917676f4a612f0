// The text of every command the link sends the switcher.
#include "CommandCatalogue.h"

// Queries.

QString CommandCatalogue::requestVersion()
{
    // The shape shared by all non-empty texts here: braces around "param=" and a word, with any
    // numbers set into the word itself. No line ending is added. QStringLiteral builds the string
    // data at compile time.
    return QStringLiteral("{param=version}");
}

QString CommandCatalogue::requestResolution()
{
    return QStringLiteral("{param=resolution}");
}

QString CommandCatalogue::requestStatus()
{
    return QStringLiteral("{param=status}");
}

QString CommandCatalogue::requestInputInfo()
{
    return QStringLiteral("{param=inputinfo}");
}

QString CommandCatalogue::requestNetInfo()
{
    return QStringLiteral("{param=netInfo}");
}

QString CommandCatalogue::requestOsd(int input)
{
    // The number goes in as given, without a range check: input 3 gives "{param=Get_OSD3}".
    return QStringLiteral("{param=Get_OSD%1}").arg(input);
}

QString CommandCatalogue::requestCaption()
{
    return QStringLiteral("{param=Get_Subtitle}");
}

QString CommandCatalogue::requestVolume()
{
    return QStringLiteral("{param=Get_Volume}");
}

// Routing, modes and device settings.

QString CommandCatalogue::switchRoute(int input, int output, int kind)
{
    QString word;
    switch (kind) {
    case 0:
    // Kind 3 shares the word of kind 0 and differs only in its target: input 4 gives
    // "{param=4VIDEO101}" whatever the output.
    case 3:
        word = QStringLiteral("VIDEO");
        break;
    case 1:
        word = QStringLiteral("AUDIO");
        break;
    case 2:
        word = QStringLiteral("IR");
        break;
    default:
        break;
    }
    // The splice output is always 101, whatever output the caller names.
    const int target = kind == 3 ? 101 : output;
    // No separator stands between the parts; the word alone keeps the two numbers apart: input 3,
    // output 7, kind 1 gives "{param=3AUDIO7}". The numbers become strings first because this form
    // of arg() takes only strings.
    return QStringLiteral("{param=%1%2%3}").arg(QString::number(input), word, QString::number(target));
}

QString CommandCatalogue::setSpliceMode(int index)
{
    return QStringLiteral("{param=mode%1}").arg(index);
}

// All four parameters are strings, so a call with two of them swapped still compiles and puts each
// value under the wrong key.
QString CommandCatalogue::setDeviceNetwork(const QString& ip, const QString& gateway, const QString& subnet,
                                           const QString& mac)
{
    // Filled in one pass, so a typed "%2" stays text instead of pulling in another field.
    return QStringLiteral("{param=&ip,ip=%1,gateway=%2,subnet=%3,mac=%4}").arg(ip, gateway, subnet, mac);
}

QString CommandCatalogue::factoryReset()
{
    return QStringLiteral("{param=Default}");
}

QString CommandCatalogue::setBell(bool on)
{
    return on ? QStringLiteral("{param=BellOn}") : QStringLiteral("{param=BellOff}");
}

QString CommandCatalogue::setAudioSource(int output, int mode)
{
    // Chained arg() calls are enough here: a formatted integer holds no percent sign, so the first
    // value cannot add a placeholder for the second.
    return QStringLiteral("{param=Analog_sel%1/%2}").arg(output).arg(mode);
}

QString CommandCatalogue::setOutputTiming(int output, const QString& timing)
{
    // The timing is inserted verbatim, and the exclamation mark after it belongs to the command:
    // output 2 with timing "T" gives "{param=Port2/T!}".
    return QStringLiteral("{param=Port%1/%2!}").arg(QString::number(output), timing);
}

QString CommandCatalogue::setInputPattern(int port, int pattern)
{
    return QStringLiteral("{param=In_Pattern%1/%2}").arg(port).arg(pattern);
}

QString CommandCatalogue::setOutputPattern(int port, int pattern)
{
    return QStringLiteral("{param=Out_Pattern%1/%2}").arg(port).arg(pattern);
}

QString CommandCatalogue::setVolume(int port, int value)
{
    return QStringLiteral("{param=Volume%1/%2}").arg(port).arg(value);
}

QString CommandCatalogue::copyEdid(int input, int output)
{
    return QStringLiteral("{param=Copy_EDID%1/%2}").arg(input).arg(output);
}

// On-screen overlay.

QString CommandCatalogue::setOverlayShown(bool on)
{
    return on ? QStringLiteral("{param=Open}") : QStringLiteral("{param=Close}");
}

QString CommandCatalogue::setOverlayBackground(bool on)
{
    return on ? QStringLiteral("{param=Bg_Open}") : QStringLiteral("{param=Bg_Close}");
}

QString CommandCatalogue::setOverlaySpeed(int speed)
{
    return QStringLiteral("{param=Speed%1}").arg(speed);
}

QString CommandCatalogue::setOverlayDirection(int direction)
{
    if (direction == 0)
        return QStringLiteral("{param=Left}");
    if (direction == 1)
        return QStringLiteral("{param=Right}");
    // A null string, for which isEmpty() holds, tells the caller that there is no command for this
    // direction.
    return QString();
}

QString CommandCatalogue::setOverlayPosition(int x, int y)
{
    // Negative coordinates keep their sign: -5 and 10 give "{param=POS-5/10}".
    return QStringLiteral("{param=POS%1/%2}").arg(x).arg(y);
}

QString CommandCatalogue::setOverlayTextColor(const QColor& color)
{
    // The components are decimal, 0 to 255, and alpha is dropped: QColor(255, 128, 0) gives
    // "{param=Font_Color255/128/0}". A default-constructed, invalid QColor comes out as black,
    // 0/0/0.
    return QStringLiteral("{param=Font_Color%1/%2/%3}").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString CommandCatalogue::setOverlayBackgroundColor(const QColor& color)
{
    return QStringLiteral("{param=Bg_Color%1/%2/%3}").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString CommandCatalogue::eraseOsd()
{
    return QStringLiteral("{param=EraseOSD}");
}

QString CommandCatalogue::eraseCaption()
{
    return QStringLiteral("{param=EraseSubtitle}");
}

// Uploads.

QString CommandCatalogue::announceEdid(int input)
{
    return QStringLiteral("{param=Update_EDID%1}").arg(input);
}

QString CommandCatalogue::announceOsdLogo(int input)
{
    return QStringLiteral("{param=Upload_OSD%1}").arg(input);
}

QString CommandCatalogue::announceCaption(int channel)
{
    return QStringLiteral("{param=Upload_Subtitle%1}").arg(channel);
}

// The text names neither kind nor input, so the same closing serves an EDID, a logo and a caption.
QString CommandCatalogue::closeUpload()
{
    return QStringLiteral("{param=Done}");
}
