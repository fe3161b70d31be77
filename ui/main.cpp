// The editor: one window. `korvanth FILE` opens FILE at once.

// project
#include "disk/temp_files.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/translations.h"
#include "ui/user_dialogs.h"

int main(int argc, char* argv[])
{
    korvanth::removeTempFilesOnInterrupt();
    korvanth::EditorApplication app(argc, argv);
    korvanth::installQtTranslations(app);
    korvanth::WidgetDialogs dialogs;
    korvanth::MainWindow window(dialogs);
    window.show();
    // A save named on the command line opens as one chosen with 打开存档; one that cannot
    // be opened is said the usual way.
    const QStringList arguments = korvanth::EditorApplication::arguments();
    if (arguments.size() > 1) {
        window.openSaveFile(korvanth::toPath(arguments.at(1)));
    }
    return korvanth::EditorApplication::exec();
}
