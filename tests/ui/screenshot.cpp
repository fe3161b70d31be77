// Saves pictures of the window with a save open, for the documentation: every page at the
// window's first size and at a wider one.
//   window_screenshot SAVE FOLDER
// writes FOLDER/generals.png, party.png, office.png, other.png, inventory.png, notes.png and
// the same names ending in -wide, and restore.png: 恢复备份… on a copy of SAVE whose gold was
// saved once, showing what putting the backup back would change. SAVE itself is only read.
// Run it with QT_QPA_PLATFORM=offscreen where there is no display.

// project
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/translations.h"
#include "ui/user_dialogs.h"
#include "ui/window_placement.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

// std
#include <array>
#include <iostream>

namespace {

// Opens the one file named on the command line; any message means the picture is wrong.
class OpenNamedFile final : public korvanth::UserDialogs {
public:
    explicit OpenNamedFile(std::filesystem::path file) : file_(std::move(file)) {}

    void openNext(std::filesystem::path file) { file_ = std::move(file); }

    std::optional<std::filesystem::path> chooseSaveFile(QWidget* /*parent*/,
                                                        const std::filesystem::path& /*startIn*/) override
    {
        return file_;
    }
    std::optional<std::filesystem::path> chooseGameFolder(QWidget* /*parent*/,
                                                          const std::filesystem::path& /*startIn*/) override
    {
        return std::nullopt;
    }

    void showMessage(QWidget* /*parent*/, const QString& text) override
    {
        std::cerr << text.toStdString() << '\n';
        failed = true;
    }

    korvanth::UnsavedAnswer askAboutUnsavedEdits(QWidget* /*parent*/, const QString& /*question*/) override
    {
        return korvanth::UnsavedAnswer::Discard;  // nothing is edited: the pictures show the save as it is
    }

    // The real dialog, pictured into restorePicture once it is up, then cancelled.
    std::optional<std::size_t> chooseBackup(QWidget* parent, const QStringList& backups,
                                            const QStringList& differences) override
    {
        QTimer::singleShot(0, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            pictured = dialog && dialog->grab().save(restorePicture);
            if (dialog) {
                dialog->close();
            }
        });
        (void)korvanth::WidgetDialogs().chooseBackup(parent, backups, differences);
        return std::nullopt;
    }

    bool failed = false;
    QString restorePicture;
    bool pictured = false;

private:
    std::filesystem::path file_;
};

// The pages in the order of their tabs.
constexpr std::array<const char*, 6> kPageFiles{"generals", "party", "office", "other", "inventory", "notes"};

// A size with room to spare on a common screen.
constexpr QSize kWideSize{960, 600};

bool savePages(korvanth::MainWindow& window, const QDir& folder, const QString& suffix)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    for (int page = 0; page < static_cast<int>(kPageFiles.size()); ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QString file = folder.filePath(QString::fromLatin1(kPageFiles[static_cast<std::size_t>(page)]) + suffix);
        if (!window.grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            return false;
        }
    }
    return true;
}

// 恢复备份… after one save of gold on a copy of `save`: the dialog lists the backup and what
// it would put back.
bool saveRestorePicture(korvanth::MainWindow& window, OpenNamedFile& dialogs, const std::filesystem::path& save,
                        const QDir& folder)
{
    QTemporaryDir scratch;
    const std::filesystem::path copy = korvanth::toPath(scratch.filePath(QStringLiteral("sample.sav")));
    std::error_code error;
    if (!scratch.isValid() || !std::filesystem::copy_file(save, copy, error)) {
        std::cerr << "cannot copy the save for the restore picture\n";
        return false;
    }
    dialogs.openNext(copy);
    window.findChild<QPushButton*>(QStringLiteral("打开存档_按钮"))->click();
    auto* gold = window.findChild<QLineEdit*>(QStringLiteral("GOLD_编辑框"));
    gold->setText(QString::number(gold->text().toLongLong() + 5000));
    window.findChild<QPushButton*>(QStringLiteral("其他保存_按钮"))->click();
    QApplication::processEvents();
    dialogs.restorePicture = folder.filePath(QStringLiteral("restore.png"));
    window.findChild<QPushButton*>(QStringLiteral("恢复备份_按钮"))->click();
    if (dialogs.failed || !dialogs.pictured) {
        std::cerr << "cannot picture " << dialogs.restorePicture.toStdString() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: window_screenshot SAVE FOLDER\n";
        return 2;
    }
    korvanth::installQtTranslations(app);
    const std::filesystem::path save = korvanth::toPath(QString::fromLocal8Bit(argv[1]));
    OpenNamedFile dialogs(save);
    korvanth::MainWindow window(dialogs);
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("打开存档_按钮"))->click();
    QApplication::processEvents();
    if (dialogs.failed) {
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::cerr << "cannot make " << argv[2] << '\n';
        return 1;
    }
    if (!savePages(window, folder, QStringLiteral(".png"))) {
        return 1;
    }
    window.resize(kWideSize);
    QApplication::processEvents();
    if (!savePages(window, folder, QStringLiteral("-wide.png"))) {
        return 1;
    }
    window.resize(korvanth::kWindowSize);
    QApplication::processEvents();
    return saveRestorePicture(window, dialogs, save, folder) ? 0 : 1;
}
