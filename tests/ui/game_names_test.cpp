// The window with the game's own names: found beside the save, loose or packed, or in the
// folder the player chooses with 选择游戏文件夹…, remembered for the save's folder; the
// built-in names, and the status line saying so, when there is no game data to read.
// Ruby's Marshal.load judges the write of a general only the game knows.

// project
#include "load/equipment_slots.h"
#include "load/game_catalog.h"
#include "messages/failure_text.h"
#include "support/fixtures.h"
#include "ui/main_window.h"
#include "ui/window_driver.h"

// Qt
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

const char* const kEquipmentCombos[] = {"兵器_组合框", "盾牌_组合框", "头盔_组合框", "盔甲_组合框", "饰品_组合框"};
constexpr int kGeneralRows = 5;  // 刘备 关羽 张飞 诸葛瞻 诸葛孔明

QString textOf(const json& text)
{
    return QString::fromStdString(text.get<std::string>());
}

// Rows of id and text, as a combo or a list holds them (the id in Qt::UserRole).
json rowsOf(const QComboBox& combo, int count)
{
    json rows = json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id", combo.itemData(i).toLongLong()}, {"name", combo.itemText(i).toStdString()}});
    }
    return rows;
}

json rowsOf(const QListWidget& list, int role = Qt::UserRole)
{
    json rows = json::array();
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem& item = *list.item(i);
        rows.push_back({{"id", item.data(role).toLongLong()}, {"name", item.text().toStdString()}});
    }
    return rows;
}

// Empty when the rows agree; otherwise both, for the failure's message.
std::string rowsDiffer(const json& actual, const json& expected)
{
    return actual == expected ? std::string() : actual.dump() + "\nexpected\n" + expected.dump();
}

#define COMPARE_ROWS(actual, expected)                                \
    do {                                                              \
        const std::string differ_ = rowsDiffer((actual), (expected)); \
        QVERIFY2(differ_.empty(), differ_.c_str());                   \
    } while (false)

QString folderText(const fs::path& folder)
{
    return QString::fromUtf8("名称取自游戏数据：") + QString::fromStdString(folder.string());
}

// The status line once a save is opened: the file, then where its names came from.
QString openedText(const fs::path& save, const QString& names)
{
    return QString::fromUtf8("已打开：") + QString::fromStdString(save.string()) + QString::fromUtf8("；") + names;
}

// What the window must show for an id of a column: the game's label, or the bare number.
QString shownFor(const json& catalog, const std::string& column, std::int64_t id)
{
    for (const auto& row : catalog[column]) {
        if (row["id"] == id) {
            return textOf(row["name"]);
        }
    }
    return QString::number(id);
}

class Editor : public test::WindowDriver {
public:
    QStringList generalNames()
    {
        QStringList names;
        const auto* list = get<QListWidget>("武将属性_列表框");
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
        }
        return names;
    }

    void chooseGameFolder(const std::optional<fs::path>& folder)
    {
        dialogs.folders.push_back(folder);
        click("选择游戏文件夹_按钮");
    }
};

fs::path saveWithGame(const char* form)
{
    const fs::path save = test::windowFixture("game_names");
    test::makeGame({form}, save.parent_path());
    return save;
}

}  // namespace

class GameNamesTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonWaitsForASave();
    void showsTheGamesNames_data();
    void showsTheGamesNames();
    void editsAGeneralOnlyTheGameKnows();
    void fallsBackToTheBuiltInNames_data();
    void fallsBackToTheBuiltInNames();
    void remembersTheChosenFolder();
    void keepsTheReadableNamesOfADatabase();
};

void GameNamesTest::theButtonWaitsForASave()
{
    Editor editor;
    auto* button = editor.get<QPushButton>("选择游戏文件夹_按钮");
    QCOMPARE(button->text(), QString::fromUtf8("选择游戏文件夹…"));
    QVERIFY(!button->isEnabled());
    editor.openFixture("typical");
    QVERIFY(button->isEnabled());
}

void GameNamesTest::showsTheGamesNames_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("loose") << "--loose";
    QTest::newRow("packed") << "--packed";
}

// Every item and skill the game names shows its name (the others their number); the
// combos and pools hold exactly the game's entries; the rosters name the game's actors.
void GameNamesTest::showsTheGamesNames()
{
    QFETCH(QString, form);
    const json catalog = test::expectedGameCatalog();
    const fs::path save = saveWithGame(form.toUtf8().constData());
    const json worn = test::rubyRead(save)["generals"];  // what each general wears and knows
    QVERIFY(worn.is_array() && worn.size() == kGeneralRows);
    Editor editor;
    editor.open(save);
    QVERIFY(editor.dialogs.messages.isEmpty());
    QCOMPARE(editor.status(), openedText(save, folderText(save.parent_path())));
    QCOMPARE(editor.generalNames(), QString::fromUtf8("刘备 关羽 张飞 诸葛瞻 诸葛孔明").split(' '));

    auto* generals = editor.get<QListWidget>("武将属性_列表框");
    auto* skills = editor.get<QListWidget>("武将技能_列表框");
    for (int row = 0; row < kGeneralRows; ++row) {
        generals->setCurrentRow(row);
        const json& general = worn[static_cast<std::size_t>(row)];
        for (std::size_t slot = 0; slot < std::size(kEquipmentCombos); ++slot) {
            const auto id = general["equips"][slot].get<std::int64_t>();
            QCOMPARE(editor.get<QComboBox>(kEquipmentCombos[slot])->currentText(),
                     shownFor(catalog, std::string(equipmentSlot(slot).key()), id));
        }
        QStringList expected;
        for (const auto& id : general["skills"]) {
            expected << shownFor(catalog, "skill", id.get<std::int64_t>());
        }
        QCOMPARE(skills->count(), static_cast<int>(expected.size()));
        for (int i = 0; i < skills->count(); ++i) {
            QCOMPARE(skills->item(i)->text(), expected[i]);
        }
    }

    // 刘备 wears only what the game has: each combo holds the slot's entries and nothing more.
    generals->setCurrentRow(0);
    for (std::size_t slot = 0; slot < std::size(kEquipmentCombos); ++slot) {
        const auto* combo = editor.get<QComboBox>(kEquipmentCombos[slot]);
        const json& entries = catalog[std::string(equipmentSlot(slot).key())];
        QCOMPARE(combo->count(), static_cast<int>(entries.size()));
        COMPARE_ROWS(rowsOf(*combo, combo->count()), entries);
    }
    COMPARE_ROWS(rowsOf(*editor.get<QListWidget>("技能池_列表框")), catalog["skill"]);
    COMPARE_ROWS(rowsOf(*editor.get<QListWidget>("队伍武将池_列表框"), Qt::UserRole + 1), catalog["general"]);
    COMPARE_ROWS(rowsOf(*editor.get<QListWidget>("编成所武将池_列表框"), Qt::UserRole + 1), catalog["general"]);

    editor.showPage(test::PartyPage);
    const json party = {
        {{"id", 2}, {"name", "关羽 (2)"}}, {{"id", 6}, {"name", "诸葛瞻"}}, {{"id", 8}, {"name", "关羽 (8)"}}};
    COMPARE_ROWS(rowsOf(*editor.get<QListWidget>("队伍武将_列表框"), Qt::UserRole + 1), party);
}

// 诸葛瞻 is known to the game's actor list only: listed, edited and written as any general.
void GameNamesTest::editsAGeneralOnlyTheGameKnows()
{
    const fs::path save = saveWithGame("--packed");
    const fs::path before = test::copyFile(save, "before.sav");
    Editor editor;
    editor.open(save);
    editor.get<QListWidget>("武将属性_列表框")->setCurrentRow(3);
    editor.get<QSpinBox>("武属性_编辑框")->setValue(90);
    auto* shields = editor.get<QComboBox>("盾牌_组合框");
    shields->setCurrentIndex(shields->findText(QString::fromUtf8("铁盾")));
    auto* pool = editor.get<QListWidget>("技能池_列表框");
    const auto found = pool->findItems(QString::fromUtf8("卧龙吟"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    pool->setCurrentItem(found.first());
    editor.click("武将技能增加_按钮");
    // The same name twice is refused, whatever the ids.
    const auto twin = pool->findItems(QString::fromUtf8("真·青龙〖将技〗 (200)"), Qt::MatchExactly);
    QCOMPARE(twin.size(), 1);
    editor.get<QListWidget>("武将属性_列表框")->setCurrentRow(1);  // 关羽 has 219 already
    pool->setCurrentItem(twin.first());
    editor.click("武将技能增加_按钮");
    QCOMPARE(editor.status(), QString::fromUtf8("不能加入相同技能"));
    QCOMPARE(editor.get<QListWidget>("武将技能_列表框")->count(), 6);
    editor.click("武将属性保存_按钮");
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));

    QVERIFY_RUBY_SEES(before, save,
                      (json{{"generals",
                             {{{"index", 5},
                               {"param_plus", {0, 0, 90, 15, 20, 25, 30, 35}},
                               {"equips", {300, 7, 8, 0, 0}},
                               {"skills", {4, 65, 123, 256, 434}}}}}}));
    QCOMPARE(editor.generalNames()[3], QString::fromUtf8("诸葛瞻"));
}

void GameNamesTest::fallsBackToTheBuiltInNames_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<bool>("broken");  // written over as a nil; otherwise removed
    QTest::newRow("no data") << "" << false;
    QTest::newRow("a broken file") << "Skills.rvdata2" << true;
    QTest::newRow("a missing file") << "Items.rvdata2" << false;
}

// Without game data every name is built-in; a database file broken or missing costs its own
// names only, and the status line says which file, what is wrong and whose names stand in.
void GameNamesTest::fallsBackToTheBuiltInNames()
{
    QFETCH(QString, spoil);
    QFETCH(bool, broken);
    const fs::path save = test::windowFixture("game_names");
    QString status = QString::fromUtf8("未找到游戏数据：使用内置名称表");
    QStringList generals = QString::fromUtf8("刘备 关羽 张飞").split(' ');
    int skills = 39;  // the built-in pool
    if (!spoil.isEmpty()) {
        const fs::path data = test::makeGame({"--loose"}, save.parent_path()) / "Data";
        if (broken) {
            test::writeBytes(data / spoil.toStdString(), Bytes{0x04, 0x08, 0x30});  // nil, not an Array
        } else {
            fs::remove(data / spoil.toStdString());
        }
        const CatalogChoice names = chooseCatalog(save);
        QCOMPARE(names.builtInFiles.size(), std::size_t{1});
        QCOMPARE(names.builtInFiles[0].reason.kind,
                 broken ? FailureKind::GameDataBroken : FailureKind::GameDataMissing);
        status = folderText(save.parent_path()) + QString::fromUtf8("；") +
                 QString::fromStdString(builtInFileText(names.builtInFiles[0]));
        generals = QString::fromUtf8("刘备 关羽 张飞 诸葛瞻 诸葛孔明").split(' ');
        if (!broken) {
            skills = static_cast<int>(test::expectedGameCatalog()["skill"].size());
        }
    }
    Editor editor;
    editor.open(save);
    QCOMPARE(editor.status(), openedText(save, status));
    QVERIFY(editor.dialogs.messages.isEmpty());
    QCOMPARE(editor.generalNames(), generals);
    QCOMPARE(editor.get<QListWidget>("技能池_列表框")->count(), skills);
    QVERIFY(editor.get<QPushButton>("选择游戏文件夹_按钮")->isEnabled());
}

// Entries whose names cannot be read are left out, each said once in the status line; the
// rest of the game's names are in use.
void GameNamesTest::keepsTheReadableNamesOfADatabase()
{
    const fs::path save = test::windowFixture("game_names");
    test::makeGame({"--loose", "--odd-names"}, save.parent_path());
    Editor editor;
    editor.open(save);
    QVERIFY(editor.dialogs.messages.isEmpty());
    QStringList said{openedText(save, folderText(save.parent_path()))};
    for (const char* entry : {"“Actors.rvdata2”中 id 3", "“Skills.rvdata2”中 id 9", "“Items.rvdata2”中 id 4"}) {
        said << QString::fromUtf8("游戏数据") + QString::fromUtf8(entry) +
                    QString::fromUtf8(" 的名称无法读取，已略去这一项，其余名称照常使用。");
    }
    QCOMPARE(editor.status(), said.join(QString::fromUtf8("；")));
    const json skills = test::expectedGame(false, true)["skills"];
    QCOMPARE(editor.get<QListWidget>("技能池_列表框")->count(), static_cast<int>(skills.size()));
}

// The folder chosen for a save is used for every save of its folder, in this window and
// the next; a cancelled choice or a folder without game data changes nothing.
void GameNamesTest::remembersTheChosenFolder()
{
    const fs::path game = test::makeGame({"--packed"});
    const fs::path save = test::windowFixture("game_names");
    {
        Editor editor;
        editor.open(save);
        QCOMPARE(editor.status(), openedText(save, QString::fromUtf8("未找到游戏数据：使用内置名称表")));
        editor.chooseGameFolder(std::nullopt);
        QCOMPARE(editor.generalNames().size(), 3);
        const fs::path empty = test::testFolder();
        editor.chooseGameFolder(empty);
        QCOMPARE(
            editor.dialogs.messages,
            QStringList{QString::fromStdString(failureText({.kind = FailureKind::GameDataNotFound, .path = empty}))});
        QCOMPARE(editor.generalNames().size(), 3);

        editor.chooseGameFolder(game);
        QCOMPARE(editor.generalNames().size(), kGeneralRows);
        QCOMPARE(editor.status(), folderText(game));
        QCOMPARE(editor.get<QListWidget>("技能池_列表框")->count(),
                 static_cast<int>(test::expectedGameCatalog()["skill"].size()));
    }
    // Another save of the same folder, in a new window: the game's names without asking.
    const fs::path sibling = save.parent_path() / "slot2.sav";
    fs::copy_file(save, sibling);
    Editor next;
    next.open(sibling);
    QCOMPARE(next.generalNames().size(), kGeneralRows);
    QCOMPARE(next.status(), openedText(sibling, folderText(game)));
}

}  // namespace korvanth

QTEST_MAIN(korvanth::GameNamesTest)
#include "game_names_test.moc"
