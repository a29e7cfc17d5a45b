// The log as a player and a developer meet it: beside the store that is played, a first line that
// says what was started, nothing left behind by a game that saves nothing, and standard error kept
// for what a player must know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using emberpath::testing::RunShell;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool IsEmptyFolder(const fs::path& dir) { return !fs::exists(dir) || fs::is_empty(dir); }

TEST(GameLog, LivesBesideTheStoreAndOpensWithTheLaunch) {
    const fs::path home = ember::testing::MakeTempFolder("log-home");
    const fs::path saves = home / "saves";
    const std::string env = "XDG_DATA_HOME=" + (home / "data").string() + " XDG_CONFIG_HOME=" + (home / "config").string() + " ";
    const std::string game = env + EMBERPATH_BINARY " --data " EMBERPATH_SOURCE_DIR "/data --headless --fast --seconds 3 ";

    // A new player: no settings file, no API key. Nothing of that is for standard error.
    const auto run = RunShell(game + "--prefs " + (saves / "progress.db").string() + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    const std::string log = ReadAll(saves / "emberpath.log");
    EXPECT_NE(log.find(" [info] emberpath " EMBERPATH_VERSION " started: --data " EMBERPATH_SOURCE_DIR
                       "/data --headless --fast --seconds 3 --prefs " + (saves / "progress.db").string() +
                       "; store " + (saves / "progress.db").string() + "\n"),
              std::string::npos)
        << log.substr(0, 300);
    EXPECT_EQ(log.find("emberpath " EMBERPATH_VERSION " started"), log.find(" [info] ") + 8) << "the launch's first line";
    EXPECT_NE(log.find("[info] no settings file"), std::string::npos);
    EXPECT_TRUE(IsEmptyFolder(home / "data")) << "nothing in the default folder";

    // A game that saves nothing, and a replay, leave no file at all.
    const fs::path recording = home / "run.jsonl";
    EXPECT_EQ(RunShell(game + "--memory-prefs --record " + recording.string() + " >/dev/null 2>&1").status, 0);
    EXPECT_EQ(RunShell(env + EMBERPATH_BINARY " --replay " + recording.string() + " >/dev/null 2>&1").status, 0);
    EXPECT_TRUE(IsEmptyFolder(home / "data"));
    fs::remove_all(home);
}

}  // namespace
