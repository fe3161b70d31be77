/*
 * Loads Qt's own Chinese texts from the folder Qt itself names and installs them in the running
 * application, or reports that they are missing.
 */
#include "ui/translations.h"

// Qt
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace korvanth {

bool installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are not in %s: install qt6-translations-l10n",
                 qUtf8Printable(folder));
        // The application is already its parent and would keep the empty translator until it ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace korvanth
