// Files a player might open, and disks that fail under the window: each gives a clear
// message, nothing crashes, and the file on disk stays as it was unless a write
// succeeded whole.

// project
#include "core/marker_index.h"
#include "load/load_save.h"
#include "ui/window_driver.h"
#include "write/backups.h"

// Qt
#include <QTest>

// std
#include <fstream>
#include <functional>
#include <random>

#include <sys/mount.h>
#include <sys/stat.h>

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

// A small file system of its own, unmounted at the end.
class SmallDisk {
public:
    SmallDisk() : folder_(test::testFolder() / "disk")
    {
        fs::create_directory(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const fs::path& folder() const { return folder_; }

    void fill() const
    {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    fs::path folder_;
    bool mounted_ = false;
};

Bytes contentOf(const fs::path& path)
{
    return fs::is_regular_file(path) ? test::readBytes(path) : Bytes{};
}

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
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("an empty file") << "empty"
                                   << "空";
    QTest::newRow("random bytes") << "random"
                                  << "不是本游戏的存档";
    QTest::newRow("a folder") << "folder"
                              << "文件夹";
    QTest::newRow("a Marshal dump of something else") << "foreign"
                                                      << "不是本游戏的存档";
    QTest::newRow("a file that cannot be read") << "unreadable"
                                                << "无法读取";
    QTest::newRow("a file that is not there") << "missing"
                                              << "无法读取";
    QTest::newRow("a pipe, which must not make the window wait") << "pipe"
                                                                 << "不是普通文件";
}

// The previous save stays on show after a file that cannot be opened.
void HostileFilesTest::opening()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const fs::path folder = test::testFolder();
    fs::path path = folder / (kind.toStdString() + ".sav");
    if (kind == "empty") {
        test::writeBytes(path, {});
    } else if (kind == "random") {
        Bytes noise(4096);
        std::mt19937 rng(5);
        for (auto& b : noise)
            b = static_cast<Byte>(rng());
        test::writeBytes(path, noise);
    } else if (kind == "folder") {
        fs::create_directory(path);
    } else if (kind == "foreign") {
        QCOMPARE(test::runCommand(std::string(KORVANTH_RUBY) +
                                  " -e 'File.binwrite(ARGV[0], Marshal.dump({x: [1, 2.5]}))' '" + path.string() + "'")
                     .status,
                 0);
    } else if (kind == "unreadable") {
        path = "/proc/self/mem";  // a file whose reading fails (EIO), whoever runs the test
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(path.c_str(), 0644), 0);
    }
    const Bytes before = kind == "unreadable" || kind == "pipe" ? Bytes{} : contentOf(path);

    test::WindowDriver editor;
    const fs::path good = test::makeWindowSave({{"gold", 4242}});
    editor.open(good);
    editor.open(path);
    QCOMPARE(editor.dialogs.messages.size(), 1);
    const QString message = editor.dialogs.messages.first();
    QVERIFY2(message.contains(QString::fromStdString(path.filename().string())), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    QCOMPARE(editor.text("GOLD_编辑框"), QString("4242"));
    QCOMPARE(editor.text("存档路径编辑框"), QString::fromStdString(good.string()));
    if (kind != "unreadable" && kind != "pipe")
        QVERIFY(contentOf(path) == before);
}

void HostileFilesTest::saving_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");  // empty: the write may succeed, and Ruby must then read it
    for (const auto& entry : kMarkers) {
        QTest::newRow(
            qPrintable("cut after " + QString::fromLatin1(entry.text.data(), static_cast<int>(entry.text.size()))))
            << "cut:" + QString::number(static_cast<int>(entry.marker)) << "写入";
    }
    QTest::newRow("deleted after opening") << "deleted"
                                           << "无法读取";
    QTest::newRow("replaced by a folder after opening") << "folder"
                                                        << "文件夹";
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
    SmallDisk disk;
    fs::path path = test::makeWindowSave(
        {{"strings", kind == "stray" ? json{"@goldi\x01\x02 刘备"} : json::array()}, {"header", kind != "stray"}});
    if (kind == "full" || kind == "read-only") {
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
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
        const auto keep =
            static_cast<std::ptrdiff_t>(*whole->markers[entry.marker]) + static_cast<std::ptrdiff_t>(entry.text.size());
        test::writeBytes(path, Bytes(bytes.begin(), bytes.begin() + keep));
    }
    const fs::path before = test::copyFile(path, "before.sav");

    test::WindowDriver editor;
    editor.open(path);
    QVERIFY2(editor.dialogs.messages.isEmpty(), qPrintable(editor.dialogs.messages.join('\n')));
    editor.showPage(test::OtherPage);
    editor.type("天赋_编辑框", "33");
    if (kind == "deleted")
        fs::remove(path);
    if (kind == "folder") {
        fs::remove(path);
        fs::create_directory(path);
    }
    if (kind == "full")
        disk.fill();
    if (kind == "read-only" && !disk.makeReadOnly())
        QSKIP("cannot make the small file system read-only");
    const Bytes onDisk = contentOf(path);
    editor.click("其他保存_按钮");

    if (says.isEmpty() && editor.dialogs.messages.isEmpty()) {
        const auto verdict = test::rubyCheck(before, path, {{"jm_size_max", 33}});
        QVERIFY2(verdict.same, verdict.report.c_str());
        if (kind == "symlink")
            QVERIFY(fs::is_symlink(path));  // the link stays a link; the file it leads to was written
        return;
    }
    // A cut save may hold nothing the page can write: then nothing is written, silently.
    const bool nothingToWrite = kind.startsWith("cut:") && editor.dialogs.messages.isEmpty();
    if (!nothingToWrite) {
        QVERIFY2(editor.dialogs.messages.size() == 1, qPrintable(editor.dialogs.messages.join('\n')));
        QVERIFY2(editor.dialogs.messages.first().contains(says), qPrintable(editor.dialogs.messages.first()));
    }
    QVERIFY(contentOf(path) == onDisk);
    QVERIFY(!fs::exists(backupFolderFor(path)));
}

}  // namespace
}  // namespace korvanth

QTEST_MAIN(korvanth::HostileFilesTest)
#include "hostile_files_test.moc"
