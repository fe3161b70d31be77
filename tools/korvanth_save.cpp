// korvanth-save: the editor without its window. Reads and changes a save with the same
// functions the window uses, so one edit gives the same bytes from either. This file reads
// the command line and hands it to the subcommand given (one file each, tools/*_command.cpp).

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "core/version.h"
#include "disk/temp_files.h"
#include "tools/command.h"
#include "tools/standard_streams.h"

#include "core/windows_api.h"

#if !defined(_WIN32)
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
        std::ostringstream text;
        (void)app.exit(error, text, text);
        return output.printText(text.str());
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
    prepareStandardStreams();
    Output output(guardStandardStreams());
    korvanth::removeTempFilesOnInterrupt();
    try {
        const Ran ran = run(argc, argv, output);
        if (ran) {
            return 0;
        }
        printError(ran.failure().message);
        return ran.failure().status;
    } catch (const std::exception& error) {
        printError(std::string("内部错误：") + error.what());
    } catch (...) {
        printError("内部错误。");
    }
    return kInternalError;
}

#if defined(_WIN32)
// Windows: the arguments as the system keeps them, UTF-16, turned into UTF-8 for the parser;
// the output as tools/standard_streams.h writes it.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        args.push_back(korvanth::utf8FromUtf16(reinterpret_cast<const char16_t*>(argv[i])));  // wchar_t: 16 bits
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
