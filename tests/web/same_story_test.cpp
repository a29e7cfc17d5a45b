// The web build, run under node, plays the same game as the native build: the same seed prints the
// same headless story, byte for byte, the driver answers the same, and progress kept in a store
// plays on the same way, whichever build made the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
