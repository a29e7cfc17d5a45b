/*
 * Tests the stun a boss puts on the hero: when an attempt takes hold, what it changes, how long it
 * lasts and what cuts it short. The fixture starts a run against a boss carrying a StunEffect, and
 * the tests trigger it directly with UseFightingEffect or through a hit on the hero. Results are
 * read from the hero's stunned flag, tint and animator, and from the number of OnEffectChanged
 * events. StartFight must come first, since the boss pointer is null until then.
 */
#include "game/enemies/StunEffect.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/fight_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;
using testing::kFrame;

// The tint checks can tell a stunned hero from a freed one only while this differs from kHeroTint.
constexpr Color kStunTint{0.3f, 0.3f, 1.0f, 1.0f};

class Stun : public testing::FightTest {
protected:
    // A hero of 500 health, 100 damage, 10 armor, and a boss whose stun is tuned by the test.
    void StartFight(int chance, int bossHealth = 100000) {
        // At 100 damage a blow the default 100000 health lasts 1000 blows, so the boss outlives a
        // test unless it asks for less.
        StartRun();
        boss = &MakeBoss(RelicType::None, [&](EnemyBehavior& e) {
            e.currentHealth = bossHealth;
            auto& effect = static_cast<StunEffect&>(*e.FightingEffect());
            effect.activationChance = chance;
            effect._effectColor = kStunTint;
        });
        Engage(*boss);
        hero().playerAnimator->ResetTrigger("Idle");  // set when the fight began
    }
    // The cast is unchecked, so it relies on MakeBoss giving the boss a StunEffect.
    StunEffect& stun() const { return *static_cast<StunEffect*>(boss->FightingEffect()); }
    Color heroTint() const { return hero()._renderer->material->GetColor(Material::kColor); }

    EnemyBehavior* boss = nullptr;
};

TEST_F(Stun, AttemptsPassTheChanceALivingHeroAndTheProtectionRelic) {
    // Low and high bounds are inclusive, and equal where chance plays no part in the outcome.
    struct Case {
        const char* name;
        int chance;
        bool heroDown;
        bool protection;
        int protectionValue;
        int attempts, stunsLow, stunsHigh, blocksLow, blocksHigh;
    };
    // With protection 75, 400 attempts should give about 400 * 0.25 = 100 stuns and 300 blocks,
    // and the ranges leave 30 either way. The hero at 0 health also has full protection yet
    // expects no block, so health has to be checked before the relic.
    const Case cases[] = {
        {"chance 0", 0, false, false, 0, 50, 0, 0, 0, 0},
        {"chance 100", 100, false, false, 0, 50, 50, 50, 0, 0},
        {"chance 100 on a hero at 0 health", 100, true, true, 100, 50, 0, 0, 0, 0},
        {"protection 100", 100, false, true, 100, 50, 0, 0, 50, 50},
        {"protection value without the relic", 100, false, false, 100, 50, 50, 50, 0, 0},
        {"protection relic at 0", 100, false, true, 0, 50, 50, 50, 0, 0},
        {"protection 75", 100, false, true, 75, 400, 70, 130, 270, 330},
        {"chance 50", 50, false, false, 0, 400, 170, 230, 0, 0},
    };
    StartFight(0);
    PlayerBehavior& h = hero();
    Animator& effects = *h.EffectsAnimator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store({{"ProtectionRelicEnabling", c.protection ? 1 : 0}, {"ProtectionValue", c.protectionValue}});
        stun().activationChance = c.chance;
        h._currentHealth = c.heroDown ? 0 : 500;
        int stuns = 0, blocks = 0;
        for (int attempt = 0; attempt < c.attempts; ++attempt) {
            // A trigger left set by an earlier attempt would be counted as a block again.
            effects.ResetTrigger("DebuffProtection");
            stun().UseFightingEffect();
            stuns += h.IsStunned();
            blocks += effects.IsTriggerSet("DebuffProtection");
            // Without this the hero would still be stunned at the next attempt and be counted
            // twice.
            EM::SendOnBossEncounterEnd();  // ends a stun it may have started
        }
        EXPECT_GE(stuns, c.stunsLow);
        EXPECT_LE(stuns, c.stunsHigh);
        EXPECT_GE(blocks, c.blocksLow);
        EXPECT_LE(blocks, c.blocksHigh);
    }
}

TEST_F(Stun, ABossBlowStunsTheHeroForOneToTwoSecondsThenLetsGo) {
    StartFight(100);
    PlayerBehavior& h = hero();
    Animator& moves = *h.playerAnimator;
    EventSpy effectChanges(EM::OnEffectChanged);
    moves.SetTrigger("Attack");  // a swing about to play

    h.PlayerGetHit();
    // No frame has run since the hit, so this is the moment the stun began.
    const double start = world->time.time;
    EXPECT_TRUE(h.IsStunned());
    EXPECT_TRUE(StunEffect::StunEffectActivated());
    EXPECT_EQ(heroTint(), kStunTint);
    EXPECT_FALSE(moves.IsTriggerSet("Attack"));
    EXPECT_TRUE(moves.GetBool("Stun"));
    EXPECT_TRUE(moves.IsTriggerSet("Idle"));
    EXPECT_TRUE(h.EffectsAnimator()->IsTriggerSet("Stun"));
    EXPECT_EQ(effectChanges.count(), 1);
    const float length = stun()._randomStunLength;
    EXPECT_GE(length, StunEffect::MIN_STUN_LENGHT);
    EXPECT_LE(length, StunEffect::MAX_STUN_LENGHT);

    while (world->time.time + kFrame < start + length) Frames(1);
    // The loop above stops with at most one frame left before the end, so the stun still holds
    // here and two more frames are sure to pass it.
    EXPECT_TRUE(h.IsStunned());
    Frames(2);
    EXPECT_FALSE(h.IsStunned());
    EXPECT_FALSE(StunEffect::StunEffectActivated());
    EXPECT_EQ(heroTint(), kHeroTint);
    EXPECT_FALSE(moves.GetBool("Stun"));
    EXPECT_EQ(effectChanges.count(), 2);
}

TEST_F(Stun, AnAttemptDuringAStunChangesNothingNotEvenItsEnd) {
    StartFight(100);
    PlayerBehavior& h = hero();
    EventSpy effectChanges(EM::OnEffectChanged);
    stun().UseFightingEffect();
    const double start = world->time.time;
    const float length = stun()._randomStunLength;
    Seconds(0.5);
    stun().UseFightingEffect();
    h.PlayerGetHit();
    // A second draw would almost surely give another length, so equality shows that neither
    // attempt rolled again.
    EXPECT_EQ(stun()._randomStunLength, length);
    EXPECT_EQ(effectChanges.count(), 1);
    while (world->time.time + kFrame < start + length) Frames(1);
    EXPECT_TRUE(h.IsStunned());
    Frames(2);
    EXPECT_FALSE(h.IsStunned());
    // One event for the start and one for the end; the two attempts in between add none.
    EXPECT_EQ(effectChanges.count(), 2);
}

TEST_F(Stun, LengthsSpreadOverOneToTwoSeconds) {
    StartFight(100);
    // Both start outside the 1 to 2 second range, so the first draw replaces them.
    float shortest = 10.0f, longest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        stun().UseFightingEffect();
        ASSERT_TRUE(hero().IsStunned());
        shortest = std::min(shortest, stun()._randomStunLength);
        longest = std::max(longest, stun()._randomStunLength);
        EM::SendOnBossEncounterEnd();
    }
    EXPECT_GE(shortest, 1.0f);
    // If lengths are spread evenly, the chance that 300 draws all miss the lowest 0.05 is
    // 0.95^300, about 2 in 10 million; the same goes for the top.
    EXPECT_LT(shortest, 1.05f);
    EXPECT_LE(longest, 2.0f);
    EXPECT_GT(longest, 1.95f);
}

TEST_F(Stun, KillingTheBossEndsTheStunAtOnce) {
    // 50 health is less than the hero's 100 damage, so a single blow kills.
    StartFight(100, 50);
    PlayerBehavior& h = hero();
    EventSpy effectChanges(EM::OnEffectChanged);
    stun().UseFightingEffect();
    ASSERT_TRUE(h.IsStunned());
    h.AttackEnemy();  // the last blow of a swing that began before the stun
    Frames(1);
    EXPECT_FALSE(h.IsStunned());
    EXPECT_FALSE(StunEffect::StunEffectActivated());
    EXPECT_EQ(heroTint(), kHeroTint);
    EXPECT_FALSE(h.playerAnimator->GetBool("Stun"));
    const int changes = effectChanges.count();
    // Three seconds outlast the longest stun of two, so a leftover timer would have fired and
    // raised the count.
    Seconds(3.0);  // the stun's own end never comes
    EXPECT_EQ(effectChanges.count(), changes);
}

TEST_F(Stun, TheFallEndsTheStunSoTheResurrectedHeroCarriesNone) {
    StartFight(100);
    PlayerBehavior& h = hero();
    stun().UseFightingEffect();
    ASSERT_TRUE(h.IsStunned());
    // The checks follow with no frame between, so the event itself has to end the stun.
    EM::SendOnGameOver();
    EXPECT_FALSE(h.IsStunned());
    EXPECT_FALSE(StunEffect::StunEffectActivated());
    EXPECT_EQ(heroTint(), kHeroTint);
    EM::SendOnRessurected();
    Seconds(3.0);
    EXPECT_FALSE(h.IsStunned());
}

}  // namespace
}  // namespace emberpath
