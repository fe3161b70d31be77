// The packed-archive reader on any bytes: the entry table, every entry's bytes, and the
// database read from them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/game_archive.h"
#include "load/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto archive = korvanth::GameArchive::open(korvanth::memorySource(korvanth::ByteView(data, size)));
    if (!archive) {
        return 0;
    }
    std::array<korvanth::Bytes, korvanth::kGameDataFiles.size()> files;
    for (const auto file : korvanth::kGameDataFiles) {
        // A file that is not in the archive or fails to extract keeps its empty slot, so the
        // database reader also meets partial sets.
        if (const auto* entry = archive->find(korvanth::archiveNameOf(file))) {
            if (auto bytes = archive->extract(*entry)) {
                files[static_cast<std::size_t>(file)] = std::move(bytes).value();
            }
        }
    }
    // The views borrow the extracted bytes, so they are taken once all files are in place, and
    // each keeps the index of its file.
    std::array<korvanth::ByteView, korvanth::kGameDataFiles.size()> views;
    for (std::size_t k = 0; k < views.size(); ++k) {
        views[k] = files[k];
    }
    const auto game = korvanth::readGameData(views);
    (void)game;
    return 0;
}
