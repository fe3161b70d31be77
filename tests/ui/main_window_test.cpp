// The window as a player uses it: controls found by name, values typed, buttons and tabs
// clicked. Saves are built by Ruby, and Ruby's Marshal.load judges every write.

// project
#include "ui/main_window.h"
#include "data/item_catalog.h"
#include "data/name_tables.h"
#include "disk/backups.h"
#include "support/fixtures.h"
#include "ui/fonts.h"
#include "ui/pages.h"
#include "ui/translations.h"
#include "ui/user_dialogs.h"
#include "ui/window_driver.h"
#include "ui/window_placement.h"

// Qt
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// std
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string_view>

// POSIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

using test::Page;
using enum test::Page;

// One window, shown, with the fake dialogs behind it.
class Editor : public test::WindowDriver {
public:
    void saveOtherValues() { click("其他保存_按钮"); }
};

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

// "name=id" per row; a name that two rows share shows the id as well.
QStringList tableTexts(std::span<const data::NamedId> rows)
{
    std::map<std::string_view, int> uses;
    for (const auto& row : rows) {
        ++uses[row.name];
    }
    QStringList texts;
    for (const auto& row : rows) {
        QString name = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
        if (uses[row.name] > 1) {
            name += QStringLiteral(" (%1)").arg(row.id);
        }
        texts << name + "=" + QString::number(row.id);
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
    void pagesFromThePageTable();
    void windowAndPages();
    void growsWithTheWindow_data();
    void growsWithTheWindow();
    void firstSizeIsTheSmallest();
    void fontsChosenOnPurpose();
    void skillPoolShowsWholeNames();
    void placement_data();
    void placement();
    void fitsTheScreen();
    void tabOrderSkipsTheWeaponPanel();
    void qtSpeaksChinese();
    void fileDialogAsksForSaves();
    void unsavedEditsQuestion_data();
    void unsavedEditsQuestion();
    void shortcuts_data();
    void shortcuts();
    void numberBoxesShowTheirRange_data();
    void numberBoxesShowTheirRange();
    void lists_data();
    void lists();
    void controlsWaitForASave();
    void showsWhatTheSaveHolds_data();
    void showsWhatTheSaveHolds();
    void savesTypedValues_data();
    void savesTypedValues();
    void clampsTypedValues_data();
    void clampsTypedValues();
    void pageChangeRereadsTheFile();
    void keepsTheLastGoodSaveWhenTheFileGoesBad();
    void doesNotOverwriteASaveChangedOnDisk();
    void valuesTheSaveCannotHoldSayWhy_data();
    void valuesTheSaveCannotHoldSayWhy();
    void savingWithoutChangesWritesNothing_data();
    void savingWithoutChangesWritesNothing();
    void aSaveAnotherWriterHoldsIsLeftAlone();
    void answersEveryWrite_data();
    void answersEveryWrite();
    void statusLineSaysWhatTheLastActionDid();
    void savingFromTheQuestionIsSaid();
    void openDialogStartsWhereTheSavesAre();
    void opensTheFileItIsGiven();
    void anotherSaveEmptiesTheFilters();
    void controlsWithARuleExplainIt_data();
    void controlsWithARuleExplainIt();
    void namesAreShownWhole();
    void messageBoxesShowTheirWholeTitle();
};

// ---- The form ---------------------------------------------------------------------------

// Every page of the page table has its tab, in the table's order: a click on the tab shows
// the page, and the page's 保存 button lies on it.
void MainWindowTest::pagesFromThePageTable()
{
    Editor editor;
    QVERIFY(editor.exposed);
    auto* tabs = editor.get<QTabWidget>("选择夹1");
    QCOMPARE(tabs->count(), static_cast<int>(kPages.size()));
    editor.openFixture("sample");
    for (const PageEntry& entry : kPages) {
        const std::string tab(entry.tab);
        QWidget* page = editor.get(tab.c_str());
        QVERIFY(page);
        QCOMPARE(tabs->indexOf(page), static_cast<int>(&entry - kPages.data()));
        editor.showPage(entry.page);
        QCOMPARE(tabs->currentWidget(), page);
        QVERIFY2(page->isVisible(), tab.c_str());
        QVERIFY2(!page->findChildren<QWidget*>().isEmpty(), tab.c_str());
        if (entry.editable()) {
            const std::string name(entry.saveButton);
            auto* button = editor.get<QPushButton>(name.c_str());
            QVERIFY2(page->isAncestorOf(button) && button->isVisible(), name.c_str());
        }
    }
}

// Every control of every page lies whole inside the page on show, at the first size and
// at a larger one; the weapon panel is never shown.
void MainWindowTest::windowAndPages()
{
    Editor editor;
    QVERIFY(editor.exposed);
    QCOMPARE(editor.window.windowTitle(), QString::fromUtf8("Korvanth-存档修改器" KORVANTH_PROJECT_VERSION));
    QCOMPARE(editor.window.pos(), QPoint(50, 50));
    const QSize first = kWindowSize.expandedTo(editor.window.minimumSizeHint());
    QCOMPARE(editor.window.size(), first);

    auto* tabs = editor.get<QTabWidget>("选择夹1");
    QStringList titles;
    for (int page = 0; page < tabs->count(); ++page) {
        titles << tabs->tabText(page);
    }
    QCOMPARE(titles, QString::fromUtf8("武将 队伍 编成所 其他 背包 说明").split(' '));

    for (const QSize size : {first, QSize(1000, 700)}) {
        editor.window.resize(size);
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            QCOMPARE(editor.window.size(), size);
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
    }

    for (const char* box : {"GOLD_编辑框", "练兵值_编辑框", "天赋_编辑框"}) {
        QCOMPARE(editor.get(box)->font().family(), QString::fromUtf8("新宋体"));
    }
}

// Each page keeps its arrangement at any size: the controls of a row stand left to right
// in this order; the lists and pools named with a * take the width the window gains.
void MainWindowTest::growsWithTheWindow_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("leftToRight");

    const auto row = [](const char* name, Page page, const char* controls) {
        QTest::newRow(name) << static_cast<int>(page) << QString::fromUtf8(controls).split(' ');
    };
    row("武将, lists and boxes", test::GeneralsPage,
        "武将属性_列表框* 攻属性_编辑框 盾牌_组合框 武将技能_列表框* 武将技能替换_按钮 技能池_列表框*");
    row("武将, titles", test::GeneralsPage, "标签10 标签9 标签31");
    row("武将, counts", test::GeneralsPage, "属性武将数量_编辑框 武将属性保存_按钮 武将技能数量_编辑框");
    row("队伍", PartyPage, "队伍武将_列表框* 队伍武将增加_按钮 队伍武将池_列表框*");
    row("编成所", OfficePage, "编成所武将_列表框* 编成所武将保存_按钮 编成所武将池_列表框*");
    row("其他", OtherPage, "GOLD_编辑框 透明标签2");
    row("bottom bar", OtherPage, "标签1 存档路径编辑框* 打开存档_按钮");
}

void MainWindowTest::growsWithTheWindow()
{
    QFETCH(int, page);
    QFETCH(QStringList, leftToRight);

    Editor editor;
    editor.get<QTabWidget>("选择夹1")->setCurrentIndex(page);
    std::map<QString, int> firstWidths;
    for (const QSize size : {editor.window.minimumSize(), QSize(1000, 700)}) {
        editor.window.resize(size);
        QApplication::processEvents();
        int rightEdge = std::numeric_limits<int>::min();
        for (QString name : leftToRight) {
            const bool grows = name.endsWith('*');
            name.remove('*');
            QWidget* control = editor.get(name.toUtf8().constData());
            QVERIFY(control);
            const QRect placed(control->mapTo(&editor.window, QPoint()), control->size());
            QVERIFY2(placed.left() > rightEdge, qPrintable(name));
            rightEdge = placed.right();
            if (grows && !firstWidths.contains(name)) {
                firstWidths[name] = placed.width();
            } else if (grows) {
                QVERIFY2(placed.width() >= firstWidths[name] + 50, qPrintable(name));
            }
        }
    }
    // The tabs and the bar below them span the window.
    for (const char* spanning : {"选择夹1", "分组框2", "状态栏"}) {
        QVERIFY2(editor.get(spanning)->width() >= 1000 - 8, spanning);
    }
    QVERIFY(editor.get("分组框2")->y() >= editor.get("选择夹1")->geometry().bottom());
    QVERIFY(editor.get("状态栏")->y() >= editor.get("分组框2")->geometry().bottom());
}

// The first size is the smallest, and everything has room in it: no control is squeezed
// below its own smallest size.
// The window opens at the larger of its design size and what its layout needs, whatever
// fonts the machine has, and cannot be made smaller than that.
void MainWindowTest::firstSizeIsTheSmallest()
{
    Editor editor;
    const QSize first = kWindowSize.expandedTo(editor.window.minimumSizeHint());
    QCOMPARE(editor.window.size(), first);
    QCOMPARE(editor.window.minimumSize(), first);
    editor.window.resize(400, 300);
    QCOMPARE(editor.window.size(), first);
}

// Every text in the platform's Chinese face at one size, the value boxes of 其他 in a Song
// face; on a machine that has the face (the test machines install it), that face is drawn.
void MainWindowTest::fontsChosenOnPurpose()
{
    Editor editor;
    const QFont font = editor.get("打开存档_按钮")->font();
#ifdef Q_OS_WIN
    QCOMPARE(font.families().value(0), QStringLiteral("Microsoft YaHei UI"));
#else
    QCOMPARE(font.families().value(0), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC"));
#endif
    QCOMPARE(font.pointSize(), kWindowPointSize);
    QCOMPARE(QApplication::font(), font);
    const QFont song = editor.get("GOLD_编辑框")->font();
    QCOMPARE(song.family(), QString::fromUtf8("新宋体"));
    QCOMPARE(song.pointSize(), kWindowPointSize);
}

// "麒麟★夏侯墩〖将技〗 (466)" (a name two skills share, so with its id) and every other
// skill name shows whole at the first size.
void MainWindowTest::skillPoolShowsWholeNames()
{
    Editor editor;
    auto* pool = editor.get<QListWidget>("技能池_列表框");
    const QFontMetrics metrics(pool->font());
    QString widest;
    for (int row = 0; row < pool->count(); ++row) {
        if (metrics.horizontalAdvance(pool->item(row)->text()) > metrics.horizontalAdvance(widest))
            widest = pool->item(row)->text();
    }
    QCOMPARE(widest, QString::fromUtf8("麒麟★夏侯墩〖将技〗 (466)"));
    QVERIFY2(pool->viewport()->width() >= metrics.horizontalAdvance(widest) + 4,
             qPrintable(QString("%1 < %2").arg(pool->viewport()->width()).arg(metrics.horizontalAdvance(widest))));
    QCOMPARE(pool->horizontalScrollBar()->maximum(), 0);
}

// The window fits the screen's available area whatever the scale: at QT_SCALE_FACTOR=2
// a 1280 x 900 screen is 640 x 450, less a panel, in the window's units.
void MainWindowTest::placement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("needed");
    QTest::addColumn<QPoint>("framePosition");
    QTest::addColumn<QSize>("size");

    const QMargins frame(4, 30, 4, 4);
    const QSize fits(500, 400);  // a layout that fits in the design's size
    QTest::newRow("a roomy screen") << QRect(0, 0, 1920, 1040) << frame << fits << QPoint(50, 50) << QSize(631, 446);
    QTest::newRow("a panel along the top")
        << QRect(0, 32, 1280, 868) << frame << fits << QPoint(50, 82) << QSize(631, 446);
    QTest::newRow("a second screen") << QRect(1920, 0, 1280, 1024) << frame << fits << QPoint(1970, 50)
                                     << QSize(631, 446);
    QTest::newRow("a frame that just fits")
        << QRect(0, 0, 639, 480) << frame << fits << QPoint(0, 0) << QSize(631, 446);
    QTest::newRow("1280 x 900 at scale 2")
        << QRect(0, 0, 640, 438) << QMargins(2, 16, 2, 2) << fits << QPoint(5, 0) << QSize(631, 420);
    QTest::newRow("a screen smaller than the window")
        << QRect(0, 0, 320, 240) << frame << fits << QPoint(0, 0) << QSize(312, 206);
    QTest::newRow("no room at all") << QRect(10, 10, 4, 4) << frame << fits << QPoint(10, 10) << QSize(1, 1);
    QTest::newRow("a layout wider than the design")
        << QRect(0, 0, 1920, 1040) << frame << QSize(702, 408) << QPoint(50, 50) << QSize(702, 446);
    QTest::newRow("a layout taller than the design")
        << QRect(0, 0, 1920, 1040) << frame << QSize(600, 480) << QPoint(50, 50) << QSize(631, 480);
    QTest::newRow("a layout larger than the screen")
        << QRect(0, 0, 800, 500) << frame << QSize(900, 600) << QPoint(0, 0) << QSize(792, 466);
}

void MainWindowTest::placement()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, needed);
    QFETCH(QPoint, framePosition);
    QFETCH(QSize, size);

    const WindowPlacement placed = placeWindow(available, frame, needed);
    QCOMPARE(placed.framePosition, framePosition);
    QCOMPARE(placed.size, size);
    QCOMPARE(placed.minimum, size);
    const QRect outer(placed.framePosition, placed.size.grownBy(frame));
    if (available.width() > frame.left() + frame.right() && available.height() > frame.top() + frame.bottom()) {
        QVERIFY(available.contains(outer));
    }
}

// The window as placed on the screen the test runs on; tests/CMakeLists.txt runs this
// again on a 1280 x 900 screen at QT_SCALE_FACTOR=2.
void MainWindowTest::fitsTheScreen()
{
    Editor editor;
    QVERIFY(editor.exposed);
    const QRect available = editor.window.screen()->availableGeometry();
    QVERIFY2(available.contains(editor.window.frameGeometry()),
             qPrintable(QString("(%1, %2, %3 x %4)")
                            .arg(editor.window.frameGeometry().x())
                            .arg(editor.window.frameGeometry().y())
                            .arg(editor.window.frameGeometry().width())
                            .arg(editor.window.frameGeometry().height())));
    QVERIFY(editor.window.minimumSize().width() <= editor.window.width());
    QVERIFY(editor.window.minimumSize().height() <= editor.window.height());
}

// Tab goes round the controls on show in reading order; the hidden weapon panel takes no
// stop.
void MainWindowTest::tabOrderSkipsTheWeaponPanel()
{
    Editor editor;
    editor.openFixture("sample");
    QVERIFY(editor.activate());
    editor.pickRow("武将技能_列表框", 1);  // 替 and 增 take a stop once they have something to act on
    editor.pickRow("技能池_列表框", 1);
    auto* first = editor.get("武将属性_列表框");
    first->setFocus();
    QCOMPARE(QApplication::focusWidget(), first);
    QStringList stops;
    for (int presses = 0; presses < 100; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (focused == first)
            break;
        stops << focused->objectName();
    }
    // Down the attributes, down the equipment, then on to the right; each filter before its list.
    const QString expected = QString::fromUtf8(
        "攻属性_编辑框 防属性_编辑框 武属性_编辑框 技属性_编辑框 智属性_编辑框 速属性_编辑框 "
        "兵器_组合框 盾牌_组合框 头盔_组合框 盔甲_组合框 饰品_组合框 武将属性保存_按钮 "
        "武将技能_列表框 武将技能替换_按钮 武将技能增加_按钮 武将技能删除_按钮 技能池筛选_编辑框 技能池_列表框 "
        "打开存档_按钮 选择游戏文件夹_按钮 恢复备份_按钮 qt_tabwidget_tabbar 武将筛选_编辑框");
    QCOMPARE(stops, expected.split(' '));
}

// ---- Qt's own texts --------------------------------------------------------------------

void MainWindowTest::qtSpeaksChinese()
{
    QVERIFY(installQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
    QFileDialog plain;
    QCOMPARE(plain.labelText(QFileDialog::Reject), QString::fromUtf8("取消"));
}

// Qt's own file dialog, whatever the desktop's would say, asks for one save file.
void MainWindowTest::fileDialogAsksForSaves()
{
    QFileDialog dialog;
    setUpSaveFileDialog(dialog);
    QCOMPARE(dialog.nameFilters(), QStringList{QString::fromUtf8("存档文件 (*.sav)")});
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    for (const auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                             QFileDialog::Reject}) {
        const QString text = dialog.labelText(label);
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(text));
    }
}

// The question about unsaved edits offers 保存 放弃 取消, in Chinese whatever Qt's
// translations say; Escape answers 取消.
void MainWindowTest::unsavedEditsQuestion_data()
{
    QTest::addColumn<QString>("press");  // a button's text, or Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("保存") << QString::fromUtf8("保存") << static_cast<int>(UnsavedAnswer::Save);
    QTest::newRow("放弃") << QString::fromUtf8("放弃") << static_cast<int>(UnsavedAnswer::Discard);
    QTest::newRow("取消") << QString::fromUtf8("取消") << static_cast<int>(UnsavedAnswer::Cancel);
    QTest::newRow("Escape") << QString("Escape") << static_cast<int>(UnsavedAnswer::Cancel);
}

void MainWindowTest::unsavedEditsQuestion()
{
    QFETCH(QString, press);
    QFETCH(int, answer);

    QStringList offered;
    std::function<void()> respond = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* button : box->buttons())
                offered << button->text();
            if (press == "Escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == press)
                        button->click();
                }
            }
            return;
        }
        QTimer::singleShot(10, respond);  // the box is not on show yet
    };
    QTimer::singleShot(0, respond);
    WidgetDialogs dialogs;
    QCOMPARE(static_cast<int>(dialogs.askAboutUnsavedEdits(nullptr, QString::fromUtf8("要先保存吗？"))), answer);
    offered.sort();
    QStringList expected = QString::fromUtf8("保存 放弃 取消").split(' ');
    expected.sort();
    QCOMPARE(offered, expected);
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

// Every control that needs a save is disabled until one is open; a cancelled file dialog
// leaves them so, and neither it nor a page change says or asks anything. The buttons that
// act on a selection wait for one as well.
void MainWindowTest::controlsWaitForASave()
{
    const char* const needASave[] = {
        "武将属性保存_按钮",   "武将技能替换_按钮",   "武将技能增加_按钮", "兵器_组合框",   "饰品_组合框",
        "武属性_编辑框",       "队伍武将增加_按钮",   "队伍武将替换_按钮", "队伍保存_按钮", "编成所武将增加_按钮",
        "编成所武将替换_按钮", "编成所武将保存_按钮", "解除武将锁定_按钮", "GOLD_编辑框",   "练兵值_编辑框",
        "天赋_编辑框",         "其他保存_按钮"};
    Editor editor;
    editor.open(std::nullopt);  // the player cancels the file dialog
    editor.showPage(OtherPage);
    QVERIFY(editor.activate());
    QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
    editor.showPage(NotesPage);
    for (const char* control : needASave) {
        QVERIFY2(!editor.get(control)->isEnabled(), control);
    }
    QVERIFY(editor.dialogs.answers.empty());
    QVERIFY(editor.dialogs.messages.isEmpty());
    QCOMPARE(editor.text("存档路径编辑框"), QString());
    QCOMPARE(editor.window.windowTitle(), QString::fromUtf8("Korvanth-存档修改器" KORVANTH_PROJECT_VERSION));

    editor.openFixture("sample");
    const QStringList needAPick = QString::fromUtf8(
                                      "武将技能替换_按钮 武将技能增加_按钮 队伍武将增加_按钮 队伍武将替换_按钮 "
                                      "编成所武将增加_按钮 编成所武将替换_按钮")
                                      .split(' ');
    for (const char* control : needASave) {
        QVERIFY2(editor.get(control)->isEnabled() != needAPick.contains(QString::fromUtf8(control)), control);
    }
    for (const char* list : {"武将技能_列表框", "技能池_列表框", "队伍武将_列表框", "队伍武将池_列表框",
                             "编成所武将_列表框", "编成所武将池_列表框"}) {
        editor.pickRow(list, 1);
    }
    for (const char* control : needASave) {
        QVERIFY2(editor.get(control)->isEnabled(), control);
    }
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
    row("gold a Float", "gold_float", "- 42 -", R"({"expbook": 42})", " 42 10");
    // The party the game loads, whatever else holds the same instance variables.
    row("a party without gold beside a general holding all of the party's", "lookalike_actor_no_gold", "- - 33",
        R"({"jm_size_max": 33})", " 300 33");
    row("a party holding one like it in its @last_item", "lookalike_last_item_no_gold", "- 42 -", R"({"expbook": 42})",
        " 42 10");
    row("two look-alikes beside the party", "lookalike_tie", "4242 - -", R"({"gold": 4242})", "4242 300 10");
    row("the second of three parties", "three_parties", "4242 - 9", R"({"gold": 4242, "jm_size_max": 9})",
        "4242 300 9");
    // The header's copy of the party stays as it is; Ruby compares every dump.
    row("under a header holding a copy of the party", "gold_100_header_copy", "5000 - 9",
        R"({"gold": 5000, "jm_size_max": 9})", "5000 300 9");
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
    QVERIFY_RUBY_SEES(before, save, json::parse(changes.toStdString()));
    QCOMPARE((QStringList{editor.text(boxes[0]), editor.text(boxes[1]), editor.text(boxes[2])}), shown);
    QCOMPARE(editor.get(boxes[0])->isEnabled(), !shown[0].isEmpty());
}

void MainWindowTest::clampsTypedValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");  // empty: the box is cleared
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");  // in the status line; empty: nothing

    const auto row = [](const char* name, const char* box, const char* keys, const char* shown, const char* said) {
        QTest::newRow(name) << QString::fromUtf8(box) << QString(keys) << QString(shown) << QString::fromUtf8(said);
    };
    // clang-format off
    row("gold one above", "GOLD_编辑框", "1000000", "999999", "金钱最多为 999999：输入的 1000000 已改为 999999");
    row("gold at the bound", "GOLD_编辑框", "999999", "999999", "");
    // Each key past the bound brings the box back: what was typed is the bound and one key.
    row("gold far above", "GOLD_编辑框", "99999999999999999999999", "999999",
        "金钱最多为 999999：输入的 9999999 已改为 999999");
    row("gold cleared", "GOLD_编辑框", "", "0", "金钱不能为空，已改为 0");
    row("gold, letters refused", "GOLD_编辑框", "12ab-3", "123", "");
    row("training one above", "练兵值_编辑框", "16777216", "16777215",
        "练兵值最多为 16777215：输入的 16777216 已改为 16777215");
    row("training cleared", "练兵值_编辑框", "", "0", "练兵值不能为空，已改为 0");
    row("talent one above", "天赋_编辑框", "91", "90", "天赋数上限最多为 90：输入的 91 已改为 90");
    row("talent typed past the bound", "天赋_编辑框", "100", "90", "天赋数上限最多为 90：输入的 100 已改为 90");
    row("talent zero", "天赋_编辑框", "0", "0", "");
    row("talent cleared", "天赋_编辑框", "", "0", "天赋数上限不能为空，已改为 0");
    // clang-format on
}

void MainWindowTest::clampsTypedValues()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, said);

    Editor editor;
    editor.openFixture("sample");
    editor.showPage(OtherPage);
    editor.get<QStatusBar>("状态栏")->clearMessage();
    editor.type(box.toUtf8().constData(), keys);
    QCOMPARE(editor.text(box.toUtf8().constData()), shown);
    QCOMPARE(editor.status(), said);
}

void MainWindowTest::numberBoxesShowTheirRange_data()
{
    QTest::addColumn<QString>("tip");
    for (const char* box :
         {"武属性_编辑框", "技属性_编辑框", "智属性_编辑框", "防属性_编辑框", "速属性_编辑框", "攻属性_编辑框"}) {
        QTest::newRow(box) << QString::fromUtf8("范围 0 到 100");
    }
    QTest::newRow("GOLD_编辑框") << QString::fromUtf8("范围 0 到 999999");
    QTest::newRow("练兵值_编辑框") << QString::fromUtf8("范围 0 到 16777215");
    QTest::newRow("天赋_编辑框") << QString::fromUtf8("范围 0 到 90");
}

void MainWindowTest::numberBoxesShowTheirRange()
{
    QFETCH(QString, tip);
    Editor editor;
    QCOMPARE(editor.get(QTest::currentDataTag())->toolTip(), tip);
}

// Ctrl+O opens a save; Ctrl+S clicks the save button of the page on show, and no other.
void MainWindowTest::shortcuts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");  // empty: the page has nothing to save

    for (const PageEntry& entry : kPages) {
        QTest::newRow(std::string(entry.tab).c_str())
            << static_cast<int>(entry.page)
            << QString::fromUtf8(entry.saveButton.data(), static_cast<qsizetype>(entry.saveButton.size()));
    }
}

void MainWindowTest::shortcuts()
{
    QFETCH(int, page);
    QFETCH(QString, button);

    Editor editor;
    QVERIFY(editor.activate());
    const fs::path save = copyOfSample();
    editor.dialogs.answers.push_back(save);
    QTest::keyClick(&editor.window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(editor.dialogs.answers.empty());
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(save.string()));

    editor.showPage(static_cast<korvanth::WindowPage>(page));
    std::map<QString, std::unique_ptr<QSignalSpy>> clicks;
    for (const PageEntry& entry : kPages) {
        if (entry.editable()) {
            const std::string name(entry.saveButton);
            clicks[QString::fromStdString(name)] =
                std::make_unique<QSignalSpy>(editor.get<QPushButton>(name.c_str()), &QPushButton::clicked);
        }
    }
    QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
    for (const auto& [name, spy] : clicks) {
        QVERIFY2(spy->count() == (name == button ? 1 : 0), qPrintable(name));
    }
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    if (button.isEmpty()) {
        QCOMPARE(editor.status(), QString::fromUtf8("这一页没有可保存的内容。"));
    }
}

// The page change reads the file again: edits the player chose to drop are gone, and a
// change made on disk behind the window's back shows.
void MainWindowTest::pageChangeRereadsTheFile()
{
    Editor editor;
    const fs::path save = editor.openFixture("sample");
    const Bytes original = test::readBytes(save);
    editor.showPage(OtherPage);
    editor.type("GOLD_编辑框", "777");
    editor.dialogs.unsavedAnswers.push_back(UnsavedAnswer::Discard);
    editor.showPage(NotesPage);

    QCOMPARE(editor.dialogs.questions.size(), 1);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("5000"));
    QVERIFY(test::readBytes(save) == original);

    test::runSaveTool({"set", save.string(), "gold=4321"});
    editor.showPage(OtherPage);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("4321"));
    QVERIFY(editor.dialogs.messages.isEmpty());
    QCOMPARE(editor.dialogs.questions.size(), 1);  // nothing edited, nothing asked
}

// ---- Files that go wrong ------------------------------------------------------------------

void MainWindowTest::keepsTheLastGoodSaveWhenTheFileGoesBad()
{
    Editor editor;
    const fs::path save = editor.openFixture("sample");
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
    const fs::path save = editor.openFixture("sample");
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

// A value the save holds no integer for has nothing to be written to: its box stays
// disabled and empty, and its tooltip says why.
void MainWindowTest::valuesTheSaveCannotHoldSayWhy_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("no gold") << QString("no_gold");
    QTest::newRow("gold a Float") << QString("gold_float");
    QTest::newRow("gold a Hash") << QString("gold_hash");
}

void MainWindowTest::valuesTheSaveCannotHoldSayWhy()
{
    QFETCH(QString, fixture);
    Editor editor;
    editor.openFixture(fixture.toStdString());
    editor.showPage(OtherPage);

    const QWidget* gold = editor.get("GOLD_编辑框");
    QVERIFY(!gold->isEnabled());
    QCOMPARE(editor.text("GOLD_编辑框"), QString());
    QVERIFY2(gold->toolTip().contains("金钱") && gold->toolTip().contains("无法修改"), qPrintable(gold->toolTip()));
    QVERIFY(editor.get("练兵值_编辑框")->isEnabled());
    QCOMPARE(editor.get("练兵值_编辑框")->toolTip(), QString::fromUtf8("范围 0 到 16777215"));
}

// Each save button with nothing changed writes nothing: the file is the same file, and
// there is no backup of it.
void MainWindowTest::savingWithoutChangesWritesNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::newRow("武将") << static_cast<int>(test::GeneralsPage) << QString::fromUtf8("武将属性保存_按钮");
    QTest::newRow("队伍") << static_cast<int>(PartyPage) << QString::fromUtf8("队伍保存_按钮");
    QTest::newRow("编成所") << static_cast<int>(OfficePage) << QString::fromUtf8("编成所武将保存_按钮");
    QTest::newRow("其他") << static_cast<int>(OtherPage) << QString::fromUtf8("其他保存_按钮");
    QTest::newRow("解锁, nothing locked") << static_cast<int>(OtherPage) << QString::fromUtf8("解除武将锁定_按钮");
}

void MainWindowTest::savingWithoutChangesWritesNothing()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    Editor editor;
    const fs::path save = test::windowFixture(test::valuesFixture(300, 70000, 10));
    const Bytes before = test::readBytes(save);
    const auto identity = [&] {
        struct stat info {};
        ::stat(save.c_str(), &info);
        return std::pair(info.st_ino, info.st_mtim.tv_nsec);
    };
    const auto was = identity();
    editor.open(save);
    editor.showPage(static_cast<Page>(page));
    editor.click(button.toUtf8().constData());

    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    QVERIFY(identity() == was);
    QVERIFY(test::readBytes(save) == before);
    QVERIFY(!fs::exists(backupFolderFor(save)));
}

// Another writer holding the save's lock for longer than the window waits: the window
// writes nothing, and says so.
void MainWindowTest::aSaveAnotherWriterHoldsIsLeftAlone()
{
    Editor editor;
    const fs::path save = editor.openFixture("sample");
    const Bytes before = test::readBytes(save);
    editor.showPage(OtherPage);
    editor.type("GOLD_编辑框", "1234");
    const int held = ::open(save.c_str(), O_RDONLY);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    editor.window.writeRun().lockWait = std::chrono::milliseconds(50);
    editor.saveOtherValues();
    ::close(held);

    QCOMPARE(editor.dialogs.messages.size(), 1);
    QVERIFY2(editor.dialogs.messages[0].contains("另一个程序"), qPrintable(editor.dialogs.messages[0]));
    QVERIFY2(editor.status().contains("另一个程序"), qPrintable(editor.status()));  // said after the box is gone
    QVERIFY(test::readBytes(save) == before);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("1234"));
}

// Every write is answered in the status line, with where the save as it was is kept; the
// page and the general on show stay.
void MainWindowTest::answersEveryWrite_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");  // 武=77: 77 typed for 关羽; GOLD=777: typed into GOLD_编辑框; +关平: added
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("said");  // %1: the backup's path; empty when nothing is written

    const auto row = [](const char* name, const char* fixture, Page page, const char* edit, const char* button,
                        const char* said) {
        QTest::newRow(name) << QString(fixture) << static_cast<int>(page) << QString::fromUtf8(edit)
                            << QString::fromUtf8(button) << QString::fromUtf8(said);
    };
    row("武将", "typical", test::GeneralsPage, "武=77", "武将属性保存_按钮", "已保存，备份：%1");
    row("武将 unchanged", "typical", test::GeneralsPage, "", "武将属性保存_按钮", "没有改动，存档未写入");
    row("队伍", "typical", PartyPage, "+关平", "队伍保存_按钮", "已保存，备份：%1");
    row("编成所", "typical", OfficePage, "+关平", "编成所武将保存_按钮", "已保存，备份：%1");
    row("其他", "typical", OtherPage, "GOLD=777", "其他保存_按钮", "已保存，备份：%1");
    row("unlock", "locked", OtherPage, "", "解除武将锁定_按钮", "已解锁剧情限定武将，备份：%1");  // 5, 7, 10 and 3
    row("unlock, nothing locked", "typical", OtherPage, "", "解除武将锁定_按钮", "没有剧情限定的武将，存档未改动");
}

void MainWindowTest::answersEveryWrite()
{
    QFETCH(QString, fixture);
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(QString, said);

    Editor editor;
    const fs::path save = editor.openFixture(fixture.toStdString());
    const Bytes original = test::readBytes(save);
    editor.showPage(static_cast<Page>(page));
    auto* generals = editor.get<QListWidget>("武将属性_列表框");
    generals->setCurrentRow(1);
    if (edit.startsWith(QString::fromUtf8("武="))) {
        auto* box = editor.get<QSpinBox>("武属性_编辑框");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, edit.mid(2));
    } else if (edit.startsWith("GOLD=")) {
        editor.type("GOLD_编辑框", edit.mid(5));
    } else if (edit.startsWith('+')) {
        editor.pick(page == PartyPage ? "队伍武将池_列表框" : "编成所武将池_列表框", edit.mid(1));
        editor.click(page == PartyPage ? "队伍武将增加_按钮" : "编成所武将增加_按钮");
    }
    editor.click(button.toUtf8().constData());

    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    const bool written = said.contains("%1");
    const auto backups = listBackups(save);  // the one backup this run made, when it wrote
    QVERIFY(backups && backups->size() == (written ? 1u : 0u));
    QCOMPARE(editor.status(), written ? said.arg(QString::fromStdString(backups->front().path.string())) : said);
    QCOMPARE(test::readBytes(save) != original, written);
    QCOMPARE(editor.get<QTabWidget>("选择夹1")->currentIndex(), page);
    QCOMPARE(generals->currentRow(), 1);
    QCOMPARE(editor.window.windowTitle(), QString::fromUtf8("Korvanth-存档修改器" KORVANTH_PROJECT_VERSION));
}

// ---- The status line, opening, names and tips -----------------------------------------------

// The status line says what the last action did: each message replaces the one before, so
// a refusal is gone once the next edit goes through. Ctrl+S answers with nothing open. The
// whole message is the line's tooltip, for a window too narrow to show it.
void MainWindowTest::statusLineSaysWhatTheLastActionDid()
{
    Editor editor;
    QVERIFY(editor.activate());
    QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(editor.status(), QString::fromUtf8("没有打开的存档，无从保存：请先打开存档。"));

    editor.openFixture("typical");
    auto* line = editor.get<QStatusBar>("状态栏");
    QVERIFY(editor.status().startsWith(QString::fromUtf8("已打开：")));
    QCOMPARE(line->toolTip(), editor.status());

    auto* pool = editor.get<QListWidget>("技能池_列表框");
    const auto add = [&](int id) {
        for (int row = 0; row < pool->count(); ++row) {
            if (pool->item(row)->data(Qt::UserRole).toInt() == id)
                pool->setCurrentRow(row);
        }
        editor.click("武将技能增加_按钮");
    };
    add(62);
    QCOMPARE(editor.status(), QString::fromUtf8("“炽火计〖策略〗”是剧情技能，不能选用。"));
    add(118);
    QCOMPARE(editor.status(), QString());
    QCOMPARE(line->toolTip(), QString());
    // A number brought into range is said, and goes with the next edit as well.
    editor.dialogs.unsavedAnswers.push_back(UnsavedAnswer::Discard);  // the skill added
    editor.showPage(OtherPage);
    QVERIFY(editor.dialogs.unsavedAnswers.empty());
    editor.type("天赋_编辑框", "95");
    QVERIFY2(editor.status().contains(QString::fromUtf8("天赋数上限")), qPrintable(editor.status()));
    editor.type("GOLD_编辑框", "7");
    QCOMPARE(editor.status(), QString());
}

// Saving from the question an open asks is said, and the open that follows adds to it.
void MainWindowTest::savingFromTheQuestionIsSaid()
{
    Editor editor;
    editor.openFixture("typical");
    editor.showPage(OtherPage);
    editor.type("天赋_编辑框", "33");
    editor.dialogs.unsavedAnswers.push_back(UnsavedAnswer::Save);
    const fs::path next = editor.openFixture("sample");
    QCOMPARE(editor.dialogs.questions.size(), 1);
    const QString said = editor.status();
    QVERIFY2(said.startsWith(QString::fromUtf8("已保存，备份：")), qPrintable(said));
    QVERIFY2(said.contains(QString::fromUtf8("；已打开：") + QString::fromStdString(next.string())), qPrintable(said));
}

// The open dialog starts in the open save's folder; with none open, in the folder of the
// save opened last, in this run or an earlier one.
void MainWindowTest::openDialogStartsWhereTheSavesAre()
{
    const fs::path save = copyOfSample();
    const fs::path folder = fs::canonical(save.parent_path());
    {
        Editor editor;
        editor.open(save);
        editor.open(std::nullopt);
        QCOMPARE(fs::canonical(editor.dialogs.startedIn.back()), folder);
    }
    Editor later;
    later.open(std::nullopt);
    QCOMPARE(fs::canonical(later.dialogs.startedIn.back()), folder);
}

// `korvanth FILE` opens FILE as the open button does; one that cannot be opened is said.
void MainWindowTest::opensTheFileItIsGiven()
{
    Editor editor;
    const fs::path save = copyOfSample();
    editor.window.openSaveFile(save);
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(save.string()));
    QVERIFY(editor.dialogs.messages.isEmpty());

    editor.window.openSaveFile(save.parent_path() / "missing.sav");
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QVERIFY2(editor.dialogs.messages.first().contains("missing.sav"), qPrintable(editor.dialogs.messages.first()));
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(save.string()));
}

// Another save opens with every list whole: the filters of the last one are emptied.
void MainWindowTest::anotherSaveEmptiesTheFilters()
{
    const char* const filters[] = {"武将筛选_编辑框", "技能池筛选_编辑框", "队伍武将池筛选_编辑框",
                                   "编成所武将池筛选_编辑框"};
    Editor editor;
    editor.openFixture("sample");
    for (const char* filter : filters)
        editor.get<QLineEdit>(filter)->setText(QString::fromUtf8("关"));
    editor.openFixture("typical");
    for (const char* filter : filters)
        QVERIFY2(editor.text(filter).isEmpty(), filter);
    for (const char* list : {"武将属性_列表框", "技能池_列表框", "队伍武将池_列表框", "编成所武将池_列表框"}) {
        auto* shown = editor.get<QListWidget>(list);
        for (int row = 0; row < shown->count(); ++row)
            QVERIFY2(!shown->item(row)->isHidden(), list);
    }
}

// Every control that has a rule says it when pointed at.
void MainWindowTest::controlsWithARuleExplainIt_data()
{
    QTest::addColumn<QString>("says");
    const auto row = [](const char* control, const char* says) { QTest::newRow(control) << QString::fromUtf8(says); };
    row("等级属性_编辑框", "等级只能查看");
    row("武将技能替换_按钮", "剧情技能不能换下");
    row("武将技能增加_按钮", "最多 50 个");
    row("技能池_列表框", "双击");
    row("武将筛选_编辑框", "输入 *");
    row("队伍武将增加_按钮", "最多 7 名");
    row("编成所武将增加_按钮", "最多 60 名");
    row("队伍武将替换_按钮", "同名的武将不能有两个");
    row("编成所武将替换_按钮", "同名的武将不能有两个");
}

void MainWindowTest::controlsWithARuleExplainIt()
{
    QFETCH(QString, says);
    Editor editor;
    const QString tip = editor.get(QTest::currentDataTag())->toolTip();
    QVERIFY2(tip.contains(says), qPrintable(tip));
}

// Names are shown whole. The equipment combos widen with the window and drop down as wide
// as their longest name, never eliding one; a closed combo shows its name from the start.
// A skill name wider than the general's skill list goes on to a second line.
void MainWindowTest::namesAreShownWhole()
{
    Editor editor;
    editor.openFixture("typical");
    const char* const combos[] = {"兵器_组合框", "盾牌_组合框", "头盔_组合框", "盔甲_组合框", "饰品_组合框"};
    std::vector<int> widths;
    for (const char* name : combos) {
        auto* combo = editor.get<QComboBox>(name);
        QAbstractItemView* view = combo->view();
        QCOMPARE(view->textElideMode(), Qt::ElideNone);
        QVERIFY2(view->minimumWidth() >= view->sizeHintForColumn(0), name);
        QVERIFY2(combo->completer()->popup()->minimumWidth() >= view->sizeHintForColumn(0), name);
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
        widths.push_back(combo->width());
    }
    editor.window.resize(editor.window.width() + 400, editor.window.height());
    QTest::qWait(50);
    for (std::size_t i = 0; i < std::size(combos); ++i) {
        const int wider = editor.get<QComboBox>(combos[i])->width();
        QVERIFY2(wider >= widths[i] + 50, qPrintable(QString("%1: %2 -> %3").arg(combos[i]).arg(widths[i]).arg(wider)));
    }
    editor.window.resize(editor.window.width() - 400, editor.window.height());
    QTest::qWait(50);

    // The longest name of the pool, given to 刘备, fits its row of his list at the first size.
    auto* pool = editor.get<QListWidget>("技能池_列表框");
    auto* skills = editor.get<QListWidget>("武将技能_列表框");
    const QFontMetrics metrics = skills->fontMetrics();
    int longest = 0;
    for (int row = 1; row < pool->count(); ++row) {
        const bool movable = pool->item(row)->data(Qt::UserRole).toInt() >= 65;
        if (movable &&
            metrics.horizontalAdvance(pool->item(row)->text()) > metrics.horizontalAdvance(pool->item(longest)->text()))
            longest = row;
    }
    pool->setCurrentRow(longest);
    editor.click("武将技能增加_按钮");
    QListWidgetItem* added = skills->item(skills->count() - 1);
    QCOMPARE(added->text(), pool->item(longest)->text());
    const QRect rect = skills->visualItemRect(added);
    QVERIFY(rect.right() <= skills->viewport()->width());
    const QRect needed = metrics.boundingRect(QRect(0, 0, rect.width() - 6, 10000), Qt::TextWordWrap, added->text());
    QVERIFY2(needed.height() <= rect.height(),
             qPrintable(QString("%1 needs %2 px, has %3").arg(added->text()).arg(needed.height()).arg(rect.height())));
}

// A message box is as wide as its title needs, however short its text.
void MainWindowTest::messageBoxesShowTheirWholeTitle()
{
    QWidget parent;
    parent.setWindowTitle(QString::fromUtf8("Korvanth-存档修改器3.3"));
    int width = 0;
    int title = 0;
    std::function<void()> look = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, look);
            return;
        }
        width = box->width();
        title = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->accept();
    };
    QTimer::singleShot(0, look);
    WidgetDialogs dialogs;
    dialogs.showMessage(&parent, QString::fromUtf8("好"));
    QVERIFY2(width > title + 100, qPrintable(QString("%1 wide for a title of %2").arg(width).arg(title)));
}

}  // namespace korvanth

QTEST_MAIN(korvanth::MainWindowTest)
#include "main_window_test.moc"
