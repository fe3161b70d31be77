// The Marshal value reader on any bytes, every accessor on what it reads, and the
// database reader that walks entries with them.
#include <cstddef>
#include <cstdint>

#include "core/marshal_value.h"
#include "load/game_data.h"

namespace {

// Touches every node through the accessors a reader of the game's data uses.
void touchEveryNode(const korvanth::MarshalTree& tree)
{
    for (korvanth::NodeId id = 0; id < tree.nodeCount(); ++id) {
        const korvanth::MarshalRef ref(&tree, id);
        (void)ref.integer();
        (void)ref.number();
        (void)ref.utf8();
        (void)ref.className();
        (void)ref.ivar("@name").utf8();
        (void)ref.ivar("@id").integer();
        (void)ref.valueFor("k");
        (void)ref.valueFor(std::int64_t{1});
        for (std::size_t i = 0; i < ref.size(); ++i) {
            (void)ref[i].kind();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const korvanth::ByteView bytes(data, size);
    if (const auto tree = korvanth::readMarshalTree(bytes)) {
        touchEveryNode(*tree);
    }
    for (const auto file : korvanth::kGameDataFiles) {
        const auto entries = korvanth::readDatabaseFile(bytes, file);
        (void)entries;
    }
    return 0;
}
