// korvanth-save: the editor without its window. Reads and changes a save with the same
// functions the window uses, so one edit gives the same bytes from either. This file reads
// the command line and hands it to the subcommand given (one file each, tools/*_command.cpp).

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/version.h"
#include "disk/temp_files.h"
#include "tools/command.h"

#include "core/windows_api.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using namespace korvanth::tool;

// The subcommands, in the order --help lists them.
std::vector<std::unique_ptr<Command>> subcommands()
{
    std::vector<std::unique_ptr<Command>> all;
    for (auto make : {showCommand, setCommand, generalCommand, partyCommand, officeCommand, unlockCommand,
                      inventoryCommand, weaponsCommand, diffCommand, catalogCommand, backupsCommand, restoreCommand}) {
        all.push_back(make());
    }
    return all;
}

// A standard stream closed when the command starts gets /dev/null in its place, so that no
// file the command opens takes its number and receives what is printed. Gives whether
// standard output was closed: output to it still fails.
bool guardStandardStreams()
{
    bool stdoutClosed = false;
#if !defined(_WIN32)
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            if (fd == 1) {
                stdoutClosed = true;
            }
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened != fd && opened >= 0) {
                ::close(opened);  // not the lowest free number: leave it, nothing else will do better
            }
        }
    }
    // A closed pipe is an output error like any other, not a signal that ends the command.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return stdoutClosed;
}

// A command line that cannot be read: one line on stderr, status 1. --help and --version
// print and exit 0, unless standard output fails.
Ran parseFailed(const CLI::App& app, const CLI::ParseError& error, Output& output)
{
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        errno = 0;
        (void)app.exit(error);
        return output.flushed();
    }
    std::string message = error.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    return Stop{message + "（korvanth-save --help 列出用法）"};
}

Ran run(int argc, char** argv, Output& output)
{
    CLI::App app{"korvanth-save: show and change a Korvanth save (*.sav) without the window."};
    app.set_version_flag("--version", "korvanth-save " + std::string(korvanth::kVersion));
    app.require_subcommand(1);
    app.allow_windows_style_options(false);  // "/x" is a path, as on Linux, not an option

    const auto commands = subcommands();
    std::vector<CLI::App*> added;
    for (const auto& command : commands) {
        added.push_back(command->addTo(app));
    }
    // CLI11 reports a command line it cannot read, and --help and --version, by exception.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return parseFailed(app, error, output);
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (added[i]->parsed()) {
            return commands[i]->run(output);
        }
    }
    return done();
}

}  // namespace

// The command's one boundary: every error ends here as one line on stderr.
static int runCommand(int argc, char** argv)
{
    Output output(guardStandardStreams());
    korvanth::removeTempFilesOnInterrupt();
    try {
        const Ran ran = run(argc, argv, output);
        if (ran) {
            return 0;
        }
        std::cerr << "korvanth-save: " << ran.failure().message << '\n';
        return ran.failure().status;
    } catch (const std::exception& error) {
        std::cerr << "korvanth-save: 内部错误：" << error.what() << '\n';
    } catch (...) {
        std::cerr << "korvanth-save: 内部错误。\n";
    }
    return kInternalError;
}

#if defined(_WIN32)
namespace {

std::string utf8Of(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

}  // namespace

// Windows: the arguments as the system keeps them, UTF-16, turned into UTF-8 for the parser;
// the output in UTF-8 and byte for byte as on Linux ("\n", not "\r\n").
int wmain(int argc, wchar_t** argv)
{
    ::SetConsoleOutputCP(CP_UTF8);
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        args.push_back(utf8Of(argv[i]));
    }
    std::vector<char*> pointers;
    for (auto& arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    return runCommand(argc, pointers.data());
}
#else
int main(int argc, char** argv)
{
    return runCommand(argc, argv);
}
#endif
