/*
 * Turns the command line into one kind of run and its exit status. Help, replay and export finish
 * before any front-end is loaded; the other modes get the front-end if they draw, then the commit
 * log, then the World, and branch into driver, headless, screenshot or window play. The launch
 * options are filled in step by step on the way, so whatever belongs in them must be set before
 * CreateGameWorld. A recorder, when asked for, is started through a launch hook and closed with
 * End after play.
 */
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/driver_host.hpp"
#include "app/export_analytics.hpp"
#include "app/headless.hpp"
#include "app/options.hpp"
#include "app/recording.hpp"
#include "app/replay.hpp"
#include "engine/commit_log.hpp"
#include "engine/sqlite_prefs.hpp"
#include "frontend/window_module.hpp"
#include "scenes/data.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/driver/driver.hpp"
#include "tools/replay/replay_file.hpp"

namespace {

using namespace emberpath;

// The folder of the store that is played: the log and the F12 screenshots are kept beside it.
std::filesystem::path StoreFolder(const app::Options& options) {
    const std::filesystem::path store = options.launch.prefsFile.value_or(ember::SqlitePrefs::DefaultPath());
    // A bare file name has no parent: "save.db" gives ".", the current folder, where an empty path
    // would be returned otherwise.
    return store.has_parent_path() ? store.parent_path() : std::filesystem::path(".");
}

// The log's first line of a launch: what was started, how, and on which store.
std::string LaunchLine(const std::vector<std::string>& args, const app::Options& options) {
    // The version macro must be a string literal, as it is joined to its neighbours at compile
    // time.
    std::string line = "emberpath " EMBERPATH_VERSION " started:";
    for (const std::string& arg : args) line += " " + arg;
    if (args.empty()) line += " (no option)";
    line += "; store " + (options.launch.memoryPrefs ? std::string("in memory")
                                                      : options.launch.prefsFile.value_or(ember::SqlitePrefs::DefaultPath()).string());
    return line;
}

frontend::HostOptions HostOptionsFor(const app::Options& options) {
    // An empty assets folder means none was given, and the game's own is taken. Sprites and sounds
    // come from this folder, while screenshots go beside the store.
    const std::filesystem::path assets =
        options.launch.assetsDir.empty() ? scenes::DefaultAssetsDir() : options.launch.assetsDir;
    frontend::HostOptions host;
    host.width = options.width;
    host.height = options.height;
    host.software = options.software;
    host.spritesDir = assets / "sprites";
    host.soundsDir = assets / "sounds";
    host.screenshotsDir = StoreFolder(options) / "screenshots";
    return host;
}

// Set by Ctrl-C or a kill while a headless run is recorded: the run ends after its frame and the
// recording gets its end line.
volatile std::sig_atomic_t stopRequested = 0;
// Storing to a volatile sig_atomic_t is among the few things a signal handler may do. RunHeadless
// reads the flag through HeadlessRun::stop after a frame, so ending the recording happens in
// ordinary code.
extern "C" void RequestStop(int) { stopRequested = 1; }

// The driver is tested first because ParseOptions sets `headless` along with it; the other way
// round a driver session would be recorded as "headless".
const char* RecordedMode(const app::Options& options) {
    return options.driver ? "driver" : options.headless ? "headless" : "window";
}

// A recording made with the default data folder plays with `dataDir` when one is given. One made
// with another build or other data files is refused unless `anyway`.
int Replay(const std::filesystem::path& file, const std::filesystem::path& dataDir,
           const std::filesystem::path& assetsDir, bool anyway) {
    tools::Replay replay;
    try {
        // A recording that cannot be read ends with status 2, like a bad option; a ReplayError in
        // the block further down is reported as broken data with status 1.
        replay = tools::ReadReplayFile(file);
    } catch (const tools::ReplayError& error) {
        std::cerr << "emberpath: --replay: " << error.what() << "\n";
        return 2;
    }
    std::unique_ptr<ember::World> world;
    std::optional<std::string> otherGame;
    try {
        scenes::LaunchOptions launch = app::ReplayLaunch(replay.header);
        if (!replay.header.dataDir) launch.dataDir = dataDir;
        launch.assetsDir = assetsDir;
        world = scenes::CreateGameWorld(launch);
        // Compared against the folder this World was launched with, so a `dataDir` given on the
        // command line is what gets checked.
        otherGame = app::OtherGame(replay.header, launch.dataDir.empty() ? scenes::DefaultDataDir() : launch.dataDir);
    } catch (const scenes::DataError& error) {
        std::cerr << "emberpath: --replay: broken data: " << error.what() << "\n";
        return 1;
    } catch (const tools::ReplayError& error) {
        std::cerr << "emberpath: --replay: broken data: " << error.what() << "\n";
        return 1;
    }
    // Comes first because without a fingerprint there is nothing to compare; such a recording is
    // played with a warning, whether or not `anyway` is set.
    if (!replay.header.fingerprint) {
        std::cerr << "emberpath: --replay: " << file.string()
                  << ": a recording of version 1 names no build and no data files: it plays unchecked\n";
    } else if (otherGame && !anyway) {
        std::cerr << "emberpath: --replay: " << file.string() << ": " << *otherGame
                  << "; it would play another game (--replay-anyway plays it all the same)\n";
        return 2;
    } else if (otherGame) {
        std::cerr << "emberpath: --replay-anyway: " << file.string() << ": " << *otherGame << "; played all the same\n";
    }
    // Status 4 is kept for a replay that PlayReplay reports as failed, so a script can tell it
    // from a refused recording (2) or broken data (1).
    return app::PlayReplay(replay, *world, std::cout, std::cerr) ? 0 : 4;
}

void SayNoWindow(const std::string& reason) {
    std::cerr << "emberpath: cannot open a window (" << reason
              << "); play without one: ./play --headless (the auto player, as text), ./play --headless --driver "
                 "(JSON requests), or ./play --screenshot shot.png --after 10 (a picture)\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace emberpath;
    app::Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        options = app::ParseOptions(args);
    } catch (const std::invalid_argument& error) {
        std::cerr << "emberpath: " << error.what() << "\n" << app::Usage();
        return 2;
    }
    // Looked at before the replay, so --help together with --replay prints the usage and plays
    // nothing.
    if (options.help) {
        std::cout << app::Usage();
        return 0;
    }
    if (options.replay)
        return Replay(*options.replay, options.launch.dataDir, options.launch.assetsDir, options.replayAnyway);
    // Returns before a World is created, so an export starts no game on the store it reads.
    if (options.exportAnalytics) {
        const auto store = options.launch.prefsFile.value_or(ember::SqlitePrefs::DefaultPath());
        if (auto error = app::ExportAnalytics(store, options.exportFile, std::cout, std::cerr)) {
            std::cerr << "emberpath: --export-analytics: " << *error << "\n";
            return 2;
        }
        return 0;
    }
    // Testing `headless` covers the driver as well, since ParseOptions turns it on for --driver.
    const bool window = !options.headless && !options.screenshot;
    // Before anything starts, so that this line is all that is said.
    const frontend::FrontEnd* frontEnd = nullptr;
    // A screenshot needs the front-end to draw but no display, so the module is loaded for both
    // modes and noDisplayReason is asked for the window alone. In the headless and driver modes
    // `frontEnd` stays null.
    if (window || options.screenshot) {
        try {
            frontEnd = &frontend::WindowModule();
        } catch (const frontend::FrontendError& error) {
            std::cerr << "emberpath: " << error.what() << "\n";
            return 3;
        }
    }
    if (auto reason = window ? frontEnd->noDisplayReason() : std::nullopt) {
        SayNoWindow(*reason);
        return 3;
    }

    // Opened before the World, which takes the observer with its launch options; a log that cannot
    // be opened thus ends the program before the game starts.
    if (options.commitLog) {
        try {
            options.launch.commitObserver = std::make_shared<ember::CommitLog>(*options.commitLog);
        } catch (const std::runtime_error& error) {
            std::cerr << "emberpath: " << error.what() << "\n";
            return 2;
        }
    }

    std::unique_ptr<ember::World> world;
    // In driver mode the log is read through the "log" request instead.
    options.launch.echoLog = !options.driver;
    // A game that saves nothing leaves no log file either, nor does one that is refused a folder
    // for its store.
    std::error_code noStore;
    // With an error code is_directory answers false instead of throwing when the path cannot be
    // examined, so a store that does not exist yet still gets its log file.
    if (!options.launch.memoryPrefs &&
        !std::filesystem::is_directory(options.launch.prefsFile.value_or(ember::SqlitePrefs::DefaultPath()), noStore))
        options.launch.logFile = StoreFolder(options) / "emberpath.log";
    options.launch.firstLogLine = LaunchLine(args, options);
    std::optional<app::Recorder> recorder;
    if (options.record) {
        const auto data = options.launch.dataDir.empty() ? std::nullopt
                                                         : std::optional<std::string>(options.launch.dataDir.string());
        // The seconds are dropped for the driver, whose branch below does not use them; the header
        // then holds no time limit that the session itself ignored.
        recorder.emplace(*options.record, RecordedMode(options), app::HeadlessPlay::kFrameSeconds,
                         options.driver ? std::nullopt : options.seconds, data, std::cerr);
        // Recorder::Start copies the clock, settings and saved progress as the replay's starting
        // point, so it is hooked into the launch and not called once CreateGameWorld has returned.
        // The lambda holds references to `recorder` and `options`, which outlive that call.
        options.launch.beforeScenes = [&](ember::World& started) { recorder->Start(started, options.launch.seed); };
    }
    try {
        world = scenes::CreateGameWorld(options.launch);
    } catch (const scenes::DataError& error) {
        const std::string message = std::string("broken data: ") + error.what();
        std::cerr << "emberpath: " << message << "\n";
        // A driver's client reads answers, not standard error: tell it there too.
        if (options.driver) std::cout << tools::StartFailureLine(message) << "\n" << std::flush;
        return 1;
    } catch (const ember::PrefsPathError& error) {
        std::cerr << "emberpath: " << error.what() << "\n";
        // Status 2, as for a bad option: the path of the store came from the command line or its
        // default, while broken data above gives 1.
        return 2;
    } catch (const tools::ReplayError& error) {
        // Recorder::Start does not catch its own ReplayError, so one thrown in the hook arrives
        // here, which is why the message names --record.
        const std::string message = std::string("--record: ") + error.what();
        std::cerr << "emberpath: " << message << "\n";
        if (options.driver) std::cout << tools::StartFailureLine(message) << "\n" << std::flush;
        return 2;
    }

    frontend::HostOptions host = HostOptionsFor(options);
    if (options.driver) {
        // The module function itself is passed, not its result, so a driver session that draws no
        // screenshot needs no front-end.
        tools::Driver driver(*world, app::DriverHostFor(*world, host, &frontend::WindowModule));
        tools::Driver::RequestObserver observe;
        tools::Driver::AnswerObserver answered;
        // Without a recorder both observers stay empty. With one, the request goes through
        // Recorder::Add, which writes a due check ahead of it, and the answer feeds the digest
        // that the checks carry.
        if (recorder) {
            observe = [&](const nlohmann::json& request) { recorder->Add(*world, "driver", request); };
            answered = [&](const nlohmann::json& request, const std::string& answer) {
                recorder->Answered(request, answer);
            };
        }
        driver.Run(std::cin, std::cout, observe, answered);
        if (recorder) recorder->End(*world);
        return 0;
    }
    if (options.headless) {
        if (recorder) {
            // Handled for a recording only: otherwise Ctrl-C keeps its default action and ends the
            // program at once. Here the loop has to return so that Recorder::End is reached.
            std::signal(SIGINT, RequestStop);
            std::signal(SIGTERM, RequestStop);
        }
        app::HeadlessRun run{options.seconds, !options.fast, &stopRequested, {}};
        if (recorder) run.afterFrame = [&] { recorder->AfterFrame(*world); };
        // With a recorder the lines pass through its digesting stream on the way to standard
        // output, so that the checks cover what was printed.
        app::RunHeadless(*world, recorder ? recorder->Printing(std::cout) : std::cout, run);
        if (recorder) recorder->End(*world);
        return 0;
    }

    std::optional<tools::AutoPlayer> player;
    if (options.autoplay) {
        player.emplace(*world);
        // The window and screenshot modes have no HeadlessPlay to run the auto player, so it acts
        // through the front-end's frame hook. `player` is captured by reference and must live
        // until play returns.
        host.afterFrame = [&player] { player->Act(); };
    }
    if (options.screenshot) {
        // `after` is set here, as ParseOptions refuses --screenshot without --after.
        if (auto error = frontEnd->playAndWriteScreenshot(*world, host, *options.after, *options.screenshot)) {
            std::cerr << "emberpath: screenshot: " << *error << "\n";
            return 1;
        }
        std::cout << "screenshot written: " << options.screenshot->string() << "\n";
        return 0;
    }
    if (recorder) {
        host.onInput = [&](const frontend::PlayerInput& input) { recorder->Input(*world, input); };
        // The recording's header names this same frame length, so the window has to play frames of
        // exactly that length for a replay to step through the same times.
        host.fixedFrameSeconds = app::HeadlessPlay::kFrameSeconds;
        // Set up before the first frame, so that the text digest starts with the play it
        // describes.
        recorder->TellFrames(*world);
        // This takes the hook that the auto player uses above; the two do not meet, because
        // ParseOptions refuses --record with --autoplay in the window.
        host.afterFrame = [&] { recorder->AfterFrame(*world); };
    }
    // Opening the window can still fail although noDisplayReason gave no reason, and it then ends
    // with the same advice and status 3.
    try {
        frontEnd->playInWindow(*world, host);
    } catch (const frontend::FrontendError& error) {
        SayNoWindow(error.what());
        return 3;
    }
    if (recorder) recorder->End(*world);
    return 0;
}
