/*
 * Reads generals' records out of a save image. readGenerals locates the records of the given names
 * and passes each position to readGeneralRecord, which finds the parameter array first and then
 * follows symbol links to the level, equipment and skills. Values are stored with the positions
 * they were read from, and a part that cannot be found stays unset in the layout.
 */
#include "load/generals.h"

#include "core/fixnum.h"
#include "core/record_locator.h"
#include "load/integer_array.h"

namespace korvanth {

namespace {

// The absolute position of the value that the field's link leads to; nothing when the link
// is not found in the body.
std::optional<Pos> fieldValuePos(const SymbolLinks& body, Pos namePos, const RecordLink& field)
{
    const auto link = body.findAnchored(field.firstLink, field.anchorDistance, field.anchor);
    if (!link) {
        return std::nullopt;
    }
    // The link is an offset into body, which starts at the name: a name at 1000, a link at 40 and
    // a valueOffset of 6 give 1046.
    return namePos + *link + field.valueOffset;
}

void readAttributes(const SaveImage& image, GeneralRecord& record)
{
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        record.values.attributes[k] = decodeFixnumAt(image, record.layout.attributeBody(k))->value;
    }
}

void readLevel(const SaveImage& image, const SymbolLinks& body, GeneralRecord& record)
{
    const auto bodyPos = fieldValuePos(body, record.position, recordLink(RecordField::Level));
    if (!bodyPos) {
        return;
    }
    // Position and value are set together, so a set levelBody means the level was decoded from
    // there.
    if (const auto level = decodeFixnumAt(image, *bodyPos)) {
        record.layout.levelBody = *bodyPos;
        record.values.level = level->value;
    }
}

void readEquipment(const SaveImage& image, const SymbolLinks& body, GeneralRecord& record)
{
    for (std::size_t s = 0; s < kEquipmentSlots; ++s) {
        const auto bodyPos = fieldValuePos(body, record.position, recordLink(equipmentSlot(s).field));
        if (!bodyPos) {
            // A slot without a link is left unset and the remaining slots are still read.
            continue;
        }
        if (const auto id = decodeFixnumAt(image, *bodyPos)) {
            record.layout.equipmentBody[s] = *bodyPos;
            record.values.equipment[s] = id->value;
        }
    }
}

void readSkills(const SaveImage& image, const SymbolLinks& body, GeneralRecord& record)
{
    const auto link = findSkillListLink(body);
    if (!link) {
        return;
    }
    const Pos countPos = record.position + *link + recordLink(RecordField::SkillList).valueOffset;
    // When the array cannot be read, skillArray stays unset and complete() is false.
    if (auto array = readIntegerArray(image, countPos)) {
        record.layout.skillArray = countPos;
        record.layout.skillArrayLength = array->length;
        record.values.skills = std::move(array->values);
    }
}

}  // namespace

bool GeneralLayout::complete() const noexcept
{
    // The level is not tested, so a record can be complete without one; four of the five equipment
    // slots are not enough.
    return attributeArray && skillArray &&
           std::all_of(equipmentBody.begin(), equipmentBody.end(), [](const auto& p) { return p.has_value(); });
}

GeneralRecord readGeneralRecord(const SaveImage& image, std::string name, Pos namePos)
{
    GeneralRecord record{.name = std::move(name), .position = namePos, .values = {}, .layout = {}};
    const auto parameters = findParameterArray(image, namePos);
    if (!parameters) {
        // Without the parameter array nothing else is looked for: the record keeps only its name
        // and position.
        return record;
    }
    record.layout.attributeArray = *parameters;
    readAttributes(image, record);
    // The slice must start at namePos, since the readers add record.position to the offsets found
    // in it.
    const SymbolLinks body(image.sliceAt(namePos, kBodyLength));
    readLevel(image, body, record);
    readEquipment(image, body, record);
    readSkills(image, body, record);
    return record;
}

std::vector<GeneralRecord> readGenerals(const SaveImage& image, std::span<const std::string> names, Pos from)
{
    const auto records = findGeneralRecords(image, names, from);
    std::vector<GeneralRecord> generals;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name can have several records or none: two for the first name and none for the second
        // give two entries, both with the first name.
        for (const Pos pos : records[i]) {
            generals.push_back(readGeneralRecord(image, names[i], pos));
        }
    }
    return generals;
}

}  // namespace korvanth
