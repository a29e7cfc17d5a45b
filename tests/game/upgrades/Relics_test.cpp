/*
 * Checks how a relic is handed over, remembered in the preferences, applied to the hero's stats
 * and shown in the icon row. The first test goes through a boss fight, the second calls GiveRelic
 * directly for each kind, and the last two work from flags stored by hand. A hero reads the
 * preferences when it is created, so values are stored first and a changed store needs a new hero
 * before the row can reflect it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/upgrades/ActiveRelics.hpp"
#include "game/upgrades/RelicsManager.hpp"
#include "tests/support/fight_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;

const RelicType kRelics[] = {RelicType::Endurance, RelicType::Vampire, RelicType::Power, RelicType::Protection,
                             RelicType::Necklace};

class Relics : public testing::FightTest {
protected:
    // Names of the relic icons of the newest hero's row that show.
    std::vector<std::string> ShownIcons() const {
        // Names come out in the order of relicImages, not in the order the relics were found, so
        // expected lists must follow the row.
        std::vector<std::string> shown;
        for (const Ref<RelicTypeUI>& icon : hero().ActiveRelicsController()->relicImages)
            if (icon->gameObject().activeSelf()) shown.push_back(icon->gameObject().name);
        return shown;
    }
    // Engage must come first, since it makes this boss the hero's current Enemy. One blow has to
    // be enough, so the boss needs less health than the hero's damage.
    void BeatBoss(EnemyBehavior& boss) {
        Engage(boss);
        hero().AttackEnemy();
        Frames(1);
    }
};

TEST_F(Relics, TheFirstBossWithARelicHandsItOverOnceAndTheNextOneNothing) {
    Store({{"PowerValue", 35}});
    PlayerBehavior& h = StartRun();
    EventSpy relicsFound(EM::OnRelicObtained);
    // 50 health is below the hero's 100 damage, so a single attack kills.
    auto weak = [](EnemyBehavior& e) { e.currentHealth = 50; };

    EnemyBehavior& first = MakeBoss(RelicType::Power, weak);
    BeatBoss(first);
    EXPECT_EQ(relicsFound.count(), 1);
    EXPECT_TRUE(h.IsGetRelic());
    EXPECT_EQ(world->time.timeScale, 0.0f);
    EXPECT_TRUE(h.obtainedRelicAnimator->IsTriggerSet("Launch"));
    EXPECT_EQ(h.RelicImage()->sprite.name, "relic_Power");
    EXPECT_EQ(h.RelicDescription()->text, "obtained new relic!\nthe Power relic");
    EXPECT_EQ(world->prefs().GetInt("PowerRelicEnabling"), 1);
    EXPECT_EQ(h.Damage(), 135);
    EXPECT_EQ(h.damageText->text, "135");
    EXPECT_EQ(ShownIcons(), std::vector<std::string>{"Power"});
    EXPECT_EQ(h.CoinsCount, 500);  // the reward comes as well

    // The window's close control.
    h.obtainedRelicAnimator->gameObject().SetActive(false);
    // Handing over the relic stopped the scaled time. With 1 restored here, the check after the
    // second fight can tell whether that boss stopped it again.
    world->time.timeScale = 1.0f;
    world->Destroy(first.gameObject());
    // This text and the 180 below act as markers: a second handover would replace the text and
    // raise the damage.
    h.RelicDescription()->text = "closed";
    h.SetDamage(180);  // bought since

    BeatBoss(MakeBoss(RelicType::Power, weak));
    EXPECT_EQ(relicsFound.count(), 1);
    EXPECT_FALSE(h.IsGetRelic());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    EXPECT_EQ(h.RelicDescription()->text, "closed");
    EXPECT_EQ(h.Damage(), 180);
    EXPECT_EQ(h.CoinsCount, 1000);
}

TEST_F(Relics, EachRelicSetsItsOwnFlagShowsItsOwnIconAndBuffsWhatItShould) {
    struct Case {
        RelicType relic;
        int maxHealth, damage;
    };
    // Endurance adds a percentage: 8 percent of 500 is 40, hence 540. Power turns 100 into 135
    // with its 35. The others leave both stats alone, and None must change nothing at all.
    const Case cases[] = {
        {RelicType::Endurance, 540, 100}, {RelicType::Vampire, 500, 100},    {RelicType::Power, 500, 135},
        {RelicType::Protection, 500, 100}, {RelicType::Necklace, 500, 100}, {RelicType::None, 500, 100},
    };
    MakeRunController();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.relic));
        // A fresh store for each case keeps the flag of the previous relic from showing up in this
        // one.
        world->SetPrefs(std::make_unique<MemoryPrefs>());
        Store({{"HealthValue", 500}, {"DamageValue", 100}, {"EnduranceValue", 8}, {"PowerValue", 35}});
        PlayerBehavior& h = MakeHero();
        auto& giver = world->CreateObject("Giver").AddComponent<RelicsManager>();
        giver.relicType = c.relic;
        Frames(1);
        EventSpy relicsFound(EM::OnRelicObtained);

        giver.GiveRelic();
        EXPECT_EQ(relicsFound.count(), c.relic == RelicType::None ? 0 : 1);
        for (RelicType other : kRelics) {
            const std::string key(RelicsManager::KeyOf(other));
            // HasKey is stricter than reading the value: even a 0 written under another relic's
            // key would fail.
            EXPECT_EQ(world->prefs().HasKey(key), other == c.relic) << key;
        }
        EXPECT_EQ(giver.IsRelicObtained(c.relic), c.relic != RelicType::None);
        EXPECT_EQ(ShownIcons(), c.relic == RelicType::None ? std::vector<std::string>{}
                                                           : std::vector<std::string>{std::string(Name(c.relic))});
        EXPECT_EQ(h.MaxHealth, c.maxHealth);
        EXPECT_EQ(h.Damage(), c.damage);
    }
}

TEST_F(Relics, OnlyTheFiveFoundFlagsHoldingOneCountAsObtained) {
    struct Case {
        const char* stored;
        int value;
        const char* asked;
        bool obtained;
    };
    const Case cases[] = {
        {"PowerRelicEnabling", 1, "PowerRelicEnabling", true},
        {"NecklaceRelicEnabling", 1, "NecklaceRelicEnabling", true},
        {"PowerRelicEnabling", 2, "PowerRelicEnabling", false},
        {"PowerRelicEnabling", 0, "PowerRelicEnabling", false},
        {"PowerValue", 1, "PowerValue", false},
        {"SomeOtherFlag", 1, "SomeOtherFlag", false},
        {"VampireRelicEnabling", 1, "PowerRelicEnabling", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " asked as " + c.asked);
        // Only the stored pair of this case exists when the question is asked.
        world->SetPrefs(std::make_unique<MemoryPrefs>());
        Store({{c.stored, c.value}});
        EXPECT_EQ(RelicsManager::IsRelicObtained(std::string_view(c.asked)), c.obtained);
    }
    auto& giver = world->CreateObject("Giver").AddComponent<RelicsManager>();
    EXPECT_FALSE(giver.IsRelicObtained(RelicType::None));
}

TEST_F(Relics, TheIconRowShowsTheRelicsFoundInEarlierRunsFromTheStart) {
    StartRun();
    EXPECT_TRUE(ShownIcons().empty());

    // The 2 under the Power flag is there to be ignored, as only 1 counts as found.
    Store({{"VampireRelicEnabling", 1}, {"NecklaceRelicEnabling", 1}, {"PowerRelicEnabling", 2}});
    MakeHero();
    Frames(1);
    EXPECT_EQ(ShownIcons(), (std::vector<std::string>{"Vampire", "Necklace"}));
}

}  // namespace
}  // namespace emberpath
