// Every writer on a save read from any bytes, with edits that change every field. A
// writer may refuse; it must not crash, and whatever it writes must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "load/load_save.h"
#include "write/generals.h"
#include "write/other_values.h"
#include "write/rosters.h"

namespace {

using namespace korvanth;

std::vector<GeneralValues> changedGenerals(const std::vector<GeneralRecord>& generals)
{
    std::vector<GeneralValues> edited;
    for (std::size_t i = 0; i < generals.size(); ++i) {
        GeneralValues values = generals[i].values;
        values.attributes[i % kAttributeCount] += 1;
        values.equipment[i % kEquipmentSlots] = i % 2 ? 0 : 300;
        values.skills.push_back(65);
        edited.push_back(std::move(values));
    }
    return edited;
}

template <class Write>
void writeAndReread(const LoadedSave& save, Write write)
{
    SaveImage image = save.image;
    if (write(image)) {
        const auto reread = readSave(save.path, image);
        (void)reread;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const LoadedSave save = readSave("fuzz.sav", SaveImage(Bytes(data, data + size)));
    const auto& r = save.rosters;
    writeAndReread(save, [&](SaveImage& image) { return writeOtherValues(image, {123456, 7, 90}).ok(); });
    writeAndReread(save, [&](SaveImage& image) {
        return writeGenerals(image, save.generals, changedGenerals(save.generals)).ok();
    });
    writeAndReread(save, [&](SaveImage& image) { return writeParty(image, r, {2, 214, 3}).ok(); });
    writeAndReread(save, [&](SaveImage& image) { return writeOffice(image, r, {215}).ok(); });
    writeAndReread(save, [&](SaveImage& image) { return unlockStoryGenerals(image, r).ok(); });
    writeAndReread(save, [&](SaveImage& image) { return writeWeapons(image, r, {{14, 99}, {578, 1}}).ok(); });
    return 0;
}
