/*
 * Stores two things in the user's settings: one map from save folders to game folders, and the
 * folder of the last save. Both go through saveFolderKey(), so saves in one folder share one
 * entry. Each call opens its own QSettings and caches nothing; a change is written out at the
 * latest when that object is destroyed.
 */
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
const QString kLastSaveFolderKey = QStringLiteral("lastSaveFolder");

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("korvanth"),
                     QStringLiteral("save-editor"));
}

QString saveFolderKey(const std::filesystem::path& saveFile)
{
    // Purely textual, so the file need not exist: /a/x/../s.sav and /a/s.sav both give /a. If no
    // absolute path can be formed, the path as given is used.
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
    // The map is one single setting, so it is read whole and written back whole to keep the other
    // folders' entries.
    QVariantMap folders = settings.value(kGameFoldersKey).toMap();
    folders.insert(saveFolderKey(saveFile), toQString(gameFolder));
    settings.setValue(kGameFoldersKey, folders);
}

std::optional<std::filesystem::path> lastSaveFolder()
{
    const QString folder = userSettings().value(kLastSaveFolderKey).toString();
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return toPath(folder);
}

void rememberSaveFolder(const std::filesystem::path& saveFile)
{
    userSettings().setValue(kLastSaveFolderKey, saveFolderKey(saveFile));
}

}  // namespace korvanth
