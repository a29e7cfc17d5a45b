// The real scenes, headless, played through the automation driver as a QA script would.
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
#include "tests/support/launch.hpp"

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

// Listens on every slot of the game's bus and writes each raise into a trace, with its frame
// and its value. Its entries come first on each slot, so a raise made inside a handler is
// written after the raise that led to it. It only listens: the game plays as it would without.
class RaiseRecorder {
public:
    RaiseRecorder() {
        using EM = EventManager;
        _listeners = {
            {this, "OnGameContinuedAfterPopup", &EM::OnGameContinuedAfterPopup},
            {this, "OnStageCompletedWindowOut", &EM::OnStageCompletedWindowOut},
            {this, "OnPlayerMetEnemy", nullptr, &EM::OnPlayerMetEnemy},
            {this, "OnEnemyMetPlayer", nullptr, &EM::OnEnemyMetPlayer},
            {this, "OnUpgradeManagerLeaveButtonPress", &EM::OnUpgradeManagerLeaveButtonPress},
            {this, "OnUpgradeQuestProgressUpdate", &EM::OnUpgradeQuestProgressUpdate},
            {this, "OnHuntingQuestProgressUpdate", &EM::OnHuntingQuestProgressUpdate},
            {this, "OnRunningQuestProgressUpdate", &EM::OnRunningQuestProgressUpdate},
            {this, "OnQuestRewardClaimed", &EM::OnQuestRewardClaimed},
            {this, "OnSafeZoneEnter", &EM::OnSafeZoneEnter},
            {this, "OnStageComplete", &EM::OnStageComplete},
            {this, "OnSafeZoneExit", &EM::OnSafeZoneExit},
            {this, "OnCombatStart", &EM::OnCombatStart},
            {this, "OnMobDeployed", &EM::OnMobDeployed},
            {this, "OnCombatEnd", &EM::OnCombatEnd},
            {this, "OnStonesAdd", &EM::OnStonesAdd},
            {this, "OnGameOver", &EM::OnGameOver},
            {this, "OnCoinsAdd", &EM::OnCoinsAdd},
            {this, "OnRessurected", &EM::OnRessurected},
            {this, "OnFailAfterRessurect", &EM::OnFailAfterRessurect},
            {this, "OnBossEncounterBegin", &EM::OnBossEncounterBegin},
            {this, "OnBossEncounterEnd", &EM::OnBossEncounterEnd},
            {this, "OnRelicObtained", &EM::OnRelicObtained},
            {this, "OnEffectChanged", &EM::OnEffectChanged},
        };
        // The list is complete before anyone subscribes, so the listeners keep their addresses.
        for (Listener& listener : _listeners) {
            if (listener.slot) listener.slot->Subscribe(&listener, &Listener::Heard);
            else listener.valueSlot->Subscribe(&listener, &Listener::HeardWith);
        }
    }
    ~RaiseRecorder() {
        for (Listener& listener : _listeners) {
            if (listener.slot) listener.slot->Unsubscribe(&listener, &Listener::Heard);
            else listener.valueSlot->Unsubscribe(&listener, &Listener::HeardWith);
        }
    }
    RaiseRecorder(const RaiseRecorder&) = delete;
    RaiseRecorder& operator=(const RaiseRecorder&) = delete;

    const std::vector<std::string>& trace() const { return _trace; }

private:
    struct Listener {
        RaiseRecorder* recorder;
        const char* name;
        ember::Event<>* slot;
        ember::Event<float>* valueSlot = nullptr;
        void Heard() { recorder->Write(name, ""); }
        void HeardWith(float value) { recorder->Write(name, " " + std::to_string(value)); }
    };
    void Write(const char* name, const std::string& value) {
        const std::uint64_t frame = ember::World::Current()->time.frameCount;
        _trace.push_back(std::to_string(frame) + " " + name + value);
    }

    std::vector<Listener> _listeners;
    std::vector<std::string> _trace;
};

// What a run leaves behind: every stored key with its value, and the raises of the bus in order.
struct Played {
    std::vector<std::string> stored;
    std::vector<std::string> raises;
    bool operator==(const Played&) const = default;
};

// The real game from launch to a few seconds past the first game over (ten minutes of play at
// most), played by the auto player at 60 frames a second with the clock started at a set date.
// Each run has a thread of its own, so the game's per-thread statics start fresh as in a new
// process.
Played PlayFromLaunch(std::uint32_t seed) {
    Played played;
    std::thread([&] {
        RaiseRecorder recorder;  // first on every slot, before the scenes subscribe
        scenes::LaunchOptions options;
        options.memoryPrefs = true;
        options.echoLog = false;
        options.seed = seed;
        options.dataDir = EMBERPATH_SOURCE_DIR "/data";
        options.clockStart = ember::LocalDateTime{2024, 3, 7, 23, 59, 0};
        std::unique_ptr<ember::World> world = scenes::CreateGameWorld(options);
        tools::AutoPlayer player(*world);
        double end = 600.0;
        bool over = false;
        while (world->time.unscaledTime < end) {
            world->Tick(1.0f / 60.0f);
            player.Act();
            if (!over && EventManager::IsGameOver()) {
                over = true;
                end = world->time.unscaledTime + 3.0;
            }
        }
        for (const auto& [key, value] : world->prefs().Entries()) {
            const json stored = std::visit([](const auto& v) { return json(v); }, value);
            played.stored.push_back(key + "=" + stored.dump());
        }
        world.reset();
        played.raises = recorder.trace();
    }).join();
    return played;
}

TEST(Determinism, SameSeedPlaysTheSameGame) {
    const Played first = PlayFromLaunch(1);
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

    const Played again = PlayFromLaunch(1);
    EXPECT_EQ(again.stored, first.stored);
    EXPECT_EQ(again.raises, first.raises);

    // The comparison is able to see another game.
    EXPECT_NE(PlayFromLaunch(2), first);
}

TEST(GameData, BrokenFileNamesTheFileTheFieldAndTheExpectation) {
    const std::string dir = ::testing::TempDir() + "emberpath-broken-data";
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
