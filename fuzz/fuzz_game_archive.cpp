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
    std::array<korvanth::Bytes, 4> files;
    for (const auto file : korvanth::kGameDataFiles) {
        if (const auto* entry = archive->find(korvanth::archiveNameOf(file))) {
            if (auto bytes = archive->extract(*entry)) {
                files[static_cast<std::size_t>(file)] = std::move(bytes).value();
            }
        }
    }
    const auto game = korvanth::readGameData({files[0], files[1], files[2], files[3]});
    (void)game;
    return 0;
}
