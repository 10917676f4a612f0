// The families the forms and style sheets name, mapped to the fonts that the set-up installs.
#include "FontSubstitutes.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace {
// Debian packages fonts-liberation2 and fonts-noto-cjk (scripts/install-deps.sh).
const QString metricSans = QStringLiteral("Liberation Sans");
const QString cjkSans = QStringLiteral("Noto Sans CJK SC");
// The default size of Windows, where the forms were laid out.
constexpr int DefaultPointSize = 9;
} // namespace

void FontSubstitutes::install()
{
    // Arial has no Chinese letters; the CJK font behind it keeps them in Simplified Chinese
    // forms rather than in the system's first CJK font.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {metricSans, cjkSans});
    for (const QString& family : {QStringLiteral("Microsoft YaHei"), QStringLiteral("Microsoft YaHei UI")})
        QFont::insertSubstitutions(family, {cjkSans});

    // The desktop's own default (platform, theme) differs from machine to machine.
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei UI"), DefaultPointSize));
}
