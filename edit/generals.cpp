/*
 * Turns edited values of generals into byte changes in a save image. writeGenerals compares them
 * with the loaded values, gathers splices for what differs through changesOf, and applies them in
 * one call. The layout positions refer to the image as loaded, so nothing may be written before
 * the gathering ends: a field that changed length would shift those after it.
 */
#include "edit/generals.h"

#include "core/fixnum.h"
#include "edit/limits.h"

namespace korvanth {

Bytes encodeEquipmentId(std::int64_t id)
{
    // Ids from 123 to 65535 take the two-byte form even where one byte could hold the value, as
    // for 200; 122 still goes through encodeFixnum.
    if (id > 122 && id <= 0xFFFF) {
        return encodeTwoByteFixnum(static_cast<std::uint16_t>(id));
    }
    return encodeFixnum(id);
}

namespace {

int bodyLengthAt(const SaveImage& image, Pos pos)
{
    const auto fixnum = decodeFixnumAt(image, pos);
    return fixnum ? fixnum->length : 0;
}

// The splices that carry one general's changes.
std::vector<Splice> changesOf(const SaveImage& image, const GeneralRecord& general, const GeneralValues& edited)
{
    std::vector<Splice> splices;
    const GeneralValues& loaded = general.values;
    const GeneralLayout& layout = general.layout;
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        if (edited.attributes[k] != loaded.attributes[k]) {
            splices.push_back({layout.attributeBody(k), 1, encodeFixnum(kAttributeBounds.clamp(edited.attributes[k]))});
        }
    }
    for (std::size_t s = 0; s < kEquipmentSlots; ++s) {
        if (edited.equipment[s] != loaded.equipment[s]) {
            // The optional position is dereferenced unchecked, as is the skill array's below; the
            // layout.complete() test in writeGenerals has to come first.
            const Pos pos = *layout.equipmentBody[s];
            splices.push_back({pos, bodyLengthAt(image, pos), encodeEquipmentId(edited.equipment[s])});
        }
    }
    if (edited.skills != loaded.skills) {
        splices.push_back({*layout.skillArray, layout.skillArrayLength, encodeIntegerArray(edited.skills)});
    }
    return splices;
}

}  // namespace

Result<GeneralsWritten> writeGenerals(SaveImage& image, const std::vector<GeneralRecord>& generals,
                                      const std::vector<GeneralValues>& edited)
{
    GeneralsWritten written;
    std::vector<Splice> splices;
    for (std::size_t i = 0; i < generals.size() && i < edited.size(); ++i) {
        // The level is shown, never written.
        GeneralValues wanted = edited[i];
        // With the loaded level copied in, a record whose level alone was edited compares as
        // unchanged.
        wanted.level = generals[i].values.level;
        if (wanted == generals[i].values) {
            continue;
        }
        // A changed general with an incomplete layout is reported by name, and the others are
        // still written.
        if (!generals[i].layout.complete()) {
            written.notWritten.push_back(generals[i].name);
            continue;
        }
        auto changes = changesOf(image, generals[i], wanted);
        splices.insert(splices.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
    }
    if (!image.applySplices(std::move(splices))) {
        return Failure{.kind = FailureKind::Overlap};
    }
    return written;
}

}  // namespace korvanth
