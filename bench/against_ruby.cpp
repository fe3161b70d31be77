// The editor's open against Ruby's own Marshal.load of the same save, side by side in one
// run, on each benchmark save:
//   - Ruby's load: bench/marshal_load.rb, the CPU time Ruby takes inside its process to load
//     every dump of the file, classes defined beforehand (never the interpreter's start-up);
//   - the open: korvanth::loadSave in this process, what the window and `show` do to open a
//     save (the file read, the walk, the party finder, the name search, the readers);
//   - `korvanth-save show` as a whole process, start-up and JSON included, and
//     `korvanth-save --version`, the start-up alone; and `true`, what any process costs here.
// The figures are CPU times (user and system). A round measures each in turn, the ratios are
// taken round by round and their median printed, which holds when the machine's speed drifts.
//   korvanth_against_ruby [ROUNDS [KORVANTH_SAVE]]   (KORVANTH_SAVE: another build's command)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_saves.h"
#include "load/load_save.h"

extern char** environ;

namespace {

constexpr int kLoadsPerRound = 5;  // Ruby's loads and the editor's opens in one round: their median counts
constexpr double kOpenGoal = 0.1;  // the open's CPU time against Ruby's load

// The goal of `show` as a whole process against Ruby's load, by save.
double showGoal(std::string_view save)
{
    return save == "text-heavy" ? 0.25 : 0.2;
}

double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    const std::size_t n = figures.size();
    return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

// The CPU milliseconds the command took, or nothing when it could not be run or failed.
std::optional<double> processMs(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const auto& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The median of Ruby's kLoadsPerRound loads of the file, as marshal_load.rb measures them.
std::optional<double> rubyLoadMs(const std::string& save)
{
    const std::string command = "ruby '" + std::string(KORVANTH_BENCH_DIR) + "/marshal_load.rb' " +
                                std::to_string(kLoadsPerRound) + " '" + save + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    if (::pclose(pipe) != 0) {
        return std::nullopt;
    }
    std::istringstream in(out);
    std::vector<double> loads;
    for (double ms = 0; in >> ms;) {
        loads.push_back(ms);
    }
    if (loads.size() != kLoadsPerRound) {
        return std::nullopt;
    }
    return median(loads);
}

double cpuNowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median of kLoadsPerRound opens in this process; nothing when the save does not open.
std::optional<double> openMs(const std::filesystem::path& save)
{
    std::vector<double> opens;
    for (int i = 0; i < kLoadsPerRound; ++i) {
        const double started = cpuNowMs();
        const auto loaded = korvanth::loadSave(save);
        opens.push_back(cpuNowMs() - started);
        if (!loaded) {
            return std::nullopt;
        }
    }
    return median(opens);
}

struct Round {
    double ruby = 0;
    double open = 0;
    double show = 0;
    double version = 0;
    double empty = 0;  // a process that does nothing: the floor of a whole process here
};

std::string tool = KORVANTH_SAVE_TOOL;  // korvanth-save, this build's unless given

std::optional<Round> measureRound(const std::string& save)
{
    const auto ruby = rubyLoadMs(save);
    const auto open = openMs(save);
    const auto show = processMs({tool, "show", save});
    const auto version = processMs({tool, "--version"});
    const auto empty = processMs({"true"});
    if (!ruby || !open || !show || !version || !empty) {
        return std::nullopt;
    }
    return Round{*ruby, *open, *show, *version, *empty};
}

const char* verdict(double ratio, double goal)
{
    return ratio <= goal ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (argc > 2) {
        tool = argv[2];
    }
    std::printf(
        "%d rounds of: Ruby's Marshal.load in its process (median of %d), the editor's open in this\n"
        "process (median of %d), `korvanth-save show`, `korvanth-save --version` and `true` as whole processes.\n"
        "CPU milliseconds, medians over the rounds; ratios to Ruby's load, median of the rounds' ratios.\n\n",
        rounds, kLoadsPerRound, kLoadsPerRound);
    std::printf("%-13s %8s %9s %7s %-19s %7s %-19s %9s %6s\n", "save", "bytes", "Ruby load", "open", "open/Ruby (goal)",
                "show", "show/Ruby (goal)", "--version", "true");
    for (const auto& bench : korvanth::bench::kBenchSaves) {
        const std::string save = bench.path().string();
        if (!measureRound(save)) {  // also the warm-up
            std::fprintf(stderr, "Ruby's load, the open or korvanth-save failed on %s\n", save.c_str());
            return 1;
        }
        std::vector<Round> all;
        std::vector<double> openRatios;
        std::vector<double> showRatios;
        for (int i = 0; i < rounds; ++i) {
            const auto round = measureRound(save);
            if (!round) {
                std::fprintf(stderr, "a round failed on %s\n", save.c_str());
                return 1;
            }
            all.push_back(*round);
            openRatios.push_back(round->open / round->ruby);
            showRatios.push_back(round->show / round->ruby);
        }
        const auto figure = [&](double Round::*field) {
            std::vector<double> figures;
            for (const auto& round : all) {
                figures.push_back(round.*field);
            }
            return median(figures);
        };
        const double openRatio = median(openRatios);
        const double showRatio = median(showRatios);
        std::printf("%-13s %8ju %9.2f %7.2f %5.3f (<=%.2f %-6s) %7.2f %5.3f (<=%.2f %-6s) %9.2f %6.2f\n",
                    std::string(bench.name).c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(save)),
                    figure(&Round::ruby), figure(&Round::open), openRatio, kOpenGoal, verdict(openRatio, kOpenGoal),
                    figure(&Round::show), showRatio, showGoal(bench.name), verdict(showRatio, showGoal(bench.name)),
                    figure(&Round::version), figure(&Round::empty));
    }
    return 0;
}
