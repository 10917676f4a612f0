// Qt's own catalogue (file and colour dialogs, standard buttons) in the interface language.
#include "QtCatalogue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool QtCatalogue::apply(QTranslator* translator, int language)
{
    QCoreApplication::removeTranslator(translator);
    if (language != 0)
        return true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    for (const QString& folder : folders()) {
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    qDebug() << "Qt's Chinese catalogue qtbase_zh_CN not found in" << folders();
    return false;
}

QStringList QtCatalogue::folders()
{
    return {QLibraryInfo::location(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}
