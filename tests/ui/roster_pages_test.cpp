// Pages 队伍 and 编成所 and the unlock button of page 其他, used as a player would:
// members picked in the pools, buttons clicked. Saves are
// built by Ruby, and Ruby's Marshal.load judges every write.

// project
#include "data/name_tables.h"
#include "load/rosters.h"
#include "messages/refusal_text.h"
#include "support/fixtures.h"
#include "support/unlock_cases.h"
#include "ui/main_window.h"
#include "ui/page_moves.h"

// Qt
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// std
#include <algorithm>
#include <deque>
#include <numeric>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

using test::Page;
using test::RosterControls;
using test::rosterControls;
using enum test::Page;

// One window, shown, with the fake dialogs behind it.
class Editor : public test::PageMoves {
public:
    // "name=code" for every item of a roster list.
    QStringList members(const char* list)
    {
        // Each entry joins what the player sees with the code kept under Qt::UserRole, so a test
        // can tell a wrong name from a wrong member. The item for 刘备, for instance, becomes
        // "刘备=7".
        QStringList shown;
        const auto* widget = get<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i) {
            shown << widget->item(i)->text() + "=" + widget->item(i)->data(Qt::UserRole).toString();
        }
        return shown;
    }
};

// Game ids from..from+count-1, for rosters of a given size.
json ids(int from, int count)
{
    // The vector turns into a JSON array on return. ids(2, 59) gives 2 to 60, and a count of 0
    // gives an empty array.
    std::vector<int> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), from);
    return values;
}

// Expected changes travel through the test tables as text, because a QFETCH column needs a type
// known to Qt's meta-type system. parsed() turns the text back into JSON on the other side.
QByteArray jsonText(const json& value)
{
    return QByteArray::fromStdString(value.dump());
}

json parsed(const QByteArray& text)
{
    return json::parse(text.toStdString());
}

// Words parted by spaces; an underscore stands for a space inside a word.
QStringList words(const char* text)
{
    // The split comes before the underscores are replaced, so "未知_(200)=200 未知1=16" gives two
    // words, the first being "未知 (200)=200". An empty text gives an empty list, which is how the
    // tables write an empty roster.
    return QString::fromUtf8(text).split(' ', Qt::SkipEmptyParts).replaceInStrings("_", " ");
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds; the
// first test has no such table and runs once. The class holds no fields: a test makes its own
// Editor and works on its own save, so no row depends on what an earlier one left behind.
class RosterPagesTest : public QObject {
    Q_OBJECT

private slots:
    void nothingHappensBeforeASaveIsOpen();
    void showsRostersAsRubyReadsThem_data();
    void showsRostersAsRubyReadsThem();
    void editsRosters_data();
    void editsRosters();
    void savesRosters_data();
    void savesRosters();
    void savingUnchangedRostersKeepsEveryByte_data();
    void savingUnchangedRostersKeepsEveryByte();
    void unlocksStoryGenerals_data();
    void unlocksStoryGenerals();
    void refusesPartsTheSaveLacks_data();
    void refusesPartsTheSaveLacks();
    void filtersThePools_data();
    void filtersThePools();
    void keepsTheSelectedMemberAfterSaving_data();
    void keepsTheSelectedMemberAfterSaving();
};

// ---- Showing -----------------------------------------------------------------------------

void RosterPagesTest::nothingHappensBeforeASaveIsOpen()
{
    Editor editor;
    // The two keys also serve as the roster names of rosterControls(), which takes whatever is not
    // "party" for the office.
    for (const QString roster : {"party", "office"}) {
        // One add and one replacement, followed by the save button, so all three ways of changing
        // a roster are tried while there is no file to change.
        editor.editRoster(roster, QString::fromUtf8("+刘备 1>关羽"));
        editor.click(rosterControls(roster).save);
        QVERIFY(editor.members(rosterControls(roster).list).isEmpty());
    }
    editor.showPage(OtherPage);
    editor.click("解除武将锁定_按钮");

    // Checked once at the end, so it covers both rosters and the unlock button: without a save the
    // clicks must not even bring up a message.
    QVERIFY(editor.dialogs.messages.isEmpty());
}

void RosterPagesTest::showsRostersAsRubyReadsThem_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("party");  // "name=code"; "-": checked against Ruby only
    QTest::addColumn<QStringList>("office");

    const auto row = [](const char* name, const char* fixture, const char* party, const char* office) {
        QTest::newRow(name) << QString(fixture) << words(party) << words(office);
    };
    // Fixtures name their rosters by game id: 刘备 is 2, 邓艾 214, 文鸯 215.
    row("short forms", "typical", "刘备=7 关羽=8 张飞=9", "刘备=7 关羽=8 张飞=9 赵云=10");
    // Here and in the next two rows 邓艾 and 文鸯 show a code equal to their game id, 214 and 215,
    // while 刘备 has id 2 and code 7. Mixing both kinds at the start, middle and end of a roster
    // shows whether a member's form shifts the reading of those after it.
    row("邓艾 first", "deng_ai_first", "邓艾=214 刘备=7 关羽=8", "邓艾=214");
    row("one long form in the middle", "long_form_in_the_middle", "刘备=7 邓艾=214 关羽=8", "关羽=8 文鸯=215 刘备=7");
    row("both long forms", "both_long_forms", "刘备=7 邓艾=214 关羽=8 文鸯=215", "文鸯=215 邓艾=214");
    row("empty", "empty_rosters", "", "");
    // party 200 11, office 118 123: a member without a name shows its id.
    row("members the names do not know", "unknown_member_names", "未知_(200)=200 未知1=16",
        "未知_(118)=123 未知_(123)=123");
    // The office column is "-", so its members are not spelled out here; the comparison with
    // Ruby's reading still checks its size and each code.
    row("a full party and office", "rosters_full", "刘备=7 关羽=8 张飞=9 赵云=10 马超=11 黄忠=12 魏延=13", "-");
}

void RosterPagesTest::showsRostersAsRubyReadsThem()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, party);
    QFETCH(QStringList, office);

    const fs::path save = test::windowFixture(fixture.toStdString());
    // The reference comes from Ruby's own reading of the file and not from the editor's loader, so
    // a mistake in the loader cannot hide by appearing on both sides.
    const json ruby = test::rubyRead(save);
    Editor editor;
    editor.open(save);
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));

    // The key does double duty: it selects the page's controls and names the member list in what
    // Ruby read.
    const std::pair<QStringList, const char*> rosters[] = {{party, "party"}, {office, "office"}};
    for (const auto& [expected, key] : rosters) {
        const RosterControls c = rosterControls(key);
        const QStringList shown = editor.members(c.list);
        if (expected != QStringList{"-"}) {
            QCOMPARE(shown, expected);
        }
        // Each item names the member Ruby reads at its place, by the member's code.
        const json& members = ruby[key];
        // The sizes must agree before the loop, which uses the index of a shown item to reach into
        // Ruby's list. On a mismatch QCOMPARE leaves the function.
        QCOMPARE(shown.size(), static_cast<qsizetype>(members.size()));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Ruby reports game ids while the list carries codes, so the id is converted before
            // comparing: id 2 becomes 7, which must equal the part of "刘备=7" after the equals
            // sign.
            const auto code = data::codeForGameId(members[static_cast<std::size_t>(i)].get<std::int64_t>());
            QCOMPARE(shown[i].section('=', 1).toInt(), code);
        }
        QCOMPARE(editor.text(c.count), QString::number(members.size()));
    }
}

// ---- Editing ------------------------------------------------------------------------------

void RosterPagesTest::editsRosters_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("actions");   // see Editor::editRoster
    QTest::addColumn<QStringList>("tail");  // the last items of the list afterwards, "name=code"
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("refused");  // duplicate messages shown

    // Refusals default to 0, so a row that leaves the number out also demands that no message
    // appears.
    const auto row = [](const char* name, const char* roster, const char* fixture, const char* actions,
                        const char* tail, int count, int refused = 0) {
        QTest::newRow(name) << QString(roster) << QString(fixture) << QString::fromUtf8(actions) << words(tail) << count
                            << refused;
    };
    // Numbers in most of these fixture names are game ids: party_2_3 holds 刘备 and 关羽, shown as
    // 刘备=7 and 关羽=8. After "of" the number is a size instead, as in party_of_6.
    const char* const party2 = "party_2_3";
    const char* const party3 = "typical";
    const char* const office1 = "office_2";
    const char* const office2 = "office_2_3";
    const char* const noParty = "party_empty";
    const char* const party6 = "party_of_6";
    const char* const party7 = "party_of_7";
    const char* const office59 = "office_of_59";
    const char* const office60 = "office_of_60";
    const char* const unknown = "party_118_2";
    // clang-format off
    row("adds at the end",                 "party",  party2,   "+赵云",       "刘备=7 关羽=8 赵云=10",    3);
    row("adds the long-form generals",     "office", office1,  "+邓艾 +文鸯", "刘备=7 邓艾=214 文鸯=215", 3);
    row("adds to an empty roster",         "party",  noParty,  "+文鸯",       "文鸯=215",                 1);
    // The first add brings the party to 7 and the second finds it full. 文鸯 is left out, so the
    // tail ends with 邓艾, and the expected message count stays 0 because only duplicates are
    // counted in that column.
    row("a party of 6 takes a 7th",        "party",  party6,   "+邓艾 +文鸯", "马超=11 黄忠=12 邓艾=214", 7);
    row("a party of 7 cannot grow",        "party",  party7,   "+邓艾",       "黄忠=12 魏延=13",          7);
    row("an office of 59 takes a 60th",    "office", office59, "+邓艾 +文鸯", "邓艾=214",                 60);
    // The last member must still be the one the fixture ended with, which proves that the add
    // neither appended 邓艾 nor pushed someone out.
    row("an office of 60 cannot grow",     "office", office60, "+邓艾",       "未知15=66",                60);
    // Both adds name a general already in the party, so two messages are expected and the list
    // stays at two members.
    row("a listed general is refused",     "party",  party2,   "+关羽 +刘备", "刘备=7 关羽=8",            2, 2);
    row("replaces in place",               "party",  party3,   "2>马超",      "刘备=7 马超=11 张飞=9",    3);
    row("replaces by a long form",         "office", office2,  "1>邓艾",      "邓艾=214 关羽=8",          2);
    // A replacement leaves the size at 7, so the limit that stops an add must not stop it. Rows in
    // the actions count from 1, which makes row 7 the last member.
    row("replaces in a full party",        "party",  party7,   "7>文鸯",      "黄忠=12 文鸯=215",         7);
    row("replaces an unnamed member",      "party",  unknown,  "1>赵云",      "赵云=10 刘备=7",           2);
    // A general counts as listed even when he stands in the very row being replaced, so swapping
    // 关羽 for himself gives the duplicate message too.
    row("replacing by the same general is refused",       "office", office2, "2>关羽", "刘备=7 关羽=8", 2, 1);
    row("replacing by a general listed elsewhere is refused", "party", party2, "1>关羽", "刘备=7 关羽=8", 2, 1);
    // editRoster passes an empty name for both "+" and "1>", leaving nothing picked in the pool.
    // Neither action may change the list or show a message.
    row("nothing picked in the pool",      "party",  party2,   "+ 1>",        "刘备=7 关羽=8",            2);
    // The text before ">" is empty, so editRoster asks for row 0, which stands for no row picked.
    row("nothing picked in the list",      "office", office2,  ">马超",       "刘备=7 关羽=8",            2);
    // clang-format on
}

void RosterPagesTest::editsRosters()
{
    QFETCH(QString, roster);
    QFETCH(QString, fixture);
    QFETCH(QString, actions);
    QFETCH(QStringList, tail);
    QFETCH(int, count);
    QFETCH(int, refused);

    Editor editor;
    const fs::path save = editor.openFixture(fixture.toStdString());
    const Bytes original = test::readBytes(save);
    editor.editRoster(roster, actions);

    const RosterControls c = rosterControls(roster);
    const QStringList shown = editor.members(c.list);
    // The size is settled first because the next line counts back from the end of the list. With
    // 60 members and a tail of one, it compares only the item at index 59.
    QCOMPARE(shown.size(), count);
    QCOMPARE(shown.mid(shown.size() - tail.size()), tail);
    QCOMPARE(editor.text(c.count), QString::number(count));
    // The whole message list is compared, so a message too many, one too few or one with another
    // text fails. With refused at 0 the expected list is empty.
    QCOMPARE(editor.dialogs.messages, QStringList(refused, QString::fromUtf8(kDuplicateGeneralMessage)));
    QVERIFY(test::readBytes(save) == original);  // editing writes nothing
}

// ---- Saving -------------------------------------------------------------------------------

void RosterPagesTest::savesRosters_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QByteArray>("changes");  // what Ruby must see changed, and nothing else

    const auto row = [](const char* name, const char* roster, const char* fixture, const char* actions,
                        const json& changes) {
        QTest::newRow(name) << QString(roster) << QString(fixture) << QString::fromUtf8(actions) << jsonText(changes);
    };
    // ids(2, 59) is 2 to 60. Adding 214 for 邓艾 makes the 60 members the office may hold, in the
    // order the file must have them.
    json office59 = ids(2, 59);
    json office60 = office59;
    office60.push_back(214);
    // clang-format off
    row("party: battle members follow", "party", "party_2_3", "+邓艾 1>赵云",
        {{"party", {5, 3, 214}}, {"battle_members_count", 3}});
    // Only the party is listed as changed. If the save wrote the new size of 3 into the battle
    // members here, the comparison would fail, unlike in the row above, where the count follows
    // the party.
    row("party: an empty battle array stays", "party", "party_2_3_no_battle_members", "+文鸯",
        {{"party", {2, 3, 215}}});
    row("party: from empty", "party", "party_empty", "+刘备", {{"party", {2}}});
    // The id written must be 118 although the list shows code 123 for it. Id 123 shows that same
    // code, so an id worked back from the code could turn this member into another one.
    row("party: a member the names do not know keeps its id", "party", "party_118_2", "2>赵云",
        {{"party", {118, 5}}, {"battle_members_count", 2}});
    // Actions run from left to right: 2, 3, 4 grows to 2, 3, 4, 214, 215, and then row 2 becomes
    // 孙尚香, whose id is 94. No battle member count is listed, so an office save must leave it
    // alone.
    row("office: long forms and a replacement", "office", "office_2_3_4", "+邓艾 +文鸯 2>孙尚香",
        {{"office", {2, 94, 4, 214, 215}}});
    row("office: to 60", "office", "office_of_59", "+邓艾", {{"office", office60}});
    row("office: a long id the names do not know", "office", "office_200_3", "+刘备", {{"office", {200, 3, 2}}});
    // clang-format on
}

void RosterPagesTest::savesRosters()
{
    QFETCH(QString, roster);
    QFETCH(QString, fixture);
    QFETCH(QString, actions);
    QFETCH(QByteArray, changes);

    Editor editor;
    const fs::path save = editor.openFixture(fixture.toStdString());
    // The copy is taken before any edit. It is the baseline to which the expected changes are
    // applied when Ruby compares the two files.
    const fs::path before = test::copyFile(save, "before.sav");
    editor.editRoster(roster, actions);
    const RosterControls c = rosterControls(roster);
    // Read before the save button is clicked, because afterwards the page shows what the file
    // holds and the edited state could no longer be told apart from it.
    const QStringList edited = editor.members(c.list);
    editor.click(c.save);

    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    QVERIFY_RUBY_SEES(before, save, parsed(changes));
    // The page now shows the file as written, which is the list as it was edited.
    QCOMPARE(editor.members(c.list), edited);
    QCOMPARE(editor.text(c.count), QString::number(edited.size()));
}

void RosterPagesTest::savingUnchangedRostersKeepsEveryByte_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("short forms") << "typical";
    QTest::newRow("long forms and ids the names do not know") << "unknown_and_long_members_2";
    QTest::newRow("empty") << "empty_rosters";
    QTest::newRow("full") << "rosters_full";
    // The limits hold back adding, not saving: a roster that is already too long must come through
    // untouched, without being cut to size or refused.
    QTest::newRow("larger than the limits") << "rosters_over_the_limits";
}

void RosterPagesTest::savingUnchangedRostersKeepsEveryByte()
{
    QFETCH(QString, fixture);

    Editor editor;
    const fs::path save = editor.openFixture(fixture.toStdString());
    const Bytes original = test::readBytes(save);
    for (const QString roster : {"party", "office"}) {
        const RosterControls c = rosterControls(roster);
        // No editRoster call comes first here, so the page has to be brought up explicitly before
        // its save button is clicked.
        editor.showPage(c.page);
        editor.click(c.save);
    }

    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    QVERIFY(test::readBytes(save) == original);
}

// ---- Page 其他: story locks ---------------------------------------------------------------

void RosterPagesTest::unlocksStoryGenerals_data()
{
    // The column carries an index and not the case itself, so the case type needs no registration
    // with Qt. The test turns the index back into a reference to the same table entry.
    QTest::addColumn<int>("unlock");  // in test::kUnlockCases
    for (std::size_t i = 0; i < std::size(test::kUnlockCases); ++i) {
        QTest::newRow(test::kUnlockCases[i].what) << static_cast<int>(i);
    }
}

void RosterPagesTest::unlocksStoryGenerals()
{
    QFETCH(int, unlock);
    const test::UnlockCase& c = test::kUnlockCases[static_cast<std::size_t>(unlock)];

    Editor editor;
    const fs::path save = editor.openFixture(c.fixture);
    const fs::path before = test::copyFile(save, "before.sav");
    editor.showPage(OtherPage);
    editor.click("解除武将锁定_按钮");

    const auto& messages = editor.dialogs.messages;
    // A non-empty refused text calls for exactly one message, an empty one for none. unlockAmiss
    // then judges the message together with the files before and after, and returns an empty
    // string when nothing is amiss.
    QCOMPARE(messages.size(), *c.refused != '\0' ? 1 : 0);
    const std::string amiss = test::unlockAmiss(c, messages.isEmpty(), messages.join('\n').toStdString(), before, save);
    QVERIFY2(amiss.empty(), amiss.c_str());
    // A second click finds the locks already lifted and leaves the file as it is.
    const Bytes unlocked = test::readBytes(save);
    // Only the bytes are compared after this click; messages it may add are not looked at.
    editor.click("解除武将锁定_按钮");
    QVERIFY(test::readBytes(save) == unlocked);
}

// ---- Saves that lack a part ----------------------------------------------------------------

// A part the save lacks, or holds in a form the editor cannot read, shows empty; every
// button of it says so and writes nothing, and the other parts work as ever.
void RosterPagesTest::refusesPartsTheSaveLacks_data()
{
    QTest::addColumn<QString>("part");  // party or office
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("unreadable");  // the party's first member made nil by hand
    QTest::addColumn<QString>("named");    // what the messages name
    QTest::addColumn<QString>("other");    // a roster still edited and saved
    QTest::addColumn<QByteArray>("changes");

    // The office grows from 2, 3, 4, 5 by 马超, id 6. The party below grows from 2, 3, 4 by 赵云, id
    // 5, and its battle member count moves with it to 4.
    const json officeGrows{{"office", {2, 3, 4, 5, 6}}};
    const json partyGrows{{"party", {2, 3, 4, 5}}, {"battle_members_count", 4}};
    QTest::newRow("no office") << "office"
                               << "no_office" << false << "编成所"
                               << "party" << jsonText(partyGrows);
    QTest::newRow("no party") << "party"
                              << "no_party" << false << "队伍"
                              << "office" << jsonText(officeGrows);
    QTest::newRow("an unreadable party") << "party"
                                         << "typical" << true << "队伍"
                                         << "office" << jsonText(officeGrows);
}

void RosterPagesTest::refusesPartsTheSaveLacks()
{
    QFETCH(QString, part);
    QFETCH(QString, fixture);
    QFETCH(bool, unreadable);
    QFETCH(QString, named);
    QFETCH(QString, other);
    QFETCH(QByteArray, changes);

    const fs::path save = test::windowFixture(fixture.toStdString());
    if (unreadable) {
        // 69 07, the party's first member, becomes 30: Ruby reads nil, the editor no integer.
        Bytes bytes = test::readBytes(save);
        const Bytes marker = bytesOf("@actors[");
        // The marker is 8 bytes long and is followed by one byte for the array's length, so 9
        // bytes after its start stands the first element. In Ruby's Marshal format 69 marks an
        // integer and 07 is the value 2, stored with 5 added.
        const auto member = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) + 9;
        // Stops the test if the byte found is not an integer's mark, so that the change below
        // cannot land on some other part of the save.
        QVERIFY(member < bytes.end() && *member == 0x69);
        // Nil takes one byte where the integer took two, so the file gets a byte shorter. The
        // array's length needs no change, since Marshal counts elements there and not bytes. The
        // insert uses the iterator erase returns, as the old ones past that point are no longer
        // valid.
        const auto at = bytes.erase(member, member + 2);
        bytes.insert(at, 0x30);
        test::writeBytes(save, bytes);
        QVERIFY(test::rubyRead(save)["party"] == json({nullptr, 3, 4}));
    }
    // Copied after the bytes were altered, so the nil member belongs to the baseline and does not
    // count as a change made by the editor.
    const fs::path before = test::copyFile(save, "before.sav");
    Editor editor;
    editor.open(save);
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));

    const RosterControls c = rosterControls(part);
    QVERIFY(editor.members(c.list).isEmpty());
    // The count is blank and not "0". A roster that was read and has no members shows "0", so the
    // player can tell the two cases apart.
    QCOMPARE(editor.text(c.count), QString());
    editor.editRoster(part, QString::fromUtf8("+刘备 1>关羽"));
    editor.click(c.save);
    QVERIFY(editor.members(c.list).isEmpty());
    // A roster that cannot be listed has no member to replace: 替  换 stays disabled, and 增  加
    // and 保  存 say why.
    QCOMPARE(editor.dialogs.messages.size(), 2);
    for (const QString& message : std::as_const(editor.dialogs.messages)) {
        QVERIFY2(message.contains(named), qPrintable(message));
    }
    QVERIFY(test::readBytes(save) == test::readBytes(before));

    // The two refusals have been checked; clearing them lets the next check show that the other
    // roster is edited and saved without a message.
    editor.dialogs.messages.clear();
    editor.editRoster(other, QString::fromUtf8(other == "party" ? "+赵云" : "+马超"));
    editor.click(rosterControls(other).save);
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    QVERIFY_RUBY_SEES(before, save, parsed(changes));
}

// ---- Filters and selection ------------------------------------------------------------------

// Each pool's filter shows the generals whose name holds its text. A general it hides is
// picked no longer, and 增  加 and 替  换 wait for a general the player can see.
void RosterPagesTest::filtersThePools_data()
{
    QTest::addColumn<QString>("roster");
    // The filter boxes are not among the controls rosterControls() knows, so the table names them
    // itself.
    QTest::addColumn<QString>("filter");
    QTest::newRow("队伍") << "party" << QString::fromUtf8("队伍武将池筛选_编辑框");
    QTest::newRow("编成所") << "office" << QString::fromUtf8("编成所武将池筛选_编辑框");
}

void RosterPagesTest::filtersThePools()
{
    QFETCH(QString, roster);
    QFETCH(QString, filter);

    const RosterControls c = rosterControls(roster);
    Editor editor;
    editor.openFixture("party_2_office_2");
    editor.showPage(c.page);
    // 马超 is picked while he is still visible. The filter typed next does not match his name, which
    // makes him the hidden general whose pick has to go.
    editor.pick(c.pool, QString::fromUtf8("马超"));
    editor.type(filter.toUtf8().constData(), QString::fromUtf8("关"));

    auto* pool = editor.get<QListWidget>(c.pool);
    QStringList shown;
    for (int row = 0; row < pool->count(); ++row) {
        // Filtered items stay in the widget and still count in count(), so the visible ones have
        // to be told apart by isHidden().
        if (!pool->item(row)->isHidden())
            shown << pool->item(row)->text();
    }
    QCOMPARE(shown, words("关羽 关平 关兴 关索"));
    QVERIFY(pool->selectedItems().isEmpty());
    // A list widget keeps its current item apart from its selection, so both must be cleared; a
    // leftover current item could still name the hidden general.
    QCOMPARE(pool->currentItem(), nullptr);
    // With a member picked in the roster, the pool is the only thing that can keep the replace
    // button disabled in the checks below.
    editor.pickRow(c.list, 1);
    QVERIFY(!editor.get<QPushButton>(c.add)->isEnabled());
    QVERIFY(!editor.get<QPushButton>(c.replace)->isEnabled());
    editor.click(c.add);
    editor.click(c.replace);
    QCOMPARE(editor.members(c.list), words("刘备=7"));
    // Picked while the filter is still on: a general who matches it can be used as usual, and with
    // the roster row still picked the replace button comes alive.
    editor.pick(c.pool, QString::fromUtf8("关兴"));
    QVERIFY(editor.get<QPushButton>(c.replace)->isEnabled());
    editor.click(c.add);
    QCOMPARE(editor.members(c.list), words("刘备=7 关兴=18"));

    // An empty filter must bring the whole pool back, including the generals hidden before.
    editor.type(filter.toUtf8().constData(), "");
    for (int row = 0; row < pool->count(); ++row)
        QVERIFY(!pool->item(row)->isHidden());
}

// After a save the roster shows the file as written, the member selected before still
// selected.
void RosterPagesTest::keepsTheSelectedMemberAfterSaving_data()
{
    QTest::addColumn<QString>("roster");
    QTest::newRow("队伍") << "party";
    QTest::newRow("编成所") << "office";
}

void RosterPagesTest::keepsTheSelectedMemberAfterSaving()
{
    QFETCH(QString, roster);

    const RosterControls c = rosterControls(roster);
    Editor editor;
    const fs::path save = editor.openFixture("party_2_office_2");
    const fs::path before = test::copyFile(save, "before.sav");
    editor.showPage(c.page);
    editor.pick(c.pool, QString::fromUtf8("关羽"));
    editor.click(c.add);
    // The added 关羽 is selected and not the first member, so a page that simply went back to the
    // top after saving would fail.
    editor.pickRow(c.list, 2);
    editor.click(c.save);
    // Saving a party also brings its battle member count to 2, while saving an office changes
    // nothing but the office.
    const json changes =
        roster == "party" ? json{{"party", {2, 3}}, {"battle_members_count", 2}} : json{{"office", {2, 3}}};
    QVERIFY_RUBY_SEES(before, save, changes);

    auto* list = editor.get<QListWidget>(c.list);
    QCOMPARE(editor.members(c.list), words("刘备=7 关羽=8"));
    // pickRow counts rows from 1 and Qt from 0, so row 2 picked above is current row 1 here.
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->selectedItems().size(), 1);
    QVERIFY(editor.get<QPushButton>(c.replace)->isEnabled());  // 关羽 is still picked in the pool
}

}  // namespace korvanth

// Supplies the main function that creates the application and runs the slots. The test class is
// declared in this source file, so moc's output for its Q_OBJECT has to be included here as well.
QTEST_MAIN(korvanth::RosterPagesTest)
#include "roster_pages_test.moc"
