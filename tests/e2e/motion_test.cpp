// How the creatures move in the real "Game" scene, as a player watches a fight: every blow lands
// while the striker's blow frame is out, and the fallen lie still.
#include <gtest/gtest.h>

#include <set>

#include "engine/animator.hpp"
#include "game/core/EventManager.hpp"
#include "tests/support/game_scene_fixture.hpp"

namespace emberpath {
namespace {

class Motion : public testing::GameSceneTest {
protected:
    static int Frame(const ember::Animator* animator) { return animator ? animator->pose().spriteFrame : -1; }
};

// The hero's blow frame is 10 of its strip, an enemy's is 5.
TEST_F(Motion, EveryBlowLandsOnTheStrikersBlowFrame) {
    std::vector<scenes::EnemyData> everyone = data.mobs;
    everyone.insert(everyone.end(), data.bosses.begin(), data.bosses.end());
    for (scenes::EnemyData& foe : everyone) {
        SCOPED_TRACE(foe.name);
        if (foe.effect) foe.effect->activationChance = 0;  // the blows alone take health here
        EnterGame(5000, 100, 10);  // lasts long enough to see both sides strike
        ember::Ref<EnemyBehavior> enemy = &Place(foe);
        int heroBlows = 0, enemyBlows = 0;
        int enemyHealth = enemy->currentHealth, heroHealth = hero().Health();
        const bool seen = PlayUntil(
            [&] {
                if (!enemy) return true;
                if (enemy->currentHealth < enemyHealth) {
                    ++heroBlows;
                    EXPECT_EQ(Frame(hero().PlayerAnimator()), 10) << "hero blow " << heroBlows;
                }
                if (hero().Health() < heroHealth) {
                    ++enemyBlows;
                    EXPECT_EQ(Frame(enemy->AnimController()), 5) << "enemy blow " << enemyBlows;
                }
                enemyHealth = enemy->currentHealth;
                heroHealth = hero().Health();
                return (heroBlows >= 2 && enemyBlows >= 2) || enemyHealth == 0;
            },
            30.0);
        EXPECT_TRUE(seen);
        EXPECT_GE(heroBlows, 1);
        EXPECT_GE(enemyBlows, 1);
    }
}

TEST_F(Motion, TheFallenLieStillAndABeatenEnemyFadesAway) {
    EnterGame(60);  // falls to the second blow of the boss
    Place("Ash Colossus");
    ASSERT_TRUE(PlayUntil([] { return EventManager::IsGameOver(); }, 30.0));
    Seconds(3.0);
    EXPECT_EQ(hero().PlayerAnimator()->currentState(), "Death");
    EXPECT_EQ(Frame(hero().PlayerAnimator()), 17);  // lying down
    EXPECT_FLOAT_EQ(hero().PlayerAnimator()->pose().alpha, 1.0f);  // still there to be brought back

    EnterGame(5000, 1000);
    ember::Ref<EnemyBehavior> mob = &Place("Ashling");
    ASSERT_TRUE(PlayUntil([&] { return mob && mob->currentHealth == 0; }, 20.0));
    Seconds(0.5 + data.mobs.front().motion.deathSeconds);
    ASSERT_TRUE(mob) << "removed before it had fallen";
    EXPECT_EQ(Frame(mob->AnimController()), 10);
    Seconds(data.mobs.front().motion.fadeSeconds);
    ASSERT_TRUE(mob) << "removed before it had faded";
    EXPECT_FLOAT_EQ(mob->AnimController()->pose().alpha, 0.0f);
}

// A boss's stun shows on the hero as the dazed pose, frames 18 and 19, for as long as it lasts.
TEST_F(Motion, AStunnedHeroLooksDazed) {
    scenes::EnemyData boss = *data.FindEnemy("Ash Colossus");
    ASSERT_EQ(boss.effect->kind, scenes::DebuffKind::Stun);
    boss.effect->activationChance = 100;
    EnterGame(5000);
    Place(boss);
    ASSERT_TRUE(PlayUntil([&] { return hero().IsStunned(); }, 20.0));
    ASSERT_TRUE(PlayUntil([&] { return hero().PlayerAnimator()->currentState() == "Stun"; }, 1.0));
    std::set<int> frames;
    while (hero().IsStunned()) {
        frames.insert(Frame(hero().PlayerAnimator()));
        world->Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(frames, (std::set<int>{18, 19}));
}

}  // namespace
}  // namespace emberpath
