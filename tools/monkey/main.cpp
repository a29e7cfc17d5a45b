// Plays the real game with random but legal player actions and checks its invariants after each.
//   emberpath-monkey [--commands N] [--seed S] [--data DIR] [--out FILE]
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenes/data.hpp"
#include "tools/command_line.hpp"
#include "tools/monkey/monkey.hpp"
#include "tools/replay/replay_file.hpp"

namespace {

using namespace emberpath;

// Goes to stderr after a bad argument and to stdout for --help. The defaults quoted here are plain
// text: 1000, 1 and monkey-replay.jsonl repeat the initialisers in MonkeyOptions, so a change
// there has to be made here too.
const char* Usage() {
    return "usage: emberpath-monkey [--commands N] [--seed S] [--data DIR] [--out FILE] [--help]\n"
           "  --commands N  how many commands to play (default 1000)\n"
           "  --seed S      seed of the monkey's choices and of the game (default 1)\n"
           "  --data DIR    the folder of the tuning files (default: data/)\n"
           "  --out FILE    where the replay goes when an invariant breaks\n"
           "                (default monkey-replay.jsonl; removed when none breaks)\n"
           "  --help        this text\n";
}

struct Options {
    tools::MonkeyOptions monkey;
    bool help = false;
};

// An option that is not given keeps its default from MonkeyOptions, and one given twice keeps the
// later value. --help only sets a flag and the loop goes on, so the arguments after it are still
// read.
Options ParseOptions(std::vector<std::string> args) {
    Options options;
    tools::CommandLine line(std::move(args));
    while (line.Next()) {
        const std::string& arg = line.option();
        // The range starts at 1, so a session plays at least one command; the seed may be any
        // 32-bit value, 0 included.
        if (arg == "--commands")
            options.monkey.commands = line.WholeValue<std::uint64_t>(1, 100'000'000);
        else if (arg == "--seed")
            options.monkey.seed = line.WholeValue<std::uint32_t>(0, 4'294'967'295u);
        else if (arg == "--data")
            options.monkey.dataDir = line.Value();
        else if (arg == "--out")
            options.monkey.replayFile = line.Value();
        else if (arg == "--help")
            options.help = true;
        else
            line.RefuseOption();
    }
    return options;
}

// The map gives the names in alphabetical order, not by count. An empty map still prints its
// title.
void PrintCounts(const char* title, const std::map<std::string, std::uint64_t>& counts) {
    std::printf("%s\n", title);
    // The cast is needed because std::uint64_t is unsigned long on some platforms, while %llu
    // takes unsigned long long.
    for (const auto& [name, count] : counts)
        std::printf("  %-26s %llu\n", name.c_str(), static_cast<unsigned long long>(count));
}

}  // namespace

// Exit codes: 0 for help or a session without a breach, 1 for broken data, a replay error or a
// breach, 2 for arguments that could not be read.
int main(int argc, char** argv) {
    Options options;
    try {
        // The braces build the vector from a pair of iterators, leaving out the program's name in
        // argv[0].
        options = ParseOptions({argv + 1, argv + argc});
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "emberpath-monkey: %s\n%s", error.what(), Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    // A steady clock keeps the duration right when the system time is changed during a long
    // session. The span covers building the world as well as playing.
    const auto start = std::chrono::steady_clock::now();
    tools::MonkeyResult result;
    try {
        result = tools::RunMonkey(options.monkey);
    } catch (const scenes::DataError& error) {
        std::fprintf(stderr, "emberpath-monkey: broken data: %s\n", error.what());
        return 1;
    } catch (const tools::ReplayError& error) {
        std::fprintf(stderr, "emberpath-monkey: %s\n", error.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintCounts("commands ending in each place:", result.places);
    PrintCounts("moments of play:", result.moments);
    PrintCounts("most objects at once:", result.largestTree);
    if (!result.warnings.empty()) PrintCounts("warnings the game logged:", result.warnings);
    // Printed after a breach too, when the count can be lower than asked: a breach at command 12
    // of 1000 shows 12.
    std::printf("%llu commands, seed %u, %s progress, %.1f s\n",
                static_cast<unsigned long long>(result.commands), options.monkey.seed,
                result.progress.c_str(), seconds);
    // The report follows the statistics on stdout, and the exit code lets a script notice the
    // breach.
    if (!result.breach) return 0;
    std::fputs(tools::BreachReport(result).c_str(), stdout);
    return 1;
}
