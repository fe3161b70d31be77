/*
 * Checks how general records are read from a save image and written back, with Ruby's view of the
 * same file as the reference for the values. Loading gives an image, readGenerals turns it into
 * records that pair values with a layout of where they were found, and the tests change a separate
 * copy of the values. writeGenerals takes the records and that copy together, matched by index,
 * and changes the image it is given; writeToFile carries the result on to disk. A test that
 * compares with the earlier file must therefore keep its bytes or a copy before writing.
 */
#include "load/generals.h"
#include "edit/generals.h"

#include <gtest/gtest.h>

#include <tuple>

#include "core/fixnum.h"
#include "core/record_locator.h"
#include "data/name_tables.h"
#include "disk/save_edit.h"
#include "load/load_save.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

using test::json;
namespace fs = std::filesystem;
using test::load;

// Rows are compared by position, so the reader must give the generals in the same order as
// generalsInListOrder. The size check comes first because the loop indexes rows by the reader's
// count; its failure leaves only this helper, not the calling test.
void expectRowsMatchRuby(const fs::path& path)
{
    const auto generals = readGenerals(load(path).image, data::Catalog::builtIn()->searchNames());
    const auto rows = test::generalsInListOrder(test::rubyRead(path));
    ASSERT_EQ(generals.size(), rows.size());
    for (std::size_t i = 0; i < generals.size(); ++i) {
        const auto& general = generals[i];
        const auto& ruby = rows[i];
        SCOPED_TRACE(general.name + " row " + std::to_string(i));
        EXPECT_EQ(general.name, ruby["name"]);
        EXPECT_TRUE(general.layout.complete());
        // The first two entries of param_plus are not attributes, so attribute 0 is entry 2 and
        // attribute 5 is entry 7.
        for (std::size_t k = 0; k < kAttributeCount; ++k) {
            EXPECT_EQ(general.values.attributes[k], ruby["param_plus"][k + 2]);
        }
        EXPECT_EQ(general.values.level, ruby["level"]);
        EXPECT_EQ(json(general.values.equipment), ruby["equips"]);
        EXPECT_EQ(json(general.values.skills), ruby["skills"]);
    }
}

// Keeps the order of the generals, so edited[i] stays the new values for generals[i], as
// writeGenerals expects.
std::vector<GeneralValues> valuesOf(const std::vector<GeneralRecord>& generals)
{
    std::vector<GeneralValues> values;
    for (const auto& general : generals)
        values.push_back(general.values);
    return values;
}

// Writes the edited generals over the save's file, as the save button does.
GeneralsWritten writeToFile(const LoadedSave& save, const std::vector<GeneralRecord>& generals,
                            const std::vector<GeneralValues>& edited)
{
    GeneralsWritten report;
    WriteRun run;
    const auto written = applyEdit(
        save,
        [&](SaveImage& image) -> Status {
            // The callback can return only a Status, so the report of a successful write leaves
            // through the captured variable.
            auto result = writeGenerals(image, generals, edited);
            if (!result)
                return result.failure();
            report = *result;
            return success();
        },
        Change::Generals, run);
    // A function that returns a value cannot use ASSERT, so a failed write is recorded and the
    // caller still gets a report, an empty one if writeGenerals did not succeed.
    EXPECT_TRUE(written) << failureText(written.failure());
    return report;
}

// The saves whose general records take every shape, and the README's sample.
const char* const kGeneralFixtures[] = {
    "typical",     "no_header", "no_generals",    "skill_100",      "skill_54",    "equip_54",
    "four_skills", "poisoned",  "skills_118_122", "name_in_string", "two_records", "long_skills",
    "equip_forms", "big",       "names_in_notes", "many_records",   "sample"};

TEST(GeneralFixtures, ListEveryRecordWithTheValuesRubyReads)
{
    for (const char* fixture : kGeneralFixtures) {
        SCOPED_TRACE(fixture);
        expectRowsMatchRuby(test::fixture(fixture));
    }
}

// Even fixtures with unusual number forms must come back unchanged, so writing a value equal to
// the one read may not put it into another form.
TEST(GeneralFixtures, SavingWithoutChangesKeepsEveryByte)
{
    for (const char* fixture : kGeneralFixtures) {
        SCOPED_TRACE(fixture);
        const fs::path path = test::fixture(fixture);
        const Bytes original = test::readBytes(path);
        const LoadedSave save = load(path);
        const auto generals = readGenerals(save.image, data::Catalog::builtIn()->searchNames());
        writeToFile(save, generals, valuesOf(generals));
        EXPECT_EQ(test::readBytes(path), original);
    }
}

TEST(GeneralList, ListsEveryRecord)
{
    // The counts are of the list that loading itself fills; no_generals shows that a save without
    // any still loads, with an empty list.
    for (const auto& [fixture, listed] :
         {std::tuple{"many_records", 116u}, {"big", 99u}, {"names_in_notes", 7u}, {"no_generals", 0u}}) {
        SCOPED_TRACE(fixture);
        const LoadedSave save = load(test::fixture(fixture));
        EXPECT_EQ(save.generals.size(), listed);
    }
}

TEST(GeneralWriter, EncodesIdsInTheEditorsForms)
{
    // Up to 122 an id is one byte holding the id plus 5: 20 becomes 25, hex 19. From 123 on a
    // length byte comes first, then the id with its low byte first: 300 is 012C, so 02 2C 01.
    // Equipment uses at least two bytes there, so 123 is 02 7B 00, where a skill would be 01 7B.
    const std::pair<std::int64_t, const char*> equipment[] = {
        {0, "00"}, {20, "19"}, {122, "7F"}, {123, "027B00"}, {300, "022C01"}, {65535, "02FFFF"}, {65536, "03000001"},
    };
    for (const auto& [id, hex] : equipment) {
        EXPECT_EQ(hexText(encodeEquipmentId(id)), hex) << id;
    }
    // Skills in Ruby's own forms: 118 is the stored byte 7B, 125 needs two bytes.
    EXPECT_EQ(hexText(encodeIntegerArray({60, 118, 124, 125, 300, 0})), "0B6941697B69017C69017D69022C016900");
    EXPECT_EQ(hexText(encodeIntegerArray({})), "00");
    // The element count takes the same integer form as the ids: 123 elements give 01 7B. Then
    // comes 69, the letter i that marks an integer, and 09 for the value 4.
    EXPECT_EQ(hexText(encodeIntegerArray(std::vector<std::int64_t>(123, 4))).substr(0, 8), "017B6909");
}

TEST(GeneralWriter, WritesEditsAsRubyReadsThem)
{
    const fs::path path = test::fixture("typical");
    // The copy must be taken before writeToFile replaces the file, as the comparison at the end
    // needs both states.
    const fs::path before = test::copyFile(path, "before.sav");
    const LoadedSave save = load(path);
    const auto generals = readGenerals(save.image, data::Catalog::builtIn()->searchNames());
    ASSERT_EQ(generals.size(), 4u);  // 刘备 关羽 张飞 赵云
    auto edited = valuesOf(generals);
    // 刘备: every equipment form changes (14, 0, 205, 0, 300 before), skills replaced and appended.
    edited[0].attributes = {0, 100, 55, 1, 2, 3};
    edited[0].equipment = {0, 300, 20, 11, 0};
    edited[0].skills = {4, 9, 118, 200, 300, 120, 122, 65};
    // 关羽: a longer equipment form and skills that need two and three bytes.
    edited[1].equipment = {14, 124, 0, 77, 65535};
    edited[1].skills.insert(edited[1].skills.end(), {125, 300});
    // 赵云: attributes only, one clamped.
    edited[3].attributes[5] = 150;

    const auto report = writeToFile(save, generals, edited);
    EXPECT_TRUE(report.notWritten.empty());
    // Only changed fields are listed. The leading 5 and 3 of 刘备 are the two entries the editor
    // does not touch, 张飞 is absent because nothing of his was edited, and the final 100 is the 150
    // set above.
    const json changes = {
        {"generals",
         {{{"index", 2},
           {"param_plus", {5, 3, 0, 100, 55, 1, 2, 3}},
           {"equips", {0, 300, 20, 11, 0}},
           {"skills", {4, 9, 118, 200, 300, 120, 122, 65}}},
          {{"index", 3}, {"equips", {14, 124, 0, 77, 65535}}, {"skills", {4, 10, 11, 12, 13, 14, 15, 125, 300}}},
          {{"index", 5}, {"param_plus", {0, 0, 35, 25, 18, 22, 33, 100}}}}}};
    EXPECT_RUBY_SEES(before, path, changes);
    expectRowsMatchRuby(path);
}

TEST(GeneralWriter, LeavesAGeneralItCouldNotReadWholeAndNamesIt)
{
    const fs::path path = test::fixture("typical");
    const Bytes original = test::readBytes(path);
    const LoadedSave save = load(path);
    auto generals = readGenerals(save.image, data::Catalog::builtIn()->searchNames());
    // One missing link is enough to make the whole record unwritable: the attribute edit below is
    // dropped too, although its own place is known.
    generals[2].layout.equipmentBody[3].reset();  // 张飞's armour link was not found
    auto edited = valuesOf(generals);
    edited[2].attributes[0] = 99;
    edited[3].skills.push_back(65);

    SaveImage image = save.image;
    const auto report = writeGenerals(image, generals, edited);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->notWritten, std::vector<std::string>{"张飞"});
    const auto after = readGenerals(image, data::Catalog::builtIn()->searchNames());
    EXPECT_EQ(after[2].values, generals[2].values);
    // A skipped general does not stop the others, so the skill added to the fourth is written.
    EXPECT_EQ(after[3].values.skills, edited[3].skills);
    EXPECT_EQ(save.image.bytes(), original);
}

TEST(GeneralWriter, RefusesChangesThatWouldOverlap)
{
    const LoadedSave save = load(test::fixture("typical"));
    auto generals = readGenerals(save.image, data::Catalog::builtIn()->searchNames());
    generals[1].layout = generals[0].layout;  // two rows claiming the same bytes
    auto edited = valuesOf(generals);
    // The two new ids differ, so both rows would need to write different values to one place.
    edited[0].equipment[0] = 300;
    edited[1].equipment[0] = 301;
    SaveImage image = save.image;
    EXPECT_FALSE(writeGenerals(image, generals, edited));
    // A refused write leaves the image exactly as it was, with neither of the two edits applied.
    EXPECT_EQ(image, save.image);
}

// The search for every name at once finds what searching name by name finds in the state
// dump: names inside notes, a name alone as a note, records after them, a header's copy.
TEST(GeneralReader, SearchesAllNamesAtOnceAsNameByName)
{
    const auto builtIn = data::Catalog::builtIn()->searchNames();
    std::vector<std::string> names(builtIn.begin(), builtIn.end());
    names.push_back(names.front());  // a game may give two actors one name
    for (const char* fixture :
         {"typical", "big", "two_records", "name_in_string", "names_in_notes", "many_records", "header_copy"}) {
        SCOPED_TRACE(fixture);
        const LoadedSave save = load(test::fixture(fixture));
        const auto together = findGeneralRecords(save.image, names, save.stateStart);
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto one = findGeneralRecords(save.image, names[i]);
            // The search for a single name covers the whole image, while the combined one begins
            // at stateStart, so earlier hits such as a header's copy are dropped before comparing.
            std::erase_if(one, [&](Pos p) { return p < save.stateStart; });
            // Results are kept per entry of names, so the repeated name at the end must get the
            // full list of positions as well.
            EXPECT_EQ(together[i], one) << names[i];
        }
    }
}

// The straightforward way: one general at a time, finding its record again in the image
// as the previous generals left it.
SaveImage writeOneByOne(SaveImage image, const std::vector<GeneralRecord>& generals,
                        const std::vector<GeneralValues>& edited)
{
    for (std::size_t i = 0; i < generals.size(); ++i) {
        // Counts earlier generals of the same name to pick the right record: for names A, B, A the
        // third has one before it and takes position 1.
        const auto sameNameBefore = std::count_if(generals.begin(), generals.begin() + static_cast<std::ptrdiff_t>(i),
                                                  [&](const auto& g) { return g.name == generals[i].name; });
        const auto positions = findGeneralRecords(image, generals[i].name);
        // The record is read afresh because earlier writes may have changed lengths and moved it,
        // which makes the layout in generals stale.
        const auto current =
            readGeneralRecord(image, generals[i].name, positions.at(static_cast<std::size_t>(sameNameBefore)));
        // Shows that writing the previous generals did not disturb this one before its own edit
        // goes in.
        EXPECT_EQ(current.values, generals[i].values);
        EXPECT_TRUE(writeGenerals(image, {current}, {edited[i]}));
    }
    return image;
}

TEST(GeneralWriter, WritesAllGeneralsAsTheStraightforwardWayDoes)
{
    for (const char* fixture : {"big", "two_records", "equip_forms"}) {
        SCOPED_TRACE(fixture);
        const LoadedSave save = load(test::fixture(fixture));
        const auto generals = readGenerals(save.image, data::Catalog::builtIn()->searchNames());
        auto edited = valuesOf(generals);
        for (std::size_t i = 0; i < edited.size(); ++i) {
            // Lengthen some bodies and shorten others, so every later record moves.
            edited[i].attributes[i % kAttributeCount] = static_cast<std::int64_t>(i % 101);
            // Row 0 gets id 300 in slot 0, row 1 gets 0 in slot 1, row 2 gets 302 in slot 2; even
            // rows thus take three-byte ids and odd rows one-byte ones.
            edited[i].equipment[i % kEquipmentSlots] = i % 2 ? 0 : 300 + static_cast<std::int64_t>(i);
            if (i % 3 == 0)
                edited[i].skills.push_back(65 + static_cast<std::int64_t>(i));
        }
        SaveImage fast = save.image;
        // All edits go in with the layouts of the unchanged image, so the writer has to allow for
        // the shifts that the other edits cause.
        ASSERT_TRUE(writeGenerals(fast, generals, edited));
        EXPECT_EQ(fast, writeOneByOne(save.image, generals, edited));
    }
}

}  // namespace
}  // namespace korvanth
