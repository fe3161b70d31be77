// The window and korvanth-save are two front ends over the same writers and the same rules:
// one edit, made on a page and by the command, leaves the same bytes.

// project
#include "support/fixtures.h"
#include "ui/page_moves.h"

// Qt
#include <QTest>

// std
#include <string>
#include <vector>

namespace korvanth {
namespace {

namespace fs = std::filesystem;

// Plays the window's side of an edit: the page, then the player's moves on it, then its
// save button.
//   其他 GOLD=5000 天赋=33   typed into GOLD_编辑框 and 天赋_编辑框; a box not named is saved as shown
//   武将 MOVES               page 武将's moves (PageMoves::play)
//   队伍 ACTIONS, 编成所 ACTIONS   a roster edited (PageMoves::editRoster)
//   解锁                     the story locks lifted on page 其他
void playInWindow(test::PageMoves& editor, const QString& edit)
{
    const QString page = edit.section(' ', 0, 0);
    const QString moves = edit.section(' ', 1);
    if (page == "其他") {
        editor.showPage(test::OtherPage);
        for (const QString& move : moves.split(' ', Qt::SkipEmptyParts)) {
            editor.type((move.section('=', 0, 0) + "_编辑框").toUtf8().constData(), move.section('=', 1));
        }
        editor.click("其他保存_按钮");
    } else if (page == "武将") {
        editor.play(moves);
        editor.click("武将属性保存_按钮");
    } else if (page == "队伍" || page == "编成所") {
        const QString roster = page == "队伍" ? "party" : "office";
        editor.editRoster(roster, moves);
        editor.click(test::rosterControls(roster).save);
    } else if (page == "解锁") {
        editor.showPage(test::OtherPage);
        editor.click("解除武将锁定_按钮");
    } else {
        QFAIL(qPrintable("no page " + page));
    }
}

}  // namespace

class WindowAndCommandTest : public QObject {
    Q_OBJECT

private slots:
    void oneEditGivesTheSameBytes_data();
    void oneEditGivesTheSameBytes();
};

void WindowAndCommandTest::oneEditGivesTheSameBytes_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("window");   // see playInWindow
    QTest::addColumn<QString>("command");  // the subcommand, then what follows FILE
    QTest::addColumn<bool>("changes");     // whether the edit changes the save at all

    const auto row = [](const char* name, const std::string& fixture, const char* window, const char* command,
                        bool changes = true) {
        QTest::newRow(name) << QString::fromStdString(fixture) << QString::fromUtf8(window)
                            << QString::fromUtf8(command) << changes;
    };
    row("other values", test::valuesFixture(100, 0, 10), "其他 GOLD=5000 练兵值=70000 天赋=33",
        "set gold=5000 training=70000 talent=33");
    row("other values as they were", test::valuesFixture(255, 65536, 10), "其他", "set", false);
    row("out-of-range gold kept", test::valuesFixture(-7, 20000000, 10), "其他 天赋=90", "set talent=90");

    // The window brings 150 into range as it is typed; the command refuses it, and takes 100.
    row("attributes", "typical", "武将 g1 武=77 攻=150 技=0", "general --row 2 wu=77 gong=100 ji=0");
    row("equipment", "typical", "武将 兵器=0 头盔=11 饰品=394 盾牌=241",
        "general --row 1 weapon=0 helmet=11 accessory=394 shield=241");
    // The double-click finds 118 still selected and replaces it.
    row("skills replaced and added", "typical", "武将 s3 p118 替 p406 增 d122",
        "general --row 1 skills=4,9,26,122,300,406");
    row("the second record of a name", "two_records", "武将 g2 速=9 d169", "general --row 3 su=9 skills=4,9,169");
    row("skill bodies 7B to 7F", "skills_118_122", "武将 s2 d170 盔甲=0",
        "general --name 刘备 skills=4,118,170,120,121,122 armour=0");
    row("general as it was", "equip_forms", "武将 g1 g0", "general --row 1", false);
    // 刘备's 200 by 删, then 300, which takes its row, by Del; 4, 9 and 26 are story skills.
    row("skills removed", "typical", "武将 s3 删 Del p406 增", "general --row 1 skills=4,9,26,406");

    row("party", "party_2_3", "队伍 +邓艾 1>赵云", "party 10 8 214");
    row("party with an empty battle array", "party_2_no_battle_members", "队伍 +文鸯", "party 7 215");
    row("office", "office_2_3_4", "编成所 +文鸯 3>孙尚香", "office 7 8 99 215");
    row("party member removed", "party_2_3", "队伍 -1", "party 8");
    row("office members removed, one by Del", "office_2_3_4", "编成所 ~2 +文鸯 -1", "office 9 215");
    row("unlock", "locked_long_join_and_3", "解锁", "unlock");
    row("party of the second of three parties", "three_parties", "队伍 +邓艾", "party 7 8 9 214");
    row("other values beside a general holding all of the party's", "lookalike_actor_no_gold", "其他 天赋=33",
        "set talent=33");
}

void WindowAndCommandTest::oneEditGivesTheSameBytes()
{
    QFETCH(QString, fixture);
    QFETCH(QString, window);
    QFETCH(QString, command);
    QFETCH(bool, changes);

    const fs::path byWindow = test::windowFixture(fixture.toStdString());
    const fs::path byCommand = test::copyFile(byWindow, "command.sav");
    const Bytes original = test::readBytes(byWindow);

    test::PageMoves editor;
    editor.open(byWindow);
    playInWindow(editor, window);
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));

    const QStringList words = command.split(' ', Qt::SkipEmptyParts);
    std::vector<std::string> args{words[0].toStdString(), byCommand.string()};
    for (qsizetype i = 1; i < words.size(); ++i)
        args.push_back(words[i].toStdString());
    const auto ran = test::runSaveTool(args);
    QVERIFY2(ran.status == 0, ran.out.c_str());

    QCOMPARE(test::readBytes(byWindow) != original, changes);
    QVERIFY(test::readBytes(byWindow) == test::readBytes(byCommand));
}

}  // namespace korvanth

QTEST_MAIN(korvanth::WindowAndCommandTest)
#include "window_and_command_test.moc"
