// Qt's own texts (dialog buttons, the file dialog) in Chinese, as the editor's are.
#pragma once

class QCoreApplication;

namespace korvanth {

// Loads Qt's simplified Chinese translations (qtbase_zh_CN.qm, from the Debian package
// qt6-translations-l10n) into the application; false, with a warning on stderr, when
// they are not installed: Qt's texts then stay English.
bool installQtTranslations(QCoreApplication& app);

}  // namespace korvanth
