// Saves pictures of the window with a save open, for the documentation: every page at the
// window's first size and at a wider one.
//   window_screenshot SAVE FOLDER
// writes FOLDER/generals.png, party.png, office.png, other.png, notes.png and the same
// names ending in -wide. Run it with QT_QPA_PLATFORM=offscreen where there is no display.

// project
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/translations.h"
#include "ui/user_dialogs.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>

// std
#include <array>
#include <iostream>

namespace {

// Opens the one file named on the command line; any message means the picture is wrong.
class OpenNamedFile final : public korvanth::UserDialogs {
public:
    explicit OpenNamedFile(std::filesystem::path file) : file_(std::move(file)) {}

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

    std::optional<std::size_t> chooseBackup(QWidget* /*parent*/, const QStringList& /*backups*/,
                                            const QStringList& /*differences*/) override
    {
        return std::nullopt;
    }

    bool failed = false;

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

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: window_screenshot SAVE FOLDER\n";
        return 2;
    }
    korvanth::installQtTranslations(app);
    OpenNamedFile dialogs(korvanth::toPath(QString::fromLocal8Bit(argv[1])));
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
    return savePages(window, folder, QStringLiteral("-wide.png")) ? 0 : 1;
}
