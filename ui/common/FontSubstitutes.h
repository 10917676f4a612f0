// The families the forms and style sheets name, mapped to the fonts that the set-up installs.
#pragma once

class FontSubstitutes
{
public:
    // Called once at start, before any window exists. Where a named family is missing (every
    // machine but a Chinese Windows one), Qt uses its substitute instead of whatever the system's
    // font matching offers, so the program looks the same on every machine: "Arial" becomes a
    // sans-serif with Arial's metrics, "Microsoft YaHei" and "Microsoft YaHei UI" a CJK
    // sans-serif. Texts without a font of their own use "Microsoft YaHei UI" at 9 points, the font
    // the forms were laid out with.
    static void install();
};
