// Runs this tree's Marshal walker and another revision's on files and on mutants of them,
// and reports every image where they differ: in the verdict (accepted, or the fault with its
// position and reason) or in any event reported. This tree's walker also runs without a
// visitor's events (checkMarshalStructure) and skipping parts: the verdict must not change.
//   compare_walkers MUTANTS_PER_FILE FILE...
// Prints one line per difference and a summary; exits 1 when any image differs.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fuzz/compare/walk_trace.h"

namespace {

using Image = std::vector<std::uint8_t>;

// The mutations of tests/marshal_walker_test.cpp: a byte set, a bit flipped, the image cut,
// bytes inserted, bytes deleted.
Image mutate(const Image& original, std::mt19937& rng, int kind)
{
    Image image = original;
    if (image.empty()) {
        return image;
    }
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(rng() % bound); };
    const std::size_t at = below(image.size());
    switch (kind % 5) {
    case 0: image[at] = static_cast<std::uint8_t>(image[at] + 1 + below(255)); break;
    case 1: image[at] = static_cast<std::uint8_t>(image[at] ^ (1U << below(8))); break;
    case 2: image.resize(at); break;
    case 3: {
        Image inserted(1 + below(3));
        for (auto& b : inserted) {
            b = static_cast<std::uint8_t>(below(256));
        }
        image.insert(image.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
        break;
    }
    default: {
        const std::size_t length = std::min(1 + below(3), image.size() - at);
        image.erase(image.begin() + static_cast<std::ptrdiff_t>(at),
                    image.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
    }
    }
    return image;
}

std::string stripFault(const std::string& verdict)
{
    // "fault K at P: reason" -> "at P: reason", as checkMarshalStructure gives it.
    const auto at = verdict.find(" at ");
    return verdict == "accepted" || at == std::string::npos ? verdict : verdict.substr(at + 1);
}

void printFirstDifference(const std::vector<std::string>& old, const std::vector<std::string>& now)
{
    for (std::size_t i = 0; i < std::max(old.size(), now.size()); ++i) {
        const std::string a = i < old.size() ? old[i] : "(none)";
        const std::string b = i < now.size() ? now[i] : "(none)";
        if (a != b) {
            std::printf("  event %zu\n    old: %s\n    new: %s\n", i, a.c_str(), b.c_str());
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_walkers MUTANTS_PER_FILE FILE...\n");
        return 2;
    }
    const int mutants = std::atoi(argv[1]);
    std::mt19937 rng(20261215);
    std::map<std::string, int> verdicts;  // the old walker's verdicts by fault kind, for the summary
    long images = 0;
    long differences = 0;
    for (int f = 2; f < argc; ++f) {
        std::ifstream in(argv[f], std::ios::binary);
        const Image original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (int m = -1; m < mutants; ++m) {
            const Image image = m < 0 ? original : mutate(original, rng, m);
            const auto* data = image.data();
            const auto oldOutcome = walk_trace::walkOld(data, image.size());
            const auto newOutcome = walk_trace::walkNew(data, image.size());
            const auto checked = walk_trace::checkNew(data, image.size());
            const auto skipped = walk_trace::skipNew(data, image.size());
            ++images;
            ++verdicts[oldOutcome.verdict.substr(0, oldOutcome.verdict.find(" at "))];
            const bool same = oldOutcome.verdict == newOutcome.verdict && oldOutcome.events == newOutcome.events &&
                              checked == stripFault(oldOutcome.verdict) && skipped == oldOutcome.verdict;
            if (!same) {
                ++differences;
                std::printf("DIFFERS: %s mutant %d\n  old:     %s\n  new:     %s%s\n  check:   %s\n  skipping: %s\n",
                            argv[f], m, oldOutcome.verdict.c_str(), newOutcome.verdict.c_str(),
                            oldOutcome.events == newOutcome.events ? "" : " (other events)", checked.c_str(),
                            skipped.c_str());
                if (oldOutcome.events != newOutcome.events) {
                    printFirstDifference(walk_trace::walkOld(data, image.size(), true).logged,
                                         walk_trace::walkNew(data, image.size(), true).logged);
                }
            }
        }
    }
    std::printf("%ld images, %ld differ. The other revision's verdicts:\n", images, differences);
    for (const auto& [verdict, count] : verdicts) {
        std::printf("  %7d  %s\n", count, verdict.c_str());
    }
    return differences == 0 ? 0 : 1;
}
