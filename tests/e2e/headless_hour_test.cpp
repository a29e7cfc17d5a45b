// An hour of `emberpath --headless --fast` with a fixed seed prints exactly the story that the
// committed fixtures hold. What the scenes only show (the lands, their pictures and fades) must
// never move a rule, a timing, a draw of the random stream or a write to the store; any of those
// would change some line of an hour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = EMBERPATH_SOURCE_DIR "/tests/e2e/fixtures";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped data where nothing wears the hero down: enemies strike for nothing, no boss's
// debuff lands and running costs no stamina, so that one run of an hour crosses every land
// several times. Made from today's data/, so that it follows the files as they change.
fs::path TirelessData(const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(EMBERPATH_SOURCE_DIR "/data"))
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), folder / entry.path().filename());
    nlohmann::json hero = nlohmann::json::parse(std::ifstream(folder / "hero.json"));
    hero["staminaUseRate"] = 0;
    std::ofstream(folder / "hero.json") << hero.dump(2);
    nlohmann::json enemies = nlohmann::json::parse(std::ifstream(folder / "enemies.json"));
    for (const char* list : {"mobs", "bosses"})
        for (nlohmann::json& enemy : enemies[list]) {
            enemy["damage"] = 0;
            if (enemy.contains("effect")) enemy["effect"]["activationChance"] = 0;
        }
    std::ofstream(folder / "enemies.json") << enemies.dump(2);
    return folder;
}

// Plays the hour and compares it with the fixture; on a difference, the hour played is left in
// the temp folder (copy it over the fixture only when the story was meant to change).
void ExpectTheStoryOf(const std::string& fixture, const fs::path& dataDir, const fs::path& home) {
    const fs::path played = home / fixture;
    const std::string command =
        "XDG_DATA_HOME=" + home.string() + " XDG_CONFIG_HOME=" + home.string() + " " +
        EMBERPATH_BINARY " --headless --fast --memory-prefs --seed 7 --seconds 3600 --data " +
        dataDir.string() + " >" + played.string() + " 2>/dev/null";
    ASSERT_EQ(emberpath::testing::RunShell(command).status, 0) << command;
    const std::string expected = ReadAll(kFixtures / fixture), actual = ReadAll(played);
    ASSERT_FALSE(expected.empty())
        << "no fixture " << (kFixtures / fixture) << "; the hour played is in " << played;
    if (actual == expected) {
        fs::remove_all(home);
        return;
    }
    std::istringstream expectedLines(expected), actualLines(actual);
    std::string wanted, got;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(expectedLines, wanted));
        const bool moreGot = static_cast<bool>(std::getline(actualLines, got));
        if (!more && !moreGot) break;
        if (!more || !moreGot || wanted != got) {
            ADD_FAILURE() << fixture << " differs at line " << line
                          << ":\n  expected: " << (more ? wanted : "<end>")
                          << "\n  printed:  " << (moreGot ? got : "<end>")
                          << "\nthe hour played is in " << played;
            return;
        }
    }
    ADD_FAILURE() << fixture << " differs in its line endings; the hour played is in " << played;
}

TEST(HeadlessHour, AFreshPlayersHourTellsTheSameStory) {
    const fs::path home = ember::testing::MakeTempFolder("headless-hour");
    ExpectTheStoryOf("headless_hour.txt", EMBERPATH_SOURCE_DIR "/data", home);
}

TEST(HeadlessHour, AnHourAcrossEveryLandTellsTheSameStory) {
    const fs::path home = ember::testing::MakeTempFolder("headless-hour-lands");
    ExpectTheStoryOf("headless_hour_tireless.txt", TirelessData(home / "data"), home);
}

}  // namespace
