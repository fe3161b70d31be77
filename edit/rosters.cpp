/*
 * Turns edited rosters into splices over the bytes each array or hash held at load, and hands them
 * to the image in one call. The positions come from the loaded rosters, so these must have been
 * read from this very image, and they go stale once a write changes a length. The party, office
 * and inventory writers first check that their target was found, then return early if nothing
 * changed, and only then encode.
 */
#include "edit/rosters.h"

#include "core/fixnum.h"

namespace korvanth {

namespace {

Status apply(SaveImage& image, std::vector<Splice> splices)
{
    // Every position refers to the image before the write, so the splices go in together: applied
    // one by one, a change of length could shift the place of the next.
    if (!image.applySplices(std::move(splices))) {
        return Failure{.kind = FailureKind::Overlap};
    }
    return success();
}

Failure notFound(SavePart part)
{
    return Failure{.kind = FailureKind::PartMissing, .part = part};
}

// A battle member as the game writes it: a link to object 1 of the dump (40 06).
void appendLinkToObjectOne(Bytes& bytes)
{
    bytes.push_back(typeByte(MarshalType::ObjectLink));
    const Bytes one = encodeFixnum(1);
    bytes.insert(bytes.end(), one.begin(), one.end());
}

Splice replaceArray(const IntegerArray& array, const std::vector<std::int64_t>& values)
{
    return {array.countPos, array.length, encodeIntegerArray(values)};
}

}  // namespace

Status writeParty(SaveImage& image, const Rosters& loaded, const std::vector<std::int64_t>& members)
{
    if (!loaded.party) {
        return notFound(SavePart::Party);
    }
    if (members == loaded.party->values) {
        return success();
    }
    std::vector<Splice> splices{replaceArray(*loaded.party, members)};
    // The party splice is only queued at this point, so failing here leaves the party and the
    // battle members in step.
    if (loaded.battleMembersMarked && !loaded.battleMembers) {
        return notFound(SavePart::BattleMembers);
    }
    if (loaded.battleMembers && loaded.battleMembers->count > 0) {
        // Three members give 08, the count, then 40 06 three times.
        Bytes battle = encodeFixnum(static_cast<std::int64_t>(members.size()));
        for (std::size_t i = 0; i < members.size(); ++i)
            appendLinkToObjectOne(battle);
        splices.push_back({loaded.battleMembers->countPos, loaded.battleMembers->length, std::move(battle)});
    }
    return apply(image, std::move(splices));
}

Status writeOffice(SaveImage& image, const Rosters& loaded, const std::vector<std::int64_t>& members)
{
    if (!loaded.office) {
        return notFound(SavePart::Office);
    }
    if (members == loaded.office->values) {
        return success();
    }
    return apply(image, {replaceArray(*loaded.office, members)});
}

Status unlockStoryGenerals(SaveImage& image, const Rosters& loaded)
{
    std::vector<Splice> splices;
    for (const StoryLock& lock : kStoryLocks) {
        if (const auto& locks = loaded.*lock.locks) {
            splices.push_back(replaceArray(*locks, std::vector<std::int64_t>(locks->values.size(), 1)));
        }
    }
    // One readable lock array is enough; this fails only when none was loaded.
    if (splices.empty()) {
        return notFound(SavePart::StoryLocks);
    }
    return apply(image, std::move(splices));
}

Status writeWeapons(SaveImage& image, const Rosters& loaded, const std::vector<WeaponStock>& weapons)
{
    return writeInventory(image, loaded, InventoryKind::Weapons, weapons);
}

Status writeInventory(SaveImage& image, const Rosters& loaded, InventoryKind kind,
                      const std::vector<WeaponStock>& weapons)
{
    const std::optional<WeaponInventory>& hash = inventoryOf(loaded, kind);
    if (!hash) {
        return notFound(inventoryPart(kind));
    }
    const WeaponInventory& old = *hash;
    if (weapons == old.weapons) {
        return success();
    }
    const Pos end = old.countPos + old.length;
    // Span 0 is the count and span i + 1 is entry i, key and quantity together. With countPos 100,
    // length 9 and entries at 101 and 105, the spans are 100 to 101, 101 to 105 and 105 to 109.
    const auto spanOf = [&](std::size_t i) {
        const Pos at = i == 0 ? old.countPos : old.entryAt[i - 1];
        const Pos next = i < old.entryAt.size() ? old.entryAt[i] : end;
        return image.sliceAt(at, next - at);
    };
    Bytes bytes;
    if (weapons.size() == old.weapons.size()) {
        const ByteView count = spanOf(0);
        bytes.assign(count.begin(), count.end());
    } else {
        bytes = encodeFixnum(static_cast<std::int64_t>(weapons.size()));
    }
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const WeaponStock& weapon = weapons[i];
        // Entries are matched by place, not by id: with the first weapon removed, the ones after
        // it move up and are usually encoded anew.
        if (i < old.weapons.size() && weapon == old.weapons[i]) {
            const ByteView kept = spanOf(i + 1);
            bytes.insert(bytes.end(), kept.begin(), kept.end());
            continue;
        }
        bytes.push_back(typeByte(MarshalType::Fixnum));
        // Id 578 becomes 02 42 02; one outside 0..65535 does not fit two bytes and takes Ruby's
        // own form.
        const Bytes id = weapon.id >= 0 && weapon.id <= 0xFFFF
                             ? encodeTwoByteFixnum(static_cast<std::uint16_t>(weapon.id))
                             : encodeFixnum(weapon.id);
        bytes.insert(bytes.end(), id.begin(), id.end());
        appendTaggedFixnum(bytes, weapon.quantity);
    }
    return apply(image, {{old.countPos, old.length, std::move(bytes)}});
}

}  // namespace korvanth
