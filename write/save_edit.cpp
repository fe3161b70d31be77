#include "write/save_edit.h"

#include "core/marshal_walker.h"
#include "write/commit.h"

namespace korvanth {

namespace {

Status checkStructure(const SaveImage& edited, std::string_view what)
{
    if (auto checked = checkMarshalStructure(edited.bytes()); !checked) {
        return Failure{"“" + std::string(what) + "”会使存档无法被游戏读取，已拒绝写入，存档保持原样。（" +
                       checked.failure().message + "）"};
    }
    return success();
}

Status checkUnchangedOnDisk(const LoadedSave& save)
{
    const auto onDisk = readSaveFile(save.path);
    if (!onDisk) {
        return onDisk.failure();
    }
    if (*onDisk != save.image.bytes()) {
        return Failure{"存档" + displayName(save.path) +
                           "在打开之后已被改动（也许游戏又存了档）。为免覆盖，未写入修改；"
                           "请查看重新读取的存档后再修改。",
                       true};
    }
    return success();
}

}  // namespace

Result<LoadedSave> applyEdit(const LoadedSave& save, const ImageChange& change, std::string_view what)
{
    SaveImage edited = save.image;
    if (auto changed = change(edited); !changed) {
        return changed.failure();
    }
    if (auto unchanged = checkUnchangedOnDisk(save); !unchanged) {
        return unchanged.failure();
    }
    if (edited == save.image) {
        return loadSave(save.path);
    }
    if (auto checked = checkStructure(edited, what); !checked) {
        return checked.failure();
    }
    if (auto backedUp = backUpBeforeFirstWrite(save.path, save.image.bytes()); !backedUp) {
        return backedUp.failure();
    }
    if (auto committed = commitSaveImage(save.path, edited); !committed) {
        return committed.failure();
    }
    return loadSave(save.path);
}

}  // namespace korvanth
