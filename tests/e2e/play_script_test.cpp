// ./play as a newcomer types it: what it prints on standard output is the game's alone, so that the
// driver's answers and --export-analytics can be piped; the build's own output goes to standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using emberpath::testing::RunShell;
namespace fs = std::filesystem;

TEST(PlayScript, StandardOutputIsTheGamesAloneAndAnUpToDateBuildSaysNothing) {
    // ./play always builds into build/ beside it; another build folder (the sanitizers') would make
    // it build the whole game again.
    if (fs::weakly_canonical(fs::path(EMBERPATH_BINARY)).parent_path().parent_path() !=
        fs::weakly_canonical(fs::path(EMBERPATH_SOURCE_DIR) / "build"))
        GTEST_SKIP() << "./play builds into build/, and this test build is elsewhere";

    const fs::path home = ember::testing::MakeTempFolder("play-script");
    const std::string env = "XDG_DATA_HOME=" + home.string() + " XDG_CONFIG_HOME=" + home.string() + " ";
    const std::string game = " --headless --memory-prefs --fast --seconds 5 ";
    const std::string errors = (home / "stderr").string();

    const auto viaPlay = RunShell("cd " EMBERPATH_SOURCE_DIR " && " + env + "./play" + game + "2>" + errors);
    const auto direct = RunShell(env + EMBERPATH_BINARY " --data " EMBERPATH_SOURCE_DIR "/data" + game + "2>/dev/null");

    ASSERT_EQ(viaPlay.status, 0);
    ASSERT_FALSE(direct.output.empty());
    EXPECT_EQ(viaPlay.output, direct.output);
    const auto stderrText = RunShell("cat " + errors).output;
    EXPECT_EQ(stderrText.find("ninja"), std::string::npos) << stderrText;
    EXPECT_FALSE(std::regex_search(stderrText, std::regex(R"(^\[\d+/\d+\] )", std::regex::multiline))) << stderrText;
    fs::remove_all(home);
}

}  // namespace
