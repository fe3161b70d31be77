// What the handlers of one page may use of the window they sit in.
#pragma once

// project
#include "disk/save_edit.h"
#include "edit/edit_operations.h"
#include "ui/editor_state.h"

// Qt
#include <QString>

// std
#include <cstdint>
#include <functional>

class QWidget;

namespace Ui {
class MainWindow;
}

namespace korvanth {

// How a page takes a save that has just been read.
enum class Reload : std::uint8_t {
    Opened,     // a save newly opened: edits dropped, the first general selected
    Reread,     // the same save read again: edits dropped, the selection kept
    KeepEdits,  // the same save after another page wrote to it: edits and selection kept
};

struct PageContext {
    Ui::MainWindow& ui;
    EditorState& state;
    QWidget& window;
    // Writes a change to the open save and shows the save as it then is; false, after
    // telling the player why, when nothing was written.
    std::function<bool(const ImageChange&, Change what)> commit;
    std::function<void(const QString& message)> tell;
    // Says why an edit was refused: always in the status line, and for a button whose
    // refusals the game's players know from a message box (Voice::Aloud), a duplicate or a
    // missing part there too.
    enum class Voice : std::uint8_t { Quiet, Aloud };
    std::function<void(const Refusal& refusal, Voice voice)> refuse;
    // Puts a short answer to an edit in the window's status line, in place of the last one.
    std::function<void(const QString& message)> status;
    // Tells the window that a page's values as the player left them changed, so that it
    // marks the edits not yet saved; an answer to an earlier edit (a refusal) is cleared
    // from the status line. Call it before saying anything of the edit.
    std::function<void()> edited;
};

}  // namespace korvanth
