// The write path on Windows: UTF-16 names, the lock, and saves another program holds open
// the ways the game might.
#include <gtest/gtest.h>

#include "core/windows_api.h"

#include <memory>

#include "disk/save_edit.h"
#include "disk/temp_files.h"
#include "edit/other_values.h"
#include "support/fixtures.h"
#include "support/scripted_file_system.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::setGold;

struct CloseHandle {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandle>;

// The save opened by "another program", with the given access and share mode.
OwnedHandle openElsewhere(const fs::path& path, DWORD access, DWORD share)
{
    HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << ::GetLastError();
    return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

Result<SavedEdit> writeGold(const fs::path& path, std::int64_t gold, WriteRun& run)
{
    auto save = loadSave(path);
    EXPECT_TRUE(save) << failureText(save.failure());
    return applyEdit(*save, setGold(gold), Change::OtherValues, run);
}

// What the save's folder holds besides the save and its backup folder.
std::vector<fs::path> strays(const fs::path& save)
{
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(save.parent_path())) {
        if (entry.path().filename() != save.filename() && entry.path() != backupFolderFor(save)) {
            left.push_back(entry.path().filename());
        }
    }
    return left;
}

TEST(WindowsFiles, ASaveUnderAChineseFolderAndNameIsWrittenAndBackedUp)
{
    const fs::path folder = test::testFolder() / fs::path(u8"存档");
    fs::create_directory(folder);
    const fs::path save = folder / fs::path(u8"武将 1.sav");
    fs::copy_file(test::fixture("typical"), save);
    const Bytes before = test::readBytes(save);

    WriteRun run;
    const auto written = writeGold(save, 4321, run);
    ASSERT_TRUE(written) << failureText(written.failure());
    EXPECT_EQ(written->save.summary.gold, 4321);
    EXPECT_EQ(loadSave(save)->summary.gold, 4321);

    const auto backups = listBackups(save);
    ASSERT_TRUE(backups && backups->size() == 1);
    EXPECT_EQ(test::readBytes(backups->front().path), before);
    EXPECT_EQ(backups->front().path.parent_path().filename(), fs::path(u8"武将 1.sav.backups"));
    EXPECT_EQ(strays(save), std::vector<fs::path>{});
}

// Another program has the save open, as the game might while it saves or loads. Where it
// lets nobody replace the file, the write is refused with its own failure and nothing is
// written. Where it lets others delete the file, Windows 10 on NTFS replaces it and that
// program keeps reading the old one; a system that replaces no open file (older Windows,
// FAT, Wine) refuses as before. Either way the result says which.
TEST(WindowsFiles, ASaveHeldOpenElsewhereIsReplacedOnlyWhereTheShareModeAllows)
{
    const struct {
        const char* what;
        DWORD access;
        DWORD share;
        bool mayReplace;
    } cases[] = {
        {"opened for writing, shared with nobody", GENERIC_WRITE, 0, false},
        {"opened for reading, shared with nobody", GENERIC_READ, 0, false},
        {"opened for writing, shared for reading", GENERIC_WRITE, FILE_SHARE_READ, false},
        {"opened for reading and writing, shared for both", GENERIC_READ | GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"opened for reading, shared for everything", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path save = test::fixture("typical", "slot.sav");
        const Bytes before = test::readBytes(save);
        const auto loaded = loadSave(save);
        ASSERT_TRUE(loaded);
        WriteRun run;
        OwnedHandle held = openElsewhere(save, c.access, c.share);
        const auto written = applyEdit(*loaded, setGold(4321), Change::OtherValues, run);
        if (!c.mayReplace) {
            ASSERT_FALSE(written);
        }
        if (written) {
            // The other program still reads the save it opened.
            Bytes seen(before.size());
            DWORD got = 0;
            ASSERT_TRUE(::ReadFile(held.get(), seen.data(), static_cast<DWORD>(seen.size()), &got, nullptr));
            EXPECT_EQ(seen, before);
        } else {
            EXPECT_EQ(written.failure().kind, FailureKind::HeldByAnotherProgram) << failureText(written.failure());
            EXPECT_NE(failureText(written.failure()).find("另一个程序"), std::string::npos);
        }
        held.reset();
        EXPECT_EQ(test::readBytes(save) == before, !written);
        EXPECT_EQ(strays(save), std::vector<fs::path>{});
    }
}

// The lock is taken far past the end of the save: writers exclude each other, and the game
// still reads the save while it is held.
TEST(WindowsFiles, TheLockExcludesWritersButNotReaders)
{
    const fs::path save = test::fixture("typical", "slot.sav");
    const Bytes before = test::readBytes(save);
    FileSystem& files = systemFileSystem();
    const auto first = files.openToRead(save);
    ASSERT_TRUE(first);
    ASSERT_TRUE(files.tryLock(*first).value());

    const auto second = files.openToRead(save);
    ASSERT_TRUE(second);
    EXPECT_FALSE(files.tryLock(*second).value());
    (void)files.close(*second);

    EXPECT_EQ(test::readBytes(save), before);  // a reader, as the game would be

    WriteRun run;
    run.lockWait = std::chrono::milliseconds(50);
    const auto written = writeGold(save, 4321, run);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().kind, FailureKind::LockedByAnotherWriter);

    (void)files.close(*first);
    const auto after = writeGold(save, 4321, run);
    EXPECT_TRUE(after) << failureText(after.failure());
}

// What Windows keeps of a file that the write path asks about.
TEST(WindowsFiles, ReadOnlyAndHardLinkedSavesAreRefused)
{
    {
        const fs::path save = test::fixture("typical", "slot.sav");
        ASSERT_TRUE(::SetFileAttributesW(save.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(systemFileSystem().status(save)->mode & 0222, 0u);
        WriteRun run;
        const auto written = writeGold(save, 4321, run);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, FailureKind::ReadOnly);
        ::SetFileAttributesW(save.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    {
        const fs::path save = test::fixture("typical", "slot.sav");
        ASSERT_TRUE(::CreateHardLinkW((save.parent_path() / "other.sav").c_str(), save.c_str(), nullptr));
        EXPECT_EQ(systemFileSystem().status(save)->links, 2u);
        WriteRun run;
        const auto written = writeGold(save, 4321, run);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, FailureKind::HardLinked);
        EXPECT_EQ(written.failure().detail, "2");
    }
}

// The temporary files are hidden while they are written (elsewhere their leading dot hides
// them); the save and the backup they become are not.
TEST(WindowsFiles, TemporaryFilesAreHiddenAndTheFilesTheyBecomeAreNot)
{
    // A file the write path makes is hidden by its attribute, whatever its name (Wine also
    // calls every name that starts with a dot hidden), until it is shown.
    const fs::path plain = test::testFolder() / "plain.tmp";
    FileSystem& system = systemFileSystem();
    const auto made = system.createNew(plain);
    ASSERT_TRUE(made) << made.failure().message();
    (void)system.close(*made);
    EXPECT_NE(::GetFileAttributesW(plain.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_FALSE(system.unhide(plain));
    EXPECT_EQ(::GetFileAttributesW(plain.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

    const fs::path save = test::fixture("typical", "slot.sav");
    const fs::path backups = backupFolderFor(save);
    std::vector<DWORD> temporary;  // the attributes of every temporary file, at each write into one
    const auto look = [&] {
        for (const fs::path& folder : {save.parent_path(), backups}) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (isTempNameFor(entry.path().filename(), save.filename())) {
                    temporary.push_back(::GetFileAttributesW(entry.path().c_str()));
                }
            }
        }
    };
    test::ScriptedFileSystem files;
    files.before(FileSystem::Call::Write, 1, look);  // the new save's
    files.before(FileSystem::Call::Write, 2, look);  // the backup's
    WriteRun run(files);
    const auto written = writeGold(save, 4321, run);
    ASSERT_TRUE(written) << failureText(written.failure());

    ASSERT_EQ(temporary.size(), 3u);  // the new save's at both writes, the backup's at the second
    for (const DWORD attributes : temporary) {
        EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u) << attributes;
    }
    const fs::path backup = listBackups(save)->at(0).path;
    for (const fs::path& file : {save, backup}) {
        EXPECT_EQ(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << file;
    }
    EXPECT_EQ(strays(save), std::vector<fs::path>{});
}

// A relative path resolves to the absolute one the system knows, without "\\?\".
TEST(WindowsFiles, ResolveGivesTheFullPath)
{
    const fs::path save = test::fixture("typical", "slot.sav");
    const fs::path before = fs::current_path();
    fs::current_path(save.parent_path());
    const auto resolved = systemFileSystem().resolve("slot.sav");
    fs::current_path(before);
    ASSERT_TRUE(resolved) << resolved.failure().message();
    EXPECT_TRUE(resolved->is_absolute()) << resolved->string();
    EXPECT_EQ(resolved->native().find(L"\\\\?\\"), std::wstring::npos);
    EXPECT_TRUE(fs::equivalent(*resolved, save));
}

}  // namespace
}  // namespace korvanth
