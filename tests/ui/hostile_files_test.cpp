// Files a player might open, and disks that fail under the window: each gives a clear
// message, nothing crashes, and the file on disk stays as it was unless a write
// succeeded whole.

// project
#include "support/hostile_files.h"
#include "core/marker_index.h"
#include "disk/backups.h"
#include "load/load_save.h"
#include "ui/window_driver.h"

// Qt
#include <QTest>

// std
#include <algorithm>

#include <sys/stat.h>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

using test::namesIn;

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void saving_data();
    void saving();
};

void HostileFilesTest::opening_data()
{
    QTest::addColumn<int>("kind");  // in test::kNotASaves
    for (std::size_t i = 0; i < std::size(test::kNotASaves); ++i) {
        QTest::newRow(test::kNotASaves[i].what) << static_cast<int>(i);
    }
}

// The previous save stays on show after a file that cannot be opened, and stays the open
// one: a page change reads it again without a word.
void HostileFilesTest::opening()
{
    QFETCH(int, kind);
    const test::NotASave& notASave = test::kNotASaves[static_cast<std::size_t>(kind)];
    const fs::path path = test::makeNotASave(notASave);
    const Bytes before = test::contentOf(path);

    test::WindowDriver editor;
    const fs::path good = test::windowFixture(test::valuesFixture(4242, 300, 10));
    editor.open(good);
    editor.open(path);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    const QString message = editor.dialogs.messages.first();
    QVERIFY2(message.contains(QString::fromStdString(path.filename().string())), qPrintable(message));
    QVERIFY2(message.contains(QString::fromUtf8(notASave.says)), qPrintable(message));
    QCOMPARE(editor.text("GOLD_编辑框"), QString("4242"));
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(good.string()));
    QVERIFY(test::contentOf(path) == before);

    editor.showPage(test::OtherPage);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    QCOMPARE(editor.text("GOLD_编辑框"), QString("4242"));
}

void HostileFilesTest::saving_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");  // empty: the write may succeed, and Ruby must then read it
    for (const auto& entry : kMarkers) {
        QTest::newRow(
            qPrintable("cut after " + QString::fromLatin1(entry.ivar.data(), static_cast<int>(entry.ivar.size()))))
            << "cut:" + QString::number(static_cast<int>(entry.marker)) << "已损坏";
    }
    for (std::size_t i = 0; i < std::size(test::kMeanwhiles); ++i) {
        QTest::newRow(test::kMeanwhiles[i].what)
            << "meanwhile:" + QString::number(i) << QString::fromUtf8(test::kMeanwhiles[i].says);
    }
    QTest::newRow("a full disk") << "full"
                                 << "磁盘空间不足";
    QTest::newRow("a folder that cannot be written") << "read-only"
                                                     << "只读";
    QTest::newRow("markers and a general's name in a text near the start") << "stray"
                                                                           << "";
    QTest::newRow("a symbolic link to the save") << "symlink"
                                                 << "";
    QTest::newRow("a save with a second name") << "hardlink"
                                               << "硬链接";
    QTest::newRow("a save without a write permission bit") << "no-write-bit"
                                                           << "只读";
}

void HostileFilesTest::saving()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const test::SmallDisk disk;
    fs::path path = test::windowFixture(kind == "stray" ? "stray_markers" : "typical", "slot.sav");
    if (kind == "full" || kind == "read-only") {
        if (disk.missing())
            QSKIP(disk.missing()->c_str());
        fs::copy_file(path, disk.folder() / "slot.sav");
        path = disk.folder() / "slot.sav";
    }
    if (kind == "symlink") {
        const fs::path link = test::testFolder() / "link.sav";
        fs::create_symlink(path, link);
        path = link;
    }
    if (kind == "hardlink")
        fs::create_hard_link(path, path.parent_path() / "twin.sav");
    if (kind == "no-write-bit")
        ::chmod(path.c_str(), 0444);
    if (kind.startsWith("cut:")) {
        const auto whole = loadSave(path);
        const auto& entry = kMarkers[static_cast<std::size_t>(kind.mid(4).toInt())];
        const Bytes bytes = test::readBytes(path);
        // Right after the party's instance-variable name and its value's type byte.
        const auto keep = static_cast<std::ptrdiff_t>(*whole->markers.party()->ivar(entry.ivar)->value + 1);
        test::writeBytes(path, Bytes(bytes.begin(), bytes.begin() + keep));
    }
    const fs::path before = test::copyFile(path, "before.sav");

    test::WindowDriver editor;
    editor.open(path);
    if (kind.startsWith("cut:") && !editor.dialogs.messages.isEmpty()) {
        // Cut before the party's instance variables could begin: refused as it is opened.
        QCOMPARE(editor.dialogs.messages.size(), 1);
        QVERIFY2(editor.dialogs.messages.first().contains(says), qPrintable(editor.dialogs.messages.first()));
        QVERIFY(test::readBytes(path) == test::readBytes(before));
        return;
    }
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    // A save the editor cannot write is said on opening, and its save buttons stay disabled,
    // their tooltips saying why; so does Ctrl+S.
    if (kind == "hardlink" || kind == "no-write-bit") {
        QVERIFY2(editor.status().contains(says), qPrintable(editor.status()));
        for (const char* button : {"武将属性保存_按钮", "队伍保存_按钮", "编成所武将保存_按钮", "其他保存_按钮",
                                   "解除武将锁定_按钮", "恢复备份_按钮"}) {
            QVERIFY2(!editor.get<QPushButton>(button)->isEnabled(), button);
            QVERIFY2(editor.get<QPushButton>(button)->toolTip().contains(says), button);
        }
        editor.showPage(test::OtherPage);
        editor.type("天赋_编辑框", "33");
        QVERIFY(editor.activate());
        QTest::keyClick(&editor.window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(editor.status().contains(says), qPrintable(editor.status()));
        QVERIFY(test::readBytes(path) == test::readBytes(before));
        return;
    }
    editor.showPage(test::OtherPage);
    editor.type("天赋_编辑框", "33");
    const QString typed = editor.text("天赋_编辑框");
    if (kind.startsWith("meanwhile:"))
        test::kMeanwhiles[kind.mid(10).toUInt()].happen(path);
    if (kind == "full")
        disk.fill();
    if (kind == "read-only" && !disk.makeReadOnly())
        QSKIP("cannot make the small file system read-only");
    const Bytes onDisk = test::contentOf(path);
    const auto entriesBefore = namesIn(path.parent_path());
    editor.click("其他保存_按钮");

    if (says.isEmpty() && editor.dialogs.messages.isEmpty()) {
        QVERIFY_RUBY_SEES(before, path, (json{{"jm_size_max", 33}}));
        if (kind == "symlink")
            QVERIFY(fs::is_symlink(path));  // the link stays a link; the file it leads to was written
        return;
    }
    // A cut save may hold nothing the page can write: then nothing is written, silently.
    const bool nothingToWrite = kind.startsWith("cut:") && editor.dialogs.messages.isEmpty();
    if (!nothingToWrite) {
        QVERIFY2(editor.dialogs.messages.size() == 1, qPrintable(editor.dialogs.messages.join('\n')));
        const QString message = editor.dialogs.messages.first();
        QVERIFY2(message.contains(says), qPrintable(message));
        // A refused save keeps what was typed, for the next try.
        QCOMPARE(editor.text("天赋_编辑框"), typed);
    }
    if (kind.startsWith("meanwhile:"))
        QVERIFY2(editor.dialogs.messages.first().contains("slot.sav"), qPrintable(editor.dialogs.messages.first()));
    QVERIFY(test::contentOf(path) == onDisk);
    if (fs::is_directory(path))
        QVERIFY(fs::is_empty(path));
    QCOMPARE(namesIn(path.parent_path()), entriesBefore);  // no temporary file left behind
    QVERIFY(!fs::is_directory(backupFolderFor(path)));     // no backup made
}

}  // namespace
}  // namespace korvanth

QTEST_MAIN(korvanth::HostileFilesTest)
#include "hostile_files_test.moc"
