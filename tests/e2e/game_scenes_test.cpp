// The real scenes, headless, played through the automation driver as a QA script would.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <variant>

#include "game/core/EventManager.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/data.hpp"
#include "engine/ui.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/driver/driver.hpp"
#include "app/headless.hpp"
#include "tests/support/launch.hpp"
#include "tests/support/play_trace.hpp"

namespace emberpath {
namespace {

using nlohmann::json;

class GameScenes : public ::testing::Test {
protected:
    void SetUp() override {
        world = scenes::CreateGameWorld(testing::TestLaunch());
        driver = std::make_unique<tools::Driver>(*world);
    }
    void TearDown() override {
        driver.reset();
        world.reset();
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
    }

    json Send(const std::string& line) {
        json answer = driver->HandleLine(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        return answer;
    }
    json Get(const std::string& what) { return Send(what)["value"]; }
    std::string SceneName() { return Send(R"({"cmd":"scene"})")["name"]; }
    int Distance() { return Get(R"({"cmd":"get","component":"GameManager","field":"_distanceCompleted"})"); }
    void Advance(double seconds) { Send(R"({"cmd":"advance","seconds":)" + std::to_string(seconds) + "}"); }

    // From the preloader to the first frame of the run, as a player gets there.
    void EnterGame() {
        Advance(2.5);
        ASSERT_EQ(SceneName(), "Menu");
        Send(R"({"cmd":"tap","text":"Play"})");
        Advance(1.0);
        ASSERT_EQ(SceneName(), "Game");
    }

    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::Driver> driver;
};

TEST_F(GameScenes, PreloaderLeadsToTheMenuAndPlayToTheRun) {
    EXPECT_EQ(SceneName(), "Preloader");
    Advance(1.0);
    EXPECT_EQ(SceneName(), "Preloader");
    EnterGame();
    EXPECT_EQ(Get(R"({"cmd":"get","component":"Text","path":"Game/Canvas/HUD/StageText","field":"text"})"),
              "Stage #1");
    const int before = Distance();
    Advance(1.0);
    EXPECT_EQ(Distance(), before + 5);  // one metre per 0.2 s
    EXPECT_EQ(Get(R"({"cmd":"get","component":"Text","path":"Game/Canvas/HUD/DistanceText","field":"text"})"),
              std::to_string(before + 5) + "m");
    EXPECT_EQ(Get(R"({"cmd":"get","static":"EventManager.IsGameOver"})"), false);
}

TEST_F(GameScenes, PauseFreezesTheRunUntilContinue) {
    EnterGame();
    Send(R"({"cmd":"tap","path":"Game/Canvas/HUD/PauseButton"})");
    EXPECT_EQ(Get(R"({"cmd":"get","static":"Time.timeScale"})"), 0.0);
    EXPECT_EQ(Get(R"({"cmd":"get","component":"GameObject","path":"Game/Canvas/PausePanel","field":"active"})"),
              true);
    const int before = Distance();
    Advance(3.0);
    EXPECT_EQ(Distance(), before);
    // The pause button is hidden under the panel: a player's tap there does nothing.
    EXPECT_FALSE(driver->HandleLine(R"({"cmd":"tap","path":"Game/Canvas/HUD/PauseButton"})")["ok"]);
    Send(R"({"cmd":"tap","text":"Continue"})");
    Advance(1.0);
    EXPECT_EQ(Distance(), before + 5);
}

// As a player meets it: the pause panel stands for a while before Retry, and nothing else is
// tapped afterwards.
TEST_F(GameScenes, RetryFromThePausePanelStartsARunThatMoves) {
    EnterGame();
    Advance(2.0);
    Send(R"({"cmd":"tap","path":"Game/Canvas/HUD/PauseButton"})");
    Advance(1.0);
    Send(R"({"cmd":"tap","path":"Game/Canvas/PausePanel/RetryButton"})");
    Advance(0.1);
    EXPECT_EQ(SceneName(), "Game");
    EXPECT_LE(Distance(), 1);
    Advance(2.0);
    EXPECT_EQ(Get(R"({"cmd":"get","static":"Time.timeScale"})"), 1.0);
    EXPECT_GE(Distance(), 9);
    EXPECT_EQ(Get(R"({"cmd":"get","component":"GameObject","path":"Game/Canvas/PausePanel","field":"active"})"),
              false);
}

// Taps queued while a frame runs long all land in that frame: pause, Retry and, on the pause
// button Retry shows again, pause once more. The run that Retry starts must still move.
TEST_F(GameScenes, APauseTappedInTheSameFrameAsRetryDoesNotFreezeTheNewRun) {
    EnterGame();
    Advance(2.0);
    const auto centre = [&](const char* path) { return ember::WorldRectOf(*world->FindByPath(path)).center(); };
    const ember::Vec2 pause = centre("Game/Canvas/HUD/PauseButton");
    world->QueueTap(pause);
    world->QueueTap(centre("Game/Canvas/PausePanel/RetryButton"));
    world->QueueTap(pause);
    Advance(2.0);
    EXPECT_EQ(Get(R"({"cmd":"get","static":"Time.timeScale"})"), 1.0);
    EXPECT_GE(Distance(), 7);
    EXPECT_EQ(Get(R"({"cmd":"get","component":"GameObject","path":"Game/Canvas/PausePanel","field":"active"})"),
              false);
}

// The menu button leaves with time still stopped, so the run stays still under the transition;
// the menu starts time again, and the next run moves.
TEST_F(GameScenes, MenuButtonLeavesWhilePausedAndTheNextRunMoves) {
    EnterGame();
    Send(R"({"cmd":"tap","path":"Game/Canvas/HUD/PauseButton"})");
    Advance(1.0);
    Send(R"({"cmd":"tap","path":"Game/Canvas/PausePanel/MenuButton"})");
    const int distance = Distance();
    Advance(0.5);
    EXPECT_EQ(SceneName(), "Game");
    EXPECT_EQ(Distance(), distance);
    Advance(1.0);
    EXPECT_EQ(SceneName(), "Menu");
    Advance(0.1);
    EXPECT_EQ(Get(R"({"cmd":"get","static":"Time.timeScale"})"), 1.0);
    // Leaving without a game over writes no record.
    EXPECT_TRUE(Send(R"({"cmd":"prefs.get","key":"DistanceRecord"})")["value"].is_null());
    Send(R"({"cmd":"tap","text":"Play"})");
    Advance(1.0);
    ASSERT_EQ(SceneName(), "Game");
    Advance(2.0);
    EXPECT_GE(Distance(), 9);
}

TEST_F(GameScenes, GameOverStoresTheRunsRecords) {
    EnterGame();
    Advance(2.0);
    EventManager::SendOnGameOver();
    const int distance = Distance();
    Advance(1.0);
    EXPECT_EQ(Distance(), distance);
    EXPECT_EQ(Send(R"({"cmd":"prefs.get","key":"PrevDistance"})")["value"], distance);
    EXPECT_EQ(Send(R"({"cmd":"prefs.get","key":"DistanceRecord"})")["value"], distance);
    EXPECT_TRUE(Send(R"({"cmd":"prefs.get","key":"StageRecord"})")["value"].is_null());
}

// Ten minutes of the real game from launch, played by the headless host's auto player at 60
// frames a second.
testing::Played PlayFromLaunch(std::uint32_t seed) {
    return testing::PlayTraced(testing::TracedLaunch(seed), [](ember::World& world, std::ostream& out) {
        app::RunHeadless(world, out, {600.0, false});
    });
}

TEST(Determinism, SameSeedPlaysTheSameGame) {
    const testing::Played first = PlayFromLaunch(1);
    // A whole run: fights, coins, a stage, and the records of its end.
    auto raised = [&](const char* name) {
        return std::any_of(first.raises.begin(), first.raises.end(),
                           [&](const std::string& line) { return line.find(name) != std::string::npos; });
    };
    for (const char* name :
         {"OnMobDeployed", "OnPlayerMetEnemy", "OnCoinsAdd", "OnStageComplete", "OnGameOver"})
        EXPECT_TRUE(raised(name)) << name;
    EXPECT_TRUE(std::any_of(first.stored.begin(), first.stored.end(),
                            [](const std::string& entry) { return entry.starts_with("DistanceRecord="); }));

    EXPECT_TRUE(std::any_of(first.writes.begin(), first.writes.end(),
                            [](const std::string& write) { return write.find(" DistanceRecord=") != std::string::npos; }));

    const testing::Played again = PlayFromLaunch(1);
    EXPECT_EQ(again.raises, first.raises);
    EXPECT_EQ(again.writes, first.writes);
    EXPECT_EQ(again.printed, first.printed);
    EXPECT_EQ(again.stored, first.stored);

    // The comparison is able to see another game.
    EXPECT_NE(PlayFromLaunch(2), first);
}

// The build with no threads answers ads on the main loop: five minutes of the game from launch,
// with the auto player watching the ads it is offered, tell, raise and store the same as with the
// worker.
TEST(Determinism, TheAdsMainLoopPlaysTheSameGameAsTheirWorker) {
    const auto play = [](ember::LocalAdRunner runner) {
        scenes::LaunchOptions launch = testing::TracedLaunch(1);
        launch.adRunner = runner;
        return testing::PlayTraced(launch, [](ember::World& world, std::ostream& out) {
            app::RunHeadless(world, out, {300.0, false});
        });
    };
    const testing::Played worker = play(ember::LocalAdRunner::Worker);
    EXPECT_TRUE(
        std::any_of(worker.stored.begin(), worker.stored.end(),
                    [](const std::string& entry) { return entry.starts_with("WatchedAds="); }))
        << "no ad was watched";
    const testing::Played mainLoop = play(ember::LocalAdRunner::MainLoop);
    EXPECT_EQ(mainLoop.printed, worker.printed);
    EXPECT_EQ(mainLoop.raises, worker.raises);
    EXPECT_EQ(mainLoop.writes, worker.writes);
    EXPECT_EQ(mainLoop.stored, worker.stored);
}

TEST(GameData, BrokenFileNamesTheFileTheFieldAndTheExpectation) {
    const std::string dir = ::testing::TempDir() + "emberpath-broken-data-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::ifstream good(EMBERPATH_SOURCE_DIR "/data/game.json");
    json data = json::parse(good);
    data["run"]["distanceUpdateDelay"] = "fast";
    std::ofstream(dir + "/game.json") << data.dump();
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    options.dataDir = dir;
    try {
        scenes::CreateGameWorld(options);
        FAIL() << "broken data was accepted";
    } catch (const scenes::DataError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("game.json"), std::string::npos) << message;
        EXPECT_NE(message.find("run.distanceUpdateDelay"), std::string::npos) << message;
        EXPECT_NE(message.find("expected a number"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace emberpath
