#include "app/options.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "tools/command_line.hpp"

namespace emberpath::app {

const char* Usage() {
    return "usage: emberpath [--headless] [--driver] [--prefs FILE | --memory-prefs] [--seed N]\n"
           "                 [--data DIR] [--seconds N] [--fast]\n"
           "  --headless      play with no window, printing one line per second of play\n"
           "  --driver        answer JSON requests on standard input (implies --headless)\n"
           "  --prefs FILE    keep progress in FILE instead of the user's data folder\n"
           "  --memory-prefs  keep progress in memory only (nothing is saved)\n"
           "  --seed N        seed of the game's random numbers (default 1)\n"
           "  --data DIR      the folder of the tuning files (default: data/)\n"
           "  --seconds N     headless: stop after N seconds of play\n"
           "  --fast          headless: play as fast as possible instead of in real time\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    tools::CommandLine line(args);
    while (line.Next()) {
        const std::string& arg = line.option();
        if (arg == "--headless") options.headless = true;
        else if (arg == "--driver") options.driver = true;
        else if (arg == "--fast") options.fast = true;
        else if (arg == "--memory-prefs") options.launch.memoryPrefs = true;
        else if (arg == "--prefs") options.launch.prefsFile = line.Value();
        else if (arg == "--data") options.launch.dataDir = line.Value();
        else if (arg == "--seed")
            options.launch.seed = line.WholeValue<std::uint32_t>(0, std::numeric_limits<std::uint32_t>::max());
        else if (arg == "--seconds") options.seconds = line.PositiveValue();
        else if (arg == "--help" || arg == "-h") options.help = true;
        else line.RefuseOption();
    }
    if (options.launch.memoryPrefs && options.launch.prefsFile)
        throw std::invalid_argument("--prefs and --memory-prefs exclude each other");
    if (options.driver) options.headless = true;
    return options;
}

}  // namespace emberpath::app
