/*
 * Checks the hero's numbers and events by playing short runs in a test world, a few frames or
 * seconds at a time. Most tests store upgrade values, build a hero with MakeHero or StartRun, act
 * through its methods or through EventManager events, and then compare stats, HUD texts, bars and
 * animator triggers. The order matters: stats are worked out from the store when the hero is made,
 * so values stored later count only once a relic update or a blow reads them. Hero is the shared
 * fixture, and two parameterised suites derived from it cover the resurrection boost alone and the
 * boost mixed with poison, purchases and a relic.
 */
#include "game/core/PlayerBehavior.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "game/enemies/FightingEffectBase.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "tests/support/fight_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;
using testing::kFrame;

// Something that happens `delay` scaled seconds after `start` lands in the first frame at or
// after that moment.
void ExpectAfter(double when, double start, double delay) {
    // The lower bound gives a little for rounding in the summed frame times. The upper bound is
    // strict, so an event that comes a whole frame late fails.
    EXPECT_GE(when - start, delay - 1e-6);
    EXPECT_LT(when - start, delay + kFrame);
}

class Hero : public testing::FightTest {};

// ---------------------------------------------------------------------------------------------
// Stats, setters, stamina

TEST_F(Hero, StatsComeFromTheStoredUpgradesAndFoundRelics) {
    // The stored pairs go into an empty store; the fields after them are the stats the hero must
    // then have.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        int maxHealth, oneHP, damage, armor;
    };
    // Bonuses are percentages with the fraction dropped: 8 % of 333 is 26.64, so 333 becomes 359,
    // and 1 % of 150 is 1.5, so 150 becomes 151. The one-percent figure is cut the same way, 540
    // giving 5. It comes from the buffed maximum, as the row with 480 shows: 600 gives 6, where
    // 480 would give 4.
    const Case cases[] = {
        {"nothing stored yet", {}, 0, 0, 0, 0},
        {"plain upgrades", {{"HealthValue", 500}, {"DamageValue", 100}, {"ArmorValue", 10}}, 500, 5, 100, 10},
        {"endurance 8", {{"HealthValue", 500}, {"EnduranceRelicEnabling", 1}, {"EnduranceValue", 8}}, 540, 5, 0, 0},
        {"endurance bonus truncated", {{"HealthValue", 333}, {"EnduranceRelicEnabling", 1}, {"EnduranceValue", 8}}, 359, 3, 0, 0},
        {"one percent taken after the buff", {{"HealthValue", 480}, {"EnduranceRelicEnabling", 1}, {"EnduranceValue", 25}}, 600, 6, 0, 0},
        {"endurance value, relic not found", {{"HealthValue", 500}, {"EnduranceValue", 8}}, 500, 5, 0, 0},
        {"found flag other than 1", {{"HealthValue", 500}, {"EnduranceRelicEnabling", 2}, {"EnduranceValue", 8}}, 500, 5, 0, 0},
        {"power 35", {{"DamageValue", 100}, {"PowerRelicEnabling", 1}, {"PowerValue", 35}}, 0, 0, 135, 0},
        {"power bonus truncated", {{"DamageValue", 150}, {"PowerRelicEnabling", 1}, {"PowerValue", 1}}, 0, 0, 151, 0},
        {"power value, relic not found", {{"DamageValue", 150}, {"PowerValue", 35}}, 0, 0, 150, 0},
    };
    MakeRunController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for the row keeps keys of earlier rows from leaking in. It has to be filled
        // before MakeHero, which reads the stats from it.
        world->SetPrefs(std::make_unique<MemoryPrefs>());
        for (const auto& [key, value] : c.stored) world->prefs().SetInt(key, value);
        PlayerBehavior& h = MakeHero([](PlayerBehavior& p) { p.currentStamina = 80.0f; });
        EXPECT_EQ(h.MaxHealth, c.maxHealth);
        EXPECT_EQ(h.Health(), c.maxHealth);
        EXPECT_EQ(h.OneHP_Percentage(), c.oneHP);
        EXPECT_EQ(h.Damage(), c.damage);
        EXPECT_EQ(h.Armor(), c.armor);
        EXPECT_EQ(h.currentHealthText->text, std::to_string(c.maxHealth));
        EXPECT_EQ(h.maxHealthText->text, std::to_string(c.maxHealth));
        EXPECT_EQ(h.damageText->text, std::to_string(c.damage));
        EXPECT_EQ(h.armorText->text, std::to_string(c.armor));
        EXPECT_EQ(h._healthFillingDivider, static_cast<float>(c.maxHealth));
        // The maximum is whatever stamina the hero was made with, here the 80 set in the setup
        // callback.
        EXPECT_EQ(h.MaxStamina, 80.0f);
        EXPECT_EQ(h.ressurectionTimerText->text, "");
        // The loop makes one hero after another, and the static instance must name the newest.
        EXPECT_EQ(PlayerBehavior::instance.Get(), &h);
    }
    EXPECT_EQ(manager().playerCoinsText->text, "0");  // the new hero showed its empty purse
}

TEST_F(Hero, HealthAndStaminaSettersClampAndIgnoreASpentHero) {
    Store({{"HealthValue", 500}, {"EnduranceRelicEnabling", 1}, {"EnduranceValue", 8}});
    MakeRunController();
    // Both values are checked after a step, so a setter that disturbs the other stat is caught as
    // well.
    struct Step {
        bool health;  // else stamina
        int value;
        int expectedHealth;
        float expectedStamina;
    };
    // The maximum health is 500 plus 8 %, so 2000 is cut to 540, and -5 is raised to 0. Once
    // either value is 0 both setters do nothing: with health at 0, setting stamina to 50 leaves it
    // at 100, and with stamina at 0, setting health to 200 leaves it at 540.
    const std::pair<const char*, std::vector<Step>> sequences[] = {
        {"health runs out",
         {{true, 2000, 540, 100}, {true, 300, 300, 100}, {true, -5, 0, 100}, {true, 100, 0, 100}, {false, 50, 0, 100}}},
        {"stamina runs out",
         {{false, 1000, 540, 100}, {false, 40, 540, 40}, {false, -3, 540, 0}, {false, 60, 540, 0}, {true, 200, 540, 0}}},
    };
    for (const auto& [name, steps] : sequences) {
        SCOPED_TRACE(name);
        // A spent hero ignores its setters, so the second sequence needs a hero of its own.
        PlayerBehavior& h = MakeHero([](PlayerBehavior& p) { p.currentStamina = 100.0f; });
        for (const Step& step : steps) {
            SCOPED_TRACE(step.value);
            if (step.health) h.SetHealth(step.value);
            else h.SetStamina(static_cast<float>(step.value));
            EXPECT_EQ(h.Health(), step.expectedHealth);
            EXPECT_EQ(h.Stamina(), step.expectedStamina);
        }
    }
}

TEST_F(Hero, StaminaRunsOutAfterItsTimeAndEndsTheRunOnce) {
    EventSpy gameOvers(EM::OnGameOver);
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) {
        p.currentStamina = 100.0f;
        p.staminaUseRate = 2.0f;
    });
    // 100 stamina at 2 a second lasts 50 seconds. The test stops just short of that at 49.9, then
    // steps over it to 50.1.
    Seconds(49.9);
    EXPECT_EQ(gameOvers.count(), 0);
    EXPECT_GT(h.Stamina(), 0.0f);
    EXPECT_GT(h.staminaFilledBar->fillAmount(), 0.0f);
    Seconds(0.2);
    ASSERT_EQ(gameOvers.count(), 1);
    EXPECT_NEAR(gameOvers.times[0], 50.0, 0.03);
    EXPECT_EQ(h.Stamina(), 0.0f);
    // Stamina stays at 0 during these seconds, so an event sent on every empty frame would raise
    // the count above 1.
    Seconds(5.0);
    EXPECT_EQ(gameOvers.count(), 1);
    EXPECT_EQ(h.staminaFilledBar->fillAmount(), 0.0f);
    EXPECT_EQ(h.staminaUseRate, 0.0f);
}

TEST_F(Hero, SafeZoneHoldsTheDrainAndTheFightDoesNot) {
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) {
        p.currentStamina = 100.0f;
        p.staminaUseRate = 2.0f;
    });
    // At 2 a second, ten seconds take 100 to 80, the ten in the safe zone take nothing, five more
    // give 70, and five in the fight give 60.
    Seconds(10.0);
    EXPECT_NEAR(h.Stamina(), 80.0f, 0.1f);
    EM::SendOnSafeZoneEnter();
    Seconds(10.0);
    EXPECT_NEAR(h.Stamina(), 80.0f, 0.1f);
    EM::SendOnSafeZoneExit();
    Seconds(5.0);
    EXPECT_NEAR(h.Stamina(), 70.0f, 0.1f);
    // The enemy has far more health than the hero can take in five seconds, so the fight lasts
    // through the measurement.
    Engage(MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; }));
    Seconds(5.0);
    EXPECT_NEAR(h.Stamina(), 60.0f, 0.2f);
    EXPECT_FLOAT_EQ(h.staminaFilledBar->fillAmount(), h.Stamina() / 100.0f);
}

TEST_F(Hero, StaminaRunningOutInAFightStopsTheEnemysPacingOfHeroSwings) {
    EventSpy gameOvers(EM::OnGameOver);
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) {
        // 2.5 stamina at 1 a second runs out between the second swing and the third, which would
        // be due at 3 seconds.
        p.currentStamina = 2.5f;
        p.staminaUseRate = 1.0f;
        p.attackDelay = 1.0f;
    });
    Engage(MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; }));
    // The six seconds are played inside this call, so the game over happens during it, and a third
    // swing would have ample time to show.
    const std::vector<double> swings = TriggerTimes(*h.playerAnimator, "Attack", 6.0);
    ASSERT_EQ(gameOvers.count(), 1);
    EXPECT_EQ(swings.size(), 2u);  // at 1 and 2 seconds into the fight; none after the fall
    for (double swing : swings) EXPECT_LT(swing, gameOvers.times[0]);
}

TEST_F(Hero, RelicsFoundMidRunRaiseTheRunningStats) {
    // The relics have values but no found flags yet, so the run starts with the plain 500 health
    // and 100 damage.
    Store({{"EnduranceValue", 8}, {"PowerValue", 35}});
    PlayerBehavior& h = StartRun();
    GameObject& enduranceIcon = *world->FindByPath("HUD/RelicRow/Endurance");
    GameObject& powerIcon = *world->FindByPath("HUD/RelicRow/Power");
    h.SetHealth(300);
    h.SetDamage(180);  // bought in a safe zone

    h.UpdateHPOnRelicObtained();  // flags still 0: nothing happens
    h.UpdateDamageOnRelicObtained();
    EXPECT_EQ(h.MaxHealth, 500);
    EXPECT_EQ(h.Damage(), 180);

    Store({{"EnduranceRelicEnabling", 1}, {"PowerRelicEnabling", 1}});
    // 8 % of 500 is 40, added to the maximum and to the current health alike, so 300 becomes 340
    // and the 200 points already lost stay lost.
    h.UpdateHPOnRelicObtained();
    EXPECT_EQ(h.MaxHealth, 540);
    EXPECT_EQ(h.Health(), 340);
    EXPECT_EQ(h.maxHealthText->text, "540");
    EXPECT_EQ(h.currentHealthText->text, "340");
    // The bar still divides by the maximum the hero was made with, 500, and not by the new 540.
    // That is why 540 health gives 1.08 further down, which the bar holds at 1.
    EXPECT_FLOAT_EQ(h.healthFilledBar->fillAmount(), 340.0f / 500.0f);
    EXPECT_EQ(h.OneHP_Percentage(), 5);
    EXPECT_TRUE(enduranceIcon.activeSelf());

    h.UpdateDamageOnRelicObtained();
    EXPECT_EQ(h.Damage(), 135);  // the purchase is replaced by the buffed base
    EXPECT_EQ(h.damageText->text, "135");
    EXPECT_TRUE(powerIcon.activeSelf());

    h.SetHealth(540);
    h.UpdateHealthBar();
    EXPECT_EQ(h.Health(), 540);
    EXPECT_EQ(h.healthFilledBar->fillAmount(), 1.0f);  // reads above full, shown full
}

TEST_F(Hero, TintGoesOnTheMaterialAndBackToItsColourAtCreation) {
    PlayerBehavior& h = StartRun();
    Material& material = *h._renderer->material;
    EXPECT_EQ(h._defaultColor, kHeroTint);
    // The colour is read back from the renderer's material, so a tint kept only in a field of the
    // hero would fail.
    h.SetColor(Color::red);
    EXPECT_EQ(material.GetColor(Material::kColor), Color::red);
    h.ResetColor();
    EXPECT_EQ(material.GetColor(Material::kColor), kHeroTint);
}

// ---------------------------------------------------------------------------------------------
// Combat

TEST_F(Hero, EnemyBlowsGoThroughArmorAndTheFatalOneEndsTheRunOnce) {
    EventSpy gameOvers(EM::OnGameOver);
    PlayerBehavior& h = StartRun();
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; });
    Engage(enemy);
    Animator& display = *manager().gameplayAnimator;

    struct Case {
        const char* name;
        int enemyDamage, heroArmor, healthBefore;
        int healthAfter;
        // The popup shows the health really lost: 60 against armor 10 gives 50, and a blow of 50
        // on 30 health gives 30. When the armor takes it all there is no popup.
        std::optional<std::string> popup;
    };
    const Case cases[] = {
        {"60 against 10", 60, 10, 500, 450, "50"},
        {"weaker than the armor", 10, 25, 450, 450, std::nullopt},
        {"more than is left", 50, 0, 30, 0, "30"},
    };
    // The rows share one hero and one enemy. The fatal row must stay last, because a hero at 0
    // health ignores SetHealth and could not be set up for another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy.SetDamage(c.enemyDamage);
        h.SetArmor(c.heroArmor);
        h.SetHealth(c.healthBefore);
        // Both triggers are cleared so that a row can't pass on what the previous blow left set.
        // Even a blow the armor stops has to set them again.
        h.playerAnimator->ResetTrigger("GotHit");
        display.ResetTrigger("DrainHealth");
        const std::size_t popupsBefore = Popups().size();

        h.PlayerGetHit();
        EXPECT_EQ(h.Health(), c.healthAfter);
        EXPECT_EQ(h.currentHealthText->text, std::to_string(c.healthAfter));
        EXPECT_FLOAT_EQ(h.healthFilledBar->fillAmount(), c.healthAfter / 500.0f);
        EXPECT_TRUE(h.playerAnimator->IsTriggerSet("GotHit"));
        EXPECT_TRUE(display.IsTriggerSet("DrainHealth"));
        const std::vector<std::string> popups = Popups();
        if (c.popup) {
            ASSERT_EQ(popups.size(), popupsBefore + 1);
            EXPECT_EQ(popups.back(), *c.popup);
        } else {
            EXPECT_EQ(popups.size(), popupsBefore);
        }
    }
    EXPECT_EQ(gameOvers.count(), 1);
    EXPECT_TRUE(h._isPlayerDefeated);

    h.PlayerGetHit();  // a blow on the fallen hero
    EXPECT_EQ(h.Health(), 0);
    EXPECT_EQ(gameOvers.count(), 1);

    // Both loops are over. The enemy's swing whose wait was already running still comes, one
    // enemy delay after contact; none follows it. The enemy no longer paces the hero's swings.
    EXPECT_EQ(TriggerTimes(*enemy.AnimController(), "Attack", 4.0).size(), 1u);
    EXPECT_TRUE(TriggerTimes(*h.playerAnimator, "Attack", 2.0).empty());

    // SetHealth can't raise a fallen hero, so resurrection has to restore the health itself and
    // clear the defeat flag.
    EM::SendOnRessurected();
    EXPECT_EQ(h.Health(), 500);
    EXPECT_EQ(h.currentHealthText->text, "500");
    EXPECT_EQ(h.healthFilledBar->fillAmount(), 1.0f);
    EXPECT_FALSE(h._isPlayerDefeated);
}

// Notes the hero's health whenever the effect is used, so the order of effect and damage can be
// read from the numbers. It reads the static hero instance, so a hero must exist by then. The
// other overrides are empty because the recorder has no condition or flag to keep.
class RecordingEffect : public FightingEffectBase {
    EMBER_COMPONENT(RecordingEffect)
public:
    std::vector<int> heroHealthSeen;
    void UseFightingEffect() override { heroHealthSeen.push_back(PlayerBehavior::instance->Health()); }
    void ResetEffectCondition() override {}

protected:
    void SetClassFlag(bool) override {}
};

TEST_F(Hero, ABossTriesItsEffectBeforeEachBlowLandsAndAMobNever) {
    // 250 health without armor takes three blows of 100: 150, 50, then 0.
    Store({{"HealthValue", 250}, {"ArmorValue", 0}});
    PlayerBehavior& h = StartRun();
    auto withRecorder = [](EnemyBehavior& e) {
        e.currentHealth = 100000;
        e.damage = 100;
        e.fightingEffect = &e.gameObject().AddComponent<RecordingEffect>();
    };
    EnemyBehavior& mob = MakeEnemy(withRecorder);
    Engage(mob);
    h.PlayerGetHit();
    // The cast is valid because withRecorder gave this enemy a RecordingEffect.
    EXPECT_TRUE(static_cast<RecordingEffect*>(mob.FightingEffect())->heroHealthSeen.empty());
    EXPECT_EQ(h.Health(), 150);
    // The mob's encounter is closed and the mob destroyed before the boss is engaged, so the blows
    // that follow are the boss's.
    EM::SendOnEncounterEnd();
    world->Destroy(mob.gameObject());

    h.SetHealth(250);
    EnemyBehavior& boss = MakeBoss(RelicType::None, withRecorder);
    Engage(boss);
    for (int blow = 0; blow < 3; ++blow) h.PlayerGetHit();
    EXPECT_EQ(h.Health(), 0);
    // These are the values before the blows. An effect tried after the damage would have seen 150,
    // 50 and 0.
    EXPECT_EQ(static_cast<RecordingEffect*>(boss.FightingEffect())->heroHealthSeen, (std::vector<int>{250, 150, 50}));
}

TEST_F(Hero, VampireHealsOnEveryHeroBlowUpToMaxHealth) {
    Store({{"VampireRelicEnabling", 1}, {"VampireValue", 4}});
    PlayerBehavior& h = StartRun();
    ASSERT_EQ(h.OneHP_Percentage(), 5);
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; });
    Engage(enemy);
    // A blow heals 4 times the one-percent figure of 5, which is 20. From 495 that would be 515,
    // so it stops at the maximum of 500.
    const std::pair<int, int> heals[] = {{400, 420}, {495, 500}, {500, 500}};
    for (auto [before, after] : heals) {
        SCOPED_TRACE(before);
        h.SetHealth(before);
        h.AttackEnemy();
        EXPECT_EQ(h.Health(), after);
        EXPECT_EQ(h.currentHealthText->text, std::to_string(after));
    }
    EXPECT_EQ(enemy.Health(), 100000 - 3 * 100);

    // Clearing the flag in the middle of the run is enough to stop the healing, so the relic is
    // looked up at the blow and not only when the hero is made.
    Store({{"VampireRelicEnabling", 0}});
    h.SetHealth(400);
    h.AttackEnemy();
    EXPECT_EQ(h.Health(), 400);
}

TEST_F(Hero, EnemySwingsEveryEnemyDelayFromContactUntilTheFightEnds) {
    PlayerBehavior& h = StartRun();
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) {
        e.currentHealth = 100000;
        // Swings fall at 1.5, 3 and 4.5 seconds after contact. The fourth, due at 6, lies outside
        // the five seconds watched.
        e.attackDelay = 1.5f;
    });
    const double contact = Engage(enemy);
    const std::vector<double> swings = TriggerTimes(*enemy.AnimController(), "Attack", 5.0);
    ASSERT_EQ(swings.size(), 3u);
    for (int i = 0; i < 3; ++i) ExpectAfter(swings[i], contact, 1.5 * (i + 1));

    h.playerAnimator->SetTrigger("Attack");  // a swing set just before the end
    // Even after this call the end of the encounter must leave the default use rate in place.
    h.StopUseStamina();
    EM::SendOnEncounterEnd();
    EXPECT_FALSE(h.playerAnimator->IsTriggerSet("Attack"));
    EXPECT_EQ(h.staminaUseRate, h._defaultStaminaUseRate);
    EXPECT_EQ(h.Enemy.Get(), nullptr);
    // Three seconds are two enemy delays. Unlike after the hero's death, not even a swing already
    // being waited for may come.
    EXPECT_TRUE(TriggerTimes(*enemy.AnimController(), "Attack", 3.0).empty());
}

TEST_F(Hero, AfterTheBossFallsEnemyIsClearedButLastEnemyStillNamesIt) {
    PlayerBehavior& h = StartRun();
    EventSpy combatEnds(EM::OnCombatEnd);
    // 50 health is less than one blow of 100, so the first strike kills.
    EnemyBehavior& boss = MakeBoss(RelicType::None, [](EnemyBehavior& e) { e.currentHealth = 50; });
    Engage(boss);
    h.AttackEnemy();
    EXPECT_EQ(boss.Health(), 0);
    // The blow only empties the boss's health; the combat end is sent in the next frame.
    EXPECT_EQ(combatEnds.count(), 0);
    Frames(1);
    EXPECT_EQ(combatEnds.count(), 1);
    EXPECT_EQ(h.Enemy.Get(), nullptr);
    EXPECT_EQ(h.LastEnemy.Get(), &boss);
    EXPECT_FALSE(h._isInCombat);

    const std::size_t popups = Popups().size();
    h.AttackEnemy();  // a late strike frame: no enemy, nothing happens
    EXPECT_EQ(Popups().size(), popups);
    EXPECT_EQ(boss.Health(), 0);
}

// ---------------------------------------------------------------------------------------------
// Resurrection

struct BoostCase {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
    float multiplier;
    int damageBefore, boosted;
    const char* message;
    // GoogleTest finds this overload by argument type and prints the name in place of the raw
    // bytes of the struct.
    friend void PrintTo(const BoostCase& c, std::ostream* out) { *out << c.name; }
};

class Boost : public Hero, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(Boost, MultipliesDamageForItsTimeThenTakesBackItsGain) {
    const BoostCase& c = GetParam();
    // The upgrades must be stored before StartRun, or the hero would be made without them.
    for (const auto& [key, value] : c.stored) world->prefs().SetInt(key, value);
    PlayerBehavior& h = StartRun([&](PlayerBehavior& p) {
        p.ressurectionDamageBoost = c.multiplier;
        p.ressurectionDamageBoostTime = 10;
    });
    ASSERT_EQ(h.Damage(), c.damageBefore);
    EM::SendOnGameOver();

    EM::SendOnRessurected();
    EXPECT_EQ(h.Damage(), c.boosted);
    EXPECT_EQ(h.damageText->text, std::to_string(c.boosted));
    EXPECT_EQ(h.ressurectBoostText->text, c.message);
    EXPECT_TRUE(h.ressurectTextAnimator->IsTriggerSet("OnRessurected"));
    EXPECT_TRUE(h.increasedDamageAnimator->IsTriggerSet("OnDamageIncreased"));
    EXPECT_TRUE(h.EffectsAnimator()->IsTriggerSet("Ressurection"));

    // The two waits straddle the end of the boost, at 9.95 and 10.05 seconds.
    Seconds(9.95);
    EXPECT_TRUE(h._isDamageBoosted);
    EXPECT_EQ(h.Damage(), c.boosted);
    Seconds(0.1);
    EXPECT_FALSE(h._isDamageBoosted);
    EXPECT_EQ(h.Damage(), c.damageBefore);
    EXPECT_EQ(h.damageText->text, std::to_string(c.damageBefore));
    EXPECT_EQ(h.ressurectionTimerText->text, "");
}

// 135 times 1.5 is 202.5, cut to 202, and the end of the boost must lead back to exactly 135. The
// names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Boost,
    ::testing::Values(BoostCase{"Double", {{"DamageValue", 150}}, 2.0f, 150, 300, "damage boosted x2\nfor 10 seconds!"},
                      BoostCase{"OneAndAHalfTruncated",
                                {{"DamageValue", 100}, {"PowerRelicEnabling", 1}, {"PowerValue", 35}},
                                1.5f, 135, 202, "damage boosted x1.5\nfor 10 seconds!"}),
    [](const ::testing::TestParamInfo<BoostCase>& info) { return std::string(info.param.name); });

// The boost and a poison each take back only their own share of the hero's damage, whatever
// else changed it meanwhile: a purchase, the power relic of a boss that dies, the other one. A
// hero of 100 damage, boosted x2 for 10 s; the poison takes 30 % for 5 s; the relic makes 135.
enum class Step { Boost, Poison, Buy, BossDies, Look };
// Moments must be listed in rising order of time, since the test only plays forward and a moment
// already past would take effect at once.
struct Moment {
    double at;  // scaled seconds from the contact with the poisoning boss
    Step step;
    int damage;  // just after it
};
// The last moment must lie after the end of any boost or poison in the list, because the test
// closes by checking that neither is still active.
struct OverlapCase {
    const char* name;
    std::vector<Moment> moments;
    friend void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }
};

class BoostAndPoison : public Hero, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(BoostAndPoison, EachTakesBackOnlyItsOwnShare) {
    Store({{"DamageValue", 100}, {"PowerValue", 35}});
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) {
        p.ressurectionDamageBoost = 2.0f;
        p.ressurectionDamageBoostTime = 10;
    });
    // The poison is certain at a chance of 100, and with 0 damage the hits that bring it can't
    // wear the hero down.
    EnemyBehavior& boss = MakeBoss<PoisonEffect>(RelicType::Power, [](EnemyBehavior& e) {
        e.currentHealth = 100000;
        e.damage = 0;
        e.FightingEffect()->activationChance = 100;
    });
    const double start = Engage(boss);
    for (const Moment& m : GetParam().moments) {
        while (world->time.time - start < m.at - 1e-6) Frames(1);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        switch (m.step) {
            // The event is sent without a game over before it, as only the boost is wanted here.
            case Step::Boost: EM::SendOnRessurected(); break;
            case Step::Poison:
                h.PlayerGetHit();
                ASSERT_TRUE(PoisonEffect::PoisonEffectActivated());
                break;
            case Step::Buy:  // as the merchant's damage slot does
                h.SetDamage(h.Damage() + 10);
                h.UpdateAllStats();
                break;
            case Step::BossDies:
                // The hit is a hundred times the boss's health, so it kills at once whatever the
                // hero's damage is at that moment.
                boss.EnemyTakeHit(10000000);
                Frames(1);  // the fight ends a frame later: the relic, then the boss's debuffs end
                ASSERT_TRUE(h.IsGetRelic());
                // Moments are waited for in scaled time, so a scale left at 0 would keep the loop
                // from ever reaching the next one.
                world->time.timeScale = 1.0f;  // the relic window closed
                break;
            case Step::Look: break;
        }
        EXPECT_EQ(h.Damage(), m.damage);
        EXPECT_EQ(h.damageText->text, std::to_string(m.damage));
    }
    EXPECT_FALSE(h._isDamageBoosted);
    EXPECT_FALSE(PoisonEffect::PoisonEffectActivated());
    // With boost and poison both over, nothing may remain on top of the hero's own damage.
    EXPECT_EQ(h.Damage(), h.OwnDamage());
}

constexpr double kEnds = 0.05;  // just past the end of a boost or a poison

// The figures fit one rule: own damage plus a boost gain fixed when the boost starts, less 30 % of
// that sum while poisoned. In the first case 100 + 100 is 200, poison makes it 140, the boost's
// end leaves 70 and the poison's end 100. A purchase of 10 adds just 10 to 200, and the relic
// gives 135 + 100 = 235, not 270. The boss's death also ends its poison, so 140 goes straight to
// 235.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoostAndPoison,
    ::testing::Values(OverlapCase{"BoostThenALatePoison",
                                  {{0, Step::Boost, 200},
                                   {8, Step::Poison, 140},
                                   {10 + kEnds, Step::Look, 70},
                                   {13 + kEnds, Step::Look, 100}}},
                      OverlapCase{"PoisonThenBoost",
                                  {{0, Step::Poison, 70},
                                   {2, Step::Boost, 140},
                                   {5 + kEnds, Step::Look, 200},
                                   {12 + kEnds, Step::Look, 100}}},
                      OverlapCase{"PurchaseDuringTheBoost",
                                  {{0, Step::Boost, 200}, {3, Step::Buy, 210}, {10 + kEnds, Step::Look, 110}}},
                      OverlapCase{"BossDiesDuringTheBoostLongAfterAPoison",
                                  {{0, Step::Poison, 70},
                                   {5 + kEnds, Step::Look, 100},
                                   {6, Step::Boost, 200},
                                   {8, Step::BossDies, 235},
                                   {16 + kEnds, Step::Look, 135}}},
                      OverlapCase{"BossDiesDuringAPoison",
                                  {{0, Step::Poison, 70}, {2, Step::BossDies, 135}, {6, Step::Look, 135}}},
                      OverlapCase{"BossDiesDuringAPoisonOverTheBoost",
                                  {{0, Step::Boost, 200},
                                   {7, Step::Poison, 140},
                                   {8, Step::BossDies, 235},
                                   {10 + kEnds, Step::Look, 135}}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

TEST_F(Hero, CountdownShowsTheSecondsLeftAndClearsAtTheEnd) {
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) { p.ressurectionDamageBoostTime = 10; });
    EXPECT_EQ(h.ressurectionTimerText->text, "");
    EM::SendOnGameOver();
    EM::SendOnRessurected();
    const double start = world->time.time;
    std::vector<std::pair<double, std::string>> shown;
    std::string last = h.ressurectionTimerText->text;
    EXPECT_EQ(last, "");
    // Two seconds past the end of the boost are watched too, so a text that changes again after
    // clearing would be counted.
    while (world->time.time < start + 12.0) {
        Frames(1);
        if (h.ressurectionTimerText->text != last) {
            last = h.ressurectionTimerText->text;
            shown.emplace_back(world->time.time, last);
        }
    }
    // Nothing shows during the first second, so the ten changes are 9 down to 1 and then the empty
    // text. Change i comes i + 1 seconds after the resurrection: "9" at 1 second, the clearing at
    // 10.
    ASSERT_EQ(shown.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].second, i < 9 ? std::to_string(9 - i) : "");
        ExpectAfter(shown[i].first, start, i + 1.0);
    }
}

TEST_F(Hero, ASecondResurrectionDuringTheBoostRefillsButDoesNotBoostAgain) {
    Store({{"DamageValue", 150}});
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) {
        p.ressurectionDamageBoost = 2.0f;
        p.ressurectionDamageBoostTime = 10;
        p.currentStamina = 100.0f;
    });
    EM::SendOnGameOver();
    EM::SendOnRessurected();
    const double start = world->time.time;
    Seconds(4.0);
    h.SetHealth(100);
    h.SetStamina(20.0f);
    EM::SendOnGameOver();
    EM::SendOnRessurected();
    EXPECT_EQ(h.Health(), 500);
    EXPECT_EQ(h.Stamina(), 100.0f);
    EXPECT_EQ(h.staminaFilledBar->fillAmount(), 1.0f);
    // 150 doubled once. A second boost on top would give 600.
    EXPECT_EQ(h.Damage(), 300);
    // This is 4.5 seconds after the first resurrection, where its countdown has shown 6 since
    // second 4. A restarted one would not have reached a number yet.
    Seconds(0.5);
    EXPECT_EQ(h.ressurectionTimerText->text, "6");  // still the first countdown

    while (world->time.time < start + 10.0 - 1e-6) Frames(1);
    EXPECT_EQ(h.Damage(), 150);
    EXPECT_FALSE(h._isDamageBoosted);
    // A boost counted from the second resurrection would end at 14 seconds. Playing on to 15 shows
    // that nothing is taken off the damage a second time.
    Seconds(5.0);
    EXPECT_EQ(h.Damage(), 150);
    EXPECT_EQ(h.ressurectionTimerText->text, "");
}

TEST_F(Hero, ResurrectionAfterStaminaRanOutLetsItRunOutAgain) {
    EventSpy gameOvers(EM::OnGameOver);
    PlayerBehavior& h = StartRun([](PlayerBehavior& p) {
        p.currentStamina = 10.0f;
        p.staminaUseRate = 10.0f;
    });
    // 10 stamina at 10 a second is gone after one second, so 1.5 is enough both here and after the
    // resurrection.
    Seconds(1.5);
    ASSERT_EQ(gameOvers.count(), 1);
    EXPECT_TRUE(h._isOnStaminaRanOutEventCalled);
    EXPECT_EQ(h.Health(), 500);

    EM::SendOnRessurected();
    EXPECT_EQ(h.Stamina(), 10.0f);
    EXPECT_EQ(h.staminaFilledBar->fillAmount(), 1.0f);
    // This flag is set once the stamina has run out. Resurrection must clear it and bring back the
    // use rate, which drops to 0 at that point, or the second game over could not come.
    EXPECT_FALSE(h._isOnStaminaRanOutEventCalled);
    EXPECT_EQ(h.staminaUseRate, 10.0f);
    Seconds(1.5);
    EXPECT_EQ(gameOvers.count(), 2);
}

}  // namespace
}  // namespace emberpath
