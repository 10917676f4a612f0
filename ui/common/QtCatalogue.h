// Qt's own catalogue (file and colour dialogs, standard buttons) in the interface language.
#pragma once

#include <QStringList>

class QTranslator;

class QtCatalogue
{
public:
    // Puts Qt's catalogue of the language (0 Chinese, any other value English, Qt's own language)
    // into translator and installs it in the application, or removes it for English. False when
    // the Chinese catalogue is found nowhere; the standard dialogs then speak English.
    static bool apply(QTranslator* translator, int language);

    // Where Qt's catalogues are looked for: Qt's own folder, then "translations" beside the
    // executable, where a Windows deployment puts them.
    static QStringList folders();
};
