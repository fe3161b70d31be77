// What the editor knows between two actions of the player.
#pragma once

// project
#include "disk/commit.h"
#include "load/load_save.h"

// std
#include <optional>

namespace korvanth {

struct EditorState {
    // The open save as last read from disk; empty until a save has been opened. Every
    // action that needs a save does nothing without one.
    std::optional<LoadedSave> save;
    // The window's run from start to close: every write and backup goes through it.
    WriteRun run;
};

}  // namespace korvanth
