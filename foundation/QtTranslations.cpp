/*
 * Makes Chinese (China) the default locale and installs the first Qt catalogue that loads for it;
 * a miss is logged and gives null, but the locale stays changed.
 */
#include "foundation/QtTranslations.h"

#include "foundation/ErrorLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

QTranslator* LoadQtTranslations()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The application object must exist by now: it owns the translator on success, while on
    // failure the translator is deleted here.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt" gathers every Qt module's catalogue; "qtbase" alone holds the widgets' texts.
    for (const char* name : {"qt", "qtbase"}) {
        if (translator->load(chinese, QLatin1String(name), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            return translator;
    }
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadQtTranslations"), folder,
                QStringLiteral("没有找到Qt的中文翻译"));
    delete translator;
    return nullptr;
}
