// The program as a player starts it, with a path for the progress that is not a file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        status = pclose(pipe);
    }
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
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
