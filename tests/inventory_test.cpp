// The inventory's three Hashes and `diff`, through the headless command, judged by Ruby.
#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

std::vector<std::string> withFile(const std::string& command, const fs::path& save, std::vector<std::string> rest)
{
    rest.insert(rest.begin(), {command, save.string()});
    return rest;
}

// inventory_full holds items 1×3 4×1 17×99 300×2 and armours 1×2 9×1 200×150, named by
// the game beside it (make_game.rb).
TEST(Inventory, EachHashShownWithTheGamesNamesAndWritten)
{
    const fs::path save = test::fixture("inventory_full");
    test::makeGame({"--loose"}, save.parent_path());
    const auto shown = test::runSaveTool({"show", save.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    const json inventory = json::parse(shown.out)["inventory"];
    EXPECT_EQ(inventory["items"], json::parse(R"([{"id":1,"name":"伤药","quantity":3},{"id":4,"name":"酒","quantity":1},
        {"id":17,"name":"兵书","quantity":99},{"id":300,"name":"传国玉玺","quantity":2}])"));
    EXPECT_EQ(inventory["armours"][2], (json{{"id", 200}, {"name", "白银狮子盔"}, {"quantity", 150}}));

    const struct {
        std::vector<std::string> args;
        json changes;  // what Ruby must then read
    } cases[] = {
        // A count changed, one taken out by 0; the others keep their places.
        {{"items", "1=5", "4=0", "17=99", "300=2"}, {{"items", {{1, 5}, {17, 99}, {300, 2}}}}},
        // A count above the range that is kept as it was stays; a new one joins the end.
        {{"armours", "1=2", "9=1", "200=150", "7=3"}, {{"armours", {{1, 2}, {9, 1}, {200, 150}, {7, 3}}}}},
        {{"items"}, {{"items", json::array()}}},
        // The old command's name for the weapons.
        {{"weapons", "5=2"}, {{"weapons", {{5, 2}}}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args.back() : ""));
        // Beside the game, as the save is.
        const fs::path path = save.parent_path() / ("edited" + std::to_string(++n) + ".sav");
        fs::copy_file(save, path);
        const auto run = test::runSaveTool(withFile("inventory", path, c.args));
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_RUBY_SEES(save, path, c.changes);
    }
}

TEST(Inventory, EmptyHashesAreFilledMissingOnesNotFound)
{
    // typical: items {} and armours {}, built-in names.
    const fs::path typical = test::fixture("typical");
    const fs::path before = test::copyFile(typical, "before.sav");
    const auto filled = test::runSaveTool({"inventory", typical.string(), "armours", "241=3"});
    ASSERT_EQ(filled.status, 0) << filled.out;
    EXPECT_RUBY_SEES(before, typical, (json{{"armours", {{241, 3}}}}));

    const fs::path noItems = test::fixture("no_items");
    const Bytes original = test::readBytes(noItems);
    const struct {
        fs::path save;
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {noItems, {"items", "1=1"}, "存档中找不到可识别的道具栏，未写入任何修改。"},
        {typical, {"items", "1=1"}, "道具 1 不在道具池中。"},  // the built-in names hold no items
        {typical, {"armours", "241=100"}, "防具 241 的数量必须在 1 到 99 之间。"},
        {typical, {"armours", "241=1", "241=2"}, "防具 241 重复了。"},
        {typical, {"armours", "9999=1"}, "防具 9999 不在防具池中。"},
        {typical, {"shoes", "7=1"}, "背包只有 weapons、armours 和 items 三栏：shoes"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.back());
        const Bytes was = test::readBytes(c.save);
        const auto run = test::runSaveTool(withFile("inventory", c.save, c.args));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, std::string("korvanth-save: ") + c.says + "\n");
        EXPECT_EQ(test::readBytes(c.save), was);
    }
    EXPECT_EQ(test::readBytes(noItems), original);
}

// diff names what differs in everything `show` shows, and nothing else.
TEST(Diff, SaysWhatDiffersBetweenTwoSaves)
{
    const fs::path before = test::fixture("typical");
    const fs::path after = test::copyFile(before, "after.sav");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"set", after.string(), "gold=6000"},
             {"party", after.string(), "7", "9"},
             {"general", after.string(), "--name", "关羽", "wu=99", "weapon=0", "skills=4,10,11,12,13,14,15,169"},
             {"inventory", after.string(), "weapons", "14=10", "259=99"},
         }) {
        const auto run = test::runSaveTool(args);
        ASSERT_EQ(run.status, 0) << run.out;
    }
    const auto diff = test::runSaveTool({"diff", before.string(), after.string()});
    ASSERT_EQ(diff.status, 0) << diff.out;
    EXPECT_EQ(json::parse(diff.out), json::parse(R"({
        "gold": {"before": 5000, "after": 6000},
        "party": {"before": [7, 8, 9], "after": [7, 9]},
        "inventory": {"weapons": {"14": {"before": 9, "after": 10}, "200": {"before": 1, "after": null}}},
        "generals": [{"name": "关羽", "occurrence": 1, "changes": {
            "wu": {"before": 40, "after": 99},
            "weapon": {"before": 284, "after": 0},
            "skills": {"before": [4, 10, 11, 12, 13, 14, 15], "after": [4, 10, 11, 12, 13, 14, 15, 169]}}}]
    })"));

    const auto same = test::runSaveTool({"diff", before.string(), before.string()});
    ASSERT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(json::parse(same.out), json::object());
    EXPECT_EQ(test::runSaveTool({"diff", before.string(), (before.parent_path() / "none.sav").string()}).status, 1);
}

}  // namespace
}  // namespace korvanth
