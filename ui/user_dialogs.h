// The places where the window waits for the player: picking a save file or the game's
// folder, reading a message, and saying what becomes of edits not yet saved. The window
// asks through this interface so that tests can answer for the player without a modal loop.
#pragma once

// Qt
#include <QString>
#include <QStringList>

// std
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

class QFileDialog;
class QWidget;

namespace korvanth {

// The player's answer when an action would drop edits not yet saved.
enum class UnsavedAnswer : std::uint8_t {
    Save,     // 保存: write the edits, then go on
    Discard,  // 放弃: drop them and go on
    Cancel,   // 取消: do nothing, the edits stay
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // Asks for the save file to open; nothing when the player cancels.
    [[nodiscard]] virtual std::optional<std::filesystem::path> chooseSaveFile(QWidget* parent) = 0;

    // Asks for the game's folder (the one holding Data or Game.rgss3a), starting in
    // startIn; nothing when the player cancels.
    [[nodiscard]] virtual std::optional<std::filesystem::path> chooseGameFolder(
        QWidget* parent, const std::filesystem::path& startIn) = 0;

    // Shows text until the player acknowledges it.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;

    // Asks whether to save the edits the question names before they are dropped.
    [[nodiscard]] virtual UnsavedAnswer askAboutUnsavedEdits(QWidget* parent, const QString& question) = 0;

    // Asks which backup to put back, from rows newest first; the chosen row, or nothing
    // when the player cancels.
    [[nodiscard]] virtual std::optional<std::size_t> chooseBackup(QWidget* parent, const QStringList& backups) = 0;
};

// Makes `dialog` ask for one existing save: Qt's own dialog rather than the desktop's,
// so that it speaks Chinese as the window does, showing *.sav files, in the folder of the
// last save opened.
void setUpSaveFileDialog(QFileDialog& dialog);

// Makes `dialog` ask for one existing folder, in Qt's own dialog as above.
void setUpFolderDialog(QFileDialog& dialog);

// Qt's file and folder dialogs, a message box with one OK button, one with 保存 放弃 取消,
// and a list of backups with 恢复 and 取消.
class WidgetDialogs final : public UserDialogs {
public:
    [[nodiscard]] std::optional<std::filesystem::path> chooseSaveFile(QWidget* parent) override;
    [[nodiscard]] std::optional<std::filesystem::path> chooseGameFolder(QWidget* parent,
                                                                        const std::filesystem::path& startIn) override;
    void showMessage(QWidget* parent, const QString& text) override;
    [[nodiscard]] UnsavedAnswer askAboutUnsavedEdits(QWidget* parent, const QString& question) override;
    [[nodiscard]] std::optional<std::size_t> chooseBackup(QWidget* parent, const QStringList& backups) override;
};

}  // namespace korvanth
