#include "ui/user_dialogs.h"

// project
#include "ui/paths.h"

// Qt
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace korvanth {

namespace {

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
    if (files.isEmpty() || files.first().isEmpty()) {
        return std::nullopt;
    }
    return toPath(files.first());
}

}  // namespace

void setUpSaveFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("存档文件 (*.sav)"));
    // Qt's Chinese translations say the same; these hold where they are not installed.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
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
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("放弃"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Cancel;
    }
}

}  // namespace korvanth
