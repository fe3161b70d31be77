// Saves a picture of the window with a save open on page 武将, for the documentation:
//   window_screenshot SAVE PICTURE.png
// Run it with QT_QPA_PLATFORM=offscreen where there is no display.

// project
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/user_dialogs.h"

// Qt
#include <QApplication>
#include <QPushButton>

// std
#include <iostream>

namespace {

// Opens the one file named on the command line; any message means the picture is wrong.
class OpenNamedFile final : public korvanth::UserDialogs {
public:
    explicit OpenNamedFile(std::filesystem::path file) : file_(std::move(file)) {}

    std::optional<std::filesystem::path> chooseSaveFile(QWidget* /*parent*/) override { return file_; }

    void showMessage(QWidget* /*parent*/, const QString& text) override
    {
        std::cerr << text.toStdString() << '\n';
        failed = true;
    }

    bool failed = false;

private:
    std::filesystem::path file_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: window_screenshot SAVE PICTURE.png\n";
        return 2;
    }
    korvanth::installChineseFonts();
    OpenNamedFile dialogs(korvanth::toPath(QString::fromLocal8Bit(argv[1])));
    korvanth::MainWindow window(dialogs);
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("打开存档_按钮"))->click();
    QApplication::processEvents();
    if (dialogs.failed) {
        return 1;
    }
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::cerr << "cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
