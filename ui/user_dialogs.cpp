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

std::optional<std::filesystem::path> WidgetDialogs::chooseSaveFile(QWidget* parent)
{
    const QString file =
        QFileDialog::getOpenFileName(parent, captionOf(parent), QString(), QStringLiteral("存档文件（*.sav）(*.sav)"));
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return toPath(file);
}

void WidgetDialogs::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, captionOf(parent), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace korvanth
