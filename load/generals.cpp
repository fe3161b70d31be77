#include "load/generals.h"

#include "core/fixnum.h"
#include "core/record_locator.h"
#include "data/name_tables.h"

namespace korvanth {

namespace {

constexpr Byte kLink[] = {kSymbolLink};
constexpr Byte kFixnum[] = {kFixnumType};

// The n-th link from the name on at which each equipment slot's item id is found.
constexpr std::array<int, kEquipmentSlots> kEquipmentLinks = {16, 19, 22, 25, 28};

std::optional<Fixnum> fixnumAt(const SaveImage& image, Pos pos)
{
    return decodeFixnum(image.sliceAt(pos, 5));
}

// Walks an array of integers element by element from its count byte; the number of
// bytes it spans and its values, or nullopt when it is not such an array.
std::optional<std::pair<int, std::vector<std::int64_t>>> walkIntegerArray(const SaveImage& image, Pos countPos)
{
    const auto count = fixnumAt(image, countPos);
    if (!count || count->value < 0 || count->value > image.size()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> values;
    Pos pos = countPos + count->length;
    for (std::int64_t i = 0; i < count->value; ++i) {
        const auto element = fixnumAt(image, pos + 1);
        if (image.byteAt(pos) != kFixnumType || !element) {
            return std::nullopt;
        }
        values.push_back(element->value);
        pos += 1 + element->length;
    }
    return std::pair{pos - countPos, std::move(values)};
}

void readAttributes(const SaveImage& image, GeneralRecord& record)
{
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        record.values.attributes[k] = fixnumAt(image, record.layout.attributeBody(k))->value;
    }
}

void readLevel(const SaveImage& image, ByteView body, GeneralRecord& record)
{
    const Pos link = findAnchored(body, kLink, 11, 4, kLink);
    if (link == -1) {
        return;
    }
    const Pos bodyPos = record.position + link + 2;
    if (const auto level = fixnumAt(image, bodyPos)) {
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
        if (const auto id = fixnumAt(image, bodyPos)) {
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
    if (auto array = walkIntegerArray(image, countPos)) {
        record.layout.skillArray = countPos;
        record.layout.skillArrayLength = array->first;
        record.values.skills = std::move(array->second);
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

std::vector<GeneralRecord> readGenerals(const SaveImage& image)
{
    std::vector<GeneralRecord> generals;
    for (const std::string_view name : data::generalSearchNames()) {
        for (const Pos pos : findGeneralRecords(image, name)) {
            if (generals.size() == kMaxGeneralRows) {
                return generals;
            }
            generals.push_back(readGeneralRecord(image, std::string(name), pos));
        }
    }
    return generals;
}

}  // namespace korvanth
