// Fights in the real "Game" scene, headless, with enemies placed by the test as the spawner
// will place them.
#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "engine/physics2d.hpp"
#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/ui/Parallax.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/enemy_templates.hpp"
#include "tests/support/game_scene_fixture.hpp"
#include "tools/driver/driver.hpp"

namespace emberpath {
namespace {

using EM = EventManager;

// Counts what the bus says and when.
struct BusLog {
    int gameOvers = 0, combatEnds = 0, relicsObtained = 0, strikesOnHero = 0;
    std::uint64_t combatEndFrame = 0;
    // Must be set before the first combat end is raised, because CombatEnd reads the frame count
    // through it.
    ember::World* world = nullptr;
    void GameOver() { ++gameOvers; }
    void CombatEnd() {
        ++combatEnds;
        // Overwritten on each combat end, so it holds the frame of the latest one.
        combatEndFrame = world->time.frameCount;
    }
    void Relic() { ++relicsObtained; }
};

// Each test starts with the run already entered and the bus log listening, so the counts cover
// only what is raised after that.
class Fight : public testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        EnterGame();
        // Set before the subscriptions below, since CombatEnd dereferences it.
        bus.world = world.get();
        EM::OnGameOver.Subscribe(&bus, &BusLog::GameOver);
        EM::OnCombatEnd.Subscribe(&bus, &BusLog::CombatEnd);
        EM::OnRelicObtained.Subscribe(&bus, &BusLog::Relic);
    }
    void TearDown() override {
        // The bus was given the address of a member of this fixture, so the handlers must come off
        // before the fixture is destroyed.
        EM::OnGameOver.Unsubscribe(&bus, &BusLog::GameOver);
        EM::OnCombatEnd.Unsubscribe(&bus, &BusLog::CombatEnd);
        EM::OnRelicObtained.Unsubscribe(&bus, &BusLog::Relic);
        GameSceneTest::TearDown();
    }

    BusLog bus;
};

TEST_F(Fight, HeroStartsFromTheStoredStats) {
    EXPECT_EQ(hero().MaxHealth, 500);
    EXPECT_EQ(hero().Damage(), 100);
    EXPECT_EQ(hero().Armor(), 10);
    EXPECT_EQ(world->FindByPath("Game/Canvas/HUD/HeroStats/HealthText")->GetComponent<ember::Text>()->text, "500");
}

TEST_F(Fight, AMobFallsPaysAndItsBodyDriftsToTheRemover) {
    EnemyBehavior& mob = Place("Ashling");
    // The reference turns false once the body is destroyed, which a plain C++ reference could not
    // tell. Both waits below rely on that.
    ember::Ref<EnemyBehavior> ref = &mob;
    ASSERT_TRUE(PlayUntil([&] { return hero().Enemy.Get() != nullptr; }, 5.0));
    // Taken as the two meet: an equal value after the fight shows that the run stood still, and a
    // greater one at the end that it went on.
    const int distance = GameManager::instance->_distanceCompleted;

    // Blows land only at strike frames: never at the moment the hero's animator starts a swing.
    int lastHealth = mob.currentHealth;
    std::uint64_t deathFrame = 0;
    ASSERT_TRUE(PlayUntil(
        [&] {
            // The condition doubles as an observer: it notes each change of health while waiting
            // for the combat end. The check of ref comes first so that a removed body is not read.
            if (ref && ref->currentHealth != lastHealth) {
                EXPECT_EQ(hero().PlayerAnimator()->currentState(), "Attack");
                lastHealth = ref->currentHealth;
                // Zero means no death seen yet, so only the first frame with no health left is
                // kept.
                if (lastHealth == 0 && deathFrame == 0) deathFrame = world->time.frameCount;
            }
            return bus.combatEnds > 0;
        },
        30.0));
    EXPECT_EQ(bus.combatEndFrame, deathFrame + 1);  // one frame after the fatal blow
    EXPECT_GE(hero().CoinsCount, 75);
    EXPECT_LE(hero().CoinsCount, 100);
    // The purse chimes as the display flashes for the coins.
    ember::GameObject* chime = world->FindByPath("Game/Canvas/HUD/GainCoinsSound");
    ASSERT_NE(chime, nullptr);
    EXPECT_TRUE(PlayUntil([&] { return chime->GetComponent<ember::AudioSource>()->isPlaying; }, 1.0));
    EXPECT_EQ(GameManager::instance->_distanceCompleted, distance);
    // From here the body moves at the ground's own speed, which is what carries it to the left
    // edge later.
    EXPECT_FLOAT_EQ(mob.moveSpeed, Parallax::instance->ParallaxDefaultSpeed());
    EXPECT_FALSE(hero().Enemy);
    // The counter shows them as they fly in from the body.
    ASSERT_TRUE(PlayUntil(
        [&] {
            return world->FindByPath("Game/Canvas/HUD/CoinsText")->GetComponent<ember::Text>()->text ==
                   std::to_string(hero().CoinsCount);
        },
        2.0));

    // The body drifts left with the ground until the remover on the left edge takes it.
    ASSERT_TRUE(PlayUntil([&] { return !ref; }, 20.0));
    // Still one: taking the body away does not count as a second end of combat.
    EXPECT_EQ(bus.combatEnds, 1);
    EXPECT_GT(GameManager::instance->_distanceCompleted, distance);
}

TEST_F(Fight, TheHeroFallsOnceAndAResurrectionStartsANewEncounter) {
    // SetUp has already entered the game with the default stats; this enters it again with 80
    // health in place of 500.
    EnterGame(80);  // a frail hero
    EnemyBehavior& boss = Place("Ash Colossus");
    ember::Ref<EnemyBehavior> ref = &boss;
    ASSERT_TRUE(PlayUntil([&] { return bus.gameOvers > 0; }, 40.0));
    // Time for a second game over to show itself, if the boss or the fallen hero could raise one.
    Seconds(5.0);
    EXPECT_EQ(bus.gameOvers, 1);
    EXPECT_TRUE(EM::IsGameOver());
    EXPECT_EQ(hero().Health(), 0);
    EXPECT_EQ(hero().PlayerAnimator()->currentState(), "Death");
    EXPECT_FALSE(hero().gameObject().GetComponent<ember::BoxCollider2D>()->enabled());
    const int bossHealth = ref->currentHealth;

    EM::SendOnRessurected();
    // Checked with no frame played in between, so health and boost must be in place when the send
    // returns.
    EXPECT_EQ(hero().Health(), hero().MaxHealth);
    // The stored damage of 100, doubled.
    EXPECT_EQ(hero().Damage(), 200);  // boosted x2
    EXPECT_EQ(world->FindByPath("Game/Canvas/HUD/BoostText")->GetComponent<ember::Text>()->text,
              "damage boosted x2\nfor 10 seconds!");
    // Just past one second, so the ten-second countdown has stepped from 10 to 9.
    Seconds(1.05);
    EXPECT_EQ(world->FindByPath("Game/Canvas/HUD/BoostTimer")->GetComponent<ember::Text>()->text, "9");
    // The boss still stands there; touching it again begins a new encounter.
    ASSERT_TRUE(PlayUntil([&] { return hero().Enemy.Get() != nullptr; }, 5.0));
    // A boss already gone counts as hit too, and testing that first keeps its health from being
    // read after removal.
    ASSERT_TRUE(PlayUntil([&] { return !ref || ref->currentHealth < bossHealth; }, 10.0));
}

TEST_F(Fight, StaminaRunningOutMidFightEndsTheRunOnce) {
    // Little enough to run out within the ten seconds allowed below.
    hero().currentStamina = 0.6f;
    EnemyBehavior& mob = Place("Mossback", 0.0f);
    (void)mob;
    ASSERT_TRUE(PlayUntil([&] { return bus.gameOvers > 0; }, 10.0));
    Seconds(3.0);
    EXPECT_EQ(bus.gameOvers, 1);
    // Health is left, so it was the stamina and not the enemy's blows that ended the run.
    EXPECT_GT(hero().Health(), 0);
}

TEST_F(Fight, ABossGivesItsRelicOnceOpensTheWindowAndPausesPlay) {
    // Stored before the game is entered again, so that the new run starts with the relic's value
    // in place.
    world->prefs().SetInt("PowerValue", 35);
    EnterGame(2000, 400);
    EnemyBehavior& boss = Place("Ember Warden");
    (void)boss;
    ASSERT_TRUE(PlayUntil([&] { return bus.combatEnds > 0; }, 60.0));
    EXPECT_EQ(bus.relicsObtained, 1);
    EXPECT_EQ(world->prefs().GetInt("PowerRelicEnabling"), 1);
    EXPECT_TRUE(hero().IsGetRelic());
    EXPECT_EQ(world->time.timeScale, 0.0f);
    // 400 raised by the stored 35 percent: 400 + 140 = 540.
    EXPECT_EQ(hero().Damage(), 540);  // the power relic works at once
    EXPECT_EQ(world->FindByPath("Game/Canvas/RelicWindow/Card/RelicDescription")->GetComponent<ember::Text>()->text,
              "obtained new relic!\n" + data.FindEnemy("Ember Warden")->relicDescription);
    EXPECT_TRUE(world->FindByPath("Game/Canvas/HUD/RelicRow/PowerIcon")->activeSelf());
    const int distance = GameManager::instance->_distanceCompleted;
    Seconds(2.0);
    EXPECT_EQ(GameManager::instance->_distanceCompleted, distance);  // paused

    ember::GameObject* close = world->FindByPath("Game/Canvas/RelicWindow/Card/CloseButton");
    ASSERT_NE(close, nullptr);
    // No value is the answer expected of a tap that went through; the two checks below confirm
    // that the window let go of the game.
    EXPECT_EQ(ember::TapControl(*close), std::nullopt);
    EXPECT_FALSE(hero().IsGetRelic());
    EXPECT_EQ(world->time.timeScale, 1.0f);

    // A second boss with the same relic gives nothing more.
    ASSERT_TRUE(PlayUntil([&] { return !world->FindWithTag("Enemy"); }, 30.0));
    Place("Ember Warden");
    // The count runs on from the first boss, so the second end is the one that makes it exceed 1.
    ASSERT_TRUE(PlayUntil([&] { return bus.combatEnds > 1; }, 60.0));
    EXPECT_EQ(bus.relicsObtained, 1);
    EXPECT_FALSE(hero().IsGetRelic());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    // The bonus does not stack: a second 35 percent would give 729.
    EXPECT_EQ(hero().Damage(), 540);
}

}  // namespace
}  // namespace emberpath

namespace emberpath {
namespace {

TEST_F(Fight, TheDriverReadsTheFightersByTheirNames) {
    Place("Cinder Rat", 4.0f);
    tools::Driver driver(*world);
    // Asks the driver for one field. A refused request fails the test with the whole answer
    // printed, and a missing value comes back as null, so the comparison fails as well.
    auto get = [&](const std::string& component, const std::string& field) {
        nlohmann::json answer = driver.Handle({{"cmd", "get"}, {"component", component}, {"field", field}});
        EXPECT_TRUE(answer["ok"]) << answer.dump();
        return answer["value"];
    };
    EXPECT_EQ(get("PlayerBehavior", "_currentHealth"), 500);
    EXPECT_EQ(get("EnemyBehavior", "currentHealth"), 200);
    // The type is answered as its name, not as a number.
    EXPECT_EQ(get("EnemyBehavior", "enemyType"), "CommonMob");
    EXPECT_EQ(driver.Handle({{"cmd", "find"}, {"tag", "Enemy"}})["paths"], nlohmann::json::array({"Cinder Rat"}));
    // A static that refers to a component is answered with the scene path of its object.
    EXPECT_EQ(driver.Handle({{"cmd", "get"}, {"static", "PlayerBehavior.instance"}})["value"], "Game/World/Hero");
}

}  // namespace
}  // namespace emberpath
