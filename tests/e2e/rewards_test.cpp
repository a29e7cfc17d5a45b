// The run's rewards and moments as a player sees and hears them, in the real "Game" scene: coins
// and stones flying from the fallen to their counters, each debuff's particles on the hero, the
// low-health warning, the banner's next land and the record toasts. All of it only shows: the
// hero's purse and the store change exactly when the rules change them.
#include <gtest/gtest.h>

#include <string>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"
#include "game/ui/DebuffParticles.hpp"
#include "game/ui/LowHealthWarning.hpp"
#include "game/ui/RecordToast.hpp"
#include "game/ui/RewardFlight.hpp"
#include "tests/support/game_scene_fixture.hpp"

namespace emberpath {
namespace {

class Rewards : public testing::GameSceneTest {
protected:
    ember::GameObject& At(const std::string& path) {
        ember::GameObject* object = world->FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    std::string Label(const std::string& path) { return At(path).GetComponent<ember::Text>()->text; }
    int PiecesOut(const std::string& sprite) {
        int out = 0;
        for (ember::GameObject* piece : At("Game/Canvas/HUD/RewardPieces").children())
            if (piece->activeSelf() && piece->GetComponent<ember::Image>()->sprite.name == sprite) ++out;
        return out;
    }
};

// The fallen enemy pays at once, as the rules say; the counter holds the amount back while it
// flies, climbs as the pieces land, and then shows the real total.
TEST_F(Rewards, TheSpoilsFlyFromTheFallenToTheirCounterWhichCountsThemIn) {
    scenes::EnemyData stoneBoss = *data.FindEnemy(data.bosses.front().name);
    stoneBoss.magicStoneChance = 1.0f;
    const struct {
        const char* name;
        scenes::EnemyData enemy;
        const char* counter;
        const char* sprite;
        int (*paid)(const PlayerBehavior&);
    } cases[] = {
        {"coins", *data.FindEnemy("Ashling"), "Game/Canvas/HUD/CoinsText", "coin",
         [](const PlayerBehavior& h) { return h.CoinsCount; }},
        {"stones", stoneBoss, "Game/Canvas/HUD/StonesText", "magic_stone",
         [](const PlayerBehavior& h) { return h.MagicStonesCount; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterGame(100000, 5000, 10);
        world->prefs().SetInt("MagicStones", 7);
        Place(c.enemy);
        ASSERT_TRUE(PlayUntil([&] { return c.paid(hero()) > 0; }, 30.0)) << "never paid";
        const int paid = c.paid(hero());
        const int stones = world->prefs().GetInt("MagicStones");
        EXPECT_EQ(Label(c.counter), "0") << "the spoils are still in the air";
        ASSERT_GT(PiecesOut(c.sprite), 0);
        // They leave from the body, not from the counter.
        const ember::Rect counter = ember::WorldRectOf(At(c.counter));
        for (ember::GameObject* piece : At("Game/Canvas/HUD/RewardPieces").children()) {
            if (!piece->activeSelf()) continue;
            EXPECT_GT(ember::WorldRectOf(*piece).center().x, counter.xMax());
        }

        int shown = 0, between = 0;
        ASSERT_TRUE(PlayUntil(
            [&] {
                const int now = std::stoi(Label(c.counter));
                EXPECT_GE(now, shown) << "the counter went back";
                EXPECT_LE(now, paid);
                if (now > 0 && now < paid) ++between;
                shown = now;
                return now == paid && PiecesOut(c.sprite) == 0;
            },
            3.0));
        EXPECT_GT(between, 0) << "the counter jumped instead of counting up";
        EXPECT_EQ(c.paid(hero()), paid);
        EXPECT_EQ(world->prefs().GetInt("MagicStones"), stones) << "the stones are stored as they are paid";
        world->time.timeScale = 1.0f;  // the relic window of the boss stopped time
    }
}

TEST_F(Rewards, SpentCoinsLeaveTheCounterAtOnce) {
    EnterGame();
    hero().CoinsCount = 300;
    Seconds(0.5);
    ASSERT_EQ(Label("Game/Canvas/HUD/CoinsText"), "300");
    hero().CoinsCount = 80;  // as the merchant takes them
    EventManager::SendOnCoinsAdd();
    Seconds(1.0 / 60.0);
    EXPECT_EQ(Label("Game/Canvas/HUD/CoinsText"), "80");
    EXPECT_EQ(PiecesOut("coin"), 0);
}

bool Running(scenes::DebuffKind kind) { return DebuffParticles::Running(static_cast<std::size_t>(kind)); }

// Each boss's own debuff, landing on every blow: its particles while it runs, of its kind only,
// and none once the boss's death has ended it.
TEST_F(Rewards, EachDebuffShowsItsOwnParticlesWhileItRuns) {
    for (const scenes::EnemyData& shipped : data.bosses) {
        SCOPED_TRACE(shipped.name);
        scenes::EnemyData boss = shipped;
        boss.effect->activationChance = 100;
        boss.effect->linkedChance = 0;
        const auto kind = static_cast<std::size_t>(boss.effect->kind);
        EnterGame(100000, 10, 10);
        const DebuffParticles& particles = *At("Game/World/DebuffParticles").GetComponent<DebuffParticles>();
        const auto visible = [&] {
            int count = 0;
            for (ember::GameObject* piece : At("Game/World/DebuffParticles").children()) {
                if (!piece->activeSelf()) continue;
                EXPECT_EQ(piece->GetComponent<ember::SpriteRenderer>()->sprite.frame, static_cast<int>(kind));
                ++count;
            }
            return count;
        };
        EXPECT_EQ(visible(), 0);
        ember::Ref<EnemyBehavior> enemy = &Place(boss);
        ASSERT_TRUE(PlayUntil([&] { return Running(boss.effect->kind); }, 20.0));
        for (int frame = 0; frame < 30 && Running(boss.effect->kind); ++frame) {
            Seconds(1.0 / 60.0);
            if (Running(boss.effect->kind)) {
                EXPECT_GT(visible(), 0) << "frame " << frame;
                EXPECT_GT(particles.Showing(kind), 0);
            }
        }
        enemy->EnemyTakeHit(10000000);
        ASSERT_TRUE(PlayUntil([&] { return !Running(boss.effect->kind); }, 2.0));
        Seconds(2.0 / 60.0);
        EXPECT_EQ(visible(), 0) << "particles outlived the debuff";
        world->time.timeScale = 1.0f;
    }
}

// Below a quarter of his health the bar beats with a heartbeat; healed, both stop.
TEST_F(Rewards, LowHealthPulsesTheBarWithAHeartbeatUntilHealed) {
    EnterGame(1000);
    const LowHealthWarning& warning = *At("Game/Canvas/HUD/HeroStats").GetComponent<LowHealthWarning>();
    ember::AudioSource& heartbeat = *At("Game/Canvas/HUD/HeroStats/HeartbeatSound").GetComponent<ember::AudioSource>();
    const ember::Animator& bar = *At("Game/Canvas/HUD/HeroStats/HealthBar").GetComponent<ember::Animator>();
    hero().SetHealth(300);
    Seconds(1.0);
    EXPECT_FALSE(warning.Warning()) << "30 % is not low";
    EXPECT_EQ(heartbeat.playCount, 0u);

    hero().SetHealth(200);
    bool pulsed = false;
    ASSERT_TRUE(PlayUntil(
        [&] {
            pulsed = pulsed || bar.currentState() == "Beat";
            return heartbeat.playCount >= 2;
        },
        3.0));
    EXPECT_TRUE(pulsed);
    EXPECT_TRUE(warning.Warning());

    hero().SetHealth(1000);
    Seconds(1.0 / 60.0);
    EXPECT_FALSE(heartbeat.isPlaying);
    const std::uint64_t beats = heartbeat.playCount;
    Seconds(2.0);
    EXPECT_EQ(heartbeat.playCount, beats);
    EXPECT_FALSE(warning.Warning());
    EXPECT_EQ(bar.currentState(), "Rest");
}

// The last encounter of a stage ends: the banner plays and names the land of the next pattern.
TEST_F(Rewards, TheStageBannerNamesTheNextLand) {
    EnterGame();
    for (int encounter = 0; encounter < 11; ++encounter) EventManager::SendOnEncounterEnd();
    Seconds(0.6);
    const ember::Animator& banner = *At("Game/Canvas/StageBanner").GetComponent<ember::Animator>();
    EXPECT_EQ(banner.currentState(), "Shown");
    EXPECT_EQ(Label("Game/Canvas/StageBanner/NextLand"), "Onward to the " + data.stages.patterns[1].name);
    EXPECT_EQ(Label("Game/Canvas/StageBanner/NextLand"), "Onward to the Sunken Fen");
}

// A run that passes the best distance says so once, and so does a new stage record; nothing of it
// reaches the store, where the records are written by the rules alone.
TEST_F(Rewards, ANewRecordIsToastedOncePerRun) {
    world->prefs().SetInt("DistanceRecord", 12);
    world->prefs().SetInt("StageRecord", 3);
    EnterGame();
    GameManager& manager = *GameManager::instance;
    const RecordToast& toast = *At("Game/Canvas/HUD/RecordToast").GetComponent<RecordToast>();
    const ember::Animator& shown = *At("Game/Canvas/HUD/RecordToast").GetComponent<ember::Animator>();
    ASSERT_TRUE(PlayUntil([&] { return manager._distanceCompleted == 12; }, 10.0));
    Seconds(1.0 / 60.0);
    EXPECT_EQ(toast.Shown(), 0) << "an equal distance is no record";
    ASSERT_TRUE(PlayUntil([&] { return toast.Shown() == 1; }, 1.0));
    EXPECT_EQ(manager._distanceCompleted, 13);
    EXPECT_EQ(Label("Game/Canvas/HUD/RecordToast/Label"), "New distance record!");
    Seconds(0.5);
    EXPECT_EQ(shown.currentState(), "Shown");
    EXPECT_EQ(world->prefs().GetInt("DistanceRecord"), 12);

    manager.UpdateCurrentStageText();  // stage 2, then 3: the stored record, no toast
    manager.UpdateCurrentStageText();
    Seconds(4.0);
    EXPECT_EQ(toast.Shown(), 1);
    manager.UpdateCurrentStageText();  // stage 4: a record, toasted as the rules store it
    ASSERT_TRUE(PlayUntil([&] { return toast.Shown() == 2; }, 1.0));
    EXPECT_EQ(Label("Game/Canvas/HUD/RecordToast/Label"), "New stage record: stage 4!");
    EXPECT_EQ(world->prefs().GetInt("StageRecord"), 4);
    manager.UpdateCurrentStageText();
    Seconds(6.0);
    EXPECT_EQ(toast.Shown(), 2) << "a record is toasted once a run";
    EXPECT_EQ(shown.currentState(), "Hidden");
}

}  // namespace
}  // namespace emberpath
