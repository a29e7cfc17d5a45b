// The bosses' debuffs in the real "Game" scene, as a player meets them: each boss of the shipped
// data inflicts its own, the hero shows it, the icons follow, and the boss's death or the fall
// takes every one away.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/animator.hpp"
#include "engine/render.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"
#include "tests/support/game_scene_fixture.hpp"
#include "tools/driver/driver.hpp"

namespace emberpath {
namespace {

using scenes::DebuffKind;

// One step of a sixtieth of a second, handed to Tick in the hand-driven loop and used as the unit
// of the short waits: 2 * kFrame is about 0.033 s.
constexpr float kFrame = 1.0f / 60.0f;

// Reads the static flags, so a test can ask about a debuff without holding its component. The
// switch has no default; the false below is reached only by a value that matches none of the five
// cases.
bool Running(DebuffKind kind) {
    switch (kind) {
        case DebuffKind::Stun: return StunEffect::StunEffectActivated();
        case DebuffKind::Bleeding: return BleedingEffect::BleedingEffectActivated();
        case DebuffKind::Burning: return BurningEffect::BurningEffectActivated();
        case DebuffKind::Poison: return PoisonEffect::PoisonEffectActivated();
        case DebuffKind::Freeze: return FreezeEffect::FreezeEffectActivated();
    }
    return false;
}

// Serves both as the lookup from kind to icon name and as the list of kinds that the loops walk. A
// kind left out would be skipped by those loops, and at() would throw for it in IconShown.
const std::map<DebuffKind, const char*> kIcons = {{DebuffKind::Stun, "StunIcon"},
                                                  {DebuffKind::Bleeding, "BleedIcon"},
                                                  {DebuffKind::Burning, "BurntIcon"},
                                                  {DebuffKind::Poison, "PoisonIcon"},
                                                  {DebuffKind::Freeze, "FreezeIcon"}};

class Debuffs : public testing::GameSceneTest {
protected:
    // A boss of the shipped data whose own debuff lands on every blow and whose link never does.
    scenes::EnemyData Certain(const scenes::EnemyData& boss) {
        scenes::EnemyData copy = boss;
        // The effect is dereferenced unchecked, so every boss passed in must carry one. A linked
        // chance of 0 keeps a second debuff from mixing into the checks; the burn test raises it
        // again.
        copy.effect->activationChance = 100;
        copy.effect->linkedChance = 0;
        return copy;
    }
    bool IconShown(DebuffKind kind) {
        ember::GameObject* icon = world->FindByPath(std::string("Game/Canvas/HUD/DebuffRow/") + kIcons.at(kind));
        // A missing icon records a failure and then counts as hidden, so callers need no null
        // check, and a test expecting hidden icons still fails on a wrong path.
        EXPECT_NE(icon, nullptr) << kIcons.at(kind);
        return icon && icon->activeSelf();
    }
    // Every icon shows exactly while its debuff runs.
    void ExpectIconsFollowTheFlags() {
        // Equality checks both directions: an icon left on after its debuff fails just as a
        // running debuff without its icon does.
        for (const auto& [kind, name] : kIcons) EXPECT_EQ(IconShown(kind), Running(kind)) << name;
    }
    bool AnyIconShown() {
        for (const auto& entry : kIcons)
            if (IconShown(entry.first)) return true;
        return false;
    }
    ember::Color HeroTint() { return hero()._renderer->material->GetColor(ember::Material::kColor); }
};

// Each boss gets a fresh round: wait for its debuff, check what the hero shows, kill the boss,
// then check that everything is back at its starting value.
TEST_F(Debuffs, EveryBossInflictsItsOwnDebuffVisiblyAndItsDeathTakesItAway) {
    std::map<DebuffKind, int> carried;
    for (const scenes::EnemyData& shipped : data.bosses) {
        SCOPED_TRACE(shipped.name);
        const scenes::EnemyData boss = Certain(shipped);
        const DebuffKind kind = boss.effect->kind;
        ++carried[kind];
        EnterGame(100000, 10, 10);  // a long fight
        // Taken before the boss is placed, so the check after its death compares with the hero's
        // own starting colour.
        const ember::Color untinted = HeroTint();
        ember::Ref<EnemyBehavior> enemy = &Place(boss);
        ember::Animator& effects = *hero().EffectsAnimator();
        bool effectPlayed = false;
        ASSERT_TRUE(PlayUntil(
            [&] {
                // The clip may have moved on by the time the flag is checked, so a sighting is
                // remembered. Sampling comes before the return so that the call which ends the
                // wait is sampled too.
                effectPlayed = effectPlayed || effects.currentState() == Name(kind);
                return Running(kind);
            },
            20.0));
        // Two more frames give the icons and the effect clip time to catch up with the flag before
        // they are compared.
        Seconds(2 * kFrame);
        EXPECT_TRUE(effectPlayed || effects.currentState() == Name(kind));
        ExpectIconsFollowTheFlags();
        EXPECT_TRUE(IconShown(kind));
        if (kind != DebuffKind::Stun) {
            EXPECT_EQ(HeroTint(), boss.effect->color);
        }
        if (kind == DebuffKind::Freeze) {
            EXPECT_FLOAT_EQ(hero().PlayerAnimator()->speed, 0.5f);
        }
        // The hero entered with 10 damage, and poison must leave him 7; after the boss's death the
        // same call must give 10 again.
        if (kind == DebuffKind::Poison) {
            EXPECT_EQ(hero().Damage(), 7);
        }

        enemy->EnemyTakeHit(10000000);  // the last blow
        ASSERT_TRUE(PlayUntil([&] { return !AnyIconShown(); }, 1.0)) << "an icon outlived its boss";
        ExpectIconsFollowTheFlags();
        // These checks run for every kind, not just the one that changes the value, so a debuff
        // that disturbs another's value is caught as well.
        EXPECT_EQ(HeroTint(), untinted);
        EXPECT_FLOAT_EQ(hero().PlayerAnimator()->speed, 1.0f);
        EXPECT_FALSE(hero().IsStunned());
        EXPECT_EQ(hero().Damage(), 10);
        // Nothing in this test closes that window, so the scale is put back by hand before the
        // next boss's round.
        world->time.timeScale = 1.0f;  // as the relic window's close button leaves it
    }
    // Guards the loop's coverage: a kind no boss carried is created here with a count of 0 and
    // fails.
    for (const auto& entry : kIcons) EXPECT_GE(carried[entry.first], 1) << entry.second << " is carried by no boss";
}

// The debuff must be seen running before the fall; otherwise finding it off afterwards would prove
// nothing. No frame is played between the fall and the checks, so it must already be gone when the
// game over is noticed.
TEST_F(Debuffs, TheFallEndsEveryDebuff) {
    for (const scenes::EnemyData& shipped : data.bosses) {
        SCOPED_TRACE(shipped.name);
        const scenes::EnemyData boss = Certain(shipped);
        EnterGame(2000, 10, 0);
        Place(boss);
        ASSERT_TRUE(PlayUntil([&] { return Running(boss.effect->kind); }, 20.0));
        ASSERT_TRUE(PlayUntil([] { return EventManager::IsGameOver(); }, 120.0));
        EXPECT_FALSE(Running(boss.effect->kind));
        EXPECT_FALSE(AnyIconShown());
        EXPECT_FALSE(hero().IsStunned());
    }
}

// A fall by stamina leaves the hero his health, and the boss's swing already under way lands on
// him after it: it brings no debuff, neither then nor into the resurrection.
TEST_F(Debuffs, ASwingLandingAfterAFallByStaminaBringsNoDebuff) {
    for (const scenes::EnemyData& shipped : data.bosses) {
        SCOPED_TRACE(shipped.name);
        const scenes::EnemyData boss = Certain(shipped);
        EnterGame(100000, 10, 0);
        ember::Animator& swing = *Place(boss).AnimController();
        ASSERT_TRUE(PlayUntil([&] { return swing.currentState() == "Attack"; }, 20.0));
        ASSERT_FALSE(Running(boss.effect->kind)) << "the first blow has not landed yet";
        // Just above zero, so that ordinary draining empties it within the two frames that follow,
        // while the boss is still in mid-swing.
        hero().currentStamina = 0.001f;
        Seconds(2 * kFrame);
        ASSERT_TRUE(EventManager::IsGameOver());
        // Read after the fall, so a lower value at the end of the swing is harm done since then.
        // Without that proof of a landed blow, the missing debuff would mean nothing.
        const int health = hero().Health();
        ASSERT_TRUE(PlayUntil([&] { return swing.currentState() != "Attack"; }, 5.0));
        EXPECT_LT(hero().Health(), health) << "the swing never landed";
        EXPECT_FALSE(Running(boss.effect->kind));
        EXPECT_FALSE(AnyIconShown());

        EventManager::SendOnRessurected();
        // One frame after the resurrection gives a debuff held over from the fall the chance to
        // show itself.
        Seconds(kFrame);
        EXPECT_FALSE(Running(boss.effect->kind));
        EXPECT_FALSE(AnyIconShown());
        EXPECT_FALSE(hero().IsStunned());
        EXPECT_FLOAT_EQ(hero().PlayerAnimator()->speed, 1.0f);
    }
}

// Armor the boss cannot pierce leaves the bleed the only harm, so the ticks alone bring the hero
// down: the run ends at the boss's next blow, not at the tick.
TEST_F(Debuffs, ABleedThatEmptiesTheHeroEndsTheRunOnlyAtTheNextBlow) {
    const scenes::EnemyData* shipped = nullptr;
    for (const scenes::EnemyData& boss : data.bosses)
        if (boss.effect->kind == DebuffKind::Bleeding) shipped = &boss;
    ASSERT_NE(shipped, nullptr) << "no boss bleeds";
    const scenes::EnemyData boss = Certain(*shipped);
    EnterGame(1000, 10, 100000);
    Place(boss);
    ASSERT_TRUE(PlayUntil([] { return BleedingEffect::BleedingEffectActivated(); }, 20.0));
    // Lowered only once the bleed runs, leaving so little that the ticks empty it within the 3 s
    // allowed below.
    hero()._currentHealth = 30;
    ASSERT_TRUE(PlayUntil([&] { return hero().Health() == 0; }, 3.0));
    EXPECT_FALSE(EventManager::IsGameOver());
    Seconds(kFrame * 3);
    EXPECT_FALSE(EventManager::IsGameOver());
    // The longest wait for the next blow is one full delay plus one swing, with 0.1 s to spare: a
    // delay of 2 s and a swing of 1 s would allow 3.1 s.
    ASSERT_TRUE(PlayUntil([] { return EventManager::IsGameOver(); }, boss.attackDelay + boss.attack.seconds + 0.1));
}

// The stun boss swings at the hero again and again; between the stuns the hero swings at its
// pace, never during one, and never sooner than a full interval after one.
TEST_F(Debuffs, AStunnedHeroSwingsNotAndThenAFullIntervalLater) {
    const scenes::EnemyData* shipped = nullptr;
    for (const scenes::EnemyData& boss : data.bosses)
        if (boss.effect->kind == DebuffKind::Stun) shipped = &boss;
    ASSERT_NE(shipped, nullptr) << "no boss stuns";
    EnterGame(100000, 10, 10);
    Place(Certain(*shipped));
    ember::Animator& moves = *hero().PlayerAnimator();
    int stuns = 0, swingsAfterAStun = 0;
    bool wasStunned = false, wasSwinging = false;
    // Negative means no stun has ended yet, so swings before the first one are not measured.
    double stunEnded = -1.0;
    const double end = world->time.time + 30.0;
    // Stepped by hand because every frame has to be looked at; starts and ends are found by
    // comparing each frame with the one before.
    while (world->time.time < end) {
        world->Tick(kFrame);
        const bool stunned = hero().IsStunned();
        const bool swinging = moves.currentState() == "Attack";
        if (stunned && !wasStunned) ++stuns;
        if (!stunned && wasStunned) stunEnded = world->time.time;
        if (swinging && !wasSwinging) {
            EXPECT_FALSE(stunned) << "a swing began during a stun at " << world->time.time;
            if (stunEnded >= 0.0) {
                // Both moments are seen only at frame ends, so one frame of slack is allowed: a
                // delay of 1 s would accept a gap from about 0.983 s.
                EXPECT_GE(world->time.time - stunEnded, hero().attackDelay - kFrame) << "too soon after the stun";
                ++swingsAfterAStun;
            }
        }
        wasStunned = stunned;
        wasSwinging = swinging;
    }
    // Keeps the loop from passing idly, since without stuns or later swings its checks would never
    // run.
    EXPECT_GE(stuns, 3);
    EXPECT_GE(swingsAfterAStun, 3);
}

// The Ember Warden's blows burn, then try the stun: the burn's colour stays on the hero through
// the stun and after it.
TEST_F(Debuffs, AStunOverABurnKeepsTheBurnsTint) {
    const scenes::EnemyData* shipped = nullptr;
    for (const scenes::EnemyData& boss : data.bosses)
        if (boss.effect->kind == DebuffKind::Burning) shipped = &boss;
    ASSERT_NE(shipped, nullptr) << "no boss burns";
    scenes::EnemyData boss = Certain(*shipped);
    boss.effect->linkedChance = 100;
    EnterGame(100000, 10, 10);
    Place(boss);
    // Waits for the stun, the second of the two debuffs, so the burn must already be running when
    // it arrives.
    ASSERT_TRUE(PlayUntil([&] { return hero().IsStunned(); }, 20.0));
    EXPECT_TRUE(BurningEffect::BurningEffectActivated());
    EXPECT_TRUE(IconShown(DebuffKind::Stun) && IconShown(DebuffKind::Burning));
    EXPECT_EQ(HeroTint(), boss.effect->color);
    ASSERT_TRUE(PlayUntil([&] { return !hero().IsStunned(); }, 3.0));
    EXPECT_FALSE(IconShown(DebuffKind::Stun));
    EXPECT_TRUE(IconShown(DebuffKind::Burning));
    EXPECT_EQ(HeroTint(), boss.effect->color);
}

// Reads the same flag both as a static and through its component, with the other kinds as the
// counterexample that must read false.
TEST_F(Debuffs, TheDriverReadsTheDebuffsAndTheirFlagsByName) {
    const scenes::EnemyData* shipped = nullptr;
    for (const scenes::EnemyData& boss : data.bosses)
        if (boss.effect->kind == DebuffKind::Burning) shipped = &boss;
    ASSERT_NE(shipped, nullptr) << "no boss burns";
    EnterGame(100000, 10, 10);
    Place(Certain(*shipped));
    ASSERT_TRUE(PlayUntil([] { return BurningEffect::BurningEffectActivated(); }, 20.0));
    tools::Driver driver(*world);
    // Takes the request by value so it can add the command to its own copy. A refused request
    // fails the test with the whole answer printed.
    auto value = [&](nlohmann::json request) {
        request["cmd"] = "get";
        nlohmann::json answer = driver.Handle(request);
        EXPECT_TRUE(answer["ok"]) << answer.dump();
        return answer["value"];
    };
    EXPECT_EQ(value({{"static", "BurningEffect.BurningEffectActivated"}}), true);
    for (const char* other : {"StunEffect.StunEffectActivated", "BleedingEffect.BleedingEffectActivated",
                              "PoisonEffect.PoisonEffectActivated", "FreezeEffect.FreezeEffectActivated"})
        EXPECT_EQ(value({{"static", other}}), false) << other;
    EXPECT_EQ(value({{"component", "BurningEffect"}, {"field", "BurningEffectActivated"}}), true);
    // The 100 was set by Certain, so this shows the driver reading the live component.
    EXPECT_EQ(value({{"component", "BurningEffect"}, {"field", "activationChance"}}), 100);
    // A field that refers to another object is answered with a string: the boss's name here, the
    // icon's scene path in the last check.
    EXPECT_EQ(value({{"component", "BurningEffect"}, {"field", "stunEffect"}}), shipped->name);
    EXPECT_EQ(value({{"component", "StunEffect"}, {"field", "StunEffectActivated"}}), false);
    EXPECT_EQ(value({{"component", "ActiveDebuffs"}, {"field", "burntImage"}}), "Game/Canvas/HUD/DebuffRow/BurntIcon");
}

}  // namespace
}  // namespace emberpath
