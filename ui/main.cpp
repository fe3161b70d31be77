// The editor: one window, no command-line arguments, no settings.

// project
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/translations.h"
#include "ui/user_dialogs.h"
#include "write/temp_files.h"

int main(int argc, char* argv[])
{
    korvanth::removeTempFilesOnInterrupt();
    korvanth::EditorApplication app(argc, argv);
    korvanth::installQtTranslations(app);
    korvanth::WidgetDialogs dialogs;
    korvanth::MainWindow window(dialogs);
    window.show();
    return korvanth::EditorApplication::exec();
}
