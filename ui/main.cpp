// The editor: one window, no command-line arguments, no settings.

// project
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/translations.h"
#include "ui/user_dialogs.h"

// Qt
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    korvanth::installChineseFonts();
    korvanth::installQtTranslations(app);
    korvanth::WidgetDialogs dialogs;
    korvanth::MainWindow window(dialogs);
    window.show();
    return QApplication::exec();
}
