// The program as a player starts it, with a path for the progress that is not a file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Launch, AFolderGivenForTheProgressIsRefusedAndNothingMoves) {
    std::string pattern = (fs::temp_directory_path() / "emberpath-launch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path saves = dir / "saves";
    fs::create_directories(saves);
    std::ofstream(saves / "prefs.db") << "the player's own";

    const std::string command = "XDG_DATA_HOME='" + (dir / "data").string() + "' " +
                                EMBERPATH_BINARY + " --headless --fast --seconds 1 --data '" +
                                EMBERPATH_SOURCE_DIR + "/data' --prefs '" + saves.string() +
                                "' 2>&1";
    const emberpath::testing::ShellRun run = emberpath::testing::RunShell(command);
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_NE(output.find(saves.string() + " is a folder"), std::string::npos) << output;

    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "data") ++entries;
    EXPECT_EQ(entries, 1u) << "something was moved beside the folder";
    std::ifstream kept(saves / "prefs.db");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the player's own");
    fs::remove_all(dir);
}

}  // namespace
