/*
 * Two loaded saves are compared part by part: single values and lists of the party first, then the
 * inventory, then the generals. Each pair of values is turned into optional lists and handed to
 * Differences, which alone decides whether it is worth reporting, so the comparing functions can
 * pass equal pairs freely. A missing value is nullopt and an empty one is an empty list, and that
 * distinction carries through the whole comparison. Damaged saves are turned away before any of
 * this starts.
 */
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

// NotFound means the value is simply absent, which can be compared; any other reason means nothing
// can be said about it.
bool unreadable(const std::optional<Unread>& why) noexcept
{
    return why && *why != Unread::NotFound;
}

// Collects the differences in the order they are added. Two sides that are both nullopt compare
// equal, so an unreadable side is tested for separately and keeps the entry even then.
class Differences {
public:
    void add(SaveDifference difference)
    {
        if (difference.before != difference.after || difference.beforeUnread != difference.afterUnread ||
            unreadable(difference.beforeUnread) || unreadable(difference.afterUnread)) {
            found_.push_back(std::move(difference));
        }
    }

    std::vector<SaveDifference> take() { return std::move(found_); }

private:
    std::vector<SaveDifference> found_;
};

// id, count, id, count ...
Values flatList(const std::optional<WeaponInventory>& inventory)
{
    if (!inventory) {
        return std::nullopt;
    }
    std::vector<std::int64_t> values;
    for (const WeaponStock& entry : inventory->weapons) {
        values.push_back(entry.id);
        values.push_back(entry.quantity);
    }
    return values;
}

// Compares one inventory id by id when both sides can be compared. If either side is unreadable,
// single entries would look added or removed, so one whole-list difference with the reasons is
// given instead. A side that merely lacks the Hash still goes id by id.
void diffInventory(Differences& out, InventoryKind kind, const LoadedSave& a, const LoadedSave& b)
{
    const std::optional<WeaponInventory>& before = inventoryOf(a.rosters, kind);
    const std::optional<WeaponInventory>& after = inventoryOf(b.rosters, kind);
    const auto index = static_cast<std::size_t>(kind);
    const auto whyBefore = unreadPart(a, SaveField::Inventory, index);
    const auto whyAfter = unreadPart(b, SaveField::Inventory, index);
    if (unreadable(whyBefore) || unreadable(whyAfter)) {
        out.add({.field = SaveField::Inventory,
                 .index = index,
                 .wholeList = true,
                 .before = flatList(before),
                 .after = flatList(after),
                 .beforeUnread = whyBefore,
                 .afterUnread = whyAfter});
        return;
    }
    // Ids of the after save come first, in its order, then those only the before save has: 3, 1
    // after and 1, 2 before give 3, 1, 2.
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
    // An id that is not stored gives nullopt rather than 0, so an entry stored with count 0 still
    // differs from no entry. If an id is stored twice, the first count is taken.
    const auto countOf = [](const std::optional<WeaponInventory>& side, std::int64_t id) -> Values {
        if (!side) {
            return std::nullopt;
        }
        const auto found = std::ranges::find(side->weapons, id, &WeaponStock::id);
        return found == side->weapons.end() ? std::nullopt : one(found->quantity);
    };
    for (const std::int64_t id : ids) {
        out.add({.field = SaveField::Inventory,
                 .index = index,
                 .key = id,
                 .before = countOf(before, id),
                 .after = countOf(after, id)});
    }
}

// Each record with its name and which record of that name it is.
std::vector<std::pair<const GeneralRecord*, int>> numbered(const std::vector<GeneralRecord>& generals)
{
    // The rows point into the vector passed in, which must outlive them and stay unchanged.
    std::vector<std::pair<const GeneralRecord*, int>> rows;
    for (std::size_t i = 0; i < generals.size(); ++i) {
        // Counting the earlier records of the same name numbers them from 1: the names A, B, A get
        // 1, 1, 2.
        const auto earlier = std::count_if(generals.begin(), generals.begin() + static_cast<std::ptrdiff_t>(i),
                                           [&](const GeneralRecord& g) { return g.name == generals[i].name; });
        rows.emplace_back(&generals[i], static_cast<int>(earlier) + 1);
    }
    return rows;
}

// Compares one general's record on both sides; at most one of the two pointers may be null, since
// the name is taken from whichever is there.
void diffGeneral(Differences& out, const GeneralRecord* before, const GeneralRecord* after, int occurrence)
{
    const GeneralRecord& named = after ? *after : *before;
    // take picks the value out of a record as a list, so single numbers and the skill list share
    // one path into add.
    const auto field = [&](SaveField f, std::size_t index, const auto& take) {
        out.add({.field = f,
                 .index = index,
                 .general = named.name,
                 .occurrence = occurrence,
                 .before = before ? Values(take(before->values)) : std::nullopt,
                 .after = after ? Values(take(after->values)) : std::nullopt});
    };
    // An empty list against nullopt is unequal, so add keeps this entry; it stands for the whole
    // record, and no fields follow it.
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
    // The lists are compared as stored, so the same skills in another order count as a difference.
    field(SaveField::Skills, 0, [](const GeneralValues& v) { return v.skills; });
}

// A part of the party as a save holds it: its values, its instance variable and the kind of
// its value.
struct Part {
    Values values;
    std::string_view ivar;
    MarshalType kind = MarshalType::Nil;
};

// A marker whose pattern has no kind gets Nil, the same default as Part.
Part markedPart(Values values, Marker marker)
{
    const MarkerPattern& pattern = markerPattern(marker);
    return {std::move(values), pattern.ivar, pattern.kind.value_or(MarshalType::Nil)};
}

// Maps a field to its values and to the variable that holds them. The index matters for Inventory
// alone, where one outside the table throws. Fields of generals give an empty Part, whose empty
// ivar tells unreadPart that no party variable is involved.
Part partOf(const LoadedSave& save, SaveField field, std::size_t index)
{
    const SaveSummary& s = save.summary;
    const Rosters& r = save.rosters;
    switch (field) {
    case SaveField::Gold: return markedPart(one(s.gold), Marker::Gold);
    case SaveField::Training: return markedPart(one(s.training), Marker::Expbook);
    case SaveField::TalentLimit: return markedPart(one(s.talentLimit), Marker::JmSizeMax);
    case SaveField::Party: return markedPart(listOf(r.party), rosterEntry(RosterKind::Party).marker);
    case SaveField::Office: return markedPart(listOf(r.office), rosterEntry(RosterKind::Office).marker);
    // The positions in kStoryLocks are fixed here: entry 0 must stay the join locks and entry 1
    // the remove locks.
    case SaveField::JoinLocks: return {listOf(r.joinLocks), kStoryLocks[0].ivar, MarshalType::Array};
    case SaveField::RemoveLocks: return {listOf(r.removeLocks), kStoryLocks[1].ivar, MarshalType::Array};
    case SaveField::Inventory: {
        const InventoryEntry& entry = kInventoryTable.at(index);
        return markedPart(flatList(r.*entry.stock), entry.marker);
    }
    default: return {};
    }
}

// One part of the party on both sides.
void diffPart(Differences& out, SaveField field, const LoadedSave& a, const LoadedSave& b)
{
    // Index 0 is enough, because diffSaves sends the inventory through diffInventory instead.
    const Part before = partOf(a, field, 0);
    const Part after = partOf(b, field, 0);
    out.add({.field = field,
             .before = before.values,
             .after = after.values,
             .beforeUnread = unreadPart(a, field),
             .afterUnread = unreadPart(b, field)});
}

// Call it only for a save whose loadable is a failure, as that failure is copied. It keeps the
// details and takes the path, which tells the caller which of the two saves is damaged.
Failure brokenSide(const LoadedSave& save)
{
    Failure broken = save.loadable.failure();
    broken.kind = FailureKind::SaveBroken;
    broken.path = save.path;
    return broken;
}

}  // namespace

std::optional<Unread> unreadPart(const LoadedSave& save, SaveField field, std::size_t index)
{
    const Part part = partOf(save, field, index);
    // A part that was read, even as an empty list, needs no reason.
    if (part.values || part.ivar.empty()) {
        return std::nullopt;
    }
    return unreadReason(save.markers, part.ivar, part.kind);
}

Result<std::vector<SaveDifference>> diffSaves(const LoadedSave& before, const LoadedSave& after)
{
    // The before save is checked first, so when both are damaged its failure is the one returned.
    for (const LoadedSave* side : {&before, &after}) {
        if (!side->loadable) {
            return brokenSide(*side);
        }
    }
    Differences out;
    // The order of this list is the order of the results, so it follows SaveField.
    for (const SaveField field : {SaveField::Gold, SaveField::Training, SaveField::TalentLimit, SaveField::Party,
                                  SaveField::Office, SaveField::JoinLocks, SaveField::RemoveLocks}) {
        diffPart(out, field, before, after);
    }
    for (const InventoryKind kind : kInventoryKinds) {
        diffInventory(out, kind, before, after);
    }

    const auto olds = numbered(before.generals);
    const auto news = numbered(after.generals);
    // Matching on the occurrence as well pairs the second record of a name with the second one,
    // wherever each stands in its list.
    const auto find = [](const auto& rows, const GeneralRecord& g, int occurrence) -> const GeneralRecord* {
        const auto found = std::ranges::find_if(
            rows, [&](const auto& row) { return row.first->name == g.name && row.second == occurrence; });
        return found == rows.end() ? nullptr : found->first;
    };
    // A general without a match in the old save gets a null before and is reported as held by the
    // new save only.
    for (const auto& [general, occurrence] : news) {
        diffGeneral(out, find(olds, *general, occurrence), general, occurrence);
    }
    // Matched pairs were compared in the loop above, so only the old records without a match are
    // left: with two records of a name before and one after, the second is reported here.
    for (const auto& [general, occurrence] : olds) {
        if (!find(news, *general, occurrence)) {
            diffGeneral(out, general, nullptr, occurrence);
        }
    }
    return out.take();
}

}  // namespace korvanth
