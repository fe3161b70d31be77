// Whole new lists, as the headless command is given them, against the rules of the buttons:
// what the buttons can reach in several clicks is accepted, whatever order it takes.
#include "write/edit_operations.h"

#include <gtest/gtest.h>

namespace korvanth {
namespace {

const data::Catalog& catalog()
{
    return *data::Catalog::builtIn();
}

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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkSkillList(catalog(), c.old, c.proposed), std::nullopt) << c.what;
    }
}

TEST(EditOperations, WholeListsTheButtonsCannotReachAreRefused)
{
    const struct {
        const char* what;
        SkillList old;
        SkillList proposed;
        RefusalKind kind;
    } cases[] = {
        {"a skill removed", {4, 169}, {4}, RefusalKind::SkillRemoved},
        {"a story skill replaced", {4, 169}, {406, 169}, RefusalKind::ProtectedSkill},
        {"an id no pool skill has", {4, 169}, {4, 169, 999}, RefusalKind::SkillNotInPool},
        {"a name given twice", {4, 169}, {4, 169, 219}, RefusalKind::DuplicateSkill},
        {"a skill added to 60", SkillList(60, 200),
         [] {
             SkillList more(60, 200);
             more.push_back(406);
             return more;
         }(),
         RefusalKind::SkillListFull},
    };
    for (const auto& c : cases) {
        const auto refused = checkSkillList(catalog(), c.old, c.proposed);
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->kind, c.kind) << c.what;
    }
}

TEST(EditOperations, ACodeOfAMemberAlreadyThereMeansThatMember)
{
    // Game ids 118 and 123 share the code 123.
    EXPECT_EQ(membersForCodes({123, 7}, {123}), (Members{123, 2}));
    EXPECT_EQ(membersForCodes({123, 7}, {118}), (Members{118, 2}));
    EXPECT_EQ(membersForCodes({123}, {}), (Members{123}));
}

}  // namespace
}  // namespace korvanth
