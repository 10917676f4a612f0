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
    // Qt's folder holds qtbase_zh_CN.qm; Qt's Windows deployment tool merges it into qt_zh_CN.qm.
    for (const QString& folder : folders()) {
        for (const QString& name : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
            if (translator->load(chinese, name, QStringLiteral("_"), folder)) {
                QCoreApplication::installTranslator(translator);
                return true;
            }
        }
    }
    qDebug() << "Qt's Chinese catalogue (qtbase_zh_CN or qt_zh_CN) not found in" << folders();
    return false;
}

QStringList QtCatalogue::folders()
{
    return {QLibraryInfo::location(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}
