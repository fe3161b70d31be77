// korvanth-save.exe in a Windows console: every character of its output and its error lines
// shows, whatever the console's code page, and the code page is as it was afterwards.
// Redirected to a file, the same run writes UTF-8 bytes, as on Linux. Each case runs the
// command twice, once into a file and once into a console of the test's own, and reads the
// console's screen back: it must show exactly the text of the file's bytes.
#include <gtest/gtest.h>

#include "core/windows_api.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

struct CloseHandle {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandle>;

constexpr SHORT kColumns = 240;  // wide enough that no line of the cases wraps
constexpr SHORT kRows = 120;
constexpr UINT kChineseCodePage = 936;  // GBK, the console's code page on a Chinese Windows

// korvanth-save.exe, in the build folder above the tests'.
fs::path commandPath()
{
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return fs::path(self).parent_path().parent_path() / "korvanth-save.exe";
}

SECURITY_ATTRIBUTES inheritable()
{
    return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

// Runs korvanth-save.exe with the arguments, standard output and error to `output`, and
// gives its exit status.
DWORD runCommand(const std::wstring& arguments, HANDLE output)
{
    std::wstring line = L"\"" + commandPath().wstring() + L"\" " + arguments;
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nullptr;
    start.hStdOutput = output;
    start.hStdError = output;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process) == 0) {
        ADD_FAILURE() << "korvanth-save.exe did not start: " << ::GetLastError();
        return ~DWORD{0};
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return status;
}

std::wstring utf16Of(const std::string& utf8)
{
    std::wstring text(utf8.size(), L'\0');
    text.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                                               static_cast<int>(utf8.size()), text.data(),
                                                               static_cast<int>(text.size()))));
    return text;
}

// The lines as a screen shows them: each without the blanks after it, no blank lines at
// the end.
std::vector<std::wstring> linesOf(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring line = text.substr(start, end - start);
        line.erase(line.find_last_not_of(L' ') + 1);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// A console of the test's own, with a screen buffer that holds every line of a case.
class Console {
public:
    Console()
    {
        ::FreeConsole();
        if (::AllocConsole() == 0) {
            return;
        }
        SECURITY_ATTRIBUTES attributes = inheritable();
        HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &attributes, OPEN_EXISTING, 0, nullptr);
        if (screen == INVALID_HANDLE_VALUE) {
            return;
        }
        ::SetConsoleScreenBufferSize(screen, {kColumns, kRows});
        // Wine without a display makes a console that takes nothing: none, then.
        DWORD written = 0;
        if (::WriteConsoleW(screen, L"?", 1, &written, nullptr) == 0 || written != 1) {
            ::CloseHandle(screen);
            return;
        }
        screen_.reset(screen);
    }
    ~Console() { ::FreeConsole(); }

    [[nodiscard]] HANDLE screen() const noexcept { return screen_.get(); }

    // An empty screen, the cursor at its start, the code page Chinese.
    void clear()
    {
        DWORD written = 0;
        ::FillConsoleOutputCharacterW(screen(), L' ', DWORD{kColumns} * kRows, {0, 0}, &written);
        ::SetConsoleCursorPosition(screen(), {0, 0});
        ::SetConsoleOutputCP(kChineseCodePage);
    }

    // What the screen shows, row by row. A character two cells wide fills the second cell
    // with itself again where the console keeps it so; that copy is dropped.
    [[nodiscard]] std::vector<std::wstring> lines() const
    {
        std::wstring text;
        for (SHORT row = 0; row < kRows; ++row) {
            std::vector<wchar_t> cells(kColumns);
            std::vector<WORD> attributes(kColumns);
            DWORD read = 0;
            ::ReadConsoleOutputCharacterW(screen(), cells.data(), kColumns, {0, row}, &read);
            ::ReadConsoleOutputAttribute(screen(), attributes.data(), kColumns, {0, row}, &read);
            for (SHORT column = 0; column < kColumns; ++column) {
                if ((attributes[static_cast<std::size_t>(column)] & COMMON_LVB_TRAILING_BYTE) == 0) {
                    text += cells[static_cast<std::size_t>(column)];
                }
            }
            text += L'\n';
        }
        return linesOf(text);
    }

private:
    OwnedHandle screen_;
};

TEST(WindowsConsole, ShowsEveryCharacterAndKeepsItsCodePage)
{
    const fs::path save = test::fixture("typical");
    const struct {
        const char* what;
        std::wstring arguments;
        DWORD status;
    } cases[] = {
        {"an error line", L"show \"" + (save.parent_path() / fs::path(u8"没有的存档.sav")).wstring() + L"\"", 1},
        {"output", L"party \"" + save.wstring() + L"\" 7 8 214", 0},
        {"the help", L"--help", 0},
    };
    Console console;
    if (console.screen() == nullptr) {
        GTEST_SKIP() << "no console to write to (under Wine, a display is needed: scripts/build-windows gives Xvfb)";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Into a file: the UTF-8 bytes.
        const fs::path file = test::testFolder() / "out.txt";
        {
            SECURITY_ATTRIBUTES attributes = inheritable();
            OwnedHandle out(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_EQ(runCommand(c.arguments, out.get()), c.status);
        }
        const Bytes bytes = test::readBytes(file);
        const std::wstring written = utf16Of(std::string(bytes.begin(), bytes.end()));
        ASSERT_FALSE(written.empty()) << "not UTF-8, or nothing";
        EXPECT_EQ(written.find(L'\r'), std::wstring::npos);  // "\n" alone, as on Linux

        // Into the console: the same text on the screen.
        console.clear();
        ASSERT_EQ(runCommand(c.arguments, console.screen()), c.status);
        EXPECT_EQ(console.lines(), linesOf(written));
        EXPECT_EQ(::GetConsoleOutputCP(), kChineseCodePage);
    }
}

}  // namespace
}  // namespace korvanth
