#include "ui/user_dialogs.h"

// project
#include "ui/paths.h"

// Qt
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace korvanth {

namespace {

QString captionOf(QWidget* parent)
{
    return parent ? parent->window()->windowTitle() : QString();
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

std::optional<std::filesystem::path> WidgetDialogs::chooseSaveFile(QWidget* parent)
{
    QFileDialog dialog(parent, captionOf(parent));
    setUpSaveFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) {
        return std::nullopt;
    }
    return toPath(files.first());
}

void WidgetDialogs::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, captionOf(parent), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace korvanth
