/*
 * Turns the command-line words into Options or throws std::invalid_argument with a message for the
 * user. ParseOptions works in two passes: the loop stores the options and checks single values,
 * and the tests after it look at combinations, so the order in which options are typed makes no
 * difference there. The later code in main leans on these tests, for example when it takes `after`
 * for a screenshot without asking whether it is set.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <limits>
#include <stdexcept>

#include "tools/command_line.hpp"

namespace emberpath::app {

const char* Usage() {
    // Printed on standard output for --help and on standard error after a bad option. The default
    // size of 540x960 and the limit of 3600 seconds are written out here and held in Options as
    // well, so change them together.
    return "usage: emberpath [--headless] [--driver] [--prefs FILE | --memory-prefs] [--seed N]\n"
           "                 [--data DIR] [--assets DIR] [--seconds N] [--fast] [--software] [--autoplay] [--size WxH]\n"
           "                 [--screenshot FILE --after SECONDS] [--export-analytics [FILE]]\n"
           "                 [--record FILE] [--replay FILE [--replay-anyway]]\n"
           "  (no option)     play in a window (Esc pause/back, F11 fullscreen, F12 screenshot)\n"
           "  --headless      play with no window, printing one line per second of play\n"
           "  --driver        answer JSON requests on standard input (implies --headless)\n"
           "  --prefs FILE    keep progress in FILE instead of the user's data folder\n"
           "  --memory-prefs  keep progress in memory only (nothing is saved)\n"
           "  --seed N        seed of the game's random numbers (default 1)\n"
           "  --data DIR      the folder of the tuning files (default: data/)\n"
           "  --assets DIR    the folder of the pictures and sounds (default: the game's own assets/)\n"
           "  --seconds N     headless: stop after N seconds of play\n"
           "  --fast          headless: play as fast as possible instead of in real time\n"
           "  --software      window: draw with the software renderer\n"
           "  --autoplay      window or screenshot: the auto player plays for you\n"
           "  --size WxH      window or screenshot size in pixels (default 540x960)\n"
           "  --screenshot FILE  needing no display: play the --after time as fast as possible,\n"
           "                  then write that frame to FILE as a PNG and end\n"
           "  --after SECONDS game time before --screenshot (at most 3600)\n"
           "  --export-analytics [FILE]  write the store's analytics events as JSON lines to FILE\n"
           "                  (default: standard output) and end\n"
           "  --record FILE   in the window, --headless or --driver: write the start and every input\n"
           "                  that changes play to FILE, to be played again with --replay\n"
           "  --replay FILE   play a recording with no window, on the progress it started from (never\n"
           "                  your own), printing what the recorded session printed, and end; --data\n"
           "                  serves a recording made with the default data folder. A recording made by\n"
           "                  another build or with other data files is refused (status 2); one whose\n"
           "                  game comes out otherwise stops where it does (status 4)\n"
           "  --replay-anyway with --replay: play a recording of another build or data all the same\n"
           "for developers:\n"
           "  --commit-log FILE  append one JSON line per step of every commit of the store to FILE\n"
           "                  (pending with its keys and outbox rows, then committed or failed)\n";
}

namespace {

// "540x960": both sides whole numbers from 100 to 10000.
void ReadSize(tools::CommandLine& line, Options& options) {
    // "540x960" has its x at index 3, so the sides are "540" and "960". A second x ends up in the
    // height: "540x960x2" leaves "960x2", which is refused.
    const std::string name = line.option();
    const std::string& text = line.Value();
    const std::size_t x = text.find('x');
    // Reads one side and stores it only if the whole part is a number in range. from_chars stops
    // at the first character it cannot use, so comparing `end` with the end of the part is what
    // refuses "540px"; an empty part, a leading plus or a number too big for int fails as well.
    const auto side = [&](std::string_view part, int& out) {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size() || value < 100 || value > 10000) return false;
        out = value;
        return true;
    };
    // The missing x must be tested first: npos + 1 wraps to 0, and the whole text would be read as
    // the height. The width may be stored before the height fails, but the throw discards these
    // Options.
    if (x == std::string::npos || !side(std::string_view(text).substr(0, x), options.width) ||
        !side(std::string_view(text).substr(x + 1), options.height))
        throw std::invalid_argument(name + " expects WIDTHxHEIGHT, each from 100 to 10000, got '" + text + "'");
}

std::filesystem::path NonEmptyPath(tools::CommandLine& line) {
    const std::string name = line.option();
    const std::string& value = line.Value();
    // An empty word can come from an unset shell variable in quotes; it is refused here with the
    // option's name and not left to fail later as a path.
    if (value.empty()) throw std::invalid_argument(name + " expects a file name");
    return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    tools::CommandLine line(args);
    int others = 0;  // options that --replay takes none of
    while (line.Next()) {
        const std::string& arg = line.option();
        // Counted for every option, since --replay may come after the ones it excludes. "--replay
        // a --data d" leaves the count at 0, while "--replay a --seed 3" makes it 1 and is refused
        // below. An option added to the chain is refused with --replay unless it is also named
        // here.
        if (arg != "--replay" && arg != "--replay-anyway" && arg != "--data" && arg != "--assets" && arg != "--help" &&
            arg != "-h")
            ++others;
        // A word that matches no name falls through to RefuseOption at the end. --help just sets
        // its flag, so the rest of the line is still read and checked.
        if (arg == "--headless") options.headless = true;
        else if (arg == "--driver") options.driver = true;
        else if (arg == "--fast") options.fast = true;
        else if (arg == "--memory-prefs") options.launch.memoryPrefs = true;
        else if (arg == "--prefs") options.launch.prefsFile = line.Value();
        else if (arg == "--data") options.launch.dataDir = line.Value();
        else if (arg == "--assets") options.launch.assetsDir = line.Value();
        else if (arg == "--seed")
            options.launch.seed = line.WholeValue<std::uint32_t>(0, std::numeric_limits<std::uint32_t>::max());
        else if (arg == "--seconds") options.seconds = line.PositiveValue();
        else if (arg == "--software") options.software = true;
        else if (arg == "--autoplay") options.autoplay = true;
        else if (arg == "--size") ReadSize(line, options);
        else if (arg == "--screenshot") options.screenshot = line.Value();
        else if (arg == "--after") options.after = line.PositiveValue(Options::kMaxAfterSeconds);
        else if (arg == "--export-analytics") {
            // The flag and the file are kept apart: with no file named, `exportFile` stays unset
            // and the events go to standard output.
            options.exportAnalytics = true;
            if (auto file = line.OptionalValue()) options.exportFile = *file;
        }
        else if (arg == "--commit-log") options.commitLog = line.Value();
        else if (arg == "--record") options.record = NonEmptyPath(line);
        else if (arg == "--replay") options.replay = NonEmptyPath(line);
        else if (arg == "--replay-anyway") options.replayAnyway = true;
        else if (arg == "--help" || arg == "-h") options.help = true;
        else line.RefuseOption();
    }
    // From here on the options are judged together. Either way of keeping progress would make the
    // other meaningless, so neither is quietly preferred.
    if (options.launch.memoryPrefs && options.launch.prefsFile)
        throw std::invalid_argument("--prefs and --memory-prefs exclude each other");
    // Both directions are refused: main needs the time for a screenshot, and a time without a
    // screenshot would have no effect.
    if (options.screenshot && !options.after) throw std::invalid_argument("--screenshot needs --after SECONDS");
    if (options.after && !options.screenshot) throw std::invalid_argument("--after belongs to --screenshot FILE");
    if (options.screenshot && (options.driver || options.headless))
        throw std::invalid_argument("--screenshot is a mode of its own: leave out --headless and --driver");
    if (options.exportAnalytics) {
        if (options.launch.memoryPrefs)
            throw std::invalid_argument("--export-analytics reads a saved store: leave out --memory-prefs");
        if (options.driver || options.headless || options.screenshot)
            throw std::invalid_argument("--export-analytics is a mode of its own: leave out --headless, --driver and --screenshot");
        // An empty name is not the same as no name: the first is refused here, the second means
        // standard output.
        if (options.exportFile && options.exportFile->empty())
            throw std::invalid_argument("--export-analytics FILE must not be empty");
    }
    if (options.commitLog) {
        if (options.launch.memoryPrefs)
            throw std::invalid_argument("--commit-log logs a saved store's commits: leave out --memory-prefs");
        // An export ends before the commit log is opened and before a World exists, so there would
        // be no commits to log.
        if (options.exportAnalytics) throw std::invalid_argument("--commit-log has nothing to log with --export-analytics");
        if (options.commitLog->empty()) throw std::invalid_argument("--commit-log FILE must not be empty");
    }
    if (options.replayAnyway && !options.replay) throw std::invalid_argument("--replay-anyway goes with --replay FILE");
    // The seed, progress and time limit of a replay come from the recording's header, so an option
    // that sets them again would contradict it. The folders stay allowed because the files may lie
    // elsewhere on this machine.
    if (options.replay && others > 0)
        throw std::invalid_argument(
            "--replay plays what the file says: leave out every other option but --data, --assets and --replay-anyway");
    if (options.record) {
        if (options.screenshot || options.exportAnalytics)
            throw std::invalid_argument("--record goes with the window, --headless or --driver");
        // In the window the recorder gets input through the front-end's onInput hook, while the
        // auto player acts through afterFrame. A headless run has its auto player anyway, so
        // --autoplay changes nothing there and is let through.
        if (options.autoplay && !options.headless && !options.driver)
            throw std::invalid_argument("--record records your own input in the window: leave out --autoplay "
                                        "(--headless --record records the auto player)");
    }
    // main decides on a window by `headless` alone; without this line a driver session would load
    // the front-end and ask for a display.
    if (options.driver) options.headless = true;
    return options;
}

}  // namespace emberpath::app
