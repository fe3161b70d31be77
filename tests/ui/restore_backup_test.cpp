// 恢复备份…: the save's backups listed newest first with their times, the chosen one put
// back after the player has said what becomes of unsaved edits, and the save as it was
// backed up first, so that a restore can be undone the same way.

// project
#include "disk/backups.h"
#include "support/fixtures.h"
#include "ui/main_window.h"
#include "ui/window_driver.h"

// Qt
#include <QPushButton>
#include <QTest>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

class RestoreBackupTest : public QObject {
    Q_OBJECT

private slots:
    void waitsForASave();
    void putsTheChosenBackupBackAndCanBeUndone();
    void saysWhenThereIsNoBackup();
    void saysWhatCannotBeCompared();
    void cancelledOrRefusedChangesNothing_data();
    void cancelledOrRefusedChangesNothing();
};

class Editor : public test::WindowDriver {
public:
    // Types a gold value on 其他 and clicks its 保  存.
    void saveGold(const QString& gold)
    {
        showPage(test::OtherPage);
        type("GOLD_编辑框", gold);
        click("其他保存_按钮");
    }
};

void RestoreBackupTest::waitsForASave()
{
    Editor editor;
    QVERIFY(!editor.get<QPushButton>("恢复备份_按钮")->isEnabled());
    editor.openFixture("typical");
    QVERIFY(editor.get<QPushButton>("恢复备份_按钮")->isEnabled());
}

void RestoreBackupTest::putsTheChosenBackupBackAndCanBeUndone()
{
    Editor editor;
    const fs::path save = test::windowFixture("typical");
    const fs::path original = test::copyFile(save, "original.sav");
    editor.open(save);
    editor.saveGold("1234");  // the run's first write backs the save up as it was
    const fs::path edited = test::copyFile(save, "edited.sav");

    editor.dialogs.backupChoices.push_back(0);
    editor.click("恢复备份_按钮");
    QCOMPARE(editor.dialogs.backupLists.size(), 1);
    QCOMPARE(editor.dialogs.backupLists[0].size(), 1);
    // Before anything is put back, what it would change: the save now against the backup.
    QCOMPARE(editor.dialogs.backupDifferences[0], QStringList{QString::fromUtf8("金钱：1234 → 5000\n")});
    const Backup only = listBackups(save)->front();
    QVERIFY2(editor.dialogs.backupLists[0][0].contains(QString::fromStdString(only.time)),
             qPrintable(editor.dialogs.backupLists[0][0]));
    QVERIFY(test::readBytes(save) == test::readBytes(original));
    QCOMPARE(editor.text("GOLD_编辑框"), QString("5000"));
    QVERIFY2(editor.status().contains("已恢复"), qPrintable(editor.status()));
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));

    // The save as it was before the restore is the newest backup now, listed first.
    editor.dialogs.backupChoices.push_back(0);
    editor.click("恢复备份_按钮");
    QCOMPARE(editor.dialogs.backupLists[1].size(), 2);
    QCOMPARE(editor.dialogs.backupDifferences[1], QString::fromUtf8("金钱：5000 → 1234\n|没有差异。").split('|'));
    QVERIFY_RUBY_SEES(edited, save, json::object());
    QCOMPARE(editor.text("GOLD_编辑框"), QString("1234"));
}

void RestoreBackupTest::saysWhenThereIsNoBackup()
{
    Editor editor;
    const fs::path save = test::windowFixture("typical");
    const Bytes before = test::readBytes(save);
    editor.open(save);
    editor.click("恢复备份_按钮");
    QVERIFY(editor.dialogs.backupLists.isEmpty());  // nothing to choose from
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QVERIFY2(editor.dialogs.messages[0].contains("还没有备份"), qPrintable(editor.dialogs.messages[0]));
    QVERIFY2(editor.status().contains("还没有备份"), qPrintable(editor.status()));
    QVERIFY(test::readBytes(save) == before);
}

// What a restore would change says of a value that cannot be read that it cannot, on both
// sides, never that it is unchanged; a backup that cannot be compared says why.
void RestoreBackupTest::saysWhatCannotBeCompared()
{
    Editor editor;
    const fs::path save = test::windowFixture("gold_float");  // gold 2.5, no integer
    editor.open(save);
    editor.showPage(test::OtherPage);
    editor.type("天赋_编辑框", "33");
    editor.click("其他保存_按钮");

    editor.dialogs.backupChoices.push_back(std::nullopt);
    editor.click("恢复备份_按钮");
    QCOMPARE(editor.dialogs.backupDifferences.size(), 1);
    QCOMPARE(
        editor.dialogs.backupDifferences[0],
        QStringList{QString::fromUtf8("金钱：（无法读取：类型不对） → （无法读取：类型不对）\n天赋数上限：33 → 10\n")});

    // The backup cut short: damaged, not compared.
    const fs::path backup = listBackups(save)->front().path;
    Bytes cut = test::readBytes(backup);
    cut.pop_back();
    test::writeBytes(backup, cut);
    editor.dialogs.backupChoices.push_back(std::nullopt);
    editor.click("恢复备份_按钮");
    const QString said = editor.dialogs.backupDifferences[1].value(0);
    QVERIFY2(said.startsWith(QString::fromUtf8("无法比较：")) && said.contains(QString::fromUtf8("已损坏")),
             qPrintable(said));
}

// The list cancelled, or the question about unsaved edits answered 取消: the file keeps its
// bytes, no backup is added, and the edits stay.
void RestoreBackupTest::cancelledOrRefusedChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the list cancelled") << "list";
    QTest::newRow("unsaved edits kept by 取消") << "question";
}

void RestoreBackupTest::cancelledOrRefusedChangesNothing()
{
    QFETCH(QString, how);
    Editor editor;
    const fs::path save = test::windowFixture("typical");
    editor.open(save);
    editor.saveGold("1234");
    editor.showPage(test::OtherPage);
    if (how == "list") {
        editor.dialogs.backupChoices.push_back(std::nullopt);
    } else {
        editor.type("GOLD_编辑框", "777");
        editor.dialogs.backupChoices.push_back(0);
        editor.dialogs.unsavedAnswers.push_back(UnsavedAnswer::Cancel);
    }
    const Bytes before = test::readBytes(save);
    const auto backups = listBackups(save)->size();

    editor.click("恢复备份_按钮");

    QVERIFY(test::readBytes(save) == before);
    QCOMPARE(listBackups(save)->size(), backups);
    if (how == "question") {
        QCOMPARE(editor.dialogs.questions.size(), 1);
        QCOMPARE(editor.text("GOLD_编辑框"), QString("777"));  // the edit stays
    }
}

}  // namespace
}  // namespace korvanth

QTEST_MAIN(korvanth::RestoreBackupTest)
#include "restore_backup_test.moc"
