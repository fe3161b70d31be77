// Whole new lists, as the headless command is given them, against the rules of the buttons:
// what the buttons can reach in several clicks is accepted, whatever order it takes.
#include "edit/edit_operations.h"

#include <gtest/gtest.h>

namespace korvanth {
namespace {

// The skill cases below rest on the built-in catalog's pool and its repeated names, not on a
// game's database.
const data::Catalog& catalog()
{
    return *data::Catalog::builtIn();
}

// Each case gives only a start and a target; no clicks are replayed. {169, 4, 406} to {4, 406,
// 372} is 169 removed and 372 appended, while {4, 169, 406, 120} to {4, 362, 120} needs a removal
// and a replacement together.
TEST(EditOperations, WholeListsReachableByTheButtonsAreAccepted)
{
    // 406 and 407 share a name, as do 169 and 219.
    const struct {
        const char* what;
        SkillList old;
        SkillList proposed;
    } cases[] = {
        {"two movable skills swapped", {4, 169, 406}, {4, 406, 169}},
        {"a name listed twice by the game stays", {4, 406, 407, 200}, {4, 406, 407, 362}},
        {"nothing changed at 60 skills", SkillList(60, 200), SkillList(60, 200)},
        {"a movable skill removed", {4, 169, 406}, {4, 406}},
        {"the last skill removed", {4, 169, 406}, {4, 169}},
        {"removed, then another added", {169, 4, 406}, {4, 406, 372}},
        {"removed and replaced", {4, 169, 406, 120}, {4, 362, 120}},
        {"every movable skill removed", {169, 4, 406, 9}, {4, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(checkSkillList(catalog(), c.old, c.proposed)) << c.what;
    }
}

// The two refusals about a story skill differ: {4, 169} to {169} loses skill 4 and gives
// ProtectedSkillKept, while {4, 169} to {406, 169} puts another in its place and gives
// ProtectedSkill.
TEST(EditOperations, WholeListsTheButtonsCannotReachAreRefused)
{
    const struct {
        const char* what;
        SkillList old;
        SkillList proposed;
        RefusalKind kind;
    } cases[] = {
        {"a story skill removed", {4, 169}, {169}, RefusalKind::ProtectedSkillKept},
        {"a story skill removed from the end", {169, 406, 9}, {169, 406}, RefusalKind::ProtectedSkillKept},
        {"removed, and a name given twice", {4, 169, 406}, {4, 406, 407}, RefusalKind::DuplicateSkill},
        {"a story skill replaced", {4, 169}, {406, 169}, RefusalKind::ProtectedSkill},
        {"an id no pool skill has", {4, 169}, {4, 169, 999}, RefusalKind::SkillNotInPool},
        {"a name given twice", {4, 169}, {4, 169, 219}, RefusalKind::DuplicateSkill},
        {"a skill added to 60", SkillList(60, 200),
         [] {
             SkillList more(60, 200);
             // This makes 61 entries. The sixty copies of 200 are not the ground for refusal,
             // since the same list unchanged passes in the test above.
             more.push_back(406);
             return more;
         }(),
         RefusalKind::SkillListFull},
    };
    for (const auto& c : cases) {
        const auto verdict = checkSkillList(catalog(), c.old, c.proposed);
        ASSERT_FALSE(verdict) << c.what;
        EXPECT_EQ(verdict.failure().kind, c.kind) << c.what;
    }
}

// 删 on one selected row, with the refusals both front ends give.
TEST(EditOperations, RemovingTheSelectedSkillOrMember)
{
    EXPECT_EQ(removeSkill(catalog(), {4, 169, 406}, 1).value(), (SkillList{4, 406}));
    const struct {
        // No value means no row is selected. Rows count from 0, so in the three-skill list used
        // below 3 is one past the last row and is refused the same way.
        std::optional<std::size_t> selected;
        RefusalKind kind;
        std::string name;
    } refusedSkills[] = {
        {0, RefusalKind::ProtectedSkillKept, catalog().nameOf(data::CatalogColumn::Skill, 4)},
        {std::nullopt, RefusalKind::NoSkillSelected, ""},
        {3, RefusalKind::NoSkillSelected, ""},
    };
    for (const auto& c : refusedSkills) {
        const auto removed = removeSkill(catalog(), {4, 169, 406}, c.selected);
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.failure().kind, c.kind);
        EXPECT_EQ(removed.failure().name, c.name);
    }

    // Party row 0 can go while others remain, 3 then standing first; PartyLeader is the refusal
    // when the removal would leave the party empty. Office has no such limit and may end as an
    // empty list.
    EXPECT_EQ(removeMember(SavePart::Party, {2, 3, 4}, 0).value(), (Members{3, 4}));
    EXPECT_EQ(removeMember(SavePart::Office, {2}, 0).value(), Members{});
    EXPECT_EQ(removeMember(SavePart::Party, {2}, 0).failure().kind, RefusalKind::PartyLeader);
    EXPECT_EQ(removeMember(SavePart::Office, {2, 3}, std::nullopt).failure().kind, RefusalKind::NoMemberSelected);
    // The same rules for a whole roster.
    EXPECT_TRUE(checkRoster(catalog(), SavePart::Party, {2, 3, 4}, {4, 2}));
    EXPECT_TRUE(checkRoster(catalog(), SavePart::Office, {2, 3}, {}));
    EXPECT_EQ(checkRoster(catalog(), SavePart::Party, {2, 3}, {}).failure().kind, RefusalKind::PartyLeader);
}

// The first list holds codes, the second the members already there. Code 123 becomes 118 when 118
// is there, and 123 when 123 is there or nobody is; code 7 becomes game id 2 in both of its cases.
TEST(EditOperations, ACodeOfAMemberAlreadyThereMeansThatMember)
{
    // Game ids 118 and 123 share the code 123.
    EXPECT_EQ(membersForCodes({123, 7}, {123}), (Members{123, 2}));
    EXPECT_EQ(membersForCodes({123, 7}, {118}), (Members{118, 2}));
    EXPECT_EQ(membersForCodes({123}, {}), (Members{123}));
}

}  // namespace
}  // namespace korvanth
