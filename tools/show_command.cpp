// korvanth-save show FILE: what the editor shows for a save, as JSON.

#include "core/marker_index.h"
#include "load/save_diff.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// An inventory that was not read gives null, while one read with no weapons gives an empty array;
// a reader of the JSON can tell the two apart.
ordered_json weaponsJson(const data::Catalog& catalog, const std::optional<WeaponInventory>& inventory)
{
    if (!inventory) {
        return nullptr;
    }
    ordered_json weapons = ordered_json::array();
    for (const auto& w : inventory->weapons) {
        // Each brace pair starts with a string, so the JSON library builds an object from the list
        // rather than an array.
        weapons.push_back({{"id", w.id}, {"name", catalog.weaponName(w.id)}, {"quantity", w.quantity}});
    }
    return weapons;
}

// Why each value of the party that `show` prints as null is not read, by its key.
ordered_json unreadJson(const LoadedSave& save)
{
    // One row ties a key of the output to the field asked about. index tells apart the parts of
    // one field, as with the three Hashes of the inventory, and is 0 elsewhere.
    struct Shown {
        const char* key;
        SaveField field;
        std::size_t index;
    };
    // The keys here must match those saveJson prints, or a null there could not be looked up under
    // "unread". The last three match the keys inside "inventory".
    static constexpr Shown kShown[] = {
        {"gold", SaveField::Gold, 0},
        {"training", SaveField::Training, 0},
        {"talentLimit", SaveField::TalentLimit, 0},
        {"party", SaveField::Party, 0},
        {"office", SaveField::Office, 0},
        {"joinLocks", SaveField::JoinLocks, 0},
        {"removeLocks", SaveField::RemoveLocks, 0},
        {"weapons", SaveField::Inventory, static_cast<std::size_t>(InventoryKind::Weapons)},
        {"armours", SaveField::Inventory, static_cast<std::size_t>(InventoryKind::Armours)},
        {"items", SaveField::Inventory, static_cast<std::size_t>(InventoryKind::Items)},
    };
    // Started as an object so that a save with every value read prints {} and not null.
    ordered_json unread = ordered_json::object();
    for (const Shown& shown : kShown) {
        // unreadPart gives a reason only for a value that was not read, so the others get no key.
        // Missing gold, for example, appears as "gold": "not found".
        if (const auto why = unreadPart(save, shown.field, shown.index)) {
            unread[shown.key] = unreadKey(*why);
        }
    }
    // This count has no row above, so its reason is worked out from the markers directly. The
    // pattern for BattleMembers must have its kind set, since it is dereferenced without a test.
    if (!save.summary.battleMembersCount) {
        const MarkerPattern& members = markerPattern(Marker::BattleMembers);
        unread["battleMembersCount"] = unreadKey(unreadReason(save.markers, members.ivar, *members.kind));
    }
    return unread;
}

// Builds the whole document from the loaded save without changing it. ordered_json keeps insertion
// order, so the order of the braces below is the order printed.
ordered_json saveJson(const LoadedSave& save)
{
    const auto& s = save.summary;
    const auto& r = save.rosters;
    ordered_json markers = ordered_json::object();
    // Every marker in the table gets its key, with null where the save has no value for it, so the
    // set of keys does not vary between saves.
    for (const auto& entry : kMarkers)
        markers[std::string(entry.field)] = orNull(save.markers[entry.marker]);
    ordered_json generals = ordered_json::array();
    for (std::size_t i = 0; i < save.generals.size(); ++i)
        generals.push_back(generalJson(*save.catalog, i, save.generals[i]));
    // The list becomes an object only while each element is a pair starting with a string; one
    // element of another shape would turn it all into an array. The weapons appear twice from the
    // same r.weapons: at the top with "quantity", and under "inventory" in the form inventoryJson
    // gives all three Hashes.
    return {
        {"names", namesJson(*save.catalog)},
        {"partyCount", orNull(s.partyCount)},
        {"officeCount", orNull(s.officeCount)},
        {"battleMembersCount", orNull(s.battleMembersCount)},
        {"gold", orNull(s.gold)},
        {"training", orNull(s.training)},
        {"talentLimit", orNull(s.talentLimit)},
        {"markers", markers},
        {"party", membersJson(*save.catalog, r.party)},
        {"office", membersJson(*save.catalog, r.office)},
        {"joinLocks", locksJson(r.joinLocks)},
        {"removeLocks", locksJson(r.removeLocks)},
        {"weapons", weaponsJson(*save.catalog, r.weapons)},
        {"inventory",
         {{"weapons", inventoryJson(*save.catalog, InventoryKind::Weapons, r.weapons)},
          {"armours", inventoryJson(*save.catalog, InventoryKind::Armours, r.armours)},
          {"items", inventoryJson(*save.catalog, InventoryKind::Items, r.items)}}},
        {"generals", std::move(generals)},  // moved: braces copy what they are given
        {"unread", unreadJson(save)},
    };
}

// Only reads: runOn receives the loaded save and prints it, with no commit on the way.
class Show final : public SaveCommand {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        return addSaveCommand(app, "show", "Print what the editor shows for FILE, as JSON.", save_);
    }

private:
    Ran runOn(Output& output, const LoadedSave& save) override { return output.print(saveJson(save)); }
};

}  // namespace

std::unique_ptr<Command> showCommand()
{
    return std::make_unique<Show>();
}

}  // namespace korvanth::tool
