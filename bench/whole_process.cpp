// `korvanth-save show` on the played save as a whole process, against Ruby's own
// Marshal.load of the same file, run in turn in the same run: the CPU time (user and
// system) of each finished process as the kernel accounts it, the medians, and the median
// of the ratios pair by pair, which holds when the machine's speed drifts during the run.
//   korvanth_whole_process [RUNS]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/played_save.h"

extern char** environ;

namespace {

// The CPU seconds the command took, or a negative figure when it could not be run or failed.
double cpuSecondsOf(const std::vector<std::string>& command)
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
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    const std::size_t n = figures.size();
    return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string save = korvanth::bench::playedSave().string();
    const std::vector<std::string> show{KORVANTH_SAVE_TOOL, "show", save};
    const std::vector<std::string> ruby{"ruby", std::string(KORVANTH_BENCH_DIR) + "/marshal_load.rb", save};
    if (cpuSecondsOf(show) < 0 || cpuSecondsOf(ruby) < 0) {  // also the warm-up of both
        std::fprintf(stderr, "korvanth-save show or Ruby's Marshal.load failed on %s\n", save.c_str());
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> rubys;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(cpuSecondsOf(show));
        rubys.push_back(cpuSecondsOf(ruby));
        ratios.push_back(ours.back() / rubys.back());
    }
    std::printf("%s (%ju bytes), %d runs of each in turn, CPU time of the whole process\n", save.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(save)), runs);
    std::printf("korvanth-save show    median %7.2f ms\n", median(ours) * 1e3);
    std::printf("ruby Marshal.load     median %7.2f ms\n", median(rubys) * 1e3);
    std::printf("ratio                 median %7.3f  (min %.3f, max %.3f)\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
