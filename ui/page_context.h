// What the handlers of one page may use of the window they sit in.
#pragma once

// project
#include "ui/editor_state.h"
#include "write/save_edit.h"

// Qt
#include <QString>

// std
#include <functional>

class QWidget;

namespace Ui {
class MainWindow;
}

namespace korvanth {

struct PageContext {
    Ui::MainWindow& ui;
    EditorState& state;
    QWidget& window;
    // Writes a change to the open save and shows the save as it then is; false, after
    // telling the player why, when nothing was written.
    std::function<bool(const ImageChange&, Change what)> commit;
    std::function<void(const QString& message)> tell;
};

}  // namespace korvanth
