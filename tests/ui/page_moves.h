// The player's moves on the editor's pages, written as words so that a test's table can
// hold them: page 武将's general, skill and equipment moves, the rosters of pages 队伍 and
// 编成所.
#pragma once

// project
#include "ui/window_driver.h"

// Qt
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

namespace korvanth::test {

// The controls of one roster page, by name.
struct RosterControls {
    const char* list;
    const char* pool;
    const char* count;
    const char* add;
    const char* replace;
    const char* save;
    Page page;
};

inline RosterControls rosterControls(const QString& roster)
{
    if (roster == "party") {
        return {"队伍武将_列表框",
                "队伍武将池_列表框",
                "队伍武将数量_编辑框",
                "队伍武将增加_按钮",
                "队伍武将替换_按钮",
                "队伍保存_按钮",
                PartyPage};
    }
    return {"编成所武将_列表框",
            "编成所武将池_列表框",
            "编成所武将数量_编辑框",
            "编成所武将增加_按钮",
            "编成所武将替换_按钮",
            "编成所武将保存_按钮",
            OfficePage};
}

// One window, shown, with the fake dialogs behind it, and the player's moves.
class PageMoves : public WindowDriver {
public:
    void clickItem(QListWidget* list, int row, bool twice = false)
    {
        QListWidgetItem* item = list->item(row);
        if (!item) {
            QTest::qFail(qPrintable(QString("no row %1 in %2").arg(row).arg(list->objectName())), __FILE__, __LINE__);
            return;
        }
        list->scrollToItem(item);
        const QPoint centre = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        if (twice) {  // a widget gets the press and release of a double-click's first click first
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
        }
    }

    void selectGeneral(int row) { clickItem(get<QListWidget>("武将属性_列表框"), row); }
    void selectSkill(int row) { clickItem(get<QListWidget>("武将技能_列表框"), row); }
    void clickPoolSkill(int id, bool twice = false)
    {
        auto* pool = get<QListWidget>("技能池_列表框");
        for (int row = 0; row < pool->count(); ++row) {
            if (pool->item(row)->data(Qt::UserRole).toInt() == id) {
                clickItem(pool, row, twice);
                return;
            }
        }
        QTest::qFail(qPrintable(QString("no skill %1 in the pool").arg(id)), __FILE__, __LINE__);
    }

    // Replaces the box's number by keys, as the player types; an empty text clears the box
    // and leaves it with Enter.
    void typeNumber(const char* box, const QString& keys)
    {
        auto* spin = get<QSpinBox>(box);
        spin->setFocus();
        spin->selectAll();
        if (keys.isEmpty()) {
            QTest::keyClick(spin, Qt::Key_Backspace);
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            QTest::keyClicks(spin, keys);
        }
    }

    void pickEquipment(const char* combo, int id)
    {
        auto* box = get<QComboBox>(combo);
        const int index = box->findData(id);
        if (index < 0) {
            QTest::qFail(qPrintable(QString("no item %1 in %2").arg(id).arg(combo)), __FILE__, __LINE__);
            return;
        }
        box->setCurrentIndex(index);
    }

    // Plays moves written as words: g2 selects general row 2, 武=55 types 55 into
    // 武属性_编辑框, 兵器=300 picks item 300 in 兵器_组合框, s3 clicks skill row 3, p118
    // clicks skill 118 in the pool, d118 double-clicks it, 替 and 增 click the skill buttons.
    void play(const QString& moves)
    {
        for (const QString& move : moves.split(' ', Qt::SkipEmptyParts)) {
            const QString rest = move.mid(1);
            if (move.contains('=')) {
                const QString target = move.section('=', 0, 0);
                const QString value = move.section('=', 1);
                if (target.size() == 1) {
                    typeNumber(qPrintable(target + "属性_编辑框"), value);
                } else {
                    pickEquipment(qPrintable(target + "_组合框"), value.toInt());
                }
            } else if (move == "替") {
                click("武将技能替换_按钮");
            } else if (move == "增") {
                click("武将技能增加_按钮");
            } else if (move == "删") {
                click("武将技能删除_按钮");
            } else if (move == "Del") {
                QVERIFY(activate());  // the key goes to the skill list, which has the focus
                get("武将技能_列表框")->setFocus();
                QTest::keyClick(get("武将技能_列表框"), Qt::Key_Delete);
            } else if (move.startsWith('g')) {
                selectGeneral(rest.toInt());
            } else if (move.startsWith('s')) {
                selectSkill(rest.toInt());
            } else if (move.startsWith('p')) {
                clickPoolSkill(rest.toInt());
            } else if (move.startsWith('d')) {
                clickPoolSkill(rest.toInt(), true);
            } else {
                QTest::qFail(qPrintable("unknown move " + move), __FILE__, __LINE__);
            }
        }
    }

    // Edits a roster on its page. Actions, separated by spaces:
    //   +NAME   add NAME from the pool        +    add with nothing picked in the pool
    //   R>NAME  replace row R by NAME         >NAME, R>   the same with the row or the pool unpicked
    //   -R      remove row R with 删  除        ~R      the same with the Del key
    void editRoster(const QString& roster, const QString& actions)
    {
        const RosterControls c = rosterControls(roster);
        showPage(c.page);
        for (const QString& action : actions.split(' ', Qt::SkipEmptyParts)) {
            if (action.startsWith('-')) {
                pickRow(c.list, action.mid(1).toInt());
                click(roster == "party" ? "队伍武将删除_按钮" : "编成所武将删除_按钮");
            } else if (action.startsWith('~')) {
                pickRow(c.list, action.mid(1).toInt());
                QVERIFY(activate());  // the key goes to the list that has the focus
                get<QListWidget>(c.list)->setFocus();
                QTest::keyClick(get<QListWidget>(c.list), Qt::Key_Delete);
            } else if (action.startsWith('+')) {
                pick(c.pool, action.mid(1));
                click(c.add);
            } else {
                const auto row = action.section('>', 0, 0);
                pickRow(c.list, row.isEmpty() ? 0 : row.toInt());
                pick(c.pool, action.section('>', 1));
                click(c.replace);
            }
        }
    }
};

}  // namespace korvanth::test
