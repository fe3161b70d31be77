// The headless command, run as a player would run it.
#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

using test::json;

TEST(SaveTool, ShowPrintsWhatTheWindowShows)
{
    const auto path = test::makeSave({{"gold", 120}, {"expbook", 70000}, {"jm_size_max", 12}, {"party", {2, 3}},
                                      {"office", {2, 3, 4, 5, 214}}, {"battle_members", 2}, {"omit", {"weapons"}}});
    const auto shown = test::runSaveTool({"show", path.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    const json out = json::parse(shown.out);
    EXPECT_EQ(out["gold"], 120);
    EXPECT_EQ(out["training"], 70000);
    EXPECT_EQ(out["talentLimit"], 12);
    EXPECT_EQ(out["partyCount"], 2);
    EXPECT_EQ(out["officeCount"], 5);
    EXPECT_EQ(out["battleMembersCount"], 2);
    EXPECT_TRUE(out["markers"]["weaponsPos"].is_null());
    EXPECT_TRUE(out["markers"]["goldPos"].is_number_integer());
    EXPECT_EQ(out["markers"].size(), 9u);
}

TEST(SaveTool, SetChangesOnlyTheNamedValues)
{
    const auto path = test::makeSave({{"gold", 5000}, {"expbook", 300}, {"jm_size_max", 10}});
    const auto before = test::copyFile(path, "before.sav");
    const auto set = test::runSaveTool({"set", path.string(), "gold=1234567", "talent=33"});
    ASSERT_EQ(set.status, 0) << set.out;
    EXPECT_EQ(json::parse(set.out), (json{{"gold", 999999}, {"training", 300}, {"talentLimit", 33}}));
    EXPECT_RUBY_SEES(before, path, (json{{"gold", 999999}, {"jm_size_max", 33}}));
}

TEST(SaveTool, ErrorsAreOneLineAndLeaveTheFileUntouched)
{
    const auto path = test::makeSave({});
    const auto original = test::readBytes(path);
    const std::vector<std::string> cases[] = {
        {"set", path.string(), "gold=12x"},
        {"set", path.string(), "silver=5"},
        {"set", path.string(), "gold=1", "gold=2"},
        {"set", path.string() + ".missing", "gold=1"},
        {"show", test::testFolder().string()},
    };
    for (const auto& args : cases) {
        const auto run = test::runSaveTool(args);
        EXPECT_NE(run.status, 0) << args.back();
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_EQ(run.out.rfind("korvanth-save: ", 0), 0u) << run.out;
    }
    EXPECT_EQ(test::readBytes(path), original);
}

}  // namespace
}  // namespace korvanth
