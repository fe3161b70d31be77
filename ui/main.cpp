// The editor: one window, no command-line arguments, no settings.

// project
#include "core/version.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

// Qt
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(korvanth::kVersion));
    // Lets the desktop match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(korvanth::kDesktopId));
    korvanth::installChineseFonts();
    korvanth::WidgetDialogs dialogs;
    korvanth::MainWindow window(dialogs);
    window.show();
    return QApplication::exec();
}
