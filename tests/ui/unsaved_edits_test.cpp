// Edits not yet saved are marked, and never dropped without a question: changing page
// (which reads the save again), opening another save, reading the save again with the
// names of a game folder the player chose, and closing the window each ask 保存 / 放弃 /
// 取消 first, and do what the player answered. Ruby reads what was written.

// project
#include "support/fixtures.h"
#include "ui/window_driver.h"

// Qt
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;
using test::Page;

const QString kTitle = QString::fromUtf8("Korvanth-存档修改器" KORVANTH_PROJECT_VERSION);

class Editor : public test::WindowDriver {
public:
    // One edit on a page, as a player makes it: 武 77 for 关羽 (row 2 of the list), 关平
    // added to the party or the formation office, gold 777.
    void edit(Page page)
    {
        showPage(page);
        switch (page) {
        case test::GeneralsPage:
            get<QListWidget>("武将属性_列表框")->setCurrentRow(1);
            typeNumber("武属性_编辑框", "77");
            break;
        case test::PartyPage:
            pick("队伍武将池_列表框", QString::fromUtf8("关平"));
            click("队伍武将增加_按钮");
            break;
        case test::OfficePage:
            pick("编成所武将池_列表框", QString::fromUtf8("关平"));
            click("编成所武将增加_按钮");
            break;
        default: type("GOLD_编辑框", "777"); break;
        }
    }

    void typeNumber(const char* box, const QString& keys)
    {
        auto* spin = get<QSpinBox>(box);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, keys);
    }

    QString tabText(Page page) { return get<QTabWidget>("选择夹1")->tabText(page); }
    int shownPage() { return get<QTabWidget>("选择夹1")->currentIndex(); }
};

// What Ruby reads in the save after the edit of edit(page) was written.
json editedValues(Page page, json ruby)
{
    switch (page) {
    case test::GeneralsPage: ruby["generals"][1]["param_plus"][2] = 77; break;
    case test::PartyPage:
        ruby["party"].push_back(12);  // 关平, game id 12
        ruby["battle_members_count"] = ruby["party"].size();
        break;
    case test::OfficePage: ruby["office"].push_back(12); break;
    default: ruby["gold"] = 777; break;
    }
    return ruby;
}

const char* const kPageNames[] = {"武将", "队伍", "编成所", "其他"};

}  // namespace

class UnsavedEditsTest : public QObject {
    Q_OBJECT

private slots:
    void marksEdits_data();
    void marksEdits();
    void marksEditedGenerals();
    void asksBeforeDropping_data();
    void asksBeforeDropping();
    void unlockKeepsTheValuesTyped();
};

// An edit puts a * before the window's title and the page's; saving takes it away.
void UnsavedEditsTest::marksEdits_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("saveButton");
    QTest::newRow("武将") << static_cast<int>(test::GeneralsPage) << QString::fromUtf8("武将属性保存_按钮");
    QTest::newRow("队伍") << static_cast<int>(test::PartyPage) << QString::fromUtf8("队伍保存_按钮");
    QTest::newRow("编成所") << static_cast<int>(test::OfficePage) << QString::fromUtf8("编成所武将保存_按钮");
    QTest::newRow("其他") << static_cast<int>(test::OtherPage) << QString::fromUtf8("其他保存_按钮");
}

void UnsavedEditsTest::marksEdits()
{
    QFETCH(int, page);
    QFETCH(QString, saveButton);

    Editor editor;
    editor.openFixture("typical");
    QCOMPARE(editor.window.windowTitle(), kTitle);
    editor.edit(static_cast<Page>(page));

    QCOMPARE(editor.window.windowTitle(), "*" + kTitle);
    for (int other = test::GeneralsPage; other <= test::OtherPage; ++other) {
        const QString name = QString::fromUtf8(kPageNames[other]);
        QCOMPARE(editor.tabText(static_cast<Page>(other)), other == page ? "*" + name : name);
    }
    editor.click(saveButton.toUtf8().constData());
    QCOMPARE(editor.window.windowTitle(), kTitle);
    QCOMPARE(editor.tabText(static_cast<Page>(page)), QString::fromUtf8(kPageNames[page]));
}

// A general with edits not yet saved is marked in the list, under its own name even when
// another record has the same; a value typed back to what the save holds is no edit.
void UnsavedEditsTest::marksEditedGenerals()
{
    Editor editor;
    editor.openFixture("two_records");  // the second 关羽's 武 is 1
    auto* list = editor.get<QListWidget>("武将属性_列表框");
    const auto rows = [list] {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts.join(' ');
    };
    QCOMPARE(rows(), QString::fromUtf8("刘备 关羽 关羽 (2) 张飞 赵云"));

    list->setCurrentRow(2);
    editor.typeNumber("武属性_编辑框", "50");
    list->setCurrentRow(0);
    QCOMPARE(rows(), QString::fromUtf8("刘备 关羽 *关羽 (2) 张飞 赵云"));
    list->setCurrentRow(2);
    editor.typeNumber("武属性_编辑框", "1");
    QCOMPARE(rows(), QString::fromUtf8("刘备 关羽 关羽 (2) 张飞 赵云"));
    QCOMPARE(editor.window.windowTitle(), kTitle);
}

// Each action that would drop an edit asks first. 保存 writes it and goes on, 放弃 goes on
// without it, 取消 stays where the player was with the edit still there.
void UnsavedEditsTest::asksBeforeDropping_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("action");  // page, open, game folder, close
    QTest::addColumn<int>("answer");

    const std::pair<const char*, UnsavedAnswer> answers[] = {
        {"保存", UnsavedAnswer::Save}, {"放弃", UnsavedAnswer::Discard}, {"取消", UnsavedAnswer::Cancel}};
    for (const char* action : {"page", "open", "game folder", "close"}) {
        for (const auto& [said, answer] : answers) {
            for (int page = test::GeneralsPage; page <= test::OtherPage; ++page) {
                QTest::addRow("%s, %s, %s", kPageNames[page], action, said)
                    << page << QString(action) << static_cast<int>(answer);
            }
        }
    }
}

void UnsavedEditsTest::asksBeforeDropping()
{
    QFETCH(int, page);
    QFETCH(QString, action);
    QFETCH(int, answer);

    static const fs::path game = test::makeGame({"--loose"});
    const fs::path save = test::windowFixture("typical");
    const fs::path other = test::windowFixture("small_gold", "other.sav");
    const json before = test::rubyRead(save);
    Editor editor;
    editor.open(save);
    editor.edit(static_cast<Page>(page));
    const auto said = static_cast<UnsavedAnswer>(answer);
    editor.dialogs.unsavedAnswers.push_back(said);
    if (action == "page") {
        editor.showPage(test::NotesPage);
    } else if (action == "open") {
        editor.open(other);
    } else if (action == "game folder") {
        editor.dialogs.folders.push_back(game);
        editor.click("选择游戏文件夹_按钮");
    } else {
        editor.window.close();
    }

    QCOMPARE(
        editor.dialogs.questions,
        QStringList{
            QString::fromUtf8("以下页面有未保存的修改：%1。\n要先保存吗？").arg(QString::fromUtf8(kPageNames[page]))});
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    const json after = test::rubyRead(save);
    QVERIFY2(after == (said == UnsavedAnswer::Save ? editedValues(static_cast<Page>(page), before) : before),
             after.dump().c_str());

    const bool wentOn = said != UnsavedAnswer::Cancel;
    if (action == "page") {
        QCOMPARE(editor.shownPage(), wentOn ? static_cast<int>(test::NotesPage) : page);
    } else if (action == "open") {
        QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString((wentOn ? other : save).string()));
    } else if (action == "game folder") {
        // A save made from the question is said, and the names read afterwards after it.
        const QString names = QString::fromUtf8("名称取自游戏数据：") + QString::fromStdString(game.string());
        QCOMPARE(editor.status().endsWith(names), wentOn);
        QCOMPARE(editor.status().startsWith(QString::fromUtf8("已保存，备份：")), said == UnsavedAnswer::Save);
    } else {
        QCOMPARE(editor.window.isVisible(), !wentOn);
    }
    // Cancelled, the edit is still on show and still marked; otherwise nothing is left to save.
    if (!wentOn) {
        QCOMPARE(editor.window.windowTitle(), "*" + kTitle);
        editor.dialogs.unsavedAnswers.push_back(UnsavedAnswer::Save);
        editor.window.close();
        QVERIFY(!editor.window.isVisible());
        QVERIFY(test::rubyRead(save) == editedValues(static_cast<Page>(page), before));
    } else if (action != "close") {
        QCOMPARE(editor.window.windowTitle(), kTitle);
    }
}

// The unlock button writes the save and shows it again; the values typed on the same page
// stay, still to be saved.
void UnsavedEditsTest::unlockKeepsTheValuesTyped()
{
    const fs::path save = test::windowFixture("locked");  // join locks on 5, 7 and 10
    Editor editor;
    editor.open(save);
    editor.edit(test::OtherPage);
    editor.click("解除武将锁定_按钮");

    QVERIFY(test::rubyRead(save)["cant_join"] == json({1, 1, 1}));  // 1 for every lock: none holds
    QCOMPARE(editor.text("GOLD_编辑框"), QString("777"));
    QCOMPARE(editor.window.windowTitle(), "*" + kTitle);
    editor.click("其他保存_按钮");
    QVERIFY(test::rubyRead(save)["gold"] == 777);
    QCOMPARE(editor.window.windowTitle(), kTitle);
}

}  // namespace korvanth

QTEST_MAIN(korvanth::UnsavedEditsTest)
#include "unsaved_edits_test.moc"
