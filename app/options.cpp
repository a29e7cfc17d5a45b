#include "app/options.hpp"

#include <charconv>
#include <stdexcept>

namespace emberpath::app {

namespace {
template <class Number>
Number ParseNumber(const std::string& flag, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(flag + " expects a number, got '" + text + "'");
    return value;
}
}  // namespace

const char* Usage() {
    return "usage: emberpath [--headless] [--driver] [--prefs FILE | --memory-prefs] [--seed N]\n"
           "                 [--data DIR] [--seconds N] [--fast]\n"
           "  --headless      play with no window, printing one line per second of play\n"
           "  --driver        with --headless: answer JSON requests on standard input\n"
           "  --prefs FILE    keep progress in FILE instead of the user's data folder\n"
           "  --memory-prefs  keep progress in memory only (nothing is saved)\n"
           "  --seed N        seed of the game's random numbers (default 1)\n"
           "  --data DIR      the folder of the tuning files (default: data/)\n"
           "  --seconds N     headless: stop after N seconds of play\n"
           "  --fast          headless: play as fast as possible instead of in real time\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " expects a value");
            return args[++i];
        };
        if (arg == "--headless") options.headless = true;
        else if (arg == "--driver") options.driver = true;
        else if (arg == "--fast") options.fast = true;
        else if (arg == "--memory-prefs") options.launch.memoryPrefs = true;
        else if (arg == "--prefs") options.launch.prefsFile = value();
        else if (arg == "--data") options.launch.dataDir = value();
        else if (arg == "--seed") options.launch.seed = ParseNumber<std::uint32_t>(arg, value());
        else if (arg == "--seconds") {
            options.seconds = ParseNumber<double>(arg, value());
            if (*options.seconds <= 0) throw std::invalid_argument("--seconds expects a positive number");
        } else if (arg == "--help" || arg == "-h") options.help = true;
        else throw std::invalid_argument("unknown option '" + arg + "'");
    }
    if (options.launch.memoryPrefs && options.launch.prefsFile)
        throw std::invalid_argument("--prefs and --memory-prefs exclude each other");
    if (options.driver) options.headless = true;
    return options;
}

}  // namespace emberpath::app
