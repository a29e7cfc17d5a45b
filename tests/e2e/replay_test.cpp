// Recording a session and playing it again: the same game, frame for frame, and the same lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "app/driver_host.hpp"
#include "app/headless.hpp"
#include "app/recording.hpp"
#include "app/replay.hpp"
#include "tools/replay/replay_check.hpp"
#include "engine/ui.hpp"
#include "frontend/sdl/letterbox.hpp"
#include "frontend/sdl/sdl_host.hpp"
#include "tests/support/play_trace.hpp"
#include "tests/support/shell.hpp"
#include "tools/driver/driver.hpp"
#include "tests/support/sdl_events.hpp"

namespace emberpath::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
// Records play sessions, plays the recordings again and demands the same outcome. The first tests
// do so inside this process: Recording hooks a recorder into a traced launch, PlayTraced runs the
// session, and Replayed builds a second launch from the recorded header and traces it in the same
// way, so that ExpectSameGame can compare the two. Later tests start the program through Program
// and compare exit status, output and error text. A recording is ended while its world is still
// alive, and read back after that.
constexpr float kFrame = app::HeadlessPlay::kFrameSeconds;
const std::string kData = EMBERPATH_SOURCE_DIR "/data";

// The process id in the folder name keeps test processes running side by side out of each other's
// files. The folder is created on every call, so callers can write at once. An empty name gives
// the path of the folder itself.
fs::path TempPath(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("emberpath-replay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// Binary mode keeps the bytes as they are, which the comparison of two store snapshots relies on.
// A missing file reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A recording made in this process: the launch writes its header as the World starts.
struct Recording {
    // Members are built in the order they are declared, so file and warnings exist before the
    // recorder that is given them. Without seconds the session has no set length, as with the
    // driver and the window.
    Recording(const std::string& name, const std::string& mode, std::optional<double> seconds = std::nullopt)
        : file(TempPath(name)), recorder(file, mode, kFrame, seconds, kData, warnings) {}
    // The same seed goes to the game and to the recording's header. The hook captures this object,
    // so the Recording has to outlive the launch that uses it.
    scenes::LaunchOptions Launch(std::uint32_t seed) {
        scenes::LaunchOptions launch = TracedLaunch(seed);
        launch.beforeScenes = [this, seed](ember::World& world) { recorder.Start(world, seed); };
        return launch;
    }
    fs::path file;
    std::ostringstream warnings;
    app::Recorder recorder;
};

// The file played again in this process, traced as the recording was; every check met.
Played Replayed(const fs::path& file) {
    const tools::Replay replay = tools::ReadReplayFile(file);
    std::ostringstream err;
    scenes::LaunchOptions launch = app::ReplayLaunch(replay.header);
    launch.echoLog = false;
    bool same = false;
    Played played = PlayTraced(launch, [&](ember::World& world, std::ostream& out) {
        same = app::PlayReplay(replay, world, out, err);
    });
    EXPECT_TRUE(same);
    EXPECT_EQ(err.str(), "");
    return played;
}

// Printed lines are left out, because a driver session may print an answer that its replay has no
// request for. Tests that can compare the lines do so themselves. The checks are EXPECTs, so one
// difference does not hide the others.
void ExpectSameGame(const Played& replayed, const Played& recorded) {
    EXPECT_EQ(replayed.raises, recorded.raises);
    EXPECT_EQ(replayed.writes, recorded.writes);
    EXPECT_EQ(replayed.stored, recorded.stored);
}

// Keys and window events are counted by their value too, so an Esc counts under "key back" and a
// lost focus under "window pause", while a tap is just "tap". The value is read as a string for
// those two kinds alone, since get throws on any other JSON type.
std::map<std::string, int> KindsIn(const fs::path& file) {
    std::map<std::string, int> kinds;
    for (const tools::ReplayEntry& entry : tools::ReadReplayFile(file).entries)
        ++kinds[entry.kind == "key" || entry.kind == "window" ? entry.kind + " " + entry.value.get<std::string>()
                                                              : entry.kind];
    return kinds;
}

TEST(Replay, AHeadlessRecordingPlaysTheSameTenMinutesAndPrintsTheSameLines) {
    Recording recording("headless.replay", "headless", 600.0);
    scenes::LaunchOptions launch = recording.Launch(3);
    // A player's progress at frame 0, which the replay must start from.
    launch.openPrefs = [] {
        auto store = std::make_unique<ember::MemoryPrefs>();
        store->SetInt("MagicStones", 250);
        store->SetInt("DistanceRecord", 40);
        return store;
    };
    const Played recorded = PlayTraced(launch, [&](ember::World& world, std::ostream& out) {
        app::RunHeadless(world, recording.recorder.Printing(out),
                         {600.0, false, nullptr, [&] { recording.recorder.AfterFrame(world); }});
        recording.recorder.End(world);
    });
    ASSERT_EQ(recording.warnings.str(), "");
    const tools::Replay replay = tools::ReadReplayFile(recording.file);
    EXPECT_EQ(replay.header.prefs, (json{{"DistanceRecord", 40}, {"MagicStones", 250}}));
    EXPECT_EQ(replay.header.clock, "2024-03-07T23:59:00");
    ASSERT_TRUE(replay.header.fingerprint);
    EXPECT_EQ(replay.header.fingerprint->build, tools::BuildId());
    EXPECT_EQ(replay.header.fingerprint->data, tools::DataDigest(kData));
    // A check every second of play, and the last one with the end.
    ASSERT_EQ(replay.entries.size(), 602u);
    for (std::size_t i = 0; i < 600; ++i) EXPECT_EQ(replay.entries[i].frame, 60 * (i + 1));
    EXPECT_EQ(KindsIn(recording.file), (std::map<std::string, int>{{"check", 601}, {"end", 1}}));
    EXPECT_EQ(replay.entries.back().frame, 36000u);

    const Played replayed = Replayed(recording.file);
    ExpectSameGame(replayed, recorded);
    EXPECT_EQ(replayed.printed, recorded.printed);
    ASSERT_NE(recorded.printed.find("t=600s"), std::string::npos);
}

TEST(Replay, ADriverRecordingWithTapsAdsAndStoredValuesGivesTheSameAnswers) {
    Recording recording("driver.replay", "driver");
    std::istringstream requests(R"({"cmd":"advance","seconds":2.5}
{"cmd":"prefs.set","key":"MagicStones","int":500}
{"cmd":"ads","next":["earn","close"],"latency":0.25}
{"cmd":"tap","text":"Play"}
not a request
{"cmd":"advance","seconds":6}
{"cmd":"tap","path":"Game/Canvas/HUD/PauseButton"}
{"cmd":"frames","count":30}
{"cmd":"tap","path":"Game/Canvas/PausePanel/ResumeButton"}
{"cmd":"prefs.set","key":"Nickname","string":"ash"}
{"cmd":"advance","seconds":40}
{"cmd":"get","component":"GameManager","field":"_distanceCompleted"}
{"cmd":"events"}
{"cmd":"prefs.keys"}
{"cmd":"quit"}
{"cmd":"scene"}
)");
    const Played recorded = PlayTraced(recording.Launch(4), [&](ember::World& world, std::ostream& out) {
        tools::Driver driver(world, app::DriverHostFor(world, {}, &frontend::LinkedFrontEnd));
        driver.Run(
            requests, out, [&](const json& request) { recording.recorder.Add(world, "driver", request); },
            [&](const json& request, const std::string& answer) { recording.recorder.Answered(request, answer); });
        recording.recorder.End(world);
    });
    // Every request that was one, up to the quit; the line that was none changes nothing. A check
    // comes before each request after a second of play (the 2.5 s, 6 s and 40 s advances) and with
    // the end.
    EXPECT_EQ(KindsIn(recording.file), (std::map<std::string, int>{{"driver", 14}, {"check", 4}, {"end", 1}}));

    const Played replayed = Replayed(recording.file);
    ExpectSameGame(replayed, recorded);
    std::istringstream recordedLines(recorded.printed);
    std::string answers;
    for (std::string line; std::getline(recordedLines, line);)
        if (line.find("malformed JSON") == std::string::npos) answers += line + "\n";
    EXPECT_EQ(replayed.printed, answers);
    // The run was played, paused and resumed, with the stored values set on the way.
    EXPECT_NE(recorded.printed.find(R"("Nickname":"ash")"), std::string::npos) << recorded.printed;
    EXPECT_GT(std::count(recorded.printed.begin(), recorded.printed.end(), '\n'), 14);
}

// The real window on SDL's offscreen driver, played through pushed SDL events as a player's
// hands would: five quick taps on the title open the event window, a tap focuses its field, text
// is typed and a character taken back, the event is sent and the window closed with Esc; then Play,
// Esc to pause and again to resume, focus lost, Esc, and the window closed.
TEST(Replay, AWindowRecordingOfTapsKeysTextAndFocusPlaysTheSameGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Recording recording("window.replay", "window");
    bool reachedGame = false, sentTypedEvent = false;
    const Played recorded = PlayTraced(recording.Launch(5), [&](ember::World& world, std::ostream&) {
        const auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
        const auto tap = [&](const char* path) {
            ember::GameObject* object = world.FindByPath(path);
            ASSERT_NE(object, nullptr) << path;
            const ember::Vec2 at = frontend::Letterbox::Fit(540, 960).ToOutput(ember::WorldRectOf(*object).center());
            for (const bool down : {true, false}) ember::testing::PushMouseButton(at, down);
        };
        const auto key = [](SDL_Keycode code) { ember::testing::PushKeyDown(code); };
        const auto type = [&](const char* text) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            SDL_strlcpy(event.text.text, text, sizeof event.text.text);
            push(event);
        };
        const std::vector<std::pair<std::uint64_t, std::function<void()>>> script = {
            {160, [&] { tap("Menu/Canvas/Title"); }},
            {166, [&] { tap("Menu/Canvas/Title"); }},
            {172, [&] { tap("Menu/Canvas/Title"); }},
            {178, [&] { tap("Menu/Canvas/Title"); }},
            {184, [&] { tap("Menu/Canvas/Title"); }},
            {200, [&] { tap("Menu/Canvas/EventPanel/Window/InputField"); }},
            {210, [&] { type("kavrin_level_"); }},
            {212, [&] { type("up_55"); }},
            {214, [&] { key(SDLK_BACKSPACE); }},
            {220, [&] { tap("Menu/Canvas/EventPanel/Window/SendButton"); }},
            {230, [&] { key(SDLK_ESCAPE); }},
            {250, [&] { tap("Menu/Canvas/PlayButton"); }},
            {360, [&] { key(SDLK_ESCAPE); }},
            {380, [&] { key(SDLK_ESCAPE); }},
            {400,
             [&] {
                 SDL_Event event{};
                 event.type = SDL_WINDOWEVENT;
                 event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                 push(event);
             }},
            {420, [&] { key(SDLK_ESCAPE); }},
            {450,
             [&] {
                 reachedGame = world.scenes.activeSceneName() == "Game";
                 SDL_Event event{};
                 event.type = SDL_QUIT;
                 push(event);
             }},
        };
        std::size_t next = 0;
        frontend::HostOptions host;
        host.software = true;
        host.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
        host.soundsDir = EMBERPATH_SOURCE_DIR "/assets/sounds";
        host.onInput = [&](const frontend::PlayerInput& input) { recording.recorder.Input(world, input); };
        host.fixedFrameSeconds = kFrame;
        recording.recorder.TellFrames(world);
        host.afterFrame = [&] {
            recording.recorder.AfterFrame(world);
            if (next < script.size() && world.time.frameCount >= script[next].first) script[next++].second();
        };
        frontend::PlayInWindow(world, host);
        recording.recorder.End(world);
        for (const ember::OutboxEvent& event : world.services.outbox->Events())
            sentTypedEvent = sentTypedEvent || event.name == "level_up_5";
        // SDL keeps data for each thread that calls it; this thread is not one SDL started.
        SDL_TLSCleanup();
    });
    EXPECT_TRUE(reachedGame);
    EXPECT_EQ(KindsIn(recording.file), (std::map<std::string, int>{{"tap", 8},
                                                                   {"text", 2},
                                                                   {"key backspace", 1},
                                                                   {"key back", 4},
                                                                   {"window pause", 1},
                                                                   {"window close", 1},
                                                                   {"check", 8},
                                                                   {"end", 1}}));
    EXPECT_TRUE(sentTypedEvent) << "the typed text did not reach the event window";
    const Played replayed = Replayed(recording.file);
    ExpectSameGame(replayed, recorded);
}

TEST(Replay, EveryWindowInputReadsBackAsItWasGiven) {
    using Kind = frontend::PlayerInput::Kind;
    // Both fractions, .25 and .5, are exact in binary, so the positions can be compared for
    // equality after their trip through text. The string holds two-byte UTF-8 characters to show
    // that text beyond ASCII survives.
    const std::vector<frontend::PlayerInput> inputs = {
        {Kind::Tap, {540.25f, 1919.5f}}, {Kind::Back}, {Kind::Backspace}, {Kind::Text, {}, "\xc3\xa9t\xc3\xa9"},
        {Kind::Pause},                   {Kind::Close}, {Kind::AdClose},
    };
    const fs::path file = TempPath("inputs.replay");
    {
        // The writer has a block of its own so that it is destroyed before the file is read.
        tools::ReplayWriter writer(file, {});
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // EntryOf and InputOf have to be inverses: what one turns into a kind and a value, the
            // other must turn back into an equal input.
            const auto [kind, value] = app::EntryOf(inputs[i]);
            writer.Add(i, kind, value);
        }
    }
    const tools::Replay replay = tools::ReadReplayFile(file);
    ASSERT_EQ(replay.entries.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(app::InputOf(replay.entries[i]), inputs[i]) << i;
}

// --- The program, as a player reporting a bug runs it ---------------------------------------

// The program in a home of the test's own, so that its log and store stay out of the user's.
ShellRun Program(const std::string& arguments, const fs::path& err, const std::string& input = "/dev/null",
                 const std::string& environment = "") {
    // The variables stand before the binary and hold for that one command. Paths go into the line
    // unquoted, so they must be free of spaces and shell characters. Errors go to a file that each
    // call overwrites, which leaves the captured output as standard output alone.
    const std::string home = TempPath("home").string();
    return RunShell("XDG_DATA_HOME=" + home + " XDG_CONFIG_HOME=" + home + " " + environment + " " EMBERPATH_BINARY " " +
                    arguments + " < " + input + " 2>" + err.string());
}

// The recorded game had no ads to show (a setting of that machine's environment); the replay plays
// it so wherever it runs.
TEST(Replay, TheProgramRecordsAHeadlessGameOnTheStoreAndReplaysItWithoutTouchingTheStore) {
    const fs::path store = TempPath("store.db"), file = TempPath("bug.replay"), err = TempPath("err.txt");
    // The folder may be left from an earlier process with the same id, and an old store would
    // change the starting values.
    fs::remove(store);
    std::ofstream(TempPath("set.jsonl")) << R"({"cmd":"prefs.set","key":"MagicStones","int":300})" << "\n";
    // A first driver session puts 300 stones into the store, so the recorded game has a player's
    // progress to start from.
    ASSERT_EQ(Program("--driver --prefs " + store.string() + " --data " + kData, err, TempPath("set.jsonl")).status, 0);

    const ShellRun played = Program("--headless --fast --seconds 600 --prefs " + store.string() + " --data " + kData +
                                        " --record " + file.string(),
                                    err, "/dev/null", "EMBERPATH_AD_FILL_RATE=0");
    ASSERT_EQ(played.status, 0) << ReadFile(err);
    // The header keeps the 300 stones the game started with, whatever it earned afterwards.
    EXPECT_EQ(tools::ReadReplayFile(file).header.prefs, (json{{"MagicStones", 300}}));
    // Taken after the recorded game has saved its own results, so a later difference can come from
    // the replay alone.
    const std::string storeAfterPlay = ReadFile(store);

    EXPECT_EQ(tools::ReadReplayFile(file).header.settings["adFillRate"], 0.0);

    // The environment now says the opposite, a fill rate of 1, so equal output shows that the
    // recorded 0 was used. No store or data folder is named either.
    const ShellRun replayed = Program("--replay " + file.string(), err, "/dev/null", "EMBERPATH_AD_FILL_RATE=1");
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.output, played.output);
    EXPECT_EQ(ReadFile(err).find("diverged"), std::string::npos) << ReadFile(err);
    EXPECT_EQ(ReadFile(store), storeAfterPlay) << "the replay wrote to the player's store";
}

// Recorded with the default data folder, replayed as ./play runs it.
TEST(Replay, TheProgramRecordsADriverSessionAndReplaysItsAnswers) {
    const fs::path file = TempPath("driver-bug.replay"), err = TempPath("err.txt"), script = TempPath("script.jsonl");
    std::ofstream(script) << R"({"cmd":"advance","seconds":2.5})" << "\n"
                          << R"({"cmd":"ads","next":["fail-load"]})" << "\n"
                          << R"({"cmd":"tap","text":"Play"})" << "\n"
                          << R"({"cmd":"advance","seconds":5})" << "\n"
                          << R"({"cmd":"prefs.keys"})" << "\n";
    // With no --data on the line the header has no folder to name, which the check below confirms.
    const ShellRun played = Program("--driver --memory-prefs --seed 9 --record " + file.string(), err, script);
    ASSERT_EQ(played.status, 0) << ReadFile(err);
    EXPECT_EQ(tools::ReadReplayFile(file).header.dataDir, std::nullopt);
    // As ./play gives it, which names the data folder each time.
    const ShellRun replayed = Program("--data " + kData + " --replay " + file.string(), err);
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.output, played.output);
    // Five requests give five answers; without this count two empty outputs would pass as equal.
    EXPECT_EQ(played.Lines().size(), 5u);
    EXPECT_EQ(ReadFile(err), "");
}

// Written by hand as version 1 was, before recordings named their build and data: such a file
// plays unchecked, and still stops where a frame is not met.
TEST(Replay, AnOldReplayPlaysUncheckedAndStopsWhereItDoesNotReachItsFrames) {
    const std::string header =
        R"({"emberpath":"replay","version":1,"mode":"headless","seed":1,"frameSeconds":0.016666668,)"
        R"("data":")" + kData + R"(","clock":"2024-03-07T23:59:00","settings":{},"prefs":{},"seconds":1})";
    const struct {
        const char* name;
        std::string lines;
        const char* warning;
    } cases[] = {
        // One second of play ends at frame 60, not at 120.
        {"headless", header + "\n" + R"({"frame":120,"end":true})" + "\n",
         "replay diverged at line 2: the recording was at frame 120 here, the replay is at frame 60\n"},
        {"driver",
         std::string(header).replace(header.find("headless"), 8, "driver") + "\n" +
             R"({"frame":0,"driver":{"cmd":"frames","count":3}})" + "\n" +
             R"({"frame":2,"driver":{"cmd":"scene"}})" + "\n" + R"({"frame":3,"driver":{"cmd":"scene"}})" + "\n",
         "replay diverged at line 3: the recording was at frame 2 here, the replay is at frame 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = TempPath(std::string(c.name) + "-diverged.replay"), err = TempPath("err.txt");
        std::ofstream(file) << c.lines;
        const ShellRun replayed = Program("--replay " + file.string(), err);
        EXPECT_EQ(replayed.status, 4);
        EXPECT_EQ(ReadFile(err), "emberpath: --replay: " + file.string() +
                                     ": a recording of version 1 names no build and no data files: it plays unchecked\n" +
                                     c.warning);
    }
    // The driver's first request was answered; the one after the frame that was not met was not.
    EXPECT_EQ(Program("--replay " + TempPath("driver-diverged.replay").string(), TempPath("err.txt")).Lines().size(), 1u);
}

// The second of play a headless line was printed in ("t=12s ..." -> 12).
int SecondOf(const std::string& line) { return std::stoi(line.substr(2)); }

std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
}

// A bug report played on a copy of data/ that someone changed since: its first boss's burn lands
// on every blow. The game it plays is another one, so the replay says so before anything is
// played; played anyway, it prints the recorded lines until the boss and stops in the second
// where they part.
TEST(Replay, ARecordingPlayedWithChangedDataIsRefusedAndPlayedAnywayStopsWhereTheGamesPart) {
    const fs::path data = TempPath("changed-data"), file = TempPath("data.replay"), err = TempPath("err.txt");
    fs::remove_all(data);
    fs::copy(kData, data, fs::copy_options::recursive);
    const ShellRun recorded = Program("--headless --fast --seconds 200 --memory-prefs --data " + data.string() +
                                          " --record " + file.string(),
                                      err);
    ASSERT_EQ(recorded.status, 0) << ReadFile(err);
    ASSERT_EQ(Program("--replay " + file.string(), err).output, recorded.output) << ReadFile(err);

    std::vector<std::string> enemies = LinesOf(data / "enemies.json");
    const auto chance = std::find(enemies.begin(), enemies.end(), R"(        "activationChance": 30,)");
    ASSERT_NE(chance, enemies.end());
    *chance = R"(        "activationChance": 100,)";
    WriteLines(data / "enemies.json", enemies);

    const ShellRun refused = Program("--replay " + file.string(), err);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output, "");
    EXPECT_THAT(ReadFile(err), ::testing::MatchesRegex("emberpath: --replay: " + file.string() +
                                                       ": it was recorded with other data files than those in " +
                                                       data.string() + " \\([0-9a-f]{16}, these are [0-9a-f]{16}\\); it "
                                                       "would play another game \\(--replay-anyway plays it all the same\\)\n"));

    const ShellRun anyway = Program("--replay " + file.string() + " --replay-anyway", err);
    EXPECT_EQ(anyway.status, 4);
    std::vector<std::string> said = LinesOf(err);
    // Between them, the log's lines as the game plays.
    std::erase_if(said, [](const std::string& line) { return line.starts_with("["); });
    ASSERT_EQ(said.size(), 2u) << ReadFile(err);
    EXPECT_THAT(said[0], ::testing::StartsWith("emberpath: --replay-anyway: " + file.string() +
                                               ": it was recorded with other data files"));
    std::smatch diverged;
    ASSERT_TRUE(std::regex_match(said[1], diverged,
                                 std::regex(R"(replay diverged at line (\d+): the lines printed from frame (\d+) to )"
                                            R"((\d+) \(t=[0-9.]+s to t=[0-9.]+s\) differ from the recorded ones)")))
        << said[1];
    const std::vector<std::string> entries = LinesOf(file);
    EXPECT_EQ(json::parse(entries[std::stoul(diverged[1]) - 1])["frame"], std::stoi(diverged[3]));
    // Nothing parted before the boss's burn, and the replay stopped in the second where it did.
    const std::vector<std::string> recordedLines = recorded.Lines(), replayedLines = anyway.Lines();
    const auto parted = std::mismatch(replayedLines.begin(), replayedLines.end(), recordedLines.begin());
    ASSERT_NE(parted.first, replayedLines.end()) << "the replay printed only recorded lines";
    EXPECT_GE(SecondOf(*parted.first), 100) << *parted.first;
    EXPECT_GE(SecondOf(*parted.first), std::stoi(diverged[2]) / 60);
    EXPECT_LE(SecondOf(*parted.first), std::stoi(diverged[3]) / 60);
    EXPECT_LE(SecondOf(replayedLines.back()), std::stoi(diverged[3]) / 60);
}

// A recording whose lines were changed after it was made: each change is caught at its own line,
// after the lines before it were printed as recorded.
TEST(Replay, AChangedCheckOrBuildIsCaughtAtItsLine) {
    const fs::path file = TempPath("checked.replay"), changed = TempPath("changed.replay"), err = TempPath("err.txt");
    const ShellRun recorded =
        Program("--headless --fast --seconds 20 --memory-prefs --data " + kData + " --record " + file.string(), err);
    ASSERT_EQ(recorded.status, 0) << ReadFile(err);
    const std::vector<std::string> lines = LinesOf(file);
    ASSERT_EQ(lines.size(), 23u);  // the header, a check a second, the last check and the end
    const struct {
        std::size_t line;  // 1 is the header
        const char* key;
        json value;
        std::string said;
        int status;
    } cases[] = {
        {6, "lines", "0123456789abcdef",
         "replay diverged at line 6: the lines printed from frame 240 to 300 (t=4.00s to t=5.00s) differ from the "
         "recorded ones\n",
         4},
        {11, "scene", "Menu", "replay diverged at line 11: at frame 600 (t=10.00s) the scene is Game, the recording's was Menu\n", 4},
        {16, "prefs", "0000000000000000",
         "replay diverged at line 16: at frame 900 (t=15.00s) the stored keys differ from the recorded ones\n", 4},
        {1, "build", "0000000000000000",
         "emberpath: --replay: " + changed.string() + ": it was recorded by another build of the game (0000000000000000, "
         "this one is " + tools::BuildId() + "); it would play another game (--replay-anyway plays it all the same)\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<std::string> edited = lines;
        json line = json::parse(edited[c.line - 1]);
        (c.line == 1 ? line : line["check"])[c.key] = c.value;
        edited[c.line - 1] = line.dump();
        WriteLines(changed, edited);
        const ShellRun replayed = Program("--replay " + changed.string(), err);
        EXPECT_EQ(replayed.status, c.status);
        // The last thing said, after the log's lines as the game plays.
        EXPECT_TRUE(ReadFile(err).ends_with(c.said)) << ReadFile(err);
        EXPECT_TRUE(recorded.output.starts_with(replayed.output));
        // Up to the status line of the changed check's frame, or nothing when refused.
        if (c.status == 2) EXPECT_EQ(replayed.output, "");
        else EXPECT_THAT(replayed.Lines().back(), ::testing::StartsWith("t=" + std::to_string(line["frame"].get<int>() / 60) + "s scene="));
    }
}

TEST(Replay, TheProgramRefusesABrokenReplayAndAnUnwritableRecording) {
    const fs::path file = TempPath("broken.replay"), err = TempPath("err.txt");
    std::ofstream(file) << R"({"emberpath":"replay","version":1,"mode":"headless","seed":1,"frameSeconds":0.02})"
                        << "\n" << R"({"frame":3,"key":"space"})" << "\n";
    EXPECT_EQ(Program("--replay " + file.string(), err).status, 2);
    // The whole message is compared: the option, the file, the line number, the accepted values
    // and the one found.
    EXPECT_EQ(ReadFile(err), "emberpath: --replay: " + file.string() +
                                 ": line 2: \"key\" expects \"back\" or \"backspace\", got \"space\"\n");

    // An empty name makes this the path of the folder itself, which cannot be opened for writing
    // as a file.
    const ShellRun refused = Program("--headless --fast --seconds 1 --memory-prefs --data " + kData + " --record " +
                                         TempPath("").string(),
                                     err);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(ReadFile(err).find("emberpath: --record: "), std::string::npos) << ReadFile(err);
    // Nothing on standard output shows that the refusal comes before the game prints a line.
    EXPECT_EQ(refused.output, "");
}

}  // namespace
}  // namespace emberpath::testing
