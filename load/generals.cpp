#include "load/generals.h"

#include "core/fixnum.h"
#include "core/pattern_search.h"
#include "core/record_locator.h"
#include "data/name_tables.h"
#include "load/integer_array.h"

namespace korvanth {

namespace {

constexpr Byte kLink[] = {kSymbolLink};
constexpr Byte kFixnum[] = {kFixnumType};

// The n-th link from the name on at which each equipment slot's item id is found.
constexpr std::array<int, kEquipmentSlots> kEquipmentLinks = {16, 19, 22, 25, 28};

void readAttributes(const SaveImage& image, GeneralRecord& record)
{
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        record.values.attributes[k] = decodeFixnumAt(image, record.layout.attributeBody(k))->value;
    }
}

void readLevel(const SaveImage& image, ByteView body, GeneralRecord& record)
{
    const Pos link = findAnchored(body, kLink, 11, 4, kLink);
    if (link == -1) {
        return;
    }
    const Pos bodyPos = record.position + link + 2;
    if (const auto level = decodeFixnumAt(image, bodyPos)) {
        record.layout.levelBody = bodyPos;
        record.values.level = level->value;
    }
}

void readEquipment(const SaveImage& image, ByteView body, GeneralRecord& record)
{
    for (std::size_t s = 0; s < kEquipmentSlots; ++s) {
        const Pos link = findAnchored(body, kLink, kEquipmentLinks[s], 3, kFixnum);
        if (link == -1) {
            continue;
        }
        const Pos bodyPos = record.position + link + 3;
        if (const auto id = decodeFixnumAt(image, bodyPos)) {
            record.layout.equipmentBody[s] = bodyPos;
            record.values.equipment[s] = id->value;
        }
    }
}

void readSkills(const SaveImage& image, ByteView body, GeneralRecord& record)
{
    const Pos link = findSkillListLink(body);
    if (link == -1) {
        return;
    }
    const Pos countPos = record.position + link + 3;
    if (auto array = readIntegerArray(image, countPos)) {
        record.layout.skillArray = countPos;
        record.layout.skillArrayLength = array->length;
        record.values.skills = std::move(array->values);
    }
}

}  // namespace

bool GeneralLayout::complete() const noexcept
{
    return attributeArray != -1 && skillArray &&
           std::all_of(equipmentBody.begin(), equipmentBody.end(), [](const auto& p) { return p.has_value(); });
}

GeneralRecord readGeneralRecord(const SaveImage& image, std::string name, Pos namePos)
{
    GeneralRecord record{.name = std::move(name), .position = namePos, .values = {}, .layout = {}};
    const auto parameters = findParameterArray(image, namePos);
    if (!parameters) {
        return record;
    }
    record.layout.attributeArray = *parameters;
    readAttributes(image, record);
    const ByteView body = image.sliceAt(namePos, kBodyLength);
    readLevel(image, body, record);
    readEquipment(image, body, record);
    readSkills(image, body, record);
    return record;
}

std::vector<GeneralRecord> readGenerals(const SaveImage& image, std::span<const std::string_view> names)
{
    const PatternSearch search(std::vector<std::string_view>(names.begin(), names.end()));
    const auto records = findGeneralRecords(image, search);
    std::vector<GeneralRecord> generals;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const Pos pos : records[i]) {
            if (generals.size() == kMaxGeneralRows) {
                return generals;
            }
            generals.push_back(readGeneralRecord(image, std::string(names[i]), pos));
        }
    }
    return generals;
}

std::vector<GeneralRecord> readGenerals(const SaveImage& image)
{
    return readGenerals(image, data::generalSearchNames());
}

}  // namespace korvanth
