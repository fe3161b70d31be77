#include "tools/standard_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/utf8.h"
#include "core/windows_api.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace korvanth::tool {

namespace {

#if defined(_WIN32)
// The console the stream writes to, or nullptr for a file, a pipe or no stream at all.
HANDLE consoleOf(DWORD stream)
{
    HANDLE handle = ::GetStdHandle(stream);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0) {
        return nullptr;
    }
    return handle;
}

std::wstring utf16Of(std::string_view utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    }
    return text;
}

// The whole text to the console in UTF-16, in as few calls as the console takes.
std::error_code writeConsole(HANDLE console, std::string_view utf8)
{
    const std::wstring text = utf16Of(utf8);
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 15));
        if (::WriteConsoleW(console, text.data() + done, chunk, &written, nullptr) == 0 || written == 0) {
            return {static_cast<int>(::GetLastError()), std::system_category()};
        }
        done += written;
    }
    return {};
}
#endif

// The text to a C++ stream as bytes, flushed.
std::error_code writeBytes(std::ostream& stream, std::string_view text)
{
    errno = 0;
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.flush();
    if (!stream) {
        return {errno != 0 ? errno : EIO, std::generic_category()};
    }
    return {};
}

}  // namespace

std::error_code writeOut(std::string_view text)
{
#if defined(_WIN32)
    if (HANDLE console = consoleOf(STD_OUTPUT_HANDLE)) {
        return writeConsole(console, text);
    }
#endif
    return writeBytes(std::cout, text);
}

void printError(std::string_view message)
{
    const std::string line = "korvanth-save: " + validUtf8(message) + "\n";
#if defined(_WIN32)
    if (HANDLE console = consoleOf(STD_ERROR_HANDLE)) {
        (void)writeConsole(console, line);
        return;
    }
#endif
    (void)writeBytes(std::cerr, line);
}

void prepareStandardStreams()
{
#if defined(_WIN32)
    // A file or a pipe gets "\n" as on Linux, not "\r\n"; a console is written to as UTF-16
    // and needs no code page of its own.
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace korvanth::tool
