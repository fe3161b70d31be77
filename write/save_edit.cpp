#include "write/save_edit.h"

#include "write/commit.h"

namespace korvanth {

Result<LoadedSave> applyEdit(const LoadedSave& save, const ImageChange& change)
{
    SaveImage edited = save.image;
    if (auto changed = change(edited); !changed) {
        return changed.failure();
    }
    if (auto committed = commitSaveImage(save.path, edited); !committed) {
        return committed.failure();
    }
    return loadSave(save.path);
}

}  // namespace korvanth
