// Page 武将 as a player uses it: generals and skills clicked, attributes typed, equipment
// picked, 保  存 clicked. Saves are built by Ruby, and Ruby's Marshal.load judges every
// write: exactly the intended values changed, every other general as it was.

// project
#include "data/name_tables.h"
#include "support/fixtures.h"
#include "ui/main_window.h"
#include "ui/page_moves.h"

// Qt
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// std
#include <deque>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

using test::Page;
constexpr Page GeneralsTab = test::GeneralsPage, PartyTab = test::PartyPage, OtherTab = test::OtherPage;

const char* const kAttributeBoxes[] = {"武属性_编辑框", "技属性_编辑框", "智属性_编辑框",
                                       "防属性_编辑框", "速属性_编辑框", "攻属性_编辑框"};
const char* const kEquipmentCombos[] = {"兵器_组合框", "盾牌_组合框", "头盔_组合框", "盔甲_组合框", "饰品_组合框"};

// One window, shown, with the fake dialogs behind it, and the player's moves on page 武将.
class Editor : public test::PageMoves {
public:
    QString spinText(const char* box) { return get<QSpinBox>(box)->text(); }

    void save() { click("武将属性保存_按钮"); }

    void type(const char* box, const QString& keys) { typeNumber(box, keys); }

    QStringList generalRows()
    {
        QStringList rows;
        auto* list = get<QListWidget>("武将属性_列表框");
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    // The texts of a list's rows a filter leaves on show.
    QStringList shownRows(const char* name)
    {
        QStringList rows;
        auto* list = get<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i) {
            if (!list->item(i)->isHidden())
                rows << list->item(i)->text();
        }
        return rows;
    }

    // Types into a filter box; an empty text clears it.
    void filter(const char* box, const QString& text)
    {
        auto* edit = get<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            test::typeText(edit, text);
    }

    // The skill list as "text=id" items.
    QStringList skills()
    {
        QStringList items;
        auto* list = get<QListWidget>("武将技能_列表框");
        for (int i = 0; i < list->count(); ++i) {
            items << list->item(i)->text() + "=" + list->item(i)->data(Qt::UserRole).toString();
        }
        return items;
    }

    std::vector<std::int64_t> skillIds()
    {
        std::vector<std::int64_t> ids;
        auto* list = get<QListWidget>("武将技能_列表框");
        for (int i = 0; i < list->count(); ++i)
            ids.push_back(list->item(i)->data(Qt::UserRole).toLongLong());
        return ids;
    }

    // The general on show as Ruby's reading gives it: param_plus elements 3..8, level,
    // equipment ids and skill ids.
    json shownGeneral()
    {
        json attributes = json::array();
        for (const char* box : kAttributeBoxes)
            attributes.push_back(get<QSpinBox>(box)->value());
        json equips = json::array();
        for (const char* combo : kEquipmentCombos)
            equips.push_back(get<QComboBox>(combo)->currentData().toLongLong());
        return {{"attributes", attributes},
                {"level", get<QSpinBox>("等级属性_编辑框")->value()},
                {"equips", equips},
                {"skills", skillIds()}};
    }

    QStringList equipmentTexts()
    {
        QStringList texts;
        for (const char* combo : kEquipmentCombos)
            texts << get<QComboBox>(combo)->currentText();
        return texts;
    }
};

json asShown(const json& ruby)
{
    json attributes(ruby["param_plus"].begin() + 2, ruby["param_plus"].end());
    return {
        {"attributes", attributes}, {"level", ruby["level"]}, {"equips", ruby["equips"]}, {"skills", ruby["skills"]}};
}

json generalsChanged(const json& general)
{
    return {{"generals", json::array({general})}};
}

// 50 skills: 剧情条件1, 土石计〖策略〗 (118), 豪风〖将技〗 (406), then 130 to 176.
std::vector<int> fiftySkills()
{
    std::vector<int> skills{4, 118, 406};
    for (int id = 130; skills.size() < 50; ++id)
        skills.push_back(id);
    return skills;
}

// Ruby's values and the page's, compared as JSON.
#define COMPARE_JSON(actual, expected)                                                                          \
    do {                                                                                                        \
        const json actual_ = (actual);                                                                          \
        const json& expected_ = (expected);                                                                     \
        QVERIFY2(actual_ == expected_, ("shown " + actual_.dump() + ", expected " + expected_.dump()).c_str()); \
    } while (false)

void expectNoMessages(const Editor& editor)
{
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
}

}  // namespace

class GeneralsPageTest : public QObject {
    Q_OBJECT

private slots:
    void showsEveryGeneralAsRubyReadsIt_data();
    void showsEveryGeneralAsRubyReadsIt();
    void namesSkillsAndEquipment_data();
    void namesSkillsAndEquipment();
    void showsOutOfRangeValuesAndKeepsThem();
    void aSaveWithoutGeneralsClearsThePage();
    void nothingHappensWithoutAGeneral();
    void clampsTypedAttributes_data();
    void clampsTypedAttributes();
    void keepsEveryGeneralsEditsUntilSaved();
    void editsARecordPastThe99th();
    void picksEquipment_data();
    void picksEquipment();
    void offersOnlyTheShownGeneralsOwnIds();
    void editsSkills_data();
    void editsSkills();
    void savingWithoutChangesKeepsEveryByte_data();
    void savingWithoutChangesKeepsEveryByte();
    void namesTheGeneralsItCouldNotWrite();
    void pageChangeDropsUnsavedEdits();
    void filtersTheListAndThePool();
    void equipmentCombosFindAnyPartOfAName();
};

// ---- Showing --------------------------------------------------------------------------

void GeneralsPageTest::showsEveryGeneralAsRubyReadsIt_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char* fixture : {"typical", "four_skills", "poisoned", "skills_118_122", "two_records", "long_skills",
                                "equip_forms", "name_in_string", "big", "names_in_notes", "many_records", "sample"}) {
        QTest::newRow(fixture) << QString(fixture);
    }
}

void GeneralsPageTest::showsEveryGeneralAsRubyReadsIt()
{
    QFETCH(QString, fixture);

    const fs::path save = test::windowFixture(fixture.toStdString());
    const json ruby = test::rubyRead(save);
    const std::vector<json> rows = test::generalsInListOrder(ruby);
    Editor editor;
    editor.open(save);
    expectNoMessages(editor);

    // Rows of one name are told apart by a number from the second on: 刘备, 刘备 (2).
    QStringList names;
    for (const json& row : rows) {
        const QString name = QString::fromStdString(row["name"].get<std::string>());
        const auto before = std::count_if(names.begin(), names.end(), [&](const QString& shown) {
            return shown == name || shown.startsWith(name + " (");
        });
        names << (before == 0 ? name : QString("%1 (%2)").arg(name).arg(before + 1));
    }
    QCOMPARE(editor.generalRows(), names);
    // Every record the save holds is listed, past the 99th too.
    QCOMPARE(rows.size(), ruby["generals"].size());
    QCOMPARE(editor.text("属性武将数量_编辑框"), QString::number(rows.size()));
    QCOMPARE(editor.get<QListWidget>("武将属性_列表框")->currentRow(), 0);

    // Row 0 is on show after the load, then every row as it is clicked, in both directions.
    COMPARE_JSON(editor.shownGeneral(), asShown(rows[0]));
    std::vector<int> order;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        order.push_back(row);
    for (int row = static_cast<int>(rows.size()) - 2; row >= 0; --row)
        order.push_back(row);
    for (const int row : order) {
        editor.selectGeneral(row);
        COMPARE_JSON(editor.shownGeneral(), asShown(rows[static_cast<std::size_t>(row)]));
        QCOMPARE(editor.text("武将技能数量_编辑框"),
                 QString::number(rows[static_cast<std::size_t>(row)]["skills"].size()));
    }
}

void GeneralsPageTest::namesSkillsAndEquipment_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("skills");     // text=id, separated by |
    QTest::addColumn<QString>("equipment");  // the texts shown, separated by |

    // 刘备 wears 短剑·真 (14), a helmet 205 and an accessory 300 that the combos do not offer.
    QTest::newRow("skill bodies 7B to 7F")
        << "skills_118_122" << 0
        << "剧情条件1=4|土石计〖策略〗=118|119=119|碎石计〖策略〗=120|121=121|巨石计〖策略〗=122"
        << "短剑·真|空|205|空|300";
    QTest::newRow("four story skills") << "four_skills" << 2 << "剧情条件1=4|剧情条件6=9|剧情条件7=10|剧情条件8=11"
                                       << "空|空|空|空|空";
    QTest::newRow("under a state") << "poisoned" << 3 << "剧情条件1=4|剧情条件17=20|30=30|150=150|250=250|260=260"
                                   << "银蛇枪·真|110|130|160|500";
}

void GeneralsPageTest::namesSkillsAndEquipment()
{
    QFETCH(QString, fixture);
    QFETCH(int, row);
    QFETCH(QString, skills);
    QFETCH(QString, equipment);

    Editor editor;
    editor.openFixture(fixture.toStdString());
    editor.selectGeneral(row);
    QCOMPARE(editor.skills(), skills.split('|'));
    QCOMPARE(editor.equipmentTexts(), equipment.split('|'));

    // An id a combo lacks was added once, under its number, and stays for the next general.
    const QString firstEquipment = equipment.section('|', 0, 0);
    auto* weapons = editor.get<QComboBox>("兵器_组合框");
    const int weaponItems = weapons->count();
    editor.selectGeneral(row == 0 ? 1 : 0);
    editor.selectGeneral(row);
    QCOMPARE(weapons->count(), weaponItems);
    QCOMPARE(weapons->currentText(), firstEquipment);
}

// An attribute above 100 or below 0, a level above 50 or of 0: shown as the save holds
// them, and written back untouched when the player changes something else.
void GeneralsPageTest::showsOutOfRangeValuesAndKeepsThem()
{
    // 刘备: param_plus 0 0 110 -3 20 100 122 7, level 60; 关羽: param_plus 0 0 1 2 3 4 5 6, level 0.
    Editor editor;
    const fs::path save = editor.openFixture("out_of_range_values");
    const fs::path before = test::copyFile(save, "before.sav");

    COMPARE_JSON(editor.shownGeneral()["attributes"], json({110, -3, 20, 100, 122, 7}));
    QCOMPARE(editor.spinText("武属性_编辑框"), QString("110"));
    QCOMPARE(editor.spinText("技属性_编辑框"), QString("-3"));
    QCOMPARE(editor.spinText("等级属性_编辑框"), QString("60"));
    editor.selectGeneral(1);
    QCOMPARE(editor.spinText("等级属性_编辑框"), QString("0"));
    editor.selectGeneral(0);
    QCOMPARE(editor.spinText("速属性_编辑框"), QString("122"));

    editor.type("智属性_编辑框", "50");
    editor.save();
    expectNoMessages(editor);
    QVERIFY_RUBY_SEES(before, save, generalsChanged({{"index", 2}, {"param_plus", {0, 0, 110, -3, 50, 100, 122, 7}}}));

    // Typed, the same values are held to the bounds.
    editor.type("武属性_编辑框", "110");
    QCOMPARE(editor.spinText("武属性_编辑框"), QString("100"));
}

void GeneralsPageTest::aSaveWithoutGeneralsClearsThePage()
{
    Editor editor;
    editor.openFixture("typical");
    editor.selectGeneral(1);
    editor.openFixture("no_generals");
    expectNoMessages(editor);

    QVERIFY(editor.generalRows().isEmpty());
    QCOMPARE(editor.text("属性武将数量_编辑框"), QString("0"));
    QCOMPARE(editor.text("武将技能数量_编辑框"), QString("0"));
    QVERIFY(editor.skills().isEmpty());
    for (const char* box : kAttributeBoxes) {
        QCOMPARE(editor.spinText(box), QString());
        QVERIFY2(!editor.get(box)->isEnabled(), box);
    }
    QCOMPARE(editor.spinText("等级属性_编辑框"), QString());
    QCOMPARE(editor.equipmentTexts(), QStringList(5, QString()));
    for (const char* combo : kEquipmentCombos)
        QVERIFY2(!editor.get(combo)->isEnabled(), combo);

    // The next save with generals shows them again, ready to be typed into.
    editor.openFixture("typical");
    COMPARE_JSON(editor.shownGeneral()["attributes"], json({10, 15, 20, 25, 30, 35}));
    QCOMPARE(editor.spinText("武属性_编辑框"), QString("10"));
    QVERIFY(editor.get("武属性_编辑框")->isEnabled());
    QVERIFY(editor.get("兵器_组合框")->isEnabled());
}

// Before a save is open, and in a save without generals, the page's controls change
// nothing and say nothing.
void GeneralsPageTest::nothingHappensWithoutAGeneral()
{
    Editor editor;
    editor.play("p118 增 d169 替 兵器=0 盾牌=5");
    editor.save();
    expectNoMessages(editor);
    QVERIFY(editor.skills().isEmpty());
    QVERIFY(editor.dialogs.answers.empty());

    const fs::path save = test::windowFixture("no_generals");
    const Bytes original = test::readBytes(save);
    editor.open(save);
    editor.play("p118 增 d169 p120 替 兵器=0 盾牌=5");
    editor.save();
    expectNoMessages(editor);
    QVERIFY(editor.skills().isEmpty());
    QVERIFY(test::readBytes(save) == original);
    QVERIFY(!fs::exists(save.string() + ".bak"));
}

// ---- Editing --------------------------------------------------------------------------

void GeneralsPageTest::clampsTypedAttributes_data()
{
    QTest::addColumn<QString>("keys");  // empty: the box is cleared
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("said");  // in the status line; empty: nothing

    QTest::newRow("150") << "150" << 100 << QString::fromUtf8("攻最多为 100：输入的 150 已改为 100");
    QTest::newRow("one above") << "101" << 100 << QString::fromUtf8("攻最多为 100：输入的 101 已改为 100");
    QTest::newRow("the bound") << "100" << 100 << QString();
    QTest::newRow("zero") << "0" << 0 << QString();
    QTest::newRow("within") << "7" << 7 << QString();
    QTest::newRow("cleared") << "" << 0 << QString();
}

// 关羽 (row 1) has 攻 45; a number typed into 攻属性_编辑框 is held to 0..100, survives a
// switch to another general and back, and is what the save button writes.
void GeneralsPageTest::clampsTypedAttributes()
{
    QFETCH(QString, keys);
    QFETCH(int, stored);
    QFETCH(QString, said);

    Editor editor;
    const fs::path save = editor.openFixture("typical");
    const fs::path before = test::copyFile(save, "before.sav");
    editor.selectGeneral(1);
    editor.get<QStatusBar>("状态栏")->clearMessage();
    editor.type("攻属性_编辑框", keys);
    QCOMPARE(editor.spinText("攻属性_编辑框"), QString::number(stored));
    QCOMPARE(editor.status(), said);

    editor.selectGeneral(2);
    QCOMPARE(editor.spinText("攻属性_编辑框"), QString("40"));
    editor.selectGeneral(1);
    QCOMPARE(editor.spinText("攻属性_编辑框"), QString::number(stored));

    editor.save();
    expectNoMessages(editor);
    const json changed = {{"index", 3}, {"param_plus", {10, 0, 40, 12, 8, 30, 22, stored}}};
    QVERIFY_RUBY_SEES(before, save, generalsChanged(changed));
}

void GeneralsPageTest::keepsEveryGeneralsEditsUntilSaved()
{
    Editor editor;
    const fs::path save = editor.openFixture("typical");
    const fs::path before = test::copyFile(save, "before.sav");
    editor.play("g2 武=55 智=0 g3 攻=66 兵器=11 p118 增 g0 s3 p169 替 g2");
    COMPARE_JSON(editor.shownGeneral()["attributes"], json({55, 5, 0, 28, 15, 40}));
    editor.selectGeneral(3);
    COMPARE_JSON(editor.shownGeneral(), json({{"attributes", {35, 25, 18, 22, 33, 66}},
                                              {"level", 33},
                                              {"equips", {11, 110, 130, 160, 500}},
                                              {"skills", {4, 20, 30, 150, 250, 260, 118}}}));
    editor.selectGeneral(1);  // untouched
    COMPARE_JSON(editor.shownGeneral()["attributes"], json({40, 12, 8, 30, 22, 45}));
    expectNoMessages(editor);

    editor.save();
    expectNoMessages(editor);
    const json changes = {{"generals",
                           {{{"index", 2}, {"skills", {4, 9, 26, 169, 300}}},
                            {{"index", 4}, {"param_plus", {0, 0, 55, 5, 0, 28, 15, 40}}},
                            {{"index", 5},
                             {"param_plus", {0, 0, 35, 25, 18, 22, 33, 66}},
                             {"equips", {11, 110, 130, 160, 500}},
                             {"skills", {4, 20, 30, 150, 250, 260, 118}}}}}};
    QVERIFY_RUBY_SEES(before, save, changes);

    // The page now shows the file as written, the same general selected, nothing marked.
    QCOMPARE(editor.get<QListWidget>("武将属性_列表框")->currentRow(), 1);
    QCOMPARE(editor.generalRows(), QString::fromUtf8("刘备 关羽 张飞 赵云").split(' '));
    editor.selectGeneral(0);
    COMPARE_JSON(editor.shownGeneral()["skills"], json({4, 9, 26, 169, 300}));
    editor.selectGeneral(2);
    COMPARE_JSON(editor.shownGeneral()["attributes"], json({55, 5, 0, 28, 15, 40}));
}

// Every record is listed and edited alike, the 100th and later too.
void GeneralsPageTest::editsARecordPastThe99th()
{
    const fs::path save = test::windowFixture("many_records");  // 116 records
    const fs::path before = test::copyFile(save, "before.sav");
    const std::vector<json> rows = test::generalsInListOrder(test::rubyRead(save));
    QCOMPARE(rows.size(), 116u);
    Editor editor;
    editor.open(save);
    QCOMPARE(editor.get<QListWidget>("武将属性_列表框")->count(), 116);
    QCOMPARE(editor.text("属性武将数量_编辑框"), QString("116"));
    editor.play("g110 武=77 p118 增");
    expectNoMessages(editor);
    editor.save();
    expectNoMessages(editor);

    const json& general = rows[110];
    json parameters = general["param_plus"];
    parameters[2] = 77;
    json skills = general["skills"];
    skills.push_back(118);
    QVERIFY_RUBY_SEES(before, save,
                      generalsChanged({{"index", general["index"]}, {"param_plus", parameters}, {"skills", skills}}));
    QCOMPARE(editor.get<QListWidget>("武将属性_列表框")->currentRow(), 110);
}

void GeneralsPageTest::picksEquipment_data()
{
    QTest::addColumn<QString>("moves");
    QTest::addColumn<int>("index");  // @data index of the general changed
    QTest::addColumn<QVariantList>("equips");

    // 刘备 (row 0) wears 14, 0, 205, 0, 300; 关羽 (row 1) 284, 120, 0, 77, 0. The combos
    // lack 205, 300, 120 and 77 until a general with them is shown.
    QTest::newRow("空 in every slot") << "兵器=0 盾牌=0 头盔=0 盔甲=0 饰品=0" << 2 << QVariantList{0, 0, 0, 0, 0};
    QTest::newRow("catalog items") << "兵器=11 盾牌=241 头盔=208 盔甲=111 饰品=329" << 2
                                   << QVariantList{11, 241, 208, 111, 329};
    QTest::newRow("forbidden slots") << "g1 盾牌=5 头盔=6 盔甲=7" << 3 << QVariantList{284, 5, 6, 7, 0};
    QTest::newRow("picked away and back") << "g1 盔甲=0 盔甲=77" << 3 << QVariantList{};
}

void GeneralsPageTest::picksEquipment()
{
    QFETCH(QString, moves);
    QFETCH(int, index);
    QFETCH(QVariantList, equips);

    Editor editor;
    const fs::path save = editor.openFixture("typical");
    const fs::path before = test::copyFile(save, "before.sav");
    editor.play(moves);
    editor.save();
    expectNoMessages(editor);

    json changes = json::object();
    if (!equips.isEmpty()) {
        json ids = json::array();
        for (const QVariant& id : equips)
            ids.push_back(id.toInt());
        changes = generalsChanged({{"index", index}, {"equips", ids}});
    }
    QVERIFY_RUBY_SEES(before, save, changes);
}

// A combo offers the slot's catalog items and the shown general's own id, never an id seen
// on another general or in another save.
void GeneralsPageTest::offersOnlyTheShownGeneralsOwnIds()
{
    Editor editor;
    editor.openFixture("typical");  // 刘备 wears 205 and 300, which the catalog lacks
    auto* helmets = editor.get<QComboBox>("头盔_组合框");
    auto* accessories = editor.get<QComboBox>("饰品_组合框");
    QCOMPARE(helmets->currentData().toInt(), 205);
    QCOMPARE(accessories->currentText(), QString("300"));
    editor.selectGeneral(1);  // 关羽
    QCOMPARE(helmets->findData(205), -1);
    QCOMPARE(accessories->findData(300), -1);
    editor.openFixture("equip_forms");  // another save: its own ids only
    QCOMPARE(helmets->findData(205), -1);
    QCOMPARE(accessories->findData(300), -1);
    QCOMPARE(editor.get<QComboBox>("盾牌_组合框")->currentText(), QString("7"));
}

void GeneralsPageTest::editsSkills_data()
{
    QTest::addColumn<QString>("fixture");  // 刘备 is row 0, @data index 2
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QVariantList>("skills");  // as listed afterwards; empty: as loaded
    QTest::addColumn<int>("messages");         // "不能加入相同技能" shown this often

    const auto row = [](const char* name, const char* fixture, const char* moves, const QVariantList& skills,
                        int messages = 0) {
        QTest::newRow(name) << QString(fixture) << QString::fromUtf8(moves) << skills << messages;
    };
    // typical: 刘备 has 剧情条件1 (4), 剧情条件6 (9), 26, 200 and 300; below 65 nothing moves.
    // The others hold 刘备 alone, with the skills 4 406 200, fiftySkills() less its last,
    // fiftySkills(), and 4 130 131 ... 188.
    const char* const typical = "typical";
    const char* const withHaofeng = "liu_bei_haofeng";
    const char* const fortyNine = "liu_bei_49_skills";
    const char* const fifty = "liu_bei_50_skills";
    QVariantList fiftyIds;
    for (const int id : fiftySkills())
        fiftyIds << id;

    row("替 a skill", typical, "s3 p118 替", {4, 9, 26, 118, 300});
    row("替 twice in one place", typical, "s4 p118 替 s4 p122 替", {4, 9, 26, 200, 122});
    row("替 by a name already listed", withHaofeng, "s2 p407 替", {}, 1);
    row("替 by the same skill", withHaofeng, "s1 p406 替", {}, 1);
    row("替 a story skill", typical, "s1 p118 替", {});
    row("替 a skill below 65 not in the pool", typical, "s2 p118 替", {});
    row("替 by a pool skill below 65", typical, "s3 p60 替", {});
    row("替 without a skill selected", typical, "p118 替", {});
    row("替 without a pool skill selected", typical, "s3 替", {});
    row("增", typical, "p118 增", {4, 9, 26, 200, 300, 118});
    row("增 a name already listed", withHaofeng, "p407 增", {});
    row("增 twice the same", typical, "p118 增 p118 增", {4, 9, 26, 200, 300, 118});
    row("增 a pool skill below 65", typical, "p64 增", {});
    row("增 without a pool skill selected", typical, "s3 增", {});
    row("增 up to 50", fortyNine, "p120 增 p122 增", QVariantList(fiftyIds.begin(), fiftyIds.end() - 1) << 120);
    row("增 at 50", fifty, "p120 增", {});
    row("double-click on a selected skill replaces it", typical, "s4 d169", {4, 9, 26, 200, 169});
    row("double-click on a selected story skill appends", typical, "s1 d169", {4, 9, 26, 200, 300, 169});
    row("double-click without a selected skill appends", typical, "d169", {4, 9, 26, 200, 300, 169});
    row("double-click a name already listed", withHaofeng, "s2 d408", {});
    row("double-click a pool skill below 65", typical, "s3 d62", {});
    QVariantList fiftyWith120 = fiftyIds;
    fiftyWith120[10] = 120;
    row("double-click at 50 replaces", fifty, "s10 d120", fiftyWith120);
    row("double-click at 50 without a selected skill", fifty, "d120", {});
    row("double-click at 50 on a selected story skill", fifty, "s0 d120", {});
    row("double-click at 50 a name already listed", fifty, "s10 d407", {});
    std::vector<int> sixty{4};
    for (int id = 130; sixty.size() < 60; ++id)
        sixty.push_back(id);
    QVariantList sixtyWith120;
    for (const int id : sixty)
        sixtyWith120 << (id == 134 ? 120 : id);
    row("more than 50: 增 refused, double-click replaces", "liu_bei_60_skills", "p118 增 s5 d120", sixtyWith120);
}

void GeneralsPageTest::editsSkills()
{
    QFETCH(QString, fixture);
    QFETCH(QString, moves);
    QFETCH(QVariantList, skills);
    QFETCH(int, messages);

    const fs::path save = test::windowFixture(fixture.toStdString());
    const fs::path before = test::copyFile(save, "before.sav");
    const Bytes original = test::readBytes(save);
    Editor editor;
    editor.open(save);
    const json loaded = editor.shownGeneral()["skills"];
    editor.play(moves);

    QCOMPARE(editor.dialogs.messages, QStringList(messages, QString::fromUtf8("不能加入相同技能")));
    json expected = loaded;
    if (!skills.isEmpty()) {
        expected = json::array();
        for (const QVariant& id : skills)
            expected.push_back(id.toInt());
    }
    COMPARE_JSON(editor.shownGeneral()["skills"], expected);
    QCOMPARE(editor.text("武将技能数量_编辑框"), QString::number(expected.size()));

    editor.save();
    QCOMPARE(editor.dialogs.messages.size(), messages);
    if (skills.isEmpty()) {
        QVERIFY(test::readBytes(save) == original);
    } else {
        QVERIFY_RUBY_SEES(before, save, generalsChanged({{"index", 2}, {"skills", expected}}));
    }
}

// ---- Saving ---------------------------------------------------------------------------

void GeneralsPageTest::savingWithoutChangesKeepsEveryByte_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char* fixture : {"typical", "equip_forms", "skills_118_122", "two_records", "long_skills", "poisoned",
                                "skill_100", "equip_54", "sample"}) {
        QTest::newRow(fixture) << QString(fixture);
    }
    // 刘备: param_plus 0 0 110 -3 20 100 122 7, level 60; 关羽 at level 0.
    QTest::newRow("values beyond the bounds") << "out_of_range_values_2";
}

// Every general shown, a value typed and typed back, a skill list left as it was:
// nothing to write, and the file keeps every byte.
void GeneralsPageTest::savingWithoutChangesKeepsEveryByte()
{
    QFETCH(QString, fixture);

    Editor editor;
    const fs::path save = editor.openFixture(fixture.toStdString());
    const Bytes original = test::readBytes(save);
    const int rows = static_cast<int>(editor.generalRows().size());
    for (int row = rows - 1; row >= 0; --row)
        editor.selectGeneral(row);
    const QString gong = editor.spinText("攻属性_编辑框");
    editor.type("攻属性_编辑框", "0");
    editor.type("攻属性_编辑框", gong);
    editor.save();

    expectNoMessages(editor);
    QVERIFY(test::readBytes(save) == original);
    QVERIFY(!fs::exists(save.string() + ".bak"));
}

// A general whose record cannot be read whole is listed, but its changes are not
// written; the others are, and the player learns which general was left.
void GeneralsPageTest::namesTheGeneralsItCouldNotWrite()
{
    // 刘备 with param_plus 0 0 1 2 3 4 5 6, and 张飞 whose skill list holds 1.5.
    Editor editor;
    const fs::path save = editor.openFixture("unreadable_general");
    const fs::path before = test::copyFile(save, "before.sav");
    QCOMPARE(editor.generalRows(), QString::fromUtf8("刘备 张飞").split(' '));
    editor.play("g1 武=44 g0 武=55");
    editor.save();

    QCOMPARE(editor.dialogs.messages, QStringList{QString::fromUtf8("以下武将的数据无法完整识别，未写入：张飞")});
    QVERIFY_RUBY_SEES(before, save, generalsChanged({{"index", 2}, {"param_plus", {0, 0, 55, 2, 3, 4, 5, 6}}}));
}

void GeneralsPageTest::pageChangeDropsUnsavedEdits()
{
    Editor editor;
    const fs::path save = editor.openFixture("typical");
    const Bytes original = test::readBytes(save);
    const json shown = editor.shownGeneral();
    editor.play("g1 武=99 兵器=0 d118 g0 防=1 s3 p118 替");
    QCOMPARE(editor.generalRows(), QString::fromUtf8("*刘备 *关羽 张飞 赵云").split(' '));
    editor.dialogs.unsavedAnswers.push_back(UnsavedAnswer::Discard);
    editor.showPage(OtherTab);
    editor.showPage(GeneralsTab);

    QCOMPARE(editor.dialogs.questions.size(), 1);
    QCOMPARE(editor.generalRows(), QString::fromUtf8("刘备 关羽 张飞 赵云").split(' '));
    COMPARE_JSON(editor.shownGeneral(), shown);
    editor.selectGeneral(1);
    COMPARE_JSON(editor.shownGeneral()["attributes"], json({40, 12, 8, 30, 22, 45}));
    editor.save();
    expectNoMessages(editor);
    QVERIFY(test::readBytes(save) == original);
}

// ---- Finding names ----------------------------------------------------------------------

// A filter shows the rows that hold its text. A row it hides is selected no longer, and the
// buttons that need a selection wait for one the player can see: nothing acts on a hidden
// row. The general on show stays on show with its edits, named by the pane's title.
void GeneralsPageTest::filtersTheListAndThePool()
{
    Editor editor;
    editor.openFixture("two_records");
    auto* generals = editor.get<QListWidget>("武将属性_列表框");
    auto* pool = editor.get<QListWidget>("技能池_列表框");
    auto* pane = editor.get<QGroupBox>("分组框5");
    auto* replace = editor.get<QPushButton>("武将技能替换_按钮");
    auto* add = editor.get<QPushButton>("武将技能增加_按钮");
    QCOMPARE(editor.generalRows(), QString::fromUtf8("刘备|关羽|关羽 (2)|张飞|赵云").split('|'));
    QCOMPARE(pane->title(), QString::fromUtf8("刘备"));
    QVERIFY(!replace->isEnabled() && !add->isEnabled());  // nothing picked yet
    editor.play("g2 武=55 s1 p118");
    QCOMPARE(pane->title(), QString::fromUtf8("关羽 (2)"));
    QVERIFY(replace->isEnabled() && add->isEnabled());

    editor.filter("武将筛选_编辑框", QString::fromUtf8("关"));
    QCOMPARE(editor.shownRows("武将属性_列表框"), QString::fromUtf8("关羽|*关羽 (2)").split('|'));
    QCOMPARE(generals->currentRow(), 2);
    editor.filter("武将筛选_编辑框", "*");  // the edited generals
    QCOMPARE(editor.shownRows("武将属性_列表框"), QStringList{QString::fromUtf8("*关羽 (2)")});
    editor.filter("武将筛选_编辑框", QString::fromUtf8("赵"));
    QCOMPARE(generals->currentRow(), -1);
    QVERIFY(generals->selectedItems().isEmpty());
    QCOMPARE(pane->title(), QString::fromUtf8("关羽 (2)"));
    QCOMPARE(editor.spinText("武属性_编辑框"), QString("55"));

    // The pool's filter hides 118 (土石计〖策略〗): it is picked no longer, and 替 and 增 wait;
    // the filter ignores case.
    editor.filter("技能池筛选_编辑框", QString::fromUtf8("青龙"));
    QCOMPARE(editor.shownRows("技能池_列表框"),
             QString::fromUtf8("真·青龙〖将技〗 (169)|真·青龙〖将技〗 (219)").split('|'));
    QVERIFY(pool->selectedItems().isEmpty());
    QCOMPARE(pool->currentItem(), nullptr);
    QVERIFY(!replace->isEnabled() && !add->isEnabled());
    const json skills = editor.shownGeneral()["skills"];
    editor.play("替 增");
    COMPARE_JSON(editor.shownGeneral()["skills"], skills);
    editor.filter("技能池筛选_编辑框", "");
    QCOMPARE(editor.shownRows("技能池_列表框").size(), pool->count());
    QVERIFY(pool->selectedItems().isEmpty());
    editor.filter("武将筛选_编辑框", "");
    QCOMPARE(editor.shownRows("武将属性_列表框").size(), 5);

    // Filtered pools and lists are clicked as before: the first 青龙 replaces 刘备's skill 200.
    editor.filter("技能池筛选_编辑框", QString::fromUtf8("青龙"));
    editor.play("g0 s3 d169");
    COMPARE_JSON(editor.shownGeneral()["skills"], json({4, 9, 26, 169, 300}));
    QCOMPARE(pane->title(), QString::fromUtf8("刘备"));
    expectNoMessages(editor);
}

// Typing part of a name into an equipment combo offers every item that holds it, wherever
// in the name; picking one equips it. A text that names nothing is put back.
void GeneralsPageTest::equipmentCombosFindAnyPartOfAName()
{
    Editor editor;
    editor.openFixture("typical");  // 刘备 wears 短剑·真 (14)
    auto* combo = editor.get<QComboBox>("兵器_组合框");
    QStringList holding;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).contains(QString::fromUtf8("剑")))
            holding << combo->itemText(i);
    }
    QVERIFY(holding.size() > 1);
    QVERIFY(!holding.first().startsWith(QString::fromUtf8("剑")));

    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    test::typeText(combo->lineEdit(), QString::fromUtf8("剑"));
    QCompleter* completer = combo->completer();
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        offered << completer->completionModel()->index(row, 0).data().toString();
    QCOMPARE(offered, holding);
    QTRY_VERIFY(completer->popup()->isVisible());
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), holding[1]);
    const int picked = combo->currentData().toInt();
    QCOMPARE(editor.shownGeneral()["equips"][0].get<int>(), picked);
    QCOMPARE(editor.generalRows().first(), QString::fromUtf8("*刘备"));

    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "zzz");
    editor.get("饰品_组合框")->setFocus();
    QCOMPARE(combo->currentText(), holding[1]);
    QCOMPARE(editor.shownGeneral()["equips"][0].get<int>(), picked);
    expectNoMessages(editor);
}

}  // namespace korvanth

QTEST_MAIN(korvanth::GeneralsPageTest)
#include "generals_page_test.moc"
