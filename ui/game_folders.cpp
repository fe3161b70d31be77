#include "ui/game_folders.h"

// project
#include "ui/paths.h"

// Qt
#include <QSettings>
#include <QVariantMap>

namespace korvanth {

namespace {

// One map from save folders to game folders.
const QString kGameFoldersKey = QStringLiteral("gameFolders");

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("korvanth"),
                     QStringLiteral("save-editor"));
}

QString saveFolderKey(const std::filesystem::path& saveFile)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(saveFile, ec);
    return toQString((ec ? saveFile : absolute).lexically_normal().parent_path());
}

}  // namespace

std::optional<std::filesystem::path> chosenGameFolder(const std::filesystem::path& saveFile)
{
    const QVariantMap folders = userSettings().value(kGameFoldersKey).toMap();
    const QString folder = folders.value(saveFolderKey(saveFile)).toString();
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return toPath(folder);
}

void rememberGameFolder(const std::filesystem::path& saveFile, const std::filesystem::path& gameFolder)
{
    QSettings settings = userSettings();
    QVariantMap folders = settings.value(kGameFoldersKey).toMap();
    folders.insert(saveFolderKey(saveFile), toQString(gameFolder));
    settings.setValue(kGameFoldersKey, folders);
}

}  // namespace korvanth
