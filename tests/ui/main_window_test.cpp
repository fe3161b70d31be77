// The window as a player uses it: controls found by name, values typed, buttons and tabs
// clicked. Saves are built by Ruby, and Ruby's Marshal.load judges every write.

// project
#include "ui/main_window.h"
#include "data/item_catalog.h"
#include "data/name_tables.h"
#include "data/weapon_pool.h"
#include "support/fixtures.h"
#include "ui/window_driver.h"

// Qt
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

// std
#include <deque>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

using test::FakeDialogs;
using test::Page;
using enum test::Page;

// One window, shown, with the fake dialogs behind it.
class Editor : public test::WindowDriver {
public:
    void saveOtherValues() { click("其他保存_按钮"); }
};

QString captionOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return {};
}

QStringList itemTexts(QWidget* widget)
{
    QStringList texts;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i) + "=" + combo->itemData(i).toString();
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text() + "=" + list->item(i)->data(Qt::UserRole).toString();
        }
    }
    return texts;
}

QStringList tableTexts(std::span<const data::NamedId> rows)
{
    QStringList texts;
    for (const auto& row : rows) {
        texts << QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())) + "=" +
                     QString::number(row.id);
    }
    return texts;
}

// A copy of the README's sample for the running test, named sample.sav: gold 5000,
// training 300, talent limit 10, a party of three and a formation office of four.
fs::path copyOfSample()
{
    return test::windowFixture("sample");
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void windowAndPages();
    void lists_data();
    void lists();
    void nothingHappensBeforeASaveIsOpen();
    void showsWhatTheSaveHolds_data();
    void showsWhatTheSaveHolds();
    void savesTypedValues_data();
    void savesTypedValues();
    void clampsTypedValues_data();
    void clampsTypedValues();
    void pageChangeRereadsTheFile();
    void keepsTheLastGoodSaveWhenTheFileGoesBad();
    void doesNotOverwriteASaveChangedOnDisk();
    void writesWhatTheHeadlessCommandWrites_data();
    void writesWhatTheHeadlessCommandWrites();
};

// ---- The form ---------------------------------------------------------------------------

void MainWindowTest::form_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");  // in the parent; a null rect is not checked
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("red");

    const auto row = [](const char* name, const char* kind, QRect geometry, const char* text, bool enabled,
                        bool red = false) {
        QTest::newRow(name) << kind << geometry << QString::fromUtf8(text) << enabled << red;
    };
    // clang-format off
    row("选择夹1",              "QTabWidget",  {0, 0, 632, 376},     "",                 true);
    row("分组框5",              "QGroupBox",   {},                   "",                 true);
    row("标签9",                "QLabel",      {115, 13, 211, 32},   "（增幅超过100消失<包括饰品属性>）", true, true);
    row("武将属性_列表框",      "QListWidget", {9, 46, 88, 241},     "",                 true);
    row("属性武将数量_编辑框",  "QLineEdit",   {68, 302, 28, 24},    "",                 false);
    row("标签23",               "QLabel",      {118, 51, 20, 16},    "LV",               true);
    row("等级属性_编辑框",      "QSpinBox",    {137, 50, 48, 20},    "",                 false);
    row("武属性_编辑框",        "QSpinBox",    {137, 146, 48, 20},   "",                 false);
    row("速属性_编辑框",        "QSpinBox",    {137, 242, 48, 20},   "",                 false);
    row("饰品_组合框",          "QComboBox",   {219, 178, 85, 24},   "",                 true);
    row("武将属性保存_按钮",    "QPushButton", {176, 280, 90, 34},   "保  存",           true);
    row("武将技能替换_按钮",    "QPushButton", {451, 102, 35, 34},   "替",               true);
    row("技能池_列表框",        "QListWidget", {493, 46, 110, 241},  "",                 true);
    row("标签13",               "QLabel",      {9, 12, 167, 32},     "队伍武将",         true);
    row("标签20",               "QLabel",      {136, 13, 158, 32},   "(编成所内的武将才有效)", true, true);
    row("队伍武将替换_按钮",    "QPushButton", {160, 71, 90, 34},    "《 替  换   ",     true);
    row("队伍武将增加_按钮",    "QPushButton", {160, 134, 90, 34},   "《 增  加   ",     true);
    row("队伍武将池_列表框",    "QListWidget", {310, 46, 120, 241},  "",                 true);
    row("标签21",               "QLabel",      {120, 13, 168, 32},   "(部分武将需随剧情发展才有效)", true, true);
    row("编成所武将保存_按钮",  "QPushButton", {160, 200, 90, 34},   "保  存",           true);
    row("编成所武将数量_编辑框", "QLineEdit",  {68, 302, 28, 24},    "",                 false);
    row("解除武将锁定_按钮",    "QPushButton", {22, 22, 122, 24},    "解锁剧情限定武将", true);
    row("GOLD_编辑框",          "QLineEdit",   {24, 65, 90, 24},     "",                 true);
    row("透明标签4",            "QLabel",      {128, 140, 64, 24},   "天赋数上限",       true);
    row("其他保存_按钮",        "QPushButton", {32, 248, 90, 34},    "保  存",           true);
    row("透明标签1",            "QLabel",      {},                   "部分武将，武器，技能修改后\n不显示，是因为存档中没有对\n"
                                                                     "应的数据，等剧情发展到有数\n据就可以显示出来了！！！", true);
    row("分组框2",              "QGroupBox",   {0, 375, 640, 48},    "",                 true);
    row("标签1",                "QLabel",      {8, 11, 48, 28},      "存档路径",         true);
    row("存档路径编辑框",       "QLineEdit",   {63, 15, 457, 22},    "",                 false);
    row("打开存档_按钮",        "QPushButton", {526, 13, 90, 24},    "打开存档",         true);
    row("分组框4",              "QGroupBox",   {8, 552, 612, 343},   "",                 true);
    row("标签22",               "QLabel",      {},                   "(武器等道具修改消失，不再制作)", true, true);
    row("武器栏_列表框",        "QTreeWidget", {},                   "",                 true);
    row("武器增加_按钮",        "QPushButton", {},                   "《 增  加   ",     false);
    row("武器数量最大_按钮",    "QPushButton", {},                   "《 最  大   ",     false);
    row("武器保存_按钮",        "QPushButton", {},                   "保  存",           false);
    row("武器种类_编辑框",      "QLineEdit",   {},                   "",                 false);
    // clang-format on
}

void MainWindowTest::form()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, red);

    Editor editor;
    QVERIFY(editor.exposed);
    QWidget* control = editor.get(QTest::currentDataTag());
    QVERIFY(control);
    QCOMPARE(QString(control->metaObject()->className()), kind);
    if (!geometry.isNull()) {
        QCOMPARE(control->geometry(), geometry);
    }
    QCOMPARE(captionOf(control), caption);
    QCOMPARE(control->isEnabled(), enabled);
    QCOMPARE(control->palette().color(QPalette::WindowText) == QColor(Qt::red), red);
}

// Qt puts a page's contents below the tab bar, so the pages' group boxes are placed to be
// seen whole; the weapon panel lies below the window on purpose.
void MainWindowTest::windowAndPages()
{
    Editor editor;
    QVERIFY(editor.exposed);
    QCOMPARE(editor.window.windowTitle(), QString::fromUtf8("Korvanth-存档修改器3.3"));
    QCOMPARE(editor.window.pos(), QPoint(50, 50));
    QCOMPARE(editor.window.size(), QSize(631, 446));

    auto* tabs = editor.get<QTabWidget>("选择夹1");
    QStringList titles;
    for (int page = 0; page < tabs->count(); ++page) {
        titles << tabs->tabText(page);
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        QWidget* shown = tabs->currentWidget();
        const QRect visible = QRect(shown->mapTo(&editor.window, QPoint()), shown->size()) & editor.window.rect();
        QWidgetList controls = shown->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* group : shown->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) {
            controls << group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        }
        QVERIFY(!controls.isEmpty());
        for (QWidget* control : std::as_const(controls)) {
            const QRect placed(control->mapTo(&editor.window, QPoint()), control->size());
            QVERIFY2(visible.contains(placed), qPrintable(control->objectName()));
        }
    }
    QCOMPARE(titles, QString::fromUtf8("武将 队伍 编成所 其他 说明").split(' '));

    auto* panel = editor.get("分组框4");
    QCOMPARE(panel->parentWidget(), &editor.window);
    QVERIFY(!editor.window.rect().intersects(panel->geometry()));

    auto* weapons = editor.get<QTreeWidget>("武器栏_列表框");
    QCOMPARE(weapons->headerItem()->text(0), QString::fromUtf8("名称"));
    QCOMPARE(weapons->headerItem()->text(1), QString::fromUtf8("数量"));
    QCOMPARE(weapons->columnWidth(0), 80);
    QCOMPARE(weapons->columnWidth(1), 40);

    for (const char* box : {"GOLD_编辑框", "练兵值_编辑框", "天赋_编辑框"}) {
        QCOMPARE(editor.get(box)->font().family(), QString::fromUtf8("新宋体"));
    }
}

// Every list and combo box holds its table, in order, with the game's numbers as data;
// the named ends are the ones the player knows.
void MainWindowTest::lists_data()
{
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("count");  // -1: as long as the table

    using data::CatalogColumn;
    const auto row = [](const char* control, std::span<const data::NamedId> table, const char* first, const char* last,
                        int count = -1) {
        QTest::newRow(control) << tableTexts(table) << QString::fromUtf8(first) << QString::fromUtf8(last) << count;
    };
    row("兵器_组合框", data::catalogColumn(CatalogColumn::Weapon), "空=0", "八荒斧=583");
    row("盾牌_组合框", data::catalogColumn(CatalogColumn::Shield), "空=0", "帝王盾=207");
    row("头盔_组合框", data::catalogColumn(CatalogColumn::Helmet), "空=0", "日月盔=208");
    row("盔甲_组合框", data::catalogColumn(CatalogColumn::Armour), "空=0", "修罗胄=206");
    row("饰品_组合框", data::catalogColumn(CatalogColumn::Accessory), "空=0", "流浪佩刀=394");
    row("技能池_列表框", data::catalogColumn(CatalogColumn::Skill), "柴火计〖策略〗=60", "剧情条件22=25");
    row("队伍武将池_列表框", data::generalPool(), "刘备=7", "文鸯=215", 58);
    row("编成所武将池_列表框", data::generalPool(), "刘备=7", "文鸯=215", 58);
    row("武器池_列表框", data::weaponPool(), "短剑·真=14", "落日弓=581", 98);
}

void MainWindowTest::lists()
{
    QFETCH(QStringList, table);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, count);

    Editor editor;
    const QStringList items = itemTexts(editor.get(QTest::currentDataTag()));
    QCOMPARE(items, table);
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.first(), first);
    QCOMPARE(items.last(), last);
    if (count >= 0) {
        QCOMPARE(items.size(), count);
    }
}

// ---- Opening, showing, saving ---------------------------------------------------------------

void MainWindowTest::nothingHappensBeforeASaveIsOpen()
{
    Editor editor;
    editor.open(std::nullopt);  // the player cancels the file dialog
    editor.showPage(OtherPage);
    editor.type("GOLD_编辑框", "5000");
    editor.saveOtherValues();
    editor.showPage(NotesPage);

    QVERIFY(editor.dialogs.answers.empty());
    QVERIFY(editor.dialogs.messages.isEmpty());
    QCOMPARE(editor.text("GOLD_编辑框"), QString("5000"));  // not reloaded: there is nothing to reload
    QCOMPARE(editor.text("存档路径编辑框"), QString());
    QVERIFY(!editor.get("武属性_编辑框")->isEnabled());
}

void MainWindowTest::showsWhatTheSaveHolds_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("shown");  // gold, training, talent, party count, office count

    const auto row = [](const char* name, const std::string& fixture, const char* shown) {
        QTest::newRow(name) << QString::fromStdString(fixture) << QString::fromUtf8(shown).split(' ');
    };
    // gold 70000, an office of five with 邓艾 (214)
    row("three-byte and two-byte forms", "gold_70000_office_of_5", "70000 300 10 3 5");
    // gold 100, training 1, talent limit 1, a party of one
    row("small form", "small_values_party_of_1", "100 1 1 1 4");
    row("zeros and empty rosters", "zeros_and_empty_rosters", "0 0 0 0 0");
    row("the largest values the boxes take", test::valuesFixture(999999, 16777215, 90), "999999 16777215 90 3 4");
    row("values beyond the boxes' bounds", test::valuesFixture(-5, 20000000, 100), "-5 20000000 100 3 4");
}

void MainWindowTest::showsWhatTheSaveHolds()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, shown);

    Editor editor;
    const fs::path save = test::windowFixture(fixture.toStdString());
    editor.open(save);

    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    const QStringList boxes{"GOLD_编辑框", "练兵值_编辑框", "天赋_编辑框", "队伍武将数量_编辑框",
                            "编成所武将数量_编辑框"};
    QStringList texts;
    for (const QString& box : boxes)
        texts << editor.text(box.toUtf8().constData());
    QCOMPARE(texts, shown);
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(save.string()));
    for (const char* box :
         {"武属性_编辑框", "技属性_编辑框", "智属性_编辑框", "防属性_编辑框", "速属性_编辑框", "攻属性_编辑框"}) {
        QVERIFY2(editor.get(box)->isEnabled(), box);
    }
    QVERIFY(!editor.get("等级属性_编辑框")->isEnabled());
    QVERIFY(!editor.get("队伍武将数量_编辑框")->isEnabled());
}

void MainWindowTest::savesTypedValues_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("typed");   // gold, training, talent; "-": left as shown
    QTest::addColumn<QByteArray>("changes");  // what Ruby must see changed, and nothing else
    QTest::addColumn<QStringList>("shown");   // the boxes afterwards

    const auto row = [](const char* name, const std::string& fixture, const char* typed, const char* changes,
                        const char* shown) {
        QTest::newRow(name) << QString::fromStdString(fixture) << QString(typed).split(' ') << QByteArray(changes)
                            << QString(shown).split(' ');
    };
    using test::valuesFixture;
    row("gold over the small form", valuesFixture(100, 300, 10), "5000 - -", R"({"gold": 5000})", "5000 300 10");
    row("all three to their bounds", valuesFixture(5, 0, 3), "0 16777215 90",
        R"({"gold": 0, "expbook": 16777215, "jm_size_max": 90})", "0 16777215 90");
    row("nothing typed", valuesFixture(300, 255, 10), "- - -", "{}", "300 255 10");
    row("a negative gold left as it is", valuesFixture(-5, 300, 10), "- 256 -", R"({"expbook": 256})", "-5 256 10");
    row("a gold too large left as it is", valuesFixture(20000000, 300, 0), "- - 1", R"({"jm_size_max": 1})",
        "20000000 300 1");
    row("a save without gold", "no_gold", "- 42 -", R"({"expbook": 42})", " 42 10");
}

void MainWindowTest::savesTypedValues()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, changes);
    QFETCH(QStringList, shown);

    Editor editor;
    const fs::path save = test::windowFixture(fixture.toStdString());
    const fs::path before = test::copyFile(save, "before.sav");
    editor.open(save);
    editor.showPage(OtherPage);
    const char* boxes[] = {"GOLD_编辑框", "练兵值_编辑框", "天赋_编辑框"};
    for (int i = 0; i < 3; ++i) {
        if (typed[i] != "-")
            editor.type(boxes[i], typed[i]);
    }
    editor.saveOtherValues();

    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    const auto verdict = test::rubyCheck(before, save, json::parse(changes.toStdString()));
    QVERIFY2(verdict.same, verdict.report.c_str());
    QCOMPARE((QStringList{editor.text(boxes[0]), editor.text(boxes[1]), editor.text(boxes[2])}), shown);
    QCOMPARE(editor.get(boxes[0])->isEnabled(), !shown[0].isEmpty());
}

void MainWindowTest::clampsTypedValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");  // empty: the box is cleared
    QTest::addColumn<QString>("shown");

    const auto row = [](const char* name, const char* box, const char* keys, const char* shown) {
        QTest::newRow(name) << QString::fromUtf8(box) << QString(keys) << QString(shown);
    };
    row("gold one above", "GOLD_编辑框", "1000000", "999999");
    row("gold at the bound", "GOLD_编辑框", "999999", "999999");
    row("gold far above", "GOLD_编辑框", "99999999999999999999999", "999999");
    row("gold cleared", "GOLD_编辑框", "", "0");
    row("gold, letters refused", "GOLD_编辑框", "12ab-3", "123");
    row("training one above", "练兵值_编辑框", "16777216", "16777215");
    row("training cleared", "练兵值_编辑框", "", "0");
    row("talent one above", "天赋_编辑框", "91", "90");
    row("talent typed past the bound", "天赋_编辑框", "100", "90");
    row("talent zero", "天赋_编辑框", "0", "0");
    row("talent cleared", "天赋_编辑框", "", "0");
}

void MainWindowTest::clampsTypedValues()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);

    Editor editor;
    editor.open(copyOfSample());
    editor.showPage(OtherPage);
    editor.type(box.toUtf8().constData(), keys);
    QCOMPARE(editor.text(box.toUtf8().constData()), shown);
}

void MainWindowTest::pageChangeRereadsTheFile()
{
    Editor editor;
    const fs::path save = copyOfSample();
    const Bytes original = test::readBytes(save);
    editor.open(save);
    editor.showPage(OtherPage);
    editor.type("GOLD_编辑框", "777");
    editor.showPage(NotesPage);

    QCOMPARE(editor.text("GOLD_编辑框"), QString("5000"));
    QVERIFY(test::readBytes(save) == original);

    // A change made on disk behind the window's back shows at the next page change.
    test::runSaveTool({"set", save.string(), "gold=4321"});
    editor.showPage(OtherPage);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("4321"));
    QVERIFY(editor.dialogs.messages.isEmpty());
}

// ---- Files that go wrong ------------------------------------------------------------------

void MainWindowTest::keepsTheLastGoodSaveWhenTheFileGoesBad()
{
    Editor editor;
    const fs::path save = copyOfSample();
    editor.open(save);
    test::writeBytes(save, bytesOf("not a save any more"));
    editor.showPage(OtherPage);

    QCOMPARE(editor.dialogs.messages.size(), 1);
    QVERIFY2(editor.dialogs.messages[0].contains("sample.sav"), qPrintable(editor.dialogs.messages[0]));
    QCOMPARE(editor.text("GOLD_编辑框"), QString("5000"));
    QCOMPARE(editor.text("队伍武将数量_编辑框"), QString("3"));
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(save.string()));
}

// The game may save into the slot while the editor has it open: the window then writes
// nothing and shows what the file now holds, and the next save goes over that.
void MainWindowTest::doesNotOverwriteASaveChangedOnDisk()
{
    Editor editor;
    const fs::path save = copyOfSample();
    editor.open(save);
    editor.showPage(OtherPage);
    editor.type("GOLD_编辑框", "1234");
    QCOMPARE(test::runSaveTool({"set", save.string(), "gold=4321"}).status, 0);
    const Bytes changedOnDisk = test::readBytes(save);
    editor.saveOtherValues();

    QCOMPARE(editor.dialogs.messages.size(), 1);
    QVERIFY(test::readBytes(save) == changedOnDisk);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("4321"));

    editor.type("GOLD_编辑框", "1234");
    editor.saveOtherValues();
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("1234"));
}

// The window and korvanth-save share the writer, so the same values make the same bytes.
void MainWindowTest::writesWhatTheHeadlessCommandWrites_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("values");  // gold, training, talent; "-": left as shown

    const auto row = [](const char* name, const std::string& fixture, const QStringList& values) {
        QTest::newRow(name) << QString::fromStdString(fixture) << values;
    };
    row("all three", test::valuesFixture(100, 0, 10), {"5000", "70000", "33"});
    row("nothing changed", test::valuesFixture(255, 65536, 10), {"-", "-", "-"});
    row("out-of-range gold kept", test::valuesFixture(-7, 20000000, 10), {"-", "-", "90"});
}

void MainWindowTest::writesWhatTheHeadlessCommandWrites()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, values);

    const fs::path byWindow = test::windowFixture(fixture.toStdString());
    const fs::path byCommand = test::copyFile(byWindow, "command.sav");

    Editor editor;
    editor.open(byWindow);
    editor.showPage(OtherPage);
    std::vector<std::string> args{"set", byCommand.string()};
    const std::pair<const char*, const char*> fields[] = {
        {"GOLD_编辑框", "gold="}, {"练兵值_编辑框", "training="}, {"天赋_编辑框", "talent="}};
    for (int i = 0; i < 3; ++i) {
        if (values[i] == "-")
            continue;
        editor.type(fields[i].first, values[i]);
        args.push_back(fields[i].second + values[i].toStdString());
    }
    editor.saveOtherValues();
    const auto command = test::runSaveTool(args);

    QCOMPARE(command.status, 0);
    QVERIFY(editor.dialogs.messages.isEmpty());
    QVERIFY(test::readBytes(byWindow) == test::readBytes(byCommand));
}

}  // namespace korvanth

QTEST_MAIN(korvanth::MainWindowTest)
#include "main_window_test.moc"
