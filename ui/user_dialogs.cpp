#include "ui/user_dialogs.h"

// project
#include "ui/paths.h"

// Qt
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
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

// Room the title bar takes besides the title: the icon and the buttons beside it.
constexpr int kTitleBarExtra = 160;

// A message box is as wide as its text, and a short text would cut the title; the box is
// made wide enough for the whole title.
void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);  // some desktops draw titles bold
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtra;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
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

std::optional<std::filesystem::path> WidgetDialogs::chooseSaveFile(QWidget* parent,
                                                                   const std::filesystem::path& startIn)
{
    QFileDialog dialog(parent, captionOf(parent), toQString(startIn));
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
    fitTitle(box);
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
    fitTitle(box);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Cancel;
    }
}

// The backups in a list, newest first, and below it what the selected one would change;
// 恢复 (or a double-click) puts the selected one back.
std::optional<std::size_t> WidgetDialogs::chooseBackup(QWidget* parent, const QStringList& backups,
                                                       const QStringList& differences)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("恢复备份"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label =
        new QLabel(QStringLiteral("选择要恢复的备份（最新的在最上面）。恢复前，当前的存档也会备份。"), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("备份_列表框"));
    list->addItems(backups);
    layout->addWidget(list);
    auto* changesLabel = new QLabel(QStringLiteral("恢复这个备份会改动的内容（存档现在 → 备份）："), &dialog);
    layout->addWidget(changesLabel);
    auto* changes = new QPlainTextEdit(&dialog);
    changes->setObjectName(QStringLiteral("备份差异_文本框"));
    changes->setReadOnly(true);
    layout->addWidget(changes);
    QObject::connect(list, &QListWidget::currentRowChanged, changes, [changes, differences](int row) {
        changes->setPlainText(row >= 0 && row < differences.size() ? differences[row] : QString());
    });
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("恢复"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(list->currentRow());
}

}  // namespace korvanth
