// The web build, run under node, plays the same game as the native build: the same seed prints the
// same headless story, byte for byte, the driver answers the same, and progress kept in a store
// plays on the same way, whichever build made the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "build_id.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using emberpath::testing::RunShell;
using emberpath::testing::ShellRun;

const fs::path kWebProgram = EMBERPATH_WEB_NODE_BUILD "/app/emberpath.js";

// The digest of the sources the web build was made from, as its build id header holds it.
std::string WebSourcesId() {
    std::ifstream header(EMBERPATH_WEB_NODE_BUILD "/generated/build_id.hpp");
    const std::string key = "kSourcesId = \"";
    for (std::string line; std::getline(header, line);)
        if (const std::size_t at = line.find(key); at != std::string::npos)
            return line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size());
    return "none";
}

class WebBuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWebProgram))
            GTEST_SKIP() << "no web build at " << kWebProgram << " (./test builds it)";
        // A web build of other sources would tell of another game, not of this one.
        ASSERT_EQ(WebSourcesId(), emberpath::kSourcesId) << EMBERPATH_WEB_NODE_BUILD
            " was built from other sources: build it again "
            "(emberpath_build_web in tools/setup.sh, as ./test does)";
        _home = ember::testing::MakeTempFolder("web-story");
    }
    void TearDown() override {
        if (!_home.empty()) fs::remove_all(_home);
    }

    enum class Build { Native, Web };

    // The program's standard output; its log, settings and any store stay in the test's folder.
    ShellRun Play(Build build, const std::string& arguments) const {
        const std::string program = build == Build::Native
                                        ? std::string(EMBERPATH_BINARY)
                                        : "node --no-experimental-fetch " + kWebProgram.string();
        const std::string env = "XDG_DATA_HOME='" + (_home / "data").string() +
                                "' XDG_CONFIG_HOME='" + (_home / "config").string() + "' HOME='" +
                                _home.string() + "' ";
        ShellRun run = RunShell("cd '" + _home.string() + "' && " + env + program + " " +
                                arguments + " 2>/dev/null");
        EXPECT_EQ(run.status, 0) << arguments;
        return run;
    }

    struct Replayed {
        int status = -1;
        std::string output, errors;
    };
    // A recording played by the build: what it prints on each output, and its exit status.
    Replayed Replay(Build build, const std::string& file) const {
        const std::string program = build == Build::Native
                                        ? std::string(EMBERPATH_BINARY)
                                        : "node --no-experimental-fetch " + kWebProgram.string();
        const fs::path errors = _home / "replay-errors.txt";
        const ShellRun run = RunShell("cd '" + _home.string() + "' && " + program + " --replay " +
                                      file + " 2>'" + errors.string() + "'");
        std::ifstream in(errors, std::ios::binary);
        return {run.status, run.output, std::string(std::istreambuf_iterator<char>(in), {})};
    }

    std::string Store(const std::string& name) const {
        return "--prefs '" + (_home / name).string() + "'";
    }

    fs::path _home;
};

// Where two outputs part, told by line: the whole of two long stories says nothing.
void ExpectSameOutput(const ShellRun& native, const ShellRun& web) {
    const auto nativeLines = native.Lines(), webLines = web.Lines();
    for (std::size_t i = 0; i < std::min(nativeLines.size(), webLines.size()); ++i)
        ASSERT_EQ(webLines[i], nativeLines[i]) << "line " << i + 1;
    ASSERT_EQ(webLines.size(), nativeLines.size());
    EXPECT_EQ(web.output, native.output);  // to the last byte
}

TEST_F(WebBuild, TenMinutesOfPlayPrintTheSameStory) {
    const std::string arguments = "--headless --fast --seconds 600 --memory-prefs --seed 7";
    const ShellRun native = Play(Build::Native, arguments);
    ASSERT_GT(native.Lines().size(), 600u);
    ExpectSameOutput(native, Play(Build::Web, arguments));
}

TEST_F(WebBuild, ProgressKeptInAStorePlaysOnTheSameWhicheverBuildKeptIt) {
    const std::string play = "--headless --fast --seconds 300 --seed 3 ";
    const ShellRun nativeFirst = Play(Build::Native, play + Store("native.db"));
    ExpectSameOutput(nativeFirst, Play(Build::Web, play + Store("web.db")));

    // The second session starts from what the first one bought and earned.
    const ShellRun nativeSecond = Play(Build::Native, play + Store("native.db"));
    EXPECT_NE(nativeSecond.output, nativeFirst.output);
    ExpectSameOutput(nativeSecond, Play(Build::Web, play + Store("web.db")));

    // Each build plays on from the other's store.
    fs::copy_file(_home / "native.db", _home / "native-for-web.db");
    fs::copy_file(_home / "web.db", _home / "web-for-native.db");
    const ShellRun nativeThird = Play(Build::Native, play + Store("native.db"));
    ExpectSameOutput(nativeThird, Play(Build::Web, play + Store("native-for-web.db")));
    ExpectSameOutput(nativeThird, Play(Build::Native, play + Store("web-for-native.db")));
}

// The answers carry numbers with fractions (the clocks), the log's texts and the whole tree.
TEST_F(WebBuild, ADriverSessionGetsTheSameAnswers) {
    std::ofstream(_home / "requests.jsonl") << R"({"cmd":"advance","seconds":3}
{"cmd":"tap","text":"Play"}
{"cmd":"advance","seconds":40}
{"cmd":"get","component":"GameManager","field":"_distanceCompleted"}
{"cmd":"tree"}
{"cmd":"prefs.keys"}
{"cmd":"log"}
{"cmd":"analytics"}
{"cmd":"advance","seconds":2.5}
{"cmd":"frames"}
{"cmd":"quit"}
)";
    const std::string arguments = "--driver --memory-prefs --seed 5 < requests.jsonl";
    const ShellRun native = Play(Build::Native, arguments);
    ASSERT_EQ(native.Lines().size(), 11u);
    ExpectSameOutput(native, Play(Build::Web, arguments));
}

// A bug report made on a desktop plays the same in the browser's build: a recording of the auto
// player on a store with progress and one of a driver session with ads, taps and stored values
// replay with the same lines and status as natively, and so does a recording that no longer
// matches its game (a check changed: it stops where it parts) or another build's (refused).
TEST_F(WebBuild, ANativeRecordingReplaysTheSameInTheWebBuild) {
    const std::string store = Store("progress.db");
    Play(Build::Native, "--headless --fast --seconds 200 --seed 8 " + store);
    Play(Build::Native,
         "--headless --fast --seconds 400 --seed 8 " + store + " --record headless.replay");
    std::ofstream(_home / "session.jsonl") << R"({"cmd":"advance","seconds":2.5}
{"cmd":"prefs.set","key":"MagicStones","int":500}
{"cmd":"ads","next":["earn","close"],"latency":0.25}
{"cmd":"tap","text":"Play"}
not a request
{"cmd":"advance","seconds":6}
{"cmd":"tap","path":"Game/Canvas/HUD/PauseButton"}
{"cmd":"frames","count":30}
{"cmd":"tap","path":"Game/Canvas/PausePanel/ResumeButton"}
{"cmd":"prefs.set","key":"Nickname","string":"ash"}
{"cmd":"advance","seconds":200}
{"cmd":"events"}
{"cmd":"prefs.keys"}
{"cmd":"quit"}
)";
    Play(Build::Native, "--driver --memory-prefs --seed 5 --record driver.replay < session.jsonl");

    // The same recording with one check's digest of the printed lines changed, and as another
    // build would have made it.
    std::ifstream headless(_home / "headless.replay");
    std::vector<std::string> lines;
    for (std::string line; std::getline(headless, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 100u);
    std::ofstream parted(_home / "parted.replay"), other(_home / "other-build.replay");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        parted << (i == 90 ? std::regex_replace(lines[i], std::regex(R"("lines":"[0-9a-f]+")"),
                                                R"("lines":"0000000000000000")")
                           : lines[i])
               << "\n";
        other << (i == 0 ? std::regex_replace(lines[i], std::regex(R"("build":"[0-9a-f]+")"),
                                              R"("build":"0000000000000000")")
                         : lines[i])
              << "\n";
    }
    parted.close();
    other.close();

    const struct {
        const char* file;
        int status;
    } kCases[] = {{"headless.replay", 0},
                  {"driver.replay", 0},
                  {"parted.replay", 4},
                  {"other-build.replay", 2}};
    for (const auto& recording : kCases) {
        SCOPED_TRACE(recording.file);
        const Replayed native = Replay(Build::Native, recording.file);
        ASSERT_EQ(native.status, recording.status) << native.errors;
        const Replayed web = Replay(Build::Web, recording.file);
        EXPECT_EQ(web.status, native.status) << web.errors;
        EXPECT_EQ(web.errors, native.errors);
        ExpectSameOutput({native.status, native.output}, {web.status, web.output});
    }
}

}  // namespace
