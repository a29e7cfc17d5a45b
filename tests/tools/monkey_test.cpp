#include "tools/monkey/monkey.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/core/EventManager.hpp"
#include "tools/replay/replay_file.hpp"

namespace emberpath {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class MonkeyPlay : public ::testing::Test {
protected:
    MonkeyPlay() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("emberpath-monkey-" + std::string(test->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        options.dataDir = EMBERPATH_SOURCE_DIR "/data";
        options.replayFile = folder / "replay.jsonl";
    }
    ~MonkeyPlay() override {
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
        fs::remove_all(folder);
    }

    fs::path folder;
    tools::MonkeyOptions options;
};

TEST_F(MonkeyPlay, ABoundedSessionThroughMenuAndRunsBreaksNothing) {
    options.commands = 1500;
    options.seed = 7;
    const tools::MonkeyResult result = tools::RunMonkey(options);
    EXPECT_FALSE(result.breach) << tools::BreachReport(result);
    EXPECT_EQ(result.commands, 1500u);
    EXPECT_FALSE(fs::exists(options.replayFile)) << "a session that broke nothing keeps no replay";
    // It got into the menu's panels and into runs, fights and the merchant's shop.
    for (const char* place : {"Menu: main", "Menu: GlobalUpgradesPanel", "Game: running", "Game: fight",
                              "Game: PausePanel"})
        EXPECT_GT(result.places.count(place), 0u) << place;
    EXPECT_GT(result.moments.count("shop"), 0u);
}

// A store lowered behind the monkey's back, as a fault of the game would lower it, is caught at
// that command and left as a replay the report names.
TEST_F(MonkeyPlay, StonesLoweredWithoutAPurchaseStopTheRunWithAReplay) {
    options.commands = 100;
    options.afterCommand = [](ember::World& world, std::uint64_t command) {
        if (command == 10) world.prefs().SetInt("MagicStones", 50);
        if (command == 11) world.prefs().SetInt("MagicStones", 13);
    };
    const tools::MonkeyResult result = tools::RunMonkey(options);
    ASSERT_TRUE(result.breach);
    EXPECT_THAT(*result.breach, HasSubstr("MagicStones"));
    EXPECT_THAT(*result.breach, HasSubstr("from 50 to 13"));
    EXPECT_EQ(result.commands, 12u);

    const std::string report = tools::BreachReport(result);
    EXPECT_THAT(report, HasSubstr("invariant broken: "));
    EXPECT_THAT(report, HasSubstr("replay it: emberpath --replay " + fs::absolute(options.replayFile).string()));

    const tools::Replay replay = tools::ReadReplayFile(options.replayFile);
    EXPECT_EQ(replay.header.mode, "driver");
    EXPECT_EQ(replay.header.seed, options.seed);
    EXPECT_EQ(replay.header.dataDir, options.dataDir.string());
    ASSERT_FALSE(replay.entries.empty());
    EXPECT_EQ(replay.entries.back().kind, "end");
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i + 1 < replay.entries.size(); ++i) {
        const tools::ReplayEntry& entry = replay.entries[i];
        EXPECT_EQ(entry.kind, "driver");
        EXPECT_GE(entry.frame, frame);
        frame = entry.frame;
    }
    EXPECT_EQ(replay.entries.back().frame, frame);
}

}  // namespace
}  // namespace emberpath
