/*
 * Turns roster lists into byte splices on a save image. Each writer checks that its block was
 * located, encodes the new content and passes the splices to one shared helper. Positions and
 * lengths come from the loaded rosters, so after a write that changes a length they must be
 * located again.
 */
#include "write/rosters.h"

#include "core/fixnum.h"

namespace korvanth {

namespace {

Status apply(SaveImage& image, std::vector<Splice> splices)
{
    if (!image.applySplices(std::move(splices))) {
        return Failure{"存档数据的位置互相重叠，无法安全写入，存档未作修改。"};
    }
    return success();
}

Failure notFound(const char* what)
{
    return Failure{std::string("存档中找不到可识别的") + what + "，未写入任何修改。"};
}

// The span starts at the count, so count and elements are replaced together and cannot disagree.
Splice replaceArray(const IntegerArray& array, const std::vector<std::int64_t>& values)
{
    return {array.countPos, array.length, encodeIntegerArray(values)};
}

}  // namespace

Status writeParty(SaveImage& image, const Rosters& loaded, const std::vector<std::int64_t>& members)
{
    if (!loaded.party) {
        return notFound("队伍");
    }
    std::vector<Splice> splices{replaceArray(*loaded.party, members)};
    // Tested before any splice is applied, so a failure here leaves the party unwritten too.
    if (loaded.battleMembersMarked && !loaded.battleMembers) {
        return notFound("出战成员数据");
    }
    // An empty battle list is left alone; a filled one gets two bytes per member, so three members
    // give the count 3, then 40 06 three times.
    if (loaded.battleMembers && loaded.battleMembers->count > 0) {
        Bytes battle = encodeFixnum(static_cast<std::int64_t>(members.size()));
        for (std::size_t i = 0; i < members.size(); ++i)
            battle.insert(battle.end(), {0x40, 0x06});
        splices.push_back({loaded.battleMembers->countPos, loaded.battleMembers->length, std::move(battle)});
    }
    return apply(image, std::move(splices));
}

Status writeOffice(SaveImage& image, const Rosters& loaded, const std::vector<std::int64_t>& members)
{
    if (!loaded.office) {
        return notFound("编成所");
    }
    return apply(image, {replaceArray(*loaded.office, members)});
}

Status unlockStoryGenerals(SaveImage& image, const Rosters& loaded)
{
    std::vector<Splice> splices;
    for (const auto* locks : {&loaded.joinLocks, &loaded.removeLocks}) {
        if (*locks) {
            // The parentheses matter: four locks give 1, 1, 1, 1, while braces would give two
            // elements, 4 and 1.
            splices.push_back(replaceArray(**locks, std::vector<std::int64_t>((*locks)->values.size(), 1)));
        }
    }
    if (splices.empty()) {
        return notFound("剧情锁定数据");
    }
    return apply(image, std::move(splices));
}

Status writeWeapons(SaveImage& image, const Rosters& loaded, const std::vector<WeaponStock>& weapons)
{
    if (!loaded.weapons) {
        return notFound("武器栏");
    }
    Bytes bytes = encodeFixnum(static_cast<std::int64_t>(weapons.size()));
    for (const auto& weapon : weapons) {
        bytes.push_back(kFixnumType);
        // Ids from 0 to 0xFFFF take three bytes, low byte first: 300 becomes 02 2C 01 and 5
        // becomes 02 05 00.
        const Bytes id = weapon.id >= 0 && weapon.id <= 0xFFFF
                             ? Bytes{0x02, static_cast<Byte>(weapon.id & 0xFF), static_cast<Byte>(weapon.id >> 8)}
                             : encodeFixnum(weapon.id);
        bytes.insert(bytes.end(), id.begin(), id.end());
        appendTaggedFixnum(bytes, weapon.quantity);
    }
    return apply(image, {{loaded.weapons->countPos, loaded.weapons->length, std::move(bytes)}});
}

}  // namespace korvanth
