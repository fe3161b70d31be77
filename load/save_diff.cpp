#include "load/save_diff.h"

#include <algorithm>
#include <utility>

namespace korvanth {

namespace {

using Values = std::optional<std::vector<std::int64_t>>;

Values one(std::optional<std::int64_t> value)
{
    return value ? Values(std::vector<std::int64_t>{*value}) : std::nullopt;
}

Values listOf(const std::optional<IntegerArray>& array)
{
    return array ? Values(array->values) : std::nullopt;
}

class Differences {
public:
    void add(SaveDifference difference)
    {
        if (difference.before != difference.after) {
            found_.push_back(std::move(difference));
        }
    }

    std::vector<SaveDifference> take() { return std::move(found_); }

private:
    std::vector<SaveDifference> found_;
};

void diffInventory(Differences& out, InventoryKind kind, const std::optional<WeaponInventory>& before,
                   const std::optional<WeaponInventory>& after)
{
    std::vector<std::int64_t> ids;
    for (const auto* side : {&after, &before}) {
        if (*side) {
            for (const WeaponStock& entry : (*side)->weapons) {
                if (std::ranges::find(ids, entry.id) == ids.end()) {
                    ids.push_back(entry.id);
                }
            }
        }
    }
    const auto countOf = [](const std::optional<WeaponInventory>& side, std::int64_t id) -> Values {
        if (!side) {
            return std::nullopt;
        }
        const auto found = std::ranges::find(side->weapons, id, &WeaponStock::id);
        return found == side->weapons.end() ? std::nullopt : one(found->quantity);
    };
    for (const std::int64_t id : ids) {
        out.add({.field = SaveField::Inventory,
                 .index = static_cast<std::size_t>(kind),
                 .key = id,
                 .before = countOf(before, id),
                 .after = countOf(after, id)});
    }
}

// Each record with its name and which record of that name it is.
std::vector<std::pair<const GeneralRecord*, int>> numbered(const std::vector<GeneralRecord>& generals)
{
    std::vector<std::pair<const GeneralRecord*, int>> rows;
    for (std::size_t i = 0; i < generals.size(); ++i) {
        const auto earlier = std::count_if(generals.begin(), generals.begin() + static_cast<std::ptrdiff_t>(i),
                                           [&](const GeneralRecord& g) { return g.name == generals[i].name; });
        rows.emplace_back(&generals[i], static_cast<int>(earlier) + 1);
    }
    return rows;
}

void diffGeneral(Differences& out, const GeneralRecord* before, const GeneralRecord* after, int occurrence)
{
    const GeneralRecord& named = after ? *after : *before;
    const auto field = [&](SaveField f, std::size_t index, const auto& take) {
        out.add({.field = f,
                 .index = index,
                 .general = named.name,
                 .occurrence = occurrence,
                 .before = before ? Values(take(before->values)) : std::nullopt,
                 .after = after ? Values(take(after->values)) : std::nullopt});
    };
    if (!before || !after) {
        out.add({.field = SaveField::General,
                 .general = named.name,
                 .occurrence = occurrence,
                 .before = before ? Values(std::vector<std::int64_t>{}) : std::nullopt,
                 .after = after ? Values(std::vector<std::int64_t>{}) : std::nullopt});
        return;
    }
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        field(SaveField::Attribute, k, [k](const GeneralValues& v) { return std::vector{v.attributes[k]}; });
    }
    field(SaveField::Level, 0, [](const GeneralValues& v) { return std::vector{v.level}; });
    for (std::size_t s = 0; s < kEquipmentSlots; ++s) {
        field(SaveField::Equipment, s, [s](const GeneralValues& v) { return std::vector{v.equipment[s]}; });
    }
    field(SaveField::Skills, 0, [](const GeneralValues& v) { return v.skills; });
}

}  // namespace

std::vector<SaveDifference> diffSaves(const LoadedSave& before, const LoadedSave& after)
{
    Differences out;
    const SaveSummary& a = before.summary;
    const SaveSummary& b = after.summary;
    out.add({.field = SaveField::Gold, .before = one(a.gold), .after = one(b.gold)});
    out.add({.field = SaveField::Training, .before = one(a.training), .after = one(b.training)});
    out.add({.field = SaveField::TalentLimit, .before = one(a.talentLimit), .after = one(b.talentLimit)});
    const Rosters& x = before.rosters;
    const Rosters& y = after.rosters;
    out.add({.field = SaveField::Party, .before = listOf(x.party), .after = listOf(y.party)});
    out.add({.field = SaveField::Office, .before = listOf(x.office), .after = listOf(y.office)});
    out.add({.field = SaveField::JoinLocks, .before = listOf(x.joinLocks), .after = listOf(y.joinLocks)});
    out.add({.field = SaveField::RemoveLocks, .before = listOf(x.removeLocks), .after = listOf(y.removeLocks)});
    for (const InventoryKind kind : kInventoryKinds) {
        diffInventory(out, kind, inventoryOf(x, kind), inventoryOf(y, kind));
    }

    const auto olds = numbered(before.generals);
    const auto news = numbered(after.generals);
    const auto find = [](const auto& rows, const GeneralRecord& g, int occurrence) -> const GeneralRecord* {
        const auto found = std::ranges::find_if(
            rows, [&](const auto& row) { return row.first->name == g.name && row.second == occurrence; });
        return found == rows.end() ? nullptr : found->first;
    };
    for (const auto& [general, occurrence] : news) {
        diffGeneral(out, find(olds, *general, occurrence), general, occurrence);
    }
    for (const auto& [general, occurrence] : olds) {
        if (!find(news, *general, occurrence)) {
            diffGeneral(out, general, nullptr, occurrence);
        }
    }
    return out.take();
}

}  // namespace korvanth
