/*
 * Gives an application a single Qt translator, a direct child found again by its object name, so
 * that repeated calls do not stack translators.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace win {

namespace {
const char kTranslatorName[] = "win_qt_translations";
}

QTranslator* InstallQtTranslations(QCoreApplication& app) {
    if (auto* installed = app.findChild<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly))
        return installed;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    // The programs speak Polish whatever the user's locale is.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (!translator->load(polish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleting it also takes it off the application's children, so a later call tries to load
        // again instead of returning a translator that failed.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace win
