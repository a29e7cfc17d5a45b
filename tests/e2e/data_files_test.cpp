// Broken data files, as someone editing data/ by hand breaks them: each message must say which
// file, where in it, and what was wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/data.hpp"
#include "scenes/game_data.hpp"

namespace emberpath {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped data/ in a folder of its own, to break one file of.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("emberpath-data-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const fs::directory_entry& entry : fs::directory_iterator(EMBERPATH_SOURCE_DIR "/data"))
            if (entry.path().extension() == ".json") fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the one place where `from` stands in the file.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        std::stringstream text;
        text << std::ifstream(dir / file).rdbuf();
        std::string content = text.str();
        const auto at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        ASSERT_EQ(content.find(from, at + 1), std::string::npos) << from << " is in " << file << " twice";
        std::ofstream(dir / file) << content.replace(at, from.size(), to);
    }

    // What loading the folder says; empty when it loads.
    std::string LoadError(const fs::path& folder) {
        try {
            scenes::LoadGameData(folder);
        } catch (const scenes::DataError& error) {
            return error.what();
        }
        return "";
    }

    fs::path dir;
};

TEST_F(DataFiles, ShippedDataLoads) { EXPECT_EQ(LoadError(dir), ""); }

TEST_F(DataFiles, BrokenFileIsRefusedWithItsNameAndWhereAndWhat) {
    struct Case {
        std::string file, from, to, expected;
    };
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const Case cases[] = {
        {"game.json", R"("goToMenuDelay": 1.0)", R"("goToMenuDelay": 1.0,)",
         "game.json: not valid JSON: line 5, column 3: syntax error"},
        // Nested too deep for the message that shows it to be written out.
        {"game.json", R"("distanceUpdateDelay": 0.2)", R"("distanceUpdateDelay": )" + deep,
         "game.json: not valid JSON: line 3, column 58: nested deeper than 32 levels"},
        // A misspelt field that the game needs...
        {"hero.json", R"("attackDelay": 0.9)", R"("atackDelay": 0.9)",
         "hero.json: unknown field 'atackDelay'; did you mean 'attackDelay'?"},
        {"enemies.json", R"("health": 260)", R"("healht": 260)",
         "enemies.json: field 'mobs[0]': unknown field 'healht'; did you mean 'health'?"},
        // ...or one it would have ignored.
        {"shop.json", R"("icon": "shop_stamina")", R"("icon": "shop_stamina", "icons": "x")",
         "shop.json: field 'slots[1]': unknown field 'icons'; did you mean 'icon'?"},
        {"hero.json", R"("width": 0.8,)", R"("width": 0.8, "depth": 1,)",
         "hero.json: field 'size': unknown field 'depth' (known: width, height)"},
        // Only bosses carry relics.
        {"enemies.json", R"("health": 260,)", R"("health": 260, "relic": {"type": "Power"},)",
         "enemies.json: field 'mobs[0]': unknown field 'relic' (known: name, sprite, health,"},
        // Numbers as they were written, not as a float rounds them.
        {"game.json", R"("distanceUpdateDelay": 0.2)", R"("distanceUpdateDelay": 0.001)",
         "game.json: field 'run.distanceUpdateDelay': expected a number from 0.01 to 10, found 0.001"},
        // A number too large for a signed 64-bit one must not wrap around into the range.
        {"world.json", R"("sortingOrder": -30)", R"("sortingOrder": 18446744073709551586)",
         "world.json: field 'layers[0].sortingOrder': expected a whole number from -99 to 9, found 18446744073709551586"},
        {"hero.json", R"("seconds": 0.45)", R"("seconds": 0.95)",
         "hero.json: field 'attackAnimation.seconds': expected less than attackDelay (0.9),"},
        // Quests: a misspelt field, a goal that does not rise, a reward that falls, a claim key
        // two quests share, more quests than the panel has rows for.
        {"quests.json", R"("goal": 15, "reward": 10,)", R"("goal": 15, "rewards": 10,)",
         "quests.json: field 'hunting[0]': unknown field 'rewards'; did you mean 'reward'?"},
        {"quests.json", R"("claimKey": "QuestClaim_Run_1"})", R"("claimKey": "QuestClaim_Run_1", "icon": "x"})",
         "quests.json: field 'running[0]': unknown field 'icon' (known: goal, reward, claimKey)"},
        {"quests.json", R"("goal": 5000,)", R"("goal": 500,)",
         "quests.json: field 'running[1].goal': expected more than the goal before it (500)"},
        {"quests.json", R"("goal": 10, "reward": 25,)", R"("goal": 10, "reward": 5,)",
         "quests.json: field 'upgrading[1].reward': expected at least the reward before it (10)"},
        {"quests.json", R"("claimKey": "QuestClaim_Upgrade_3")", R"("claimKey": "QuestClaim_Hunt_1")",
         "quests.json: field 'upgrading[2].claimKey': expected a key of this quest's own, found \"QuestClaim_Hunt_1\", "
         "which another quest has"},
        {"quests.json", R"("claimKey": "QuestClaim_Hunt_3"})",
         R"("claimKey": "QuestClaim_Hunt_3"}, {"goal": 900, "reward": 90, "claimKey": "QuestClaim_Hunt_4"})",
         "quests.json: field 'hunting': expected at most 3 quests, as many as the quest panel has rows for"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.file + ": " + broken.to.substr(0, 80));
        SetUp();
        Edit(broken.file, broken.from, broken.to);
        const std::string error = LoadError(dir);
        EXPECT_NE(error.find(dir.string() + "/" + broken.expected), std::string::npos) << error.substr(0, 300);
    }
}

TEST_F(DataFiles, MissingFolderIsNamedAsAFolder) {
    const fs::path absent = dir / "absent";
    EXPECT_EQ(LoadError(absent), "data folder '" + absent.string() +
                                     "' does not exist (expected the folder of game.json and the other tuning files)");
    fs::remove(dir / "stages.json");
    EXPECT_EQ(LoadError(dir), (dir / "stages.json").string() + ": cannot be read (expected a JSON data file)");
}

}  // namespace
}  // namespace emberpath
