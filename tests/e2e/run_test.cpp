// Whole runs in the real "Game" scene, headless, played by the auto player as a person would.
#include <gtest/gtest.h>

#include <map>

#include <sstream>

#include "engine/audio.hpp"
#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/ui/Parallax.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/game_data.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/autoplay/run_story.hpp"
#include "tests/support/launch.hpp"

namespace emberpath {
namespace {

using EM = EventManager;

// What was deployed, in order, and how strong it came.
struct RunLog {
    // Not owned. Run::Start sets it before subscribing the log, since Deployed reads it on the
    // first event.
    ember::World* world = nullptr;
    // Goes in step with healthAtDeployment: the same index in both is the same deployment.
    std::vector<std::string> deployed;
    std::vector<int> healthAtDeployment;
    int stagesCompleted = 0, safeZones = 0;
    // In game time, which stands still while play is paused.
    double lastDeployment = 0.0;
    // The event carries no object, so the newcomer is looked up by its tag. This works as long as
    // the object exists when the event is raised and the one before it is gone. A merchant has no
    // EnemyBehavior and is logged with health 0, which keeps the two lists equally long.
    void Deployed() {
        lastDeployment = world->time.time;
        for (const char* tag : {"Enemy", "SafeZoneNPC"})
            if (ember::GameObject* object = world->FindWithTag(tag)) {
                deployed.push_back(object->name);
                auto* enemy = object->GetComponent<EnemyBehavior>();
                healthAtDeployment.push_back(enemy ? enemy->currentHealth : 0);
            }
    }
    void StageCompleted() { ++stagesCompleted; }
    void SafeZone() { ++safeZones; }
};

// The global upgrade levels the hero starts with; the menu turns them into the stored stats.
struct Profile {
    // Start knows the expected health for levels 0, 10 and 20 alone; another health level needs an
    // entry in its map, or at() throws.
    int healthLvl, damageLvl, armorLvl;
};
constexpr Profile kFresh{0, 0, 0};           // 500 health, 100 damage, 10 armor
constexpr Profile kSeasoned{10, 10, 10};     // 1000, 155, 65
// The top levels: a run of five stages whatever the bosses' debuffs do, for the tests of the
// spawner's pace, which a lost fight would cut short.
constexpr Profile kSturdy{20, 20, 20};       // 2000, 250, 160

// Plays one world per test. Start builds it and brings the hero into the Game scene, Frame plays
// with the auto player and Wait without it, and TearDown checks that nothing stays subscribed to
// the static event bus that the tests share.
class Run : public ::testing::Test {
protected:
    // Each test calls this first, since the members below are empty until then. It goes through
    // the real menu, because that is where the stored levels become the hero's stats.
    void Start(Profile profile, std::uint32_t seed = 1) {
        scenes::LaunchOptions options = testing::TestLaunch();
        options.seed = seed;
        // A second copy of the data the world loads for itself, so that tests can check the game
        // against the files.
        data = scenes::LoadGameData(options.dataDir);
        world = scenes::CreateGameWorld(options);
        // A stored value key makes the menu keep the level and rewrite the value from it.
        for (const auto& [name, level] : {std::pair{"Health", profile.healthLvl}, {"Damage", profile.damageLvl},
                                          {"Armor", profile.armorLvl}}) {
            world->prefs().SetInt(std::string(name) + "Value", 0);
            world->prefs().SetInt(std::string(name) + "Lvl", level);
        }
        player = std::make_unique<tools::AutoPlayer>(*world);
        log.world = world.get();
        // Subscribed before the first frame, so that the run's first deployment is counted too.
        EM::OnMobDeployed.Subscribe(&log, &RunLog::Deployed);
        EM::OnStageComplete.Subscribe(&log, &RunLog::StageCompleted);
        EM::OnSafeZoneEnter.Subscribe(&log, &RunLog::SafeZone);
        ASSERT_TRUE(PlayUntil([&] { return world->scenes.activeSceneName() == "Game"; }, 10.0));
        Frame();  // the run's components first run
        // Comparing the hero's health with the level shows that the stored profile went through
        // the menu; otherwise a test could play the wrong hero unnoticed.
        const std::map<int, int> healthAt{{0, 500}, {10, 1000}, {20, 2000}};
        EXPECT_EQ(hero().MaxHealth, healthAt.at(profile.healthLvl)) << "the profile did not reach the hero";
    }
    // The log leaves the bus first, then the story and the auto player go, since both were built
    // on the world. The bus is checked last, when the world's own components have had their chance
    // to unsubscribe.
    void TearDown() override {
        EM::OnMobDeployed.Unsubscribe(&log, &RunLog::Deployed);
        EM::OnStageComplete.Unsubscribe(&log, &RunLog::StageCompleted);
        EM::OnSafeZoneEnter.Unsubscribe(&log, &RunLog::SafeZone);
        story.reset();
        player.reset();
        world.reset();
        EXPECT_TRUE(EM::OccupiedSlots().empty()) << "subscriptions left on the bus";
    }

    // The player acts on what the frame has just shown, so its tap takes effect from the next
    // frame on.
    void Frame() {
        Wait(1);
        player->Act();
    }
    // Frames with nobody at the controls.
    void Wait(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // A fixed step makes 60 frames one second and keeps runs with the same seed alike.
            world->Tick(1.0f / 60.0f);
            // The story looks after every frame, also those without a player, or it would miss
            // what happens during a wait.
            if (story) story->AfterFrame();
        }
    }
    // TapControl gives nothing back when the tap went through and a value when it was refused, so
    // an empty result is the success here.
    void Tap(const char* path) {
        ember::GameObject* control = world->FindByPath(path);
        ASSERT_NE(control, nullptr) << path;
        EXPECT_EQ(ember::TapControl(*control), std::nullopt) << path;
    }
    // The story of the game from here on.
    void TellStory() { story = std::make_unique<tools::RunStory>(*world, told); }
    // Its lines so far, without the time stamps.
    std::vector<std::string> Told() const {
        std::vector<std::string> lines;
        std::istringstream in(told.str());
        // Cuts after the first space, where the time stamp ends. A line without a space is kept
        // whole, because npos + 1 wraps round to 0.
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }
    template <class Condition>
    bool PlayUntil(Condition done, double maxSeconds) {
        // Unscaled time runs on while the game is paused, so a run stuck at time scale 0 still
        // reaches its limit. The condition is tested before any frame is played: if it already
        // holds, nothing moves.
        const double end = world->time.unscaledTime + maxSeconds;
        while (!done()) {
            if (world->time.unscaledTime > end) return false;
            Frame();
        }
        return true;
    }
    // The path must lead to an object with a Text, as neither lookup is checked.
    std::string Label(const char* path) { return world->FindByPath(path)->GetComponent<ember::Text>()->text; }
    // Fetched anew on each call, because a retry or a new run replaces the hero and a kept
    // reference would point at the old one.
    PlayerBehavior& hero() { return *PlayerBehavior::instance; }
    GameManager& manager() { return *GameManager::instance; }

    scenes::GameData data;
    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::AutoPlayer> player;
    RunLog log;
    // Declared before the story that writes into it, so it is also destroyed after it.
    std::ostringstream told;
    std::unique_ptr<tools::RunStory> story;
};

TEST_F(Run, AStageDeploysElevenTimesInItsFixedOrderAndEndsWithTheBanner) {
    Start(kSeasoned);
    ASSERT_TRUE(PlayUntil([&] { return log.stagesCompleted == 1; }, 400.0));
    ASSERT_EQ(log.deployed.size(), 11u);
    // The last name in a pool is the boss; those before it are the stage's common mobs.
    const scenes::PatternData& first = data.stages.patterns[0];
    for (std::size_t slot : {3u, 7u}) EXPECT_EQ(log.deployed[slot], "Merchant") << slot;
    for (std::size_t slot : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u}) {
        const scenes::EnemyData* enemy = data.FindEnemy(log.deployed[slot]);
        ASSERT_NE(enemy, nullptr) << log.deployed[slot];
        EXPECT_EQ(enemy->type, EnemyType::CommonMob) << slot;
        // The search ends one short of the boss, so getting that end position back means that the
        // name is not among the common mobs.
        EXPECT_NE(std::find(first.pool.begin(), first.pool.end() - 1, enemy->name), first.pool.end() - 1);
    }
    EXPECT_EQ(log.deployed[10], first.pool.back());
    // One safe zone for each of the two merchants, in slots 3 and 7.
    EXPECT_EQ(log.safeZones, 2);
    EXPECT_EQ(Label("Game/Canvas/HUD/StageText"), "Stage #2");
    EXPECT_EQ(manager()._currentStageIndex, 2);
}

TEST_F(Run, TheSafeZoneStopsTheWorldAndTheShopSells) {
    Start(kSeasoned);
    ASSERT_TRUE(PlayUntil([&] { return log.safeZones == 1; }, 200.0));
    // Distance, stamina and ground are noted as the shop opens, to show that all three stand still
    // during the next two seconds.
    const int distance = manager()._distanceCompleted;
    const float stamina = hero().Stamina();
    const ember::Vec3 ground = Parallax::instance->transform().position();
    // Stand in the shop without leaving it: no auto player for a while.
    for (int frame = 0; frame < 120; ++frame) world->Tick(1.0f / 60.0f);
    EXPECT_EQ(manager()._distanceCompleted, distance);
    EXPECT_FLOAT_EQ(hero().Stamina(), stamina);
    EXPECT_EQ(Parallax::instance->transform().position(), ground);

    // Enough coins for any luck in the fights before; the purchase below costs 220 and leaves 780.
    hero().CoinsCount = 1000;
    const int damage = hero().Damage();
    ember::GameObject* slots = world->FindByPath("Game/Canvas/ShopPanel/Slots");
    ASSERT_NE(slots, nullptr);
    // The third slot sells damage, as the description checked after the tap confirms.
    ember::GameObject* damageSlot = slots->children()[2];
    EXPECT_EQ(ember::TapControl(*damageSlot), std::nullopt);
    EXPECT_EQ(Label("Game/Canvas/ShopPanel/ItemDescription"), "Gain 10 to damage");
    EXPECT_EQ(ember::TapControl(*world->FindByPath("Game/Canvas/ShopPanel/BuyButton")), std::nullopt);
    EXPECT_EQ(hero().Damage(), damage + 10);
    EXPECT_EQ(hero().CoinsCount, 1000 - 220);
    EXPECT_EQ(Label("Game/Canvas/HUD/CoinsText"), "780");
    EXPECT_TRUE(ember::TapControl(*damageSlot).has_value());  // sold until the next visit

    EXPECT_EQ(ember::TapControl(*world->FindByPath("Game/Canvas/ShopPanel/LeaveButton")), std::nullopt);
    // Distance and stamina move again after leaving, so the stop belonged to the shop and not to
    // the run.
    ASSERT_TRUE(PlayUntil([&] { return manager()._distanceCompleted > distance; }, 5.0));
    EXPECT_LT(hero().Stamina(), stamina);
}

TEST_F(Run, EnemiesOfTheSecondStageAreStronger) {
    Start(kSeasoned);
    // Deployments 0 to 10 are the first stage, so 13 of them bring in the first two enemies of the
    // second.
    ASSERT_TRUE(PlayUntil([&] { return log.deployed.size() >= 13; }, 500.0));
    for (std::size_t i = 0; i < 13; ++i) {
        if (log.deployed[i] == "Merchant") continue;
        const int base = data.FindEnemy(log.deployed[i])->health;
        SCOPED_TRACE(log.deployed[i] + " at deployment " + std::to_string(i));
        // The banner's event comes before the first enemy of the next stage is created.
        const int expected = i < 11 ? base : base + static_cast<int>(static_cast<float>(base) * 0.4f);
        // Stage two adds 40 percent, with the fraction cut off: a base of 101 gives 101 + 40 =
        // 141, not 141.4.
        EXPECT_EQ(log.healthAtDeployment[i], expected);
    }
}

TEST_F(Run, AFirstRunEndsInTheSecondOrThirdStageAndKeepsItsRecords) {
    Start(kFresh);
    ASSERT_TRUE(PlayUntil([&] { return EM::IsGameOver(); }, 1200.0));
    const int distance = manager()._distanceCompleted;
    EXPECT_GE(manager()._currentStageIndex, 2);
    EXPECT_LE(manager()._currentStageIndex, 3);
    // The store had no record before this run, so the last distance and the best one must be the
    // same.
    EXPECT_EQ(world->prefs().GetInt("PrevDistance"), distance);
    EXPECT_EQ(world->prefs().GetInt("DistanceRecord"), distance);
    // A run that ends in stage 2 stores no stage record at all; the key appears from stage 3 on.
    EXPECT_EQ(world->prefs().HasKey("StageRecord"), manager()._currentStageIndex >= 3);
}

TEST_F(Run, FiveStagesNeverLeaveTheHeroWaitingAndStoreTheStageRecord) {
    Start(kSturdy);
    // The spawner's own delay with half a second of slack.
    const double longestGap = data.stages.spawnDelay + 0.5;
    bool stalled = false;
    ASSERT_TRUE(PlayUntil(
        [&] {
            const bool nobody = !world->FindWithTag("Enemy") && !world->FindWithTag("SafeZoneNPC");
            // The clock runs from the last deployment, not from the enemy's end, so 30 seconds are
            // added for the fight itself. An empty road after that counts as a stall.
            if (nobody && world->time.time - log.lastDeployment > longestGap + 30.0) stalled = true;
            // Stops on success and on both kinds of failure, so the checks below can tell which
            // one it was instead of waiting for the time limit.
            return stalled || log.stagesCompleted >= 5 || EM::IsGameOver();
        },
        1500.0));
    EXPECT_FALSE(stalled);
    EXPECT_FALSE(EM::IsGameOver());
    EXPECT_EQ(log.stagesCompleted, 5);
    // The record names the stage that was reached, so five finished stages store 6.
    EXPECT_EQ(world->prefs().GetInt("StageRecord"), 6);
    // Five stages of 11 deployments each.
    EXPECT_EQ(log.deployed.size(), 55u);  // the first of stage six comes a spawn delay later
}

// The auto player takes the run's one resurrection by an ad; the second fall leaves for the menu
// by itself, and the next run moves.
TEST_F(Run, AFallenHeroIsResurrectedOnceAndTheSecondFallGoesToTheMenu) {
    Start(kFresh);
    ASSERT_TRUE(PlayUntil([&] { return EM::IsGameOver(); }, 1200.0));
    // The window belongs to this run's scene, so the pointer is last used before the Menu loads.
    ember::GameObject* window = world->FindByPath("Game/Canvas/RessurectWindow");
    EXPECT_TRUE(window->activeInHierarchy());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    ASSERT_TRUE(PlayUntil([&] { return !EM::IsGameOver(); }, 30.0)) << "no resurrection";
    EXPECT_FALSE(window->activeInHierarchy());
    EXPECT_EQ(hero().Health(), hero().MaxHealth);
    EXPECT_TRUE(hero()._isDamageBoosted);
    // Noted after the resurrection, so that a greater distance can come from the resumed run
    // alone.
    const int fellAt = manager()._distanceCompleted;
    ASSERT_TRUE(PlayUntil([&] { return manager()._distanceCompleted > fellAt; }, 30.0)) << "the run stands still";

    ASSERT_TRUE(PlayUntil([&] { return EM::IsGameOver(); }, 1200.0));
    // The one resurrection is used up, so the second fall must not bring the window back.
    EXPECT_FALSE(window->activeInHierarchy());
    ASSERT_TRUE(PlayUntil([&] { return world->scenes.activeSceneName() == "Menu"; }, 3.0));
    ASSERT_TRUE(PlayUntil([&] { return world->scenes.activeSceneName() == "Game"; }, 3.0));
    // A few metres of progress show that the next run carries over neither the game-over state nor
    // a stopped clock.
    ASSERT_TRUE(PlayUntil([&] { return manager()._distanceCompleted >= 5; }, 3.0));
    EXPECT_FALSE(EM::IsGameOver());
    EXPECT_EQ(world->time.timeScale, 1.0f);
}

TEST_F(Run, TheStoryTellsTheFightsTheShopAndWhatWasBought) {
    Start(kSeasoned);
    TellStory();
    ASSERT_TRUE(PlayUntil([&] { return log.safeZones == 1; }, 200.0));
    // Read before the count is overwritten, since the story told the shop's opening with this
    // number.
    const int coins = hero().CoinsCount;
    Wait(120);  // the shop panel comes in
    hero().CoinsCount = 1000;
    Tap("Game/Canvas/ShopPanel/Slots/Slot3");
    Tap("Game/Canvas/ShopPanel/BuyButton");
    Tap("Game/Canvas/ShopPanel/LeaveButton");
    // The fifth deployment is the first after the merchant, so the shop has closed by then.
    // Stopping here leaves the next fight's opening line untold.
    ASSERT_TRUE(PlayUntil([&] { return log.deployed.size() == 5; }, 30.0));

    std::vector<std::string> expected = {"run starts"};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        expected.push_back("fight begins: " + log.deployed[slot]);
        expected.push_back("fight ends: " + log.deployed[slot] + " beaten");
    }
    // The jump to 1000 coins was made by the test and must not be told as anything.
    expected.push_back("shop opens with " + std::to_string(coins) + " coins");
    expected.push_back("buys damage +10 for 220 coins");
    expected.push_back("shop closes with 780 coins");
    EXPECT_EQ(Told(), expected);
}

// The new hero shows its first count while the old run's shop was open: that is no purchase.
TEST_F(Run, ARetryInTheShopStartsANewRunInTheStoryAndBuysNothing) {
    Start(kSeasoned);
    TellStory();
    ASSERT_TRUE(PlayUntil([&] { return log.safeZones == 1; }, 200.0));
    const int coins = hero().CoinsCount;
    // Waiting without the auto player keeps it from leaving the shop before the retry.
    Wait(60);
    Tap("Game/Canvas/HUD/PauseButton");
    Wait(30);
    Tap("Game/Canvas/PausePanel/RetryButton");
    Wait(30);
    const auto lines = Told();
    ASSERT_GE(lines.size(), 2u);
    // These two lines have to be neighbours: a purchase or a closing told for the old run would
    // stand between them.
    EXPECT_EQ(lines[lines.size() - 2], "shop opens with " + std::to_string(coins) + " coins");
    EXPECT_EQ(lines.back(), "run starts");
}

TEST_F(Run, AFallIsToldWithWhereAndWhyAndAResurrectionToo) {
    Start(kFresh);
    TellStory();
    ASSERT_TRUE(PlayUntil([&] { return EM::IsGameOver(); }, 1200.0));
    // Built right after the fall, while the manager and the hero still hold this run's distance,
    // stage and health.
    const std::string where = "falls at " + std::to_string(manager()._distanceCompleted) + "m in stage " +
                              std::to_string(manager()._currentStageIndex) + ", ";
    // Health of 0 means that an enemy won; a hero who falls with health left ran out of stamina.
    const std::string why = hero().Health() == 0 ? "beaten by " + hero().LastEnemy->gameObject().name
                                                 : std::string("out of stamina");
    EXPECT_EQ(Told().back(), where + why);
    ASSERT_TRUE(PlayUntil([&] { return !EM::IsGameOver(); }, 30.0));
    EXPECT_EQ(Told().back(), "resurrected");
}

TEST_F(Run, SoundTogglesStartOnAndATurnedOffChannelStaysMutedNextTime) {
    Start(kFresh);
    // Starts at a value the mixer is not expected to give, so a call that left it untouched could
    // not pass the check for 0.
    float decibels = 1.0f;
    EXPECT_EQ(world->prefs().GetInt("MusicStatus"), 1);
    EXPECT_EQ(world->prefs().GetInt("SoundStatus"), 1);
    ASSERT_TRUE(world->mixer->GetFloat("MusicVolume", decibels));
    EXPECT_EQ(decibels, 0.0f);

    EXPECT_EQ(ember::TapControl(*world->FindByPath("Game/Canvas/HUD/MusicToggle")), std::nullopt);
    EXPECT_EQ(world->prefs().GetInt("MusicStatus"), 0);
    ASSERT_TRUE(world->mixer->GetFloat("MusicVolume", decibels));
    EXPECT_EQ(decibels, -80.0f);

    world->mixer->SetFloat("MusicVolume", 0.0f);  // as a fresh start of the game would have it
    // Reloading builds the scene again from the stored values, and the three frames give its
    // components time to start and apply them.
    world->scenes.LoadScene("Game");
    for (int frame = 0; frame < 3; ++frame) world->Tick(1.0f / 60.0f);
    ASSERT_TRUE(world->mixer->GetFloat("MusicVolume", decibels));
    EXPECT_EQ(decibels, -80.0f);
    // The toggle has to show the stored state as well, or the next tap would seem to do the
    // opposite of what it shows.
    EXPECT_FALSE(world->FindByPath("Game/Canvas/HUD/MusicToggle")->GetComponent<ember::Toggle>()->isOn());
    EXPECT_EQ(world->prefs().GetInt("SoundStatus"), 1);
}

}  // namespace
}  // namespace emberpath
