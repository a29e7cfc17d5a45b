/*
 * Strikes a hero with debuffs from a boss and checks what each kind does over game time to his
 * health, damage, animation speed, tint, triggers and icons. Fight sets up the boss and takes a
 * mark, Blow or UseFightingEffect makes one attempt, PlayTo runs frames up to a time counted from
 * the mark and notes health drops, and ExpectDrops compares them with a schedule. Chances of 0 and
 * 100 make outcomes certain, except in the relic tests, which count many attempts and accept a
 * range. The running flags belong to the effect classes, not to one boss, so rounds within a test
 * are parted by a boss-encounter-end or game-over event.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/enemies/ActiveDebuffs.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"
#include "tests/support/fight_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;
using testing::kFrame;

// The tints all differ, so a single look at the hero's colour tells which debuff set it last.
constexpr Color kStunTint{0.3f, 0.3f, 1.0f, 1.0f};
constexpr Color kMainTint{1.0f, 0.6f, 0.0f, 1.0f};  // a stun's, while a burn or a freeze runs
constexpr Color kBleedTint{0.8f, 0.1f, 0.1f, 1.0f};
constexpr Color kBurnTint{1.0f, 0.3f, 0.1f, 1.0f};
constexpr Color kPoisonTint{0.2f, 0.8f, 0.2f, 1.0f};
constexpr Color kFreezeTint{0.6f, 0.9f, 1.0f, 1.0f};

// Just past a moment, for checks that something has ended by then.
constexpr double kJustAfter = 2 * kFrame;

// The final branch catches whatever type is left, so a sixth kind of effect would get the freeze's
// tint until it has a branch of its own.
template <class Effect>
constexpr Color TintOf() {
    if constexpr (std::is_same_v<Effect, StunEffect>) return kStunTint;
    else if constexpr (std::is_same_v<Effect, BleedingEffect>) return kBleedTint;
    else if constexpr (std::is_same_v<Effect, BurningEffect>) return kBurnTint;
    else if constexpr (std::is_same_v<Effect, PoisonEffect>) return kPoisonTint;
    else return kFreezeTint;
}

// Serves both for expected ticks and for drops that were seen. A seen drop is the whole change
// within one frame, so two debuffs ticking in the same frame appear as one entry with their sum.
struct Tick {
    double at;  // seconds since the mark
    int damage;
};

class Debuffs : public testing::FightTest {
protected:
    // A hero of that start health (1000: one percent is 10) in a fight with a boss of ample health
    // whose blows take nothing past the armor and whose debuff is Effect at chance 100; tune adds
    // what the test needs beside it. Health drops are noted from the contact on.
    template <class Effect>
    Effect& Fight(int startHealth = 1000, const std::function<void(EnemyBehavior&, Effect&)>& tune = {}) {
        // The values below follow from this number: at 1000 a burn tick is 10, a bleed tick 20 and
        // a stacked bleed tick 40.
        Store({{"HealthValue", startHealth}});
        StartRun();
        Effect* effect = nullptr;
        // The callback has to run before MakeBoss returns, because effect is set inside it and
        // dereferenced at the end. The cast relies on the boss having been made with the same
        // Effect type. tune runs after Dress, so a test can override the chance of 100.
        boss = &MakeBoss<Effect>(RelicType::None, [&](EnemyBehavior& e) {
            e.currentHealth = 100000;
            effect = &Dress(*static_cast<Effect*>(e.FightingEffect()), 100);
            if (tune) tune(e, *effect);
        });
        Engage(*boss);
        Mark();
        return *effect;
    }

    // Another effect on the boss: a linked one, or one the test tries by hand.
    template <class Effect>
    static Effect& Add(EnemyBehavior& boss, int chance) {
        return Dress(boss.gameObject().AddComponent<Effect>(), chance);
    }

    // Gives an effect a known chance and its kind's own tint. The stun alone has a second colour,
    // the one it shows while a burn or a freeze runs.
    template <class Effect>
    static Effect& Dress(Effect& effect, int chance) {
        effect.activationChance = chance;
        effect._effectColor = TintOf<Effect>();
        if constexpr (std::is_same_v<Effect, StunEffect>) effect._mainEffectColor = kMainTint;
        return effect;
    }

    // A boss blow: the hero's get-hit step tries the boss's debuff before the damage.
    void Blow() { hero().PlayerGetHit(); }
    Color heroTint() const { return hero()._renderer->material->GetColor(Material::kColor); }
    float heroSpeed() const { return hero().playerAnimator->speed; }

    // Starts a new count: later PlayTo times and expected ticks are relative to this moment.
    // Taking the current health as the baseline keeps an earlier loss from showing up as a drop on
    // the next frame.
    void Mark() {
        origin = world->time.time;
        lastHealth = hero().Health();
        drops.clear();
    }
    double Elapsed() const { return world->time.time - origin; }
    // Plays frame by frame up to that many seconds since the mark, noting each drop of health.
    void PlayTo(double at) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // one frame too many. A time already passed plays nothing, so calls between two marks must
        // go forward.
        while (Elapsed() < at - 1e-6) {
            Frames(1);
            // Any change is noted, so healing would appear as a negative damage and fail the
            // comparison. A change made between two PlayTo calls is dated to the next frame
            // played.
            if (hero().Health() != lastHealth) drops.push_back({Elapsed(), lastHealth - hero().Health()});
            lastHealth = hero().Health();
        }
    }
    void ExpectDrops(const std::vector<Tick>& expected) const {
        // The counts must match before the loop, which indexes both lists. A failed ASSERT leaves
        // this helper but not the test that called it.
        ASSERT_EQ(drops.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("tick " + std::to_string(i + 1));
            // Time moves in whole frames, so a tick may be seen slightly off its nominal second;
            // one and a half frames allow for that and still tell neighbouring ticks apart.
            EXPECT_NEAR(drops[i].at, expected[i].at, 1.5 * kFrame);
            EXPECT_EQ(drops[i].damage, expected[i].damage);
        }
    }

    EnemyBehavior* boss = nullptr;
    double origin = 0.0;
    int lastHealth = 0;
    std::vector<Tick> drops;
};

// ---------------------------------------------------------------------------------------------
// Bleeding

struct BleedCase {
    const char* name;
    int startHealth;
    // Seconds since the mark, in ascending order and with at least one entry, since the end of the
    // bleeding is worked out from the last.
    std::vector<double> bleedsAt;
    std::vector<Tick> ticks;
    // Checked against the hero's health itself, separately from the sum of the noted drops.
    int total;
};
// Makes a failing case print its name; without it GoogleTest would print the raw bytes of the
// struct.
void PrintTo(const BleedCase& c, std::ostream* out) { *out << c.name; }

class BleedTicks : public Debuffs, public ::testing::WithParamInterface<BleedCase> {};

// A bleed that lands during another replaces its remaining ticks with six new ones, the first a
// second later, and raises the tick from 2 to 4 percent of the start health. A third restarts the
// six again but stays at 4 percent.
TEST_P(BleedTicks, EachBleedRunsSixTicksFromItsLandingAndStacksOnce) {
    const BleedCase& c = GetParam();
    Fight<BleedingEffect>(c.startHealth);
    PlayerBehavior& h = hero();
    for (double at : c.bleedsAt) {
        PlayTo(at);
        // Cleared before the blow, so that the check after it proves this blow set the trigger and
        // not an earlier one.
        h.EffectsAnimator()->ResetTrigger("Bleeding");
        Blow();
        EXPECT_TRUE(h.EffectsAnimator()->IsTriggerSet("Bleeding"));
        EXPECT_TRUE(BleedingEffect::BleedingEffectActivated());
        EXPECT_EQ(heroTint(), kBleedTint);
    }
    // Six ticks a second apart put the end six seconds after the last landing, whatever bleeds
    // came before.
    const double end = c.bleedsAt.back() + 6.0;
    // Half a second past the first tick of the last bleed, well away from both its start and its
    // end.
    PlayTo(c.bleedsAt.back() + 1.5);
    EXPECT_TRUE(h.playerAnimator->GetBool("Stun")) << "the stun's pose while bleeding";
    EXPECT_FALSE(h.IsStunned()) << "a bleed does not hold the hero's swings";
    PlayTo(end - 0.1);
    EXPECT_TRUE(BleedingEffect::BleedingEffectActivated());
    PlayTo(end + kJustAfter);
    EXPECT_FALSE(BleedingEffect::BleedingEffectActivated());
    EXPECT_FALSE(h.playerAnimator->GetBool("Stun"));
    EXPECT_EQ(heroTint(), kHeroTint);
    PlayTo(end + 3.0);  // nothing after the end
    ExpectDrops(c.ticks);
    EXPECT_EQ(c.startHealth - h.Health(), c.total);
    EXPECT_EQ(h.currentHealthText->text, std::to_string(h.Health()));
}

// With bleeds at 0 and 3.5 s, three ticks of 20 fall before the second landing and six of 40 after
// it: 60 + 240 = 300. With a third at 5 s, the stacked bleed gets one tick in at 4.5 s before the
// count restarts: 60 + 40 + 240 = 340. At a start health of 99 one percent comes to 0 in whole
// numbers, so no health is lost, yet the flag, pose and tint must still last the full six seconds.
INSTANTIATE_TEST_SUITE_P(
    Bleeding, BleedTicks,
    ::testing::Values(
        BleedCase{"single", 1000, {0.0}, {{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 20}, {6, 20}}, 120},
        BleedCase{"second at 3.5 s",
                  1000,
                  {0.0, 3.5},
                  {{1, 20}, {2, 20}, {3, 20}, {4.5, 40}, {5.5, 40}, {6.5, 40}, {7.5, 40}, {8.5, 40}, {9.5, 40}},
                  300},
        BleedCase{"third during a stacked bleed",
                  1000,
                  {0.0, 3.5, 5.0},
                  {{1, 20}, {2, 20}, {3, 20}, {4.5, 40}, {6, 40}, {7, 40}, {8, 40}, {9, 40}, {10, 40}, {11, 40}},
                  340},
        BleedCase{"start health below 100", 99, {0.0}, {}, 0}),
    [](const ::testing::TestParamInfo<BleedCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "second at 3.5
        // s" becomes "second_at_3_5_s". Two names that differ only in other characters would
        // collide.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---------------------------------------------------------------------------------------------
// Burning

TEST_F(Debuffs, ABurnTakesOnePercentEverySecondUntilTheBossDiesOrTheRunEnds) {
    Fight<BurningEffect>();
    PlayerBehavior& h = hero();
    // Game over has to be the second round: a fallen hero takes no new debuff until he is up
    // again, so no burn could start after it.
    for (auto [name, end] : {std::pair{"boss encounter end", &EM::SendOnBossEncounterEnd},
                             std::pair{"game over", &EM::SendOnGameOver}}) {
        SCOPED_TRACE(name);
        Mark();
        Blow();
        EXPECT_TRUE(BurningEffect::BurningEffectActivated());
        EXPECT_TRUE(h.EffectsAnimator()->IsTriggerSet("Burning"));
        EXPECT_EQ(heroTint(), kBurnTint);
        // Twice as long as a bleed, and halfway between two ticks, so the twelfth is surely in and
        // the thirteenth surely not.
        PlayTo(12.5);
        // The ticks stay at 10 because the percent is of the start health. Taken from the current
        // health, the second tick would be one percent of 990, which is 9 in whole numbers. The
        // second round starts at 880 and still expects 10.
        ExpectDrops({{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10},
                     {7, 10}, {8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}});
        EXPECT_EQ(h.currentHealthText->text, std::to_string(h.Health()));
        EXPECT_TRUE(BurningEffect::BurningEffectActivated());

        end();
        EXPECT_FALSE(BurningEffect::BurningEffectActivated());
        EXPECT_EQ(heroTint(), kHeroTint);
        // A new mark drops the twelve ticks already checked, so that the empty list below speaks
        // for the time after the end.
        Mark();
        PlayTo(3.0);
        ExpectDrops({});
        // Left set, the trigger would let the next round's check pass without a new burn.
        h.EffectsAnimator()->ResetTrigger("Burning");
    }
}

TEST_F(Debuffs, WhileBurningASuccessfulAttemptTriesTheLinkedStunInstead) {
    StunEffect* stun = nullptr;
    Fight<BurningEffect>(1000, [&](EnemyBehavior& e, BurningEffect& burn) {
        // The chance of 0 is a placeholder; the loop sets the stun's chance for each round through
        // the captured pointer.
        burn.stunEffect = stun = &Add<StunEffect>(e, 0);
    });
    PlayerBehavior& h = hero();
    // The round at 0 shows that the stun still rolls its own chance: the burn's success only hands
    // over the attempt.
    for (int stunChance : {100, 0}) {
        SCOPED_TRACE("stun chance " + std::to_string(stunChance));
        stun->activationChance = stunChance;
        Blow();  // burns, and only burns
        EXPECT_TRUE(BurningEffect::BurningEffectActivated());
        EXPECT_FALSE(h.IsStunned());
        Blow();
        EXPECT_EQ(h.IsStunned(), stunChance == 100);
        EXPECT_TRUE(BurningEffect::BurningEffectActivated());
        // Ends both the burn and the stun, so that the first blow of the next round finds no burn
        // and starts one.
        EM::SendOnBossEncounterEnd();
    }
}

// ---------------------------------------------------------------------------------------------
// Poison

TEST_F(Debuffs, APoisonTakesThirtyPercentOffTheDamageForFiveSeconds) {
    Fight<PoisonEffect>();
    PlayerBehavior& h = hero();
    struct Case {
        int damage, poisoned;
    };
    // The share taken is cut to a whole number: 30 percent of 135 is 40.5, so 40 goes and 95
    // stays; of 10 it is 3. Of 3 it is 0.9, so nothing goes, but the poison still runs with its
    // trigger and tint. What is given back must be the amount taken, so that the damage returns
    // exactly.
    for (const Case& c : {Case{135, 95}, Case{10, 7}, Case{3, 3}}) {
        SCOPED_TRACE(c.damage);
        h.SetDamage(c.damage);
        h.EffectsAnimator()->ResetTrigger("Poison");
        Mark();
        Blow();
        EXPECT_TRUE(h.EffectsAnimator()->IsTriggerSet("Poison"));
        EXPECT_EQ(h.Damage(), c.poisoned);
        EXPECT_EQ(h.damageText->text, std::to_string(c.poisoned));
        EXPECT_EQ(heroTint(), kPoisonTint);
        PlayTo(4.9);
        EXPECT_EQ(h.Damage(), c.poisoned);
        PlayTo(5.0 + kJustAfter);
        EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
        EXPECT_EQ(h.Damage(), c.damage);
        EXPECT_EQ(h.damageText->text, std::to_string(c.damage));
        EXPECT_EQ(heroTint(), kHeroTint);
    }
}

TEST_F(Debuffs, AnAttemptDuringAPoisonChangesNothingNotEvenItsEnd) {
    Fight<PoisonEffect>();
    PlayerBehavior& h = hero();
    // Set up before the first blow so that it counts the start: one change when the poison starts,
    // a second when it ends, and none for the attempt between them.
    EventSpy effectChanges(EM::OnEffectChanged);
    Blow();
    ASSERT_EQ(h.Damage(), 70);
    PlayTo(2.0);
    Blow();
    // A second cut would leave 49, which is 70 less 21.
    EXPECT_EQ(h.Damage(), 70);
    EXPECT_EQ(effectChanges.count(), 1);
    // Had the blow at 2 s restarted the poison, it would run until 7 s and the checks here would
    // fail.
    PlayTo(5.0 + kJustAfter);
    EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
    EXPECT_EQ(h.Damage(), 100);
    EXPECT_EQ(effectChanges.count(), 2);
}

// Seen in the bleed's ticks: a second try during a bleed would stack it to 4 %.
TEST_F(Debuffs, EachPoisonStartGivesTheLinkedBleedExactlyOneTry) {
    Fight<PoisonEffect>(1000, [](EnemyBehavior& e, PoisonEffect& poison) {
        poison.bleedingEffect = &Add<BleedingEffect>(e, 100);
    });
    Blow();  // poison and a single bleed
    EXPECT_TRUE(BleedingEffect::BleedingEffectActivated());
    PlayTo(2.0);
    Blow();  // ignored by the running poison: no try for the bleed
    PlayTo(5.5);  // the poison has ended, the bleed runs on
    Blow();  // a new poison: its try stacks the bleed and starts its six ticks over
    PlayTo(12.0);
    // A try at 2 s would have made the tick at 3 s 40. The poison ends at 5 s, so the blow at 5.5
    // s starts a new one; the bleed it stacks drops the old sixth tick, due at 6 s, and ticks from
    // 6.5 to 11.5 s instead.
    ExpectDrops({{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 20},
                 {6.5, 40}, {7.5, 40}, {8.5, 40}, {9.5, 40}, {10.5, 40}, {11.5, 40}});
}

// The boss's death or the fall ends a running poison, which gives back what it took; once the
// poison has ended they leave the damage alone, whatever changed it since.
struct PoisonResetCase {
    const char* name;
    // One of the event senders, called without arguments.
    void (*reset)();
    // Picks the moment of the reset: 2 s into the poison, or just after its five seconds.
    bool duringThePoison;
    int damage;  // after the reset
    friend void PrintTo(const PoisonResetCase& c, std::ostream* out) { *out << c.name; }
};

class PoisonReset : public Debuffs, public ::testing::WithParamInterface<PoisonResetCase> {};

// A poison takes 30 of the hero's 100. A reset during it must bring back 100; a reset after it
// must leave the newly set 150, where a second return of the 30 would make 180.
TEST_P(PoisonReset, GivesBackOnlyWhatARunningPoisonTook) {
    const PoisonResetCase& c = GetParam();
    Fight<PoisonEffect>();
    PlayerBehavior& h = hero();
    Blow();
    ASSERT_EQ(h.Damage(), 70);
    PlayTo(c.duringThePoison ? 2.0 : 5.0 + kJustAfter);
    if (!c.duringThePoison) h.SetDamage(150);  // bought since
    c.reset();
    EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
    EXPECT_EQ(h.Damage(), c.damage);
    EXPECT_EQ(h.damageText->text, std::to_string(c.damage));
    // Past the five seconds at which the poison would have ended by itself. If its end still came
    // after the reset, it would add the 30 again and show 130.
    PlayTo(8.0);
    EXPECT_EQ(h.Damage(), c.damage);  // a stopped poison gives nothing back later
}

// These names are handed over unchanged, so unlike the bleed's they must be valid test names as
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoisonReset,
    ::testing::Values(PoisonResetCase{"BossDiesDuringIt", &EM::SendOnBossEncounterEnd, true, 100},
                      PoisonResetCase{"BossDiesAfterIt", &EM::SendOnBossEncounterEnd, false, 150},
                      PoisonResetCase{"FallDuringIt", &EM::SendOnGameOver, true, 100},
                      PoisonResetCase{"FallAfterIt", &EM::SendOnGameOver, false, 150}),
    [](const ::testing::TestParamInfo<PoisonResetCase>& info) { return std::string(info.param.name); });

// A hero fallen by stamina keeps his health, and a boss swing already under way still lands.
TEST_F(Debuffs, NoDebuffLandsOnAHeroFallenByStaminaUntilHeIsUpAgain) {
    Fight<PoisonEffect>();
    PlayerBehavior& h = hero();
    // So little stamina that the one frame played next uses it up; the two asserts confirm that
    // the run is over while health remains.
    h.currentStamina = 0.001f;
    Frames(1);
    ASSERT_TRUE(EM::IsGameOver());
    ASSERT_FALSE(h.IsPlayerHealthWasted());
    EventSpy effectChanges(EM::OnEffectChanged);
    Blow();
    EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
    EXPECT_EQ(effectChanges.count(), 0);
    EXPECT_EQ(heroTint(), kHeroTint);

    EM::SendOnRessurected();
    EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
    // Read after the hero is up instead of assuming 100, as getting up may change the damage. The
    // expected value then cuts the 30 percent to a whole number just as the poison does.
    const int boosted = h.Damage();
    Blow();
    EXPECT_TRUE(PoisonEffect::PoisonEffectActivated());
    EXPECT_EQ(h.Damage(), boosted - boosted * 30 / 100);
}

// ---------------------------------------------------------------------------------------------
// Freeze

TEST_F(Debuffs, AFreezeHalvesTheHeroAnimationsForSixSecondsAndOneDuringItQuartersThem) {
    // Halves and quarters are exact in a float, so the speeds can be compared for equality.
    Fight<FreezeEffect>();
    Blow();
    EXPECT_EQ(heroSpeed(), 0.5f);
    EXPECT_TRUE(hero().EffectsAnimator()->IsTriggerSet("Freeze"));
    EXPECT_EQ(heroTint(), kFreezeTint);
    PlayTo(5.9);
    EXPECT_EQ(heroSpeed(), 0.5f);
    PlayTo(6.0 + kJustAfter);
    EXPECT_EQ(heroSpeed(), 1.0f);
    EXPECT_FALSE(FreezeEffect::FreezeEffectActivated());
    EXPECT_EQ(heroTint(), kHeroTint);

    PlayTo(7.0);
    Blow();  // the previous one has ended
    EXPECT_EQ(heroSpeed(), 0.5f);
    PlayTo(9.0);
    Blow();
    EXPECT_EQ(heroSpeed(), 0.25f);
    EXPECT_TRUE(FreezeEffect::FreezeEffectActivated());
    PlayTo(14.9);  // six seconds from the second freeze, not from the first
    EXPECT_EQ(heroSpeed(), 0.25f);
    EXPECT_EQ(heroTint(), kFreezeTint);
    PlayTo(15.0 + kJustAfter);
    // Back to full speed in one step: the end of a stacked freeze does not pass through one half
    // again.
    EXPECT_EQ(heroSpeed(), 1.0f);
    EXPECT_FALSE(FreezeEffect::FreezeEffectActivated());
}

TEST_F(Debuffs, TheEndOfAFreezeRestoresSpeedAndColourEvenWhileAStunRuns) {
    StunEffect* stun = nullptr;
    FreezeEffect& freeze = Fight<FreezeEffect>(1000, [&](EnemyBehavior& e, FreezeEffect& f) {
        f.stunEffect = stun = &Add<StunEffect>(e, 0);
    });
    PlayerBehavior& h = hero();
    Blow();
    PlayTo(5.5);
    stun->activationChance = 100;
    // Keeps this blow from freezing again, which would move the end from 6 s to 11.5 s; the linked
    // stun is tried all the same.
    freeze.activationChance = 0;
    Blow();
    ASSERT_TRUE(h.IsStunned());
    EXPECT_EQ(heroTint(), kMainTint);
    PlayTo(6.0 + kJustAfter);  // the stun lasts at least until 6.5 s
    EXPECT_TRUE(h.IsStunned());
    EXPECT_EQ(heroSpeed(), 1.0f);
    // The hero's own colour comes back although the stun that set the main tint is still running.
    EXPECT_EQ(heroTint(), kHeroTint);
}

// The stun is tried before the freeze's own rolls: stuns land whether or not the freeze does.
TEST_F(Debuffs, EveryFreezeAttemptGivesTheLinkedStunItsOwnTryFirst) {
    struct Case {
        const char* name;
        int freezeChance;
        int protectionValue;  // with the relic; 0 blocks nothing
        // With half of each blocked independently, 400 attempts give about 200 stuns, 200 freezes
        // and 100 stuns without a freeze. The ranges are some three and a half to four standard
        // deviations wide on either side, so a chance failure is rare. The first row is certain
        // and has no spread.
        int attempts, stunsLow, stunsHigh, freezesLow, freezesHigh, stunsAloneLow, stunsAloneHigh;
    };
    const Case cases[] = {
        {"the freeze's roll fails", 0, 0, 20, 20, 20, 0, 0, 20, 20},
        {"the relic blocks half", 100, 50, 400, 160, 240, 160, 240, 70, 130},
    };
    FreezeEffect& freeze =
        Fight<FreezeEffect>(1000, [](EnemyBehavior& e, FreezeEffect& f) { f.stunEffect = &Add<StunEffect>(e, 100); });
    PlayerBehavior& h = hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored in the middle of the fight, so the test also relies on the relic's values being
        // read at the attempt and not once at the start.
        Store({{"ProtectionRelicEnabling", 1}, {"ProtectionValue", c.protectionValue}});
        freeze.activationChance = c.freezeChance;
        int stuns = 0, freezes = 0, stunsAlone = 0;
        for (int i = 0; i < c.attempts; ++i) {
            Blow();
            stuns += h.IsStunned();
            freezes += FreezeEffect::FreezeEffectActivated();
            stunsAlone += h.IsStunned() && !FreezeEffect::FreezeEffectActivated();
            // Ends whatever landed, so that the next attempt is counted for itself and not for a
            // stun or freeze left running.
            EM::SendOnBossEncounterEnd();
        }
        EXPECT_GE(stuns, c.stunsLow);
        EXPECT_LE(stuns, c.stunsHigh);
        EXPECT_GE(freezes, c.freezesLow);
        EXPECT_LE(freezes, c.freezesHigh);
        EXPECT_GE(stunsAlone, c.stunsAloneLow);
        EXPECT_LE(stunsAlone, c.stunsAloneHigh);
    }
}

// ---------------------------------------------------------------------------------------------
// What the effects share

TEST_F(Debuffs, AStunDuringABurnOrFreezeTakesTheMainTintAndLeavesItForTheOtherDebuff) {
    FightingEffectBase* burn = nullptr;
    FightingEffectBase* freeze = nullptr;
    Fight<StunEffect>(1000, [&](EnemyBehavior& e, StunEffect&) {
        burn = &Add<BurningEffect>(e, 100);
        freeze = &Add<FreezeEffect>(e, 100);
    });
    for (auto [name, other] : {std::pair{"burn", burn}, std::pair{"freeze", freeze}}) {
        SCOPED_TRACE(name);
        // Tried directly on the effect, without a blow, and before the stun: the stun takes the
        // main tint only if the other debuff is already running.
        other->UseFightingEffect();
        Blow();  // the stun
        ASSERT_TRUE(hero().IsStunned());
        EXPECT_EQ(heroTint(), kMainTint);
        Seconds(2.1);  // the stun is over, the freeze's six seconds are not
        ASSERT_FALSE(hero().IsStunned());
        EXPECT_EQ(heroTint(), kMainTint) << "not the hero's own colour while the other debuff runs";
        EM::SendOnBossEncounterEnd();
        EXPECT_EQ(heroTint(), kHeroTint);
    }
}

// First the bleed runs from 0 to 6 s and the poison from 2 to 7 s, then the poison from 8 to 13 s
// and the bleed from 9 to 15 s. Each kind thus ends first once, while the other holds the later
// tint; the hero's own colour returns with the last one.
TEST_F(Debuffs, WhicheverOfBleedAndPoisonEndsFirstLeavesTheOthersTint) {
    PoisonEffect* poison = nullptr;
    Fight<BleedingEffect>(1000, [&](EnemyBehavior& e, BleedingEffect&) { poison = &Add<PoisonEffect>(e, 100); });
    Blow();  // the bleed
    PlayTo(2.0);
    poison->UseFightingEffect();
    EXPECT_EQ(heroTint(), kPoisonTint);
    PlayTo(6.0 + kJustAfter);
    ASSERT_FALSE(BleedingEffect::BleedingEffectActivated());
    EXPECT_EQ(heroTint(), kPoisonTint);
    PlayTo(7.0 + kJustAfter);
    EXPECT_EQ(heroTint(), kHeroTint);

    PlayTo(8.0);
    poison->UseFightingEffect();
    PlayTo(9.0);
    Blow();
    EXPECT_EQ(heroTint(), kBleedTint);
    PlayTo(13.0 + kJustAfter);
    ASSERT_FALSE(PoisonEffect::PoisonEffectActivated());
    EXPECT_EQ(heroTint(), kBleedTint);
    PlayTo(15.0 + kJustAfter);
    EXPECT_EQ(heroTint(), kHeroTint);
}

// Each of the four kinds in turn (the stun has its own test): about three in four successful
// attempts blocked with the relic at 75, none without it, and every block shown.
TEST_F(Debuffs, TheProtectionRelicBlocksEveryKindAtItsValue) {
    std::vector<std::pair<const char*, FightingEffectBase*>> effects;
    Fight<BleedingEffect>(1000, [&](EnemyBehavior& e, BleedingEffect& bleed) {
        effects = {{"bleeding", &bleed},
                   {"burning", &Add<BurningEffect>(e, 100)},
                   {"poison", &Add<PoisonEffect>(e, 100)},
                   {"freeze", &Add<FreezeEffect>(e, 100)}};
    });
    Animator& shown = *hero().EffectsAnimator();
    struct Case {
        // At 75 percent, 300 blocks are expected in 400 attempts with a standard deviation of
        // about 8.7, so 30 either way is rarely exceeded by chance. The second row keeps the value
        // at 75 and switches the relic off, which must stop all blocking.
        int relic, attempts, blocksLow, blocksHigh;
    };
    for (const Case& c : {Case{1, 400, 270, 330}, Case{0, 100, 0, 0}}) {
        Store({{"ProtectionRelicEnabling", c.relic}, {"ProtectionValue", 75}});
        for (auto [name, effect] : effects) {
            SCOPED_TRACE(std::string(name) + (c.relic ? " with the relic" : " without the relic"));
            int blocks = 0, starts = 0;
            for (int i = 0; i < c.attempts; ++i) {
                shown.ResetTrigger("DebuffProtection");
                effect->UseFightingEffect();
                starts += effect->_isEffectActivated;
                blocks += shown.IsTriggerSet("DebuffProtection");
                // Needed before the next attempt, since one made while the effect runs behaves
                // differently: a poison ignores it and a bleed stacks.
                EM::SendOnBossEncounterEnd();
            }
            // With a chance of 100 an attempt either starts the effect or shows a block. A block
            // without its trigger would make the sum fall short, and a start that also showed one
            // would make it too large.
            EXPECT_EQ(starts + blocks, c.attempts);
            EXPECT_GE(blocks, c.blocksLow);
            EXPECT_LE(blocks, c.blocksHigh);
        }
    }
}

TEST_F(Debuffs, ATickToZeroEndsNothingTheNextBossBlowEndsTheRun) {
    BleedingEffect* bleed = nullptr;
    Fight<BurningEffect>(1000, [&](EnemyBehavior& e, BurningEffect&) { bleed = &Add<BleedingEffect>(e, 100); });
    PlayerBehavior& h = hero();
    // Burn and bleed tick together for 10 + 20, still counted from the start health of 1000, so 45
    // goes to 15 after one second and stops at 0 after two.
    h.SetHealth(45);
    EventSpy gameOvers(EM::OnGameOver);
    Blow();  // the burn
    bleed->UseFightingEffect();
    PlayTo(4.0);  // 30 a second: 0 at 2 s
    EXPECT_EQ(h.Health(), 0);
    EXPECT_EQ(gameOvers.count(), 0);
    // The hero is already at 0, and this blow is what sends game over, once; that event in turn
    // ends both debuffs.
    Blow();
    EXPECT_EQ(gameOvers.count(), 1);
    EXPECT_FALSE(BurningEffect::BurningEffectActivated());
    EXPECT_FALSE(BleedingEffect::BleedingEffectActivated());
}

// ---------------------------------------------------------------------------------------------
// The icons and the flags

// One kind at a time, so that an icon following another kind's flag shows; the burn is added
// last, so its own reset is the last to announce a change.
TEST_F(Debuffs, TheIconsShowExactlyTheRunningDebuffs) {
    BleedingEffect* bleed = nullptr;
    PoisonEffect* poison = nullptr;
    FreezeEffect* freeze = nullptr;
    BurningEffect* burn = nullptr;
    Fight<StunEffect>(1000, [&](EnemyBehavior& e, StunEffect& stun) {
        bleed = &Add<BleedingEffect>(e, 100);
        poison = &Add<PoisonEffect>(e, 100);
        freeze = &Add<FreezeEffect>(e, 100);
        burn = &Add<BurningEffect>(e, 100);
        // Linked so that a second attempt of the burn brings on the stun, without a blow.
        burn->stunEffect = &stun;
    });
    std::vector<GameObject*> icons;
    {
        World::BuildScope scope(*world);
        GameObject& row = world->CreateObject("DebuffRow");
        auto& debuffs = row.AddComponent<ActiveDebuffs>();
        for (const char* name : {"stun", "bleed", "burnt", "poison", "freeze"}) {
            icons.push_back(&world->CreateObject(name, &row));
            // All start hidden, so an icon that shows later was switched on by a debuff.
            icons.back()->SetActive(false);
        }
        debuffs.stunImage = icons[0];
        debuffs.bleedImage = icons[1];
        debuffs.burntImage = icons[2];
        debuffs.poisonImage = icons[3];
        debuffs.freezeImage = icons[4];
    }
    Frames(1);
    // Joins the names of the active icons in the order of the list above, so the expected strings
    // follow that order and not the order in which the debuffs started.
    auto shown = [&] {
        std::string names;
        for (GameObject* icon : icons)
            if (icon->activeSelf()) names += (names.empty() ? "" : " ") + icon->name;
        return names;
    };
    burn->UseFightingEffect();
    EXPECT_EQ(shown(), "burnt");
    burn->UseFightingEffect();  // the stun, while burning
    EXPECT_EQ(shown(), "stun burnt");
    // Long enough for the stun to end; the burn has no end of its own and stays. No time is played
    // after this, so none of the debuffs started below can run out before the last check.
    Seconds(2.1);
    EXPECT_EQ(shown(), "burnt");
    poison->UseFightingEffect();
    EXPECT_EQ(shown(), "burnt poison");
    bleed->UseFightingEffect();
    EXPECT_EQ(shown(), "bleed burnt poison");
    freeze->UseFightingEffect();
    EXPECT_EQ(shown(), "bleed burnt poison freeze");
    EM::SendOnBossEncounterEnd();
    EXPECT_EQ(shown(), "");
}

// As when the scene is left in the middle of a fight: no reset, but no flag may stay up for
// the next run's icons and tints.
TEST_F(Debuffs, ABossDestroyedWhileItsDebuffsRunLeavesNoFlagUp) {
    std::vector<FightingEffectBase*> effects;
    Fight<StunEffect>(1000, [&](EnemyBehavior& e, StunEffect& stun) {
        effects = {&stun, &Add<BleedingEffect>(e, 100), &Add<BurningEffect>(e, 100), &Add<PoisonEffect>(e, 100),
                   &Add<FreezeEffect>(e, 100)};
    });
    // All five are started at once and asserted first, so that the flags found down at the end
    // were really up.
    for (FightingEffectBase* effect : effects) effect->UseFightingEffect();
    ASSERT_TRUE(StunEffect::StunEffectActivated() && BleedingEffect::BleedingEffectActivated() &&
                BurningEffect::BurningEffectActivated() && PoisonEffect::PoisonEffectActivated() &&
                FreezeEffect::FreezeEffectActivated());
    // From here on neither boss nor the pointers in effects may be used; the flags can still be
    // read because they are asked of the classes.
    world->Destroy(boss->gameObject());
    Frames(1);
    EXPECT_FALSE(StunEffect::StunEffectActivated());
    EXPECT_FALSE(BleedingEffect::BleedingEffectActivated());
    EXPECT_FALSE(BurningEffect::BurningEffectActivated());
    EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
    EXPECT_FALSE(FreezeEffect::FreezeEffectActivated());
}

}  // namespace
}  // namespace emberpath
