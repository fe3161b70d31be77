// The window and the headless command refuse the same edits for the same reasons: every
// editing operation, played with the window's buttons and given to the command as the
// whole list it would make, is refused by both with one text, and neither touches the file.

// project
#include "messages/refusal_text.h"
#include "support/fixtures.h"
#include "ui/window_driver.h"

// Qt
#include <QComboBox>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

namespace korvanth {
namespace {

namespace fs = std::filesystem;

std::vector<int> fiftySkills()
{
    std::vector<int> skills{4, 118, 406};
    for (int id = 130; skills.size() < 50; ++id) {
        skills.push_back(id);
    }
    return skills;
}

QString listOf(const std::vector<int>& ids)
{
    QStringList texts;
    for (const int id : ids) {
        texts << QString::number(id);
    }
    return texts.join(',');
}

class Editor : public test::WindowDriver {
public:
    QString status()
    {
        QWidget* line = get("状态栏");
        if (auto* bar = qobject_cast<QStatusBar*>(line)) {
            return bar->currentMessage();
        }
        return line->property("text").toString();
    }

    QListWidgetItem* poolSkill(int id)
    {
        auto* pool = get<QListWidget>("技能池_列表框");
        for (int row = 0; row < pool->count(); ++row) {
            if (pool->item(row)->data(Qt::UserRole).toInt() == id) {
                return pool->item(row);
            }
        }
        QTest::qFail(qPrintable(QString("no skill %1 in the pool").arg(id)), __FILE__, __LINE__);
        return nullptr;
    }

    // Moves: s3 selects the general's third skill, p406 picks skill 406 in the pool, d406
    // double-clicks it, 替, 增 and 删 click the skill buttons; +关羽 adds 关羽 to the party, 1>张飞
    // puts 张飞 in place of the first member, -1 removes the first member.
    void play(const QString& moves)
    {
        for (const QString& move : moves.split(' ', Qt::SkipEmptyParts)) {
            if (move == "替") {
                click("武将技能替换_按钮");
            } else if (move == "增") {
                click("武将技能增加_按钮");
            } else if (move == "删") {
                click("武将技能删除_按钮");
            } else if (move.startsWith('-')) {
                showPage(test::PartyPage);
                pickRow("队伍武将_列表框", move.mid(1).toInt());
                click("队伍武将删除_按钮");
            } else if (move.startsWith('s')) {
                pickRow("武将技能_列表框", move.mid(1).toInt());
            } else if (move.startsWith('p')) {
                get<QListWidget>("技能池_列表框")->setCurrentItem(poolSkill(move.mid(1).toInt()));
            } else if (move.startsWith('d')) {
                auto* pool = get<QListWidget>("技能池_列表框");
                emit pool->itemDoubleClicked(poolSkill(move.mid(1).toInt()));
            } else if (move.startsWith('+')) {
                showPage(test::PartyPage);
                pick("队伍武将池_列表框", move.mid(1));
                click("队伍武将增加_按钮");
            } else {
                showPage(test::PartyPage);
                pickRow("队伍武将_列表框", move.section('>', 0, 0).toInt());
                pick("队伍武将池_列表框", move.section('>', 1));
                click("队伍武将替换_按钮");
            }
        }
    }
};

}  // namespace

class RefusalsTest : public QObject {
    Q_OBJECT

private slots:
    void windowAndCommandRefuseAlike_data();
    void windowAndCommandRefuseAlike();
    void equipmentTheWindowDoesNotOfferTheCommandRefuses();
};

void RefusalsTest::windowAndCommandRefuseAlike_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QStringList>("command");  // after FILE
    QTest::addColumn<QString>("reason");

    const auto row = [](const char* name, const char* fixture, const char* moves, const QStringList& command,
                        const char* reason) {
        QTest::newRow(name) << QString(fixture) << QString::fromUtf8(moves) << command << QString::fromUtf8(reason);
    };
    // 刘备 alone: with 剧情条件1, 豪风〖将技〗 and 200; with fiftySkills().
    const char* const haofeng = "liu_bei_haofeng";
    const char* const liuBeiWithFifty = "liu_bei_50_skills";
    std::vector<int> fifty = fiftySkills();
    std::vector<int> fiftyAndOne = fifty;
    fiftyAndOne.push_back(524);
    const QString general = "general --row 1 skills=";

    // 替
    row("替 a story skill", haofeng, "s1 p169 替", (general + "169,406,200").split(' '),
        "第 1 个技能“剧情条件1”是剧情技能，不能替换。");
    row("替 with a story skill of the pool", haofeng, "s3 p60 替", (general + "4,406,60").split(' '),
        "“柴火计〖策略〗”是剧情技能，不能选用。");
    row("替 with a name already listed", haofeng, "s3 p407 替", (general + "4,406,407").split(' '), "不能加入相同技能");
    // 增
    row("增 a name already listed", haofeng, "p408 增", (general + "4,406,200,408").split(' '), "不能加入相同技能");
    row("增 a story skill", haofeng, "p62 增", (general + "4,406,200,62").split(' '),
        "“炽火计〖策略〗”是剧情技能，不能选用。");
    row("增 at 50", liuBeiWithFifty, "p524 增", (general + listOf(fiftyAndOne)).split(' '),
        "技能已有 50 个，上限 50，不能再增加。");
    // 删
    row("删 a story skill", haofeng, "s1 删", (general + "406,200").split(' '),
        "第 1 个技能“剧情条件1”是剧情技能，不能删除。");
    // The pool's double-click
    row("double-click a name already listed", haofeng, "s3 d407", (general + "4,406,407").split(' '),
        "不能加入相同技能");
    row("double-click on a story skill at 50", liuBeiWithFifty, "s1 d524", (general + listOf(fiftyAndOne)).split(' '),
        "技能已有 50 个，上限 50，不能再增加。");
    // A list longer than the limit says how long it is.
    std::vector<int> sixty{4};
    for (int id = 130; sixty.size() < 60; ++id) {
        sixty.push_back(id);
    }
    std::vector<int> sixtyAndOne = sixty;
    sixtyAndOne.push_back(120);
    row("增 at 60", "liu_bei_60_skills", "p120 增", (general + listOf(sixtyAndOne)).split(' '),
        "技能已有 60 个，上限 50，不能再增加。");
    // The party
    row("增  加 a general already there", "typical", "+关羽", QStringList{"party", "7", "8", "9", "8"},
        "不能加入相同人物");
    row("替  换 by a general already there", "typical", "1>张飞", QStringList{"party", "9", "8", "9"},
        "不能加入相同人物");
    row("增  加 to a party of seven", "party_of_7", "+关平",
        QStringList{"party", "7", "8", "9", "10", "11", "12", "13", "17"}, "队伍最多 7 名武将，不能再增加。");
}

void RefusalsTest::windowAndCommandRefuseAlike()
{
    QFETCH(QString, fixture);
    QFETCH(QString, moves);
    QFETCH(QStringList, command);
    QFETCH(QString, reason);

    Editor editor;
    const fs::path save = editor.openFixture(fixture.toStdString());
    const Bytes before = test::readBytes(save);
    editor.play(moves);
    QCOMPARE(editor.status(), reason);

    std::vector<std::string> args{command.first().toStdString(), save.string()};
    for (qsizetype i = 1; i < command.size(); ++i) {
        args.push_back(command[i].toStdString());
    }
    const auto run = test::runSaveTool(args);
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromStdString(run.out), "korvanth-save: " + reason + "\n");
    QVERIFY(test::readBytes(save) == before);
}

// The window cannot pick an id its combo does not offer; the command, given that id, says why.
void RefusalsTest::equipmentTheWindowDoesNotOfferTheCommandRefuses()
{
    const fs::path save = test::windowFixture("typical");  // 刘备 wears 205 on his head, 关羽 none
    Editor editor;
    editor.open(save);
    editor.pickRow("武将属性_列表框", 2);
    QCOMPARE(editor.get<QComboBox>("头盔_组合框")->findData(205), -1);

    const auto run = test::runSaveTool({"general", save.string(), "--row", "2", "helmet=205"});
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromStdString(run.out),
             "korvanth-save: " +
                 QString::fromStdString(refusalText({.kind = RefusalKind::EquipmentNotInSlot, .id = 205, .slot = 2})) +
                 "\n");
}

}  // namespace korvanth

QTEST_MAIN(korvanth::RefusalsTest)
#include "refusals_test.moc"
