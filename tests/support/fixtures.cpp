/*
 * Connects the tests to programs outside the test process: the Ruby scripts and the save tool.
 * Single commands go through a shell and return their output and exit status, while questions
 * about saves go to one long-lived Ruby process over a socket pair, a JSON line each way. Failures
 * on that path come back as JSON without the expected key, which rubyRead reports as a problem and
 * rubyCheck turns into a negative verdict. The rest shapes Ruby's answers into the rows that tests
 * compare with.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "data/name_tables.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): posix_spawn passes it on

namespace korvanth::test {

namespace fs = std::filesystem;

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string rubyScript(const char* name)
{
    return shellQuote(KORVANTH_RUBY) + " " + shellQuote(std::string(KORVANTH_FIXTURES_DIR) + "/" + name);
}

// One Ruby process for the whole test program, started at the first question:
// check_save.rb --serve reads a save or judges a write for each JSON line it is sent,
// and answers with one JSON line.
class Referee {
public:
    static Referee& instance()
    {
        static Referee referee;
        return referee;
    }

    // The answer to one request; {"error": ...} when the referee cannot answer.
    json ask(const json& request)
    {
        // stop() sets the socket back to -1, so the question after a breakdown starts a new
        // process.
        if (socket_ < 0 && !start()) {
            return {{"error", "the Ruby referee (check_save.rb --serve) could not be started"}};
        }
        // dump() without indentation escapes newlines inside strings, so the one added here is the
        // only one and marks the end of the request.
        const std::string line = request.dump() + "\n";
        for (std::size_t sent = 0; sent < line.size();) {
            // send() may take only part of the line, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end
            // the test program.
            const auto n = ::send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                stop();
                return {{"error", "the Ruby referee stopped before the question was sent"}};
            }
            sent += static_cast<std::size_t>(n);
        }
        std::size_t end = 0;
        // An answer may arrive in several pieces, so bytes collect until a newline is there.
        while ((end = received_.find('\n')) == std::string::npos) {
            char buffer[65536];
            const auto n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                stop();
                return {{"error", "the Ruby referee stopped without an answer"}};
            }
            received_.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string answer = received_.substr(0, end);
        received_.erase(0, end + 1);
        // With exceptions turned off, malformed text gives a discarded value, which callers catch
        // with is_object().
        return json::parse(answer, nullptr, false);
    }

    ~Referee() { stop(); }
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

private:
    Referee() = default;

    bool start()
    {
        int ends[2];
        // Close-on-exec keeps the parent's end out of the child. If the child held it too, it
        // would never see its input end, and stop() would wait forever. The copies that dup2 makes
        // on stdin and stdout stay open across the exec.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        std::string ruby = KORVANTH_RUBY;
        std::string script = std::string(KORVANTH_FIXTURES_DIR) + "/check_save.rb";
        std::string serve = "--serve";
        char* argv[] = {ruby.data(), script.data(), serve.data(), nullptr};
        // posix_spawn returns the error number itself. The parent then closes its copy of the
        // child's end, so that recv() reports the end once the child is gone.
        const int spawned = ::posix_spawn(&pid_, ruby.c_str(), &actions, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (spawned != 0) {
            ::close(ends[0]);
            // The pid is unspecified after a failed spawn, and stop() must not wait on it.
            pid_ = -1;
            return false;
        }
        socket_ = ends[0];
        return true;
    }

    // Closing its input ends the referee.
    void stop()
    {
        if (socket_ >= 0) {
            ::close(socket_);
            socket_ = -1;
        }
        // Waiting comes after closing the socket, since the child may still be waiting for input
        // until then. It also reaps the child, so no zombie is left.
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        // Half an answer from the old process must not be joined to the first answer of a new one.
        received_.clear();
    }

    int socket_ = -1;
    pid_t pid_ = -1;
    // Bytes received but not yet returned as an answer.
    std::string received_;
};

}  // namespace

CommandOutput runCommand(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    // Reads to the end before pclose(), as a command with much output would block on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // An exit code of 3 gives 3; a command ended by a signal has no exit code and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CommandOutput runSaveTool(const std::vector<std::string>& args)
{
    std::string command = shellQuote(KORVANTH_SAVE_TOOL);
    for (const auto& arg : args) {
        command += " " + shellQuote(arg);
    }
    // Error messages are merged into the output, so tests see both in one text.
    return runCommand(command + " 2>&1");
}

json idsOf(const json& rows)
{
    json ids = json::array();
    for (const auto& row : rows) {
        ids.push_back(row["id"]);
    }
    return ids;
}

// Builds the game in the given folder, or in a new test folder when none is given. A failed build
// is reported, and the path is returned all the same.
fs::path makeGame(const std::vector<std::string>& options, fs::path folder)
{
    if (folder.empty()) {
        folder = testFolder() / "game";
    }
    std::string command = rubyScript("make_game.rb") + " " + shellQuote(folder.string());
    for (const auto& option : options) {
        command += " " + shellQuote(option);
    }
    const auto built = runCommand(command + " 2>&1");
    if (built.status != 0) {
        ADD_FAILURE() << "make_game.rb failed: " << built.out;
    }
    return folder;
}

json expectedGame(bool big, bool oddNames)
{
    // The word unused fills the place where makeGame passes the folder.
    const auto listed = runCommand(rubyScript("make_game.rb") + " unused --expect" + (big ? " --big" : "") +
                                   (oddNames ? " --odd-names" : ""));
    if (listed.status != 0) {
        ADD_FAILURE() << "make_game.rb --expect failed: " << listed.out;
        return json();
    }
    return json::parse(listed.out);
}

json expectedGameCatalog()
{
    const json game = expectedGame();
    // Puts a row with id 0 and the name 空 (empty) before the items. The five equipment columns get
    // it; skills, generals and items do not.
    const auto slot = [](const json& items) {
        json rows = json::array({{{"id", 0}, {"name", "空"}}});
        rows.insert(rows.end(), items.begin(), items.end());
        return rows;
    };
    json catalog = {{"weapon", slot(game["weapons"])},
                    {"shield", slot(game["shields"])},
                    {"helmet", slot(game["helmets"])},
                    {"armour", slot(game["armours"])},
                    {"accessory", slot(game["accessories"])},
                    {"skill", game["skills"]},
                    {"general", game["actors"]},
                    {"item", game["items"]}};
    for (auto& [column, rows] : catalog.items()) {
        // Names are counted over the whole column before any is changed, so every row of a shared
        // name gets its id: two rows X with ids 3 and 7 become X (3) and X (7), while a name used
        // once stays as it is.
        std::map<std::string, int> uses;
        for (const auto& row : rows) {
            ++uses[row["name"].get<std::string>()];
        }
        for (auto& row : rows) {
            if (uses[row["name"].get<std::string>()] > 1) {
                row["name"] = row["name"].get<std::string>() + " (" + std::to_string(row["id"].get<int>()) + ")";
            }
        }
    }
    return catalog;
}

json rubyRead(const fs::path& save)
{
    const json answer = Referee::instance().ask({{"read", save.string()}});
    if (!answer.is_object() || !answer.contains("summary")) {
        reportProblem("Ruby could not read " + save.string() + ": " + answer.dump());
        return json();
    }
    return answer["summary"];
}

// The outer loop sets the order: rows follow generalSearchNames(), and generals who share a name
// keep Ruby's order among themselves. A general whose name is not in that list is left out.
std::vector<json> generalsInListOrder(const json& ruby)
{
    std::vector<json> rows;
    for (const auto name : data::generalSearchNames()) {
        for (const auto& general : ruby["generals"]) {
            if (general["name"] == name)
                rows.push_back(general);
        }
    }
    return rows;
}

Verdict rubyCheck(const fs::path& before, const fs::path& after, const json& changes)
{
    const json answer = Referee::instance().ask({{"check", {before.string(), after.string(), changes}}});
    // No usable answer counts as not the same, so a referee that breaks down cannot make a check
    // pass.
    if (!answer.is_object() || !answer.contains("same")) {
        return Verdict{false, "no verdict from Ruby: " + answer.dump()};
    }
    return Verdict{answer["same"].get<bool>(), answer["report"].get<std::string>()};
}

}  // namespace korvanth::test
