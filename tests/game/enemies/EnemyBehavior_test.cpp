/*
 * Takes an enemy through its life against a running hero: scaling by stage, blows taken, payment
 * on death, walking, and the fight it gets into. The tests build an enemy through the fixture, let
 * it set itself up, then either strike it directly or engage it with the hero. Results are read
 * back from fields, stored preferences, screen texts, animator triggers and spies on global
 * events. Table tests make a new enemy for each row while the hero lives on, so hero health is
 * reset and coins and popups are compared with their state before the blow.
 */
#include "game/enemies/EnemyBehavior.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/support/fight_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;
using testing::kFrame;

class Enemy : public testing::FightTest {};

// Scaled values are cut to whole numbers: damage 50 with coefficient 0.25 is 62.5 and becomes 62,
// and a common bonus of 75 * 0.3 = 22.5 becomes 22. The boss bonus is 500 * 0.3 = 150. The row of
// zeros shows that the base values then stay as they are and no bonus appears.
TEST_F(Enemy, StageCoefficientsScaleHealthArmorDamageAndCoinBonuses) {
    struct Case {
        const char* name;
        float hpAndArmor, damage, reward;
        int health, armor, hit, commonBonus, bossBonus;
    };
    const Case cases[] = {
        {"later stage", 0.3f, 0.25f, 0.3f, 260, 13, 62, 22, 150},
        {"first stage", 0.0f, 0.0f, 0.0f, 200, 10, 50, 0, 0},
    };
    StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) {
            e.currentHealth = 200;
            e.armor = 10;
            e.damage = 50;
            e.attackDelay = 1.25f;
            e.moveSpeed = 2.5f;
            e.magicStoneReward = 5;
        });
        enemy.Upgrade(c.hpAndArmor, c.damage, c.reward);  // as the spawner does, before it first runs
        Frames(1);
        EXPECT_EQ(enemy.Health(), c.health);
        EXPECT_EQ(enemy.Armor(), c.armor);
        EXPECT_EQ(enemy.Damage(), c.hit);
        EXPECT_EQ(enemy.commonCoinsAddition, c.commonBonus);
        EXPECT_EQ(enemy.bossCoinsAddition, c.bossBonus);
        // These three stay out of the scaling: a later stage makes an enemy tougher and pay more
        // coins, but not faster or richer in stones.
        EXPECT_EQ(enemy.attackDelay, 1.25f);
        EXPECT_EQ(enemy.moveSpeed, 2.5f);
        EXPECT_EQ(enemy.magicStoneReward, 5);
        // The maximum has to be taken after the scaling, because the health bar is filled relative
        // to it.
        EXPECT_EQ(enemy._maxHealth, c.health);

        // In the later stage the blow is 26 + 13 = 39. Armor takes 13, 26 gets through, and 234 of
        // 260 is a fill of 0.9.
        enemy.EnemyTakeHit(c.health / 10 + c.armor);  // a tenth of the scaled health
        EXPECT_FLOAT_EQ(enemy.healthFilledBar->fillAmount(), 0.9f);
        world->Destroy(enemy.gameObject());
    }
}

// Armor is subtracted first, the doubling applies to what remains, and the health left caps the
// result. A blow of 30 against armor 10 gives 20, doubled 40; doubling first would give 50. The
// popup shows the health really lost, so 40 against 30 health reads "30", and a blow that the
// armor swallows shows none.
TEST_F(Enemy, HeroBlowsGoThroughArmorAndTheNecklaceAndAlwaysFeedTheVampire) {
    struct Case {
        const char* name;
        int enemyHealth, heroDamage;
        std::optional<int> necklace;  // the relic found, with this value
        // Stored as the necklace's value when the row has no necklace. The last row leaves 100
        // there with the relic disabled, so the enabling flag has to decide, not the value.
        int necklaceValueStored;
        int healthAfter;
        std::optional<std::string> popup;
        bool doubled;
    };
    const Case cases[] = {
        {"through armor", 100, 30, std::nullopt, 0, 80, "20", false},
        {"weaker than the armor", 100, 5, std::nullopt, 0, 100, std::nullopt, false},
        {"more than is left", 100, 500, std::nullopt, 0, 0, "100", false},
        {"necklace always doubles", 100, 30, 100, 100, 60, "40", true},
        {"necklace never doubles", 100, 30, 0, 0, 80, "20", false},
        {"doubled blow capped by the health left", 30, 30, 100, 100, 0, "30", true},
        {"necklace value but no necklace", 100, 30, std::nullopt, 100, 80, "20", false},
    };
    Store({{"VampireRelicEnabling", 1}, {"VampireValue", 4}});
    PlayerBehavior& h = StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store({{"NecklaceRelicEnabling", c.necklace ? 1 : 0}, {"NecklaceValue", c.necklace.value_or(c.necklaceValueStored)}});
        EnemyBehavior& enemy = MakeEnemy([&](EnemyBehavior& e) {
            e.currentHealth = c.enemyHealth;
            e.armor = 10;
        });
        Frames(1);
        // Reset for each row so that the heal is measured from 300. It is 20 in every row, even
        // when the armor stops the blow, so it does not depend on the damage dealt.
        h.SetHealth(300);
        // Popups from earlier rows can still be in the list, so only its growth is checked.
        const std::size_t popupsBefore = Popups().size();

        enemy.EnemyTakeHit(c.heroDamage);
        EXPECT_EQ(enemy.Health(), c.healthAfter);
        EXPECT_FLOAT_EQ(enemy.healthFilledBar->fillAmount(), c.healthAfter / static_cast<float>(c.enemyHealth));
        // The hit reaction is expected even from a blow that costs no health.
        EXPECT_TRUE(enemy.AnimController()->IsTriggerSet("GotHit"));
        EXPECT_EQ(enemy.EffectAnimator()->IsTriggerSet("OnDamageDoubled"), c.doubled);
        EXPECT_EQ(h.Health(), 320);
        const std::vector<std::string> popups = Popups();
        if (c.popup) {
            ASSERT_EQ(popups.size(), popupsBefore + 1);
            EXPECT_EQ(popups.back(), *c.popup);
        } else {
            EXPECT_EQ(popups.size(), popupsBefore);
        }
        world->Destroy(enemy.gameObject());
    }
}

// The value works as a percentage: 25 should double about 100 of 400 blows. The bounds allow 30
// either way, about three and a half standard deviations (the square root of 400 * 0.25 * 0.75 is
// 8.7), so chance alone rarely breaks the test.
TEST_F(Enemy, NecklaceDoublesAsOftenAsItsValueSays) {
    Store({{"NecklaceRelicEnabling", 1}, {"NecklaceValue", 25}});
    StartRun();
    // 400 blows take at most 8000, so the remaining health never caps one and each difference is a
    // clean 10 or 20.
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; });
    Frames(1);
    int doubled = 0;
    for (int blow = 0; blow < 400; ++blow) {
        const int before = enemy.Health();
        enemy.EnemyTakeHit(10);
        const int dealt = before - enemy.Health();
        ASSERT_TRUE(dealt == 10 || dealt == 20) << dealt;
        doubled += dealt == 20;
    }
    EXPECT_GT(doubled, 70);
    EXPECT_LT(doubled, 130);
}

// A common mob pays 75 to 100, both ends included, plus the stored reward value and the stage
// bonus: with 0.3 that is 22 more, hence 97 to 122. A boss pays 500 plus the same two parts, so
// 500 + 20 + 150 = 670.
TEST_F(Enemy, CoinsSpanTheirWholeRangeAndBossesPayTheirFixedSum) {
    struct Case {
        const char* name;
        EnemyType type;
        int rewardValue;
        float rewardCoefficient;
        int low, high;
    };
    const Case cases[] = {
        {"mob with reward upgrade 20", EnemyType::CommonMob, 20, 0.0f, 95, 120},
        {"mob of a later stage", EnemyType::CommonMob, 0, 0.3f, 97, 122},
        {"boss with reward upgrade 20", EnemyType::Boss, 20, 0.0f, 520, 520},
        {"boss of a later stage", EnemyType::Boss, 20, 0.3f, 670, 670},
        {"no type pays nothing", EnemyType::None, 20, 0.0f, 0, 0},
    };
    Store({{"MagicStones", 7}});
    PlayerBehavior& h = StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store({{"RewardValue", c.rewardValue}});
        EnemyBehavior& enemy = MakeEnemy([&](EnemyBehavior& e) {
            e.enemyType = c.type;
            // With no stone chance a boss has to pay in coins on each kill, which keeps its low
            // and high equal.
            e.magicStoneChance = 0.0f;
            e.magicStoneReward = 5;
        });
        enemy.Upgrade(0.0f, 0.0f, c.rewardCoefficient);
        Frames(1);
        // Both start outside the possible payouts, so the first kill sets them, even for the type
        // that pays 0.
        int low = 1 << 30, high = -1;
        // DestroyEnemy pays on each direct call, so one enemy can stand in for 2000 kills. A mob
        // has only 26 possible sums, so that many draws should reach both ends of the range.
        for (int kill = 0; kill < 2000; ++kill) {
            const int before = h.CoinsCount;
            enemy.DestroyEnemy();
            const int paid = h.CoinsCount - before;
            low = std::min(low, paid);
            high = std::max(high, paid);
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(manager().playerCoinsText->text, std::to_string(h.CoinsCount));
        world->Destroy(enemy.gameObject());
    }
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 7);  // bosses with no stone chance pay coins only
    EXPECT_EQ(h.MagicStonesCount, 0);
}

// A chance of 1 makes the stones certain. The reward of 5 is paid as 10, which takes the stored
// total from 7 to 17, while the count of this run begins at 0 and ends at 10.
TEST_F(Enemy, ABossWithFullStoneChancePaysDoubledStonesInsteadOfCoins) {
    Store({{"MagicStones", 7}});
    PlayerBehavior& h = StartRun();
    EventSpy stonesAdded(EM::OnStonesAdd);
    EventSpy bossEnds(EM::OnBossEncounterEnd);
    EnemyBehavior& boss = MakeBoss(RelicType::None, [](EnemyBehavior& e) {
        e.currentHealth = 50;
        e.magicStoneChance = 1.0f;
        e.magicStoneReward = 5;
    });
    Engage(boss);
    // Cleared first, so that finding it set later can only be due to this kill.
    manager().gameplayAnimator->ResetTrigger("GainStones");
    h.AttackEnemy();
    Frames(1);
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 17);
    EXPECT_EQ(h.MagicStonesCount, 10);
    EXPECT_EQ(manager().playerMagicStonesText->text, "10");
    EXPECT_EQ(h.CoinsCount, 0);
    EXPECT_EQ(stonesAdded.count(), 1);
    EXPECT_EQ(bossEnds.count(), 1);
    EXPECT_TRUE(manager().gameplayAnimator->IsTriggerSet("GainStones"));
    EXPECT_FALSE(manager().gameplayAnimator->IsTriggerSet("GainCoins"));

    // Repeating the kill rules out a lucky draw and shows that the stones add up: 17 + 500 = 517,
    // still without a coin.
    for (int kill = 0; kill < 50; ++kill) boss.DestroyEnemy();
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 17 + 50 * 10);
    EXPECT_EQ(h.CoinsCount, 0);
}

// The stored relic makes the starting damage 135. Moving it to 180 afterwards makes a second grant
// visible, since adding the relic again or recomputing the damage would change that number.
TEST_F(Enemy, ABossWhoseRelicIsAlreadyFoundGivesNoneButStillPays) {
    Store({{"PowerRelicEnabling", 1}, {"PowerValue", 35}});
    PlayerBehavior& h = StartRun();
    ASSERT_EQ(h.Damage(), 135);
    h.SetDamage(180);  // bought in a safe zone
    EventSpy relicsFound(EM::OnRelicObtained);
    EnemyBehavior& boss = MakeBoss(RelicType::Power, [](EnemyBehavior& e) { e.currentHealth = 50; });
    Engage(boss);
    h.AttackEnemy();
    Frames(1);
    EXPECT_EQ(relicsFound.count(), 0);
    EXPECT_EQ(h.Damage(), 180);
    EXPECT_FALSE(h.IsGetRelic());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    EXPECT_EQ(h.CoinsCount, 500);
}

// One second at speed 2 takes x from 20 to 18. The height it was placed at is kept, but its depth
// of 4 is brought to 0.
TEST_F(Enemy, WalksLeftAtItsSpeedStandsForFightsAndFallsAndFollowsTheGroundAfter) {
    StartRun();
    MakeGround(3.0f);
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.moveSpeed = 2.0f; }, {20.0f, 1.5f, 4.0f});
    Frames(1);
    Seconds(1.0);
    Vec3 at = enemy.transform().position();
    EXPECT_NEAR(at.x, 18.0f, 0.05f);
    EXPECT_EQ(at.y, 1.5f);
    EXPECT_EQ(at.z, 0.0f);

    // Each lambda has a type of its own; the unary plus turns both into plain function pointers,
    // so the braced list has a single element type to loop over.
    for (auto stop : {+[] { EM::OnCombatStart.Raise(); }, +[] { EM::SendOnGameOver(); }}) {
        // Given its speed again, because an enemy still standing from the combat stop would pass
        // the game-over case without reacting to it.
        enemy.moveSpeed = 2.0f;
        stop();
        at = enemy.transform().position();
        Seconds(0.5);
        EXPECT_EQ(enemy.transform().position().x, at.x);
    }
    // Resurrection gives it the ground's speed of 3, not its former 2.
    EM::SendOnRessurected();
    EXPECT_EQ(enemy.moveSpeed, 3.0f);
}

// This enemy did not exist when the game-over event was sent, so listening for it is not enough.
// The position is compared exactly, as even one frame of walking would show. Afterwards one second
// at the ground's speed takes it from 20 to 17.
TEST_F(Enemy, OneCreatedAfterTheFallStandsUntilTheResurrection) {
    StartRun();
    MakeGround(3.0f);
    EM::SendOnGameOver();
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.moveSpeed = 2.0f; }, {20.0f, 0.0f, 0.0f});
    Seconds(1.0);
    EXPECT_EQ(enemy.transform().position().x, 20.0f);
    EM::SendOnRessurected();
    Seconds(1.0);
    EXPECT_NEAR(enemy.transform().position().x, 17.0f, 0.1f);
}

// The stun lasts two and a half attack intervals without a swing. After it the swings come about
// 1, 2 and 3 seconds later, so a window of 3.5 seconds holds exactly three.
TEST_F(Enemy, AStunnedHeroDoesNotSwingAndSwingsAFullIntervalAfterTheStun) {
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) { p.attackDelay = 1.0f; });
    h.SetIsStunned(true);
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; });
    Engage(enemy);
    EXPECT_TRUE(TriggerTimes(*h.playerAnimator, "Attack", 2.5).empty());
    h.SetIsStunned(false);
    const double stunEnd = world->time.time;
    const std::vector<double> swings = TriggerTimes(*h.playerAnimator, "Attack", 3.5);
    ASSERT_EQ(swings.size(), 3u);
    // The loop notices the end of the stun in the next frame and waits a whole interval from there.
    EXPECT_GE(swings[0] - stunEnd, 1.0);
    EXPECT_LT(swings[0] - stunEnd, 1.0 + 2 * kFrame);
    EXPECT_NEAR(swings[1] - swings[0], 1.0, kFrame);
}

TEST_F(Enemy, OnlyABossAnnouncesItsEncounter) {
    StartRun();
    EventSpy bossFights(EM::OnBossEncounterBegin);
    EnemyBehavior& mob = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; });
    Engage(mob);
    EXPECT_EQ(bossFights.count(), 0);
    // The mob's encounter is closed and the mob removed first, so that the hero is free to engage
    // the boss.
    EM::SendOnEncounterEnd();
    world->Destroy(mob.gameObject());
    Engage(MakeBoss(RelicType::None, [](EnemyBehavior& e) { e.currentHealth = 100000; }));
    EXPECT_EQ(bossFights.count(), 1);
}

// A deadly blow takes the health to 0 at once, but the end of the fight, the reward and the
// switched-off collider wait for the next frame. A second blow can land in that gap and must not
// be counted again.
TEST_F(Enemy, DeathEndsTheFightNextFrameAndTheBodyDriftsOffWithItsColliderBackAfterASecond) {
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) { p.attackDelay = 0.5f; });
    MakeGround(3.0f);
    EventSpy combatEnds(EM::OnCombatEnd);
    EventSpy hunted(EM::OnHuntingQuestProgressUpdate);
    EventSpy bossEnds(EM::OnBossEncounterEnd);
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 50; });
    Engage(enemy);
    BoxCollider2D& collider = *enemy.gameObject().GetComponent<BoxCollider2D>();

    h.AttackEnemy();
    EXPECT_EQ(enemy.Health(), 0);
    EXPECT_EQ(combatEnds.count(), 0);
    EXPECT_TRUE(collider.enabled());
    h.AttackEnemy();  // a second strike frame before the fight is over: still one end, one reward
    Frames(1);
    EXPECT_EQ(combatEnds.count(), 1);
    EXPECT_EQ(hunted.count(), 1);
    EXPECT_EQ(bossEnds.count(), 0);
    // The range of a single mob's payment; two payments would be at least 150.
    EXPECT_GE(h.CoinsCount, 75);
    EXPECT_LE(h.CoinsCount, 100);
    EXPECT_EQ(enemy.AnimController()->currentState(), "Death");
    EXPECT_EQ(enemy.moveSpeed, 3.0f);
    EXPECT_FALSE(enemy.healthBarGO->activeSelf());
    EXPECT_FALSE(collider.enabled());

    EM::OnCombatStart.Raise();  // no longer listening: the body keeps drifting
    EXPECT_EQ(enemy.moveSpeed, 3.0f);
    const float x = enemy.transform().position().x;
    // With an attack delay of 0.5, a fight still running would have swung within these 0.9
    // seconds.
    EXPECT_TRUE(TriggerTimes(*h.playerAnimator, "Attack", 0.9).empty());  // its pacing stopped too
    EXPECT_FALSE(collider.enabled());
    // 0.9 seconds at speed 3 is about 2.7 units, so a bound of 2 leaves some slack.
    EXPECT_LT(enemy.transform().position().x, x - 2.0f);
    // Together with the 0.9 seconds before, this passes the one-second mark at which the collider
    // returns.
    Seconds(0.2);
    EXPECT_TRUE(collider.enabled());
    EXPECT_EQ(h.Enemy.Get(), nullptr);  // by then the body has drifted clear of the hero
    EXPECT_EQ(combatEnds.count(), 1);
}

}  // namespace
}  // namespace emberpath
