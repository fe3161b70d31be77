/*
 * Asks the player for a file, a folder, a backup or a decision through modal dialogs, and returns
 * plain values: an empty optional or Cancel means the player backed out. Both file choosers take
 * the same route: build a QFileDialog, let a set-up function configure it, then have chosenPath
 * run it and turn the selection into a path. The dialogs live on the stack, so nothing of them
 * outlasts the call.
 */
#include "ui/user_dialogs.h"

// project
#include "ui/game_folders.h"
#include "ui/paths.h"

// Qt
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace korvanth {

namespace {

// window() climbs to the top-level widget, so a page or button passed as parent still yields the
// window's title; a null parent gives an empty caption.
QString captionOf(QWidget* parent)
{
    return parent ? parent->window()->windowTitle() : QString();
}

// The one file or folder the player accepted in the dialog; nothing when cancelled.
std::optional<std::filesystem::path> chosenPath(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    // An empty name would become an empty path, which the caller could not tell from a real
    // choice.
    if (files.isEmpty() || files.first().isEmpty()) {
        return std::nullopt;
    }
    return toPath(files.first());
}

}  // namespace

void setUpSaveFileDialog(QFileDialog& dialog)
{
    // Set before the rest, as Qt asks for this option ahead of other properties; Qt's own dialog
    // is also the one sure to use the labels below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the selection to one file that exists, which is why chosenPath reads just the first
    // entry.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("存档文件 (*.sav)"));
    // Where the last save was opened: the game's folder, most of the time.
    if (const auto folder = lastSaveFolder()) {
        dialog.setDirectory(toQString(*folder));
    }
    // Qt's Chinese translations say the same; these hold where they are not installed.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    // The letter after & is the Alt shortcut: Alt+N goes to the file name, Alt+O opens.
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名(&N)："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开(&O)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
}

void setUpFolderDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt heeds this option in Directory mode alone, so it depends on the file mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件夹(&N)："));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("选择(&S)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
}

std::optional<std::filesystem::path> WidgetDialogs::chooseSaveFile(QWidget* parent)
{
    QFileDialog dialog(parent, captionOf(parent));
    setUpSaveFileDialog(dialog);
    return chosenPath(dialog);
}

std::optional<std::filesystem::path> WidgetDialogs::chooseGameFolder(QWidget* parent,
                                                                     const std::filesystem::path& startIn)
{
    QFileDialog dialog(parent, QStringLiteral("选择游戏文件夹"), toQString(startIn));
    setUpFolderDialog(dialog);
    return chosenPath(dialog);
}

void WidgetDialogs::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, captionOf(parent), text, QMessageBox::Ok, parent);
    box.exec();
}

// Escape and closing the box answer 取消: nothing is lost by mistake.
UnsavedAnswer WidgetDialogs::askAboutUnsavedEdits(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, captionOf(parent), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // button() finds these because the constructor asked for them. Only the text changes: exec()
    // still returns the standard button, which the switch below relies on.
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("放弃"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    // Any result other than Save or Discard counts as Cancel, so an unexpected one drops no edits.
    default: return UnsavedAnswer::Cancel;
    }
}

// The backups in a list, newest first; 恢复 (or a double-click) puts the selected one back.
std::optional<std::size_t> WidgetDialogs::chooseBackup(QWidget* parent, const QStringList& backups)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("恢复备份"));
    // The layout and widgets made with new are children of the dialog and are deleted with it.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label =
        new QLabel(QStringLiteral("选择要恢复的备份（最新的在最上面）。恢复前，当前的存档也会备份。"), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("备份_列表框"));
    list->addItems(backups);
    // Lets 恢复 work at once on the first backup; with an empty list no row becomes current and
    // currentRow() stays -1.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("恢复"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // The row check covers the empty list, where 恢复 can still be pressed: -1 cast to size_t would
    // become a huge index.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return std::nullopt;
    }
    // The list is filled in the order of backups and never sorted, so the row is the index into
    // it: the second line returns 1.
    return static_cast<std::size_t>(list->currentRow());
}

}  // namespace korvanth
