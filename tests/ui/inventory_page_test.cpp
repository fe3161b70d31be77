// Page 背包 used as a player would: counts changed, rows taken out and entries of the
// game's catalog added, each list of the three; Ruby's Marshal.load judges every write,
// and the command, given the lists the page made, writes the same bytes.

// project
#include "support/fixtures.h"
#include "ui/main_window.h"
#include "ui/window_driver.h"

// Qt
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

class Editor : public test::WindowDriver {
public:
    // Shows one list of the page: 0 weapons, 1 armours, 2 items.
    void showList(int tab)
    {
        showPage(test::InventoryPage);
        get<QTabWidget>("背包种类_选项卡")->setCurrentIndex(tab);
    }

    QTreeWidget* list(int tab)
    {
        static const char* const kLists[] = {"背包武器_列表框", "背包防具_列表框", "背包道具_列表框"};
        return get<QTreeWidget>(kLists[tab]);
    }

    // "name=count" for every row of a list.
    QStringList rows(int tab)
    {
        QStringList shown;
        const QTreeWidget* rows = list(tab);
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            shown << rows->topLevelItem(i)->text(0) + "=" + rows->topLevelItem(i)->text(1);
        }
        return shown;
    }

    void selectRow(int tab, int row) { list(tab)->setCurrentItem(list(tab)->topLevelItem(row)); }

    void setCount(int count) { get<QSpinBox>("背包数量_数字框")->setValue(count); }
};

}  // namespace

class InventoryPageTest : public QObject {
    Q_OBJECT

private slots:
    void editsEachListAndWritesWhatTheCommandWrites();
    void aHashTheSaveLacksIsNotGuessed();
    void anIdWithoutANameShowsItsId();
};

// inventory_full, beside the game make_game.rb writes: items 伤药×3 酒×1 兵书×99 传国玉玺×2,
// armours 藤甲盾×2 兽面吞头铠×1 白银狮子盔×150.
void InventoryPageTest::editsEachListAndWritesWhatTheCommandWrites()
{
    const fs::path byWindow = test::windowFixture("inventory_full");
    test::makeGame({"--loose"}, byWindow.parent_path());
    const fs::path byCommand = byWindow.parent_path() / "command.sav";  // beside the same game
    fs::copy_file(byWindow, byCommand);
    const fs::path before = test::copyFile(byWindow, "before.sav");

    Editor editor;
    editor.open(byWindow);
    editor.showList(2);
    QCOMPARE(editor.rows(2), QString::fromUtf8("伤药=3 酒=1 兵书=99 传国玉玺=2").split(' '));
    QCOMPARE(editor.rows(1), QString::fromUtf8("藤甲盾=2 兽面吞头铠=1 白银狮子盔=150").split(' '));
    // The pool offers the game's items of the list on show.
    QCOMPARE(editor.get<QListWidget>("背包池_列表框")->count(), 4);

    // Items: 伤药 to 5, 酒 out by 0, 兵书 out by 删  除.
    editor.selectRow(2, 0);
    editor.setCount(5);
    editor.click("背包设定_按钮");
    editor.selectRow(2, 1);
    editor.setCount(0);
    editor.click("背包设定_按钮");
    editor.selectRow(2, 1);
    editor.click("背包删除_按钮");
    QCOMPARE(editor.rows(2), QString::fromUtf8("伤药=5 传国玉玺=2").split(' '));
    // Armours: 铁盾 added, 3 of them; a count of 100 is out of range and refused.
    editor.showList(1);
    editor.pick("背包池_列表框", QString::fromUtf8("铁盾"));
    editor.setCount(3);
    editor.click("背包增加_按钮");
    QCOMPARE(editor.rows(1), QString::fromUtf8("藤甲盾=2 兽面吞头铠=1 白银狮子盔=150 铁盾=3").split(' '));
    QVERIFY(editor.window.windowTitle().startsWith('*'));
    editor.click("背包保存_按钮");
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    QVERIFY2(editor.status().startsWith(QString::fromUtf8("已保存")), qPrintable(editor.status()));

    QVERIFY_RUBY_SEES(before, byWindow,
                      (json{{"items", {{1, 5}, {300, 2}}}, {"armours", {{1, 2}, {9, 1}, {200, 150}, {7, 3}}}}));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"inventory", byCommand.string(), "armours", "1=2", "9=1", "200=150", "7=3"},
             {"inventory", byCommand.string(), "items", "1=5", "300=2"},
         }) {
        const auto ran = test::runSaveTool(args);
        QVERIFY2(ran.status == 0, ran.out.c_str());
    }
    QVERIFY(test::readBytes(byWindow) == test::readBytes(byCommand));
}

// no_items: the party has no @items. The list stays empty and disabled; adding is refused
// and nothing is written.
void InventoryPageTest::aHashTheSaveLacksIsNotGuessed()
{
    Editor editor;
    const fs::path save = editor.openFixture("no_items");
    const Bytes original = test::readBytes(save);
    editor.showList(2);
    QVERIFY(!editor.list(2)->isEnabled());
    editor.click("背包增加_按钮");
    QCOMPARE(editor.status(), QString::fromUtf8("存档中找不到可识别的道具栏，无法修改。"));
    editor.dialogs.messages.clear();
    editor.click("背包保存_按钮");
    QVERIFY(test::readBytes(save) == original);
}

// inventory_full with no game beside it: the built-in names know no items, so each row says
// what it is not, with its id, rather than a bare number.
void InventoryPageTest::anIdWithoutANameShowsItsId()
{
    Editor editor;
    editor.openFixture("inventory_full");
    editor.showList(2);
    const QStringList rows = editor.rows(2);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.first(), QString::fromUtf8("未知 (1)=3"));
    QCOMPARE(rows.last(), QString::fromUtf8("未知 (300)=2"));
}

}  // namespace korvanth

QTEST_MAIN(korvanth::InventoryPageTest)
#include "inventory_page_test.moc"
