/*
 * Covers the screen where found relics are raised with magic stones, each step being paid for and
 * then decided by a random draw. Starting the screen brings each relic's Value, Lvl and Price keys
 * in line and locks the items whose relic was not found. Ready puts a relic at a chosen level with
 * just enough stones, NextRoll fixes the outcome of the coming draw, and UpgradeStats makes the
 * attempt. Stored levels run from 0 to 19, while the texts show them one higher.
 */
#include "game/upgrades/RelicsUpgrade.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/random.hpp"
#include "game/core/EventManager.hpp"
#include "tests/support/upgrade_screen_fixture.hpp"

namespace emberpath {
namespace {

using EM = EventManager;
using testing::EventSpy;

// The name is the prefix of the relic's prefs keys; found is the separate key that unlocks it.
// Rows stand in the order of kValues, as tests index both alike.
struct RelicRow {
    RelicType type;
    const char* name;
    const char* found;
};
constexpr RelicRow kRelics[] = {
    {RelicType::Endurance, "Endurance", "EnduranceRelicEnabling"},
    {RelicType::Vampire, "Vampire", "VampireRelicEnabling"},
    {RelicType::Power, "Power", "PowerRelicEnabling"},
    {RelicType::Protection, "Protection", "ProtectionRelicEnabling"},
    {RelicType::Necklace, "Necklace", "NecklaceRelicEnabling"},
};

// By stored level 0 to 19: each relic's value, the price of the next level, and the chance of
// the step from that level to the next (none from the top).
constexpr std::array<std::array<int, 20>, 5> kValues{{
    {1, 2, 3, 4, 6, 8, 10, 12, 14, 17, 20, 23, 26, 30, 34, 38, 42, 47, 52, 60},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 35},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 35},
    {5, 7, 9, 11, 14, 17, 20, 23, 26, 29, 33, 37, 41, 45, 49, 54, 59, 64, 69, 75},
    {5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 23, 26, 29, 32, 35, 39, 43, 47, 52, 60},
}};
// The price at level 19 is stored like the others, although no step follows it.
constexpr std::array<int, 20> kPrices{5, 10, 10, 20, 20, 30, 30, 40, 40, 50, 60, 70, 80, 90, 100, 115, 130, 145, 160, 175};
// One entry fewer than the prices, so it must not be read at level 19.
constexpr std::array<int, 19> kStepChances{100, 100, 100, 90, 90, 90, 80, 80, 70, 70, 60, 60, 55, 55, 50, 50, 40, 40, 30};

class RelicScreen : public testing::UpgradeScreenTest {
protected:
    // The screen after its first frame, with the given relics found.
    RelicsUpgrade& Start(std::initializer_list<const char*> found = {}) {
        // Must come before the screen is built, because the locks are set from these keys at the
        // start.
        for (const char* key : found) world->prefs().SetInt(key, 1);
        RelicsUpgrade& screen = BuildRelics();
        Frames(1);
        return screen;
    }
    // Selects the relic at a stored level with the stones it costs, the cache loaded.
    void Ready(RelicsUpgrade& screen, std::size_t relic, int level) {
        // Writes all three keys itself, so one screen can be moved to any level without a new
        // start.
        const std::string name = kRelics[relic].name;
        const auto at = static_cast<std::size_t>(level);
        world->prefs().SetInt(name + "Value", kValues[relic][at]);
        world->prefs().SetInt(name + "Lvl", level);
        world->prefs().SetInt(name + "Price", kPrices[at]);
        // Exactly one attempt's worth, so an attempt that is paid for leaves 0.
        SetStones(kPrices[at]);
        screen.UpdateMagicStones();
        // Comes last because the selection makes its text and button state from the keys written
        // above.
        relics[kRelics[relic].type]->SelectItem();
    }
    // Seeds the World's draws so that the next roll at that chance succeeds or fails.
    void NextRoll(bool succeeds, int chance) {
        // Tries seeds with a generator of its own until the first draw falls on the wanted side of
        // the chance, then gives the world that seed. The roll must be the world's next draw, so
        // call this directly before UpgradeStats. An outcome that cannot happen, such as failing
        // at 100, would keep the loop running forever.
        for (std::uint32_t seed = 1;; ++seed) {
            ember::Random draws(seed);
            if ((draws.Range(0, 100) < chance) == succeeds) {
                world->random.Seed(seed);
                return;
            }
        }
    }
    ember::Animator& failure(RelicsUpgrade& screen) { return *screen.noSuccessAnimator; }
};

TEST_F(RelicScreen, AnEmptyStoreGetsEveryRelicAtLevelZeroAndLocksEveryButton) {
    world->prefs().SetInt("VampireLvl", 7);  // a level without its value key counts for nothing
    Start();
    for (std::size_t r = 0; r < std::size(kRelics); ++r) {
        const std::string name = kRelics[r].name;
        SCOPED_TRACE(name);
        EXPECT_EQ(Stored(name + "Value"), kValues[r][0]);
        EXPECT_EQ(Stored(name + "Lvl"), 0);
        EXPECT_EQ(Stored(name + "Price"), 5);
        const RelicsUpgradeItem& item = *relics[kRelics[r].type];
        // A locked item shows it three ways: it is dimmed, its button does not react and its lock
        // mark is on.
        EXPECT_FLOAT_EQ(Alpha(item), 0.6f);
        EXPECT_FALSE(ButtonOf(item).interactable);
        EXPECT_TRUE(item.lockMark->activeSelf());
    }
    // The relic screen leaves the stone cache and its label to the screen's controls.
    EXPECT_FALSE(world->prefs().HasKey("MagicStones"));
    EXPECT_EQ(stones->text, "");
}

TEST_F(RelicScreen, OnlyRelicsNotFoundAreLocked) {
    world->prefs().SetInt("ProtectionRelicEnabling", 2);  // only 1 counts as found
    Start({"PowerRelicEnabling"});
    // The item with the value 2 has to come out locked like those without a key.
    for (const RelicRow& relic : kRelics) {
        const bool found = relic.type == RelicType::Power;
        const RelicsUpgradeItem& item = *relics[relic.type];
        EXPECT_FLOAT_EQ(Alpha(item), found ? 1.0f : 0.6f) << relic.name;
        EXPECT_EQ(ButtonOf(item).interactable, found) << relic.name;
        EXPECT_EQ(item.lockMark->activeSelf(), !found) << relic.name;
    }
}

TEST_F(RelicScreen, EachStartRewritesValueAndPriceFromTheStoredLevel) {
    for (int level = 0; level <= 19; ++level) {
        SCOPED_TRACE(level);
        for (const RelicRow& relic : kRelics) StoreLevel(relic.name, level);
        world->CreateObject("Screen").AddComponent<RelicsUpgrade>();
        // The stored keys are read back only after the new screen has had a frame.
        Frames(1);
        for (std::size_t r = 0; r < std::size(kRelics); ++r) {
            const std::string name = kRelics[r].name;
            EXPECT_EQ(Stored(name + "Value"), kValues[r][static_cast<std::size_t>(level)]) << name;
            EXPECT_EQ(Stored(name + "Price"), kPrices[static_cast<std::size_t>(level)]) << name;
            EXPECT_EQ(Stored(name + "Lvl"), level) << name;
        }
    }
}

TEST_F(RelicScreen, DescriptionsShowTheNextShownLevelItsCostAndChance) {
    struct Case {
        std::size_t relic;
        int level;
        const char* text;
        bool button;
    };
    // A stored level of 9 is shown as 10, so its text offers 11, with value 12 from row entry 10
    // and with the price 50 and chance 70 of entry 9. At stored level 19 the text gives the
    // current value, and the upgrade button is hidden.
    const Case cases[] = {
        {0, 0, "endurance next lvl 2\n2% to start HP\ncost: 5;\nupgrade chance: 100", true},
        {0, 19, "endurance max lvl 20: 60% to start HP", false},
        {1, 9, "vampire next lvl 11\nrestores 12% of health on player attack\ncost: 50;\nupgrade chance: 70", true},
        {1, 19, "vampire max lvl 20: restores 35% of health on player attack", false},
        {2, 3, "power next lvl 5\n5% to start damage\ncost: 20;\nupgrade chance: 90", true},
        {2, 19, "power max lvl 20: 35% to start damage", false},
        {3, 18, "protection next lvl 20\n75% chance to block debuff\ncost: 160;\nupgrade chance: 30", true},
        {3, 19, "protection max lvl 20: 75% chance to block debuff", false},
        {4, 0, "necklace next lvl 2\n6% to double damage\ncost: 5;\nupgrade chance: 100", true},
        {4, 19, "necklace max lvl 20: 60% to double damage", false},
    };
    // No relic is found here. Ready still works because it calls SelectItem directly and does not
    // go through the locked button.
    RelicsUpgrade& screen = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kRelics[c.relic].name) + " at " + std::to_string(c.level));
        Ready(screen, c.relic, c.level);
        EXPECT_EQ(description->text, c.text);
        EXPECT_EQ(screen.upgradeButton->gameObject().activeSelf(), c.button);
    }
}

// Each step succeeds when the World's draw in [0, 100) is below the chance of that step; success
// or not, its price is paid.
TEST_F(RelicScreen, EachStepSucceedsWithItsChance) {
    RelicsUpgrade& screen = Start({"NecklaceRelicEnabling"});
    for (int level = 0; level < 19; ++level) {
        for (bool succeeds : {true, false}) {
            const int chance = kStepChances[static_cast<std::size_t>(level)];
            // Draws stay below 100, so a certain step has no failing seed to find.
            if (!succeeds && chance == 100) continue;
            SCOPED_TRACE(std::to_string(level) + (succeeds ? " succeeding" : " failing"));
            // Repeated for both outcomes, as the round before has spent the stones and may have
            // raised the level.
            Ready(screen, 4, level);
            NextRoll(succeeds, chance);
            screen.UpgradeStats();
            EXPECT_EQ(Stored("MagicStones"), 0);
            EXPECT_EQ(Stored("NecklaceLvl"), succeeds ? level + 1 : level);
        }
    }
}

TEST_F(RelicScreen, AFailedRollKeepsTheStonesAndCountsNothing) {
    OpenAnalyticsGate();
    RelicsUpgrade& screen = Start({"PowerRelicEnabling"});
    Ready(screen, 2, 18);
    EventSpy upgrades(EM::OnUpgradeQuestProgressUpdate);
    // 30 is the chance of the step out of level 18, the lowest in the table.
    NextRoll(false, 30);
    screen.UpgradeStats();
    // The 160 stones are gone although the level, value and price stay as they were.
    EXPECT_EQ(Stored("MagicStones"), 0);
    EXPECT_EQ(stones->text, "0");
    EXPECT_EQ(Stored("PowerLvl"), 18);
    EXPECT_EQ(Stored("PowerValue"), 28);
    EXPECT_EQ(Stored("PowerPrice"), 160);
    EXPECT_EQ(upgrades.count(), 0);
    EXPECT_EQ(sound->playCount, 0u);
    EXPECT_TRUE(kavrin->names.empty());
    // A failed attempt is told by this animation, with no purchase sound.
    EXPECT_TRUE(failure(screen).IsTriggerSet("NoSuccess"));
    EXPECT_EQ(description->text, "power next lvl 20\n35% to start damage\ncost: 160;\nupgrade chance: 30");
}

TEST_F(RelicScreen, TheLastStepShowsTheTopAndOfferNoMore) {
    RelicsUpgrade& screen = Start({"PowerRelicEnabling", "VampireRelicEnabling"});
    Ready(screen, 2, 18);
    EventSpy upgrades(EM::OnUpgradeQuestProgressUpdate);
    NextRoll(true, 30);
    screen.UpgradeStats();
    EXPECT_EQ(Stored("PowerLvl"), 19);
    EXPECT_EQ(Stored("PowerValue"), 35);
    // The top level carries its table price of 175, unlike a sign such as 0 that nothing is left
    // to buy.
    EXPECT_EQ(Stored("PowerPrice"), 175);
    EXPECT_EQ(upgrades.count(), 1);
    EXPECT_EQ(sound->playCount, 1u);
    EXPECT_FALSE(failure(screen).IsTriggerSet("NoSuccess"));
    EXPECT_EQ(description->text, "power max lvl 20: 35% to start damage");
    EXPECT_FALSE(screen.upgradeButton->gameObject().activeSelf());

    // More than the stored 175, so the refusal cannot be due to the price.
    SetStones(1000);
    screen.UpdateMagicStones();
    screen.UpgradeStats();  // the driver can still press it
    EXPECT_EQ(Stored("MagicStones"), 1000);
    EXPECT_EQ(Stored("PowerLvl"), 19);
    EXPECT_EQ(upgrades.count(), 1);

    // The hidden button is not lost for good: choosing a relic below the top brings it back.
    relics[RelicType::Vampire]->SelectItem();
    EXPECT_TRUE(screen.upgradeButton->gameObject().activeSelf());
}

// The event compares the stored level with 15: the shown level is one higher.
TEST_F(RelicScreen, StoredLevelsFromFifteenOnAreSentToAnalytics) {
    OpenAnalyticsGate();
    RelicsUpgrade& screen = Start({"PowerRelicEnabling"});
    Ready(screen, 2, 13);
    NextRoll(true, kStepChances[13]);
    screen.UpgradeStats();
    // The level reached is what counts, and 14 is still below the limit.
    EXPECT_EQ(Stored("PowerLvl"), 14);
    EXPECT_TRUE(kavrin->names.empty());

    // Sets level and stones anew, since the first attempt used up its price.
    Ready(screen, 2, 14);
    NextRoll(true, kStepChances[14]);
    screen.UpgradeStats();
    EXPECT_EQ(Stored("PowerLvl"), 15);
    // The name carries the stored level 15, while the screen would show 16.
    EXPECT_EQ(kavrin->names, std::vector<std::string>{"Power_Ring_level_15"});
    EXPECT_EQ(zentrovia->names, kavrin->names);
}

TEST_F(RelicScreen, EachRelicHasItsAnalyticsName) {
    RelicsUpgrade& screen = Start();
    EXPECT_EQ(screen.GetUpgradeName("EnduranceValue"), "Endurance_Ring");
    EXPECT_EQ(screen.GetUpgradeName("VampireValue"), "Vampire_Ring");
    EXPECT_EQ(screen.GetUpgradeName("PowerValue"), "Power_Ring");
    EXPECT_EQ(screen.GetUpgradeName("ProtectionValue"), "Protection_Ring");
    EXPECT_EQ(screen.GetUpgradeName("NecklaceValue"), "Necklace_Ring");
    // A stat's key is unknown to this screen and yields an empty string.
    EXPECT_EQ(screen.GetUpgradeName("DamageValue"), "");
}

TEST_F(RelicScreen, LeavingClearsTheScreenButKeepsTheRelic) {
    RelicsUpgrade& screen = Start({"EnduranceRelicEnabling", "NecklaceRelicEnabling"});
    relics[RelicType::Endurance]->SelectItem();
    relics[RelicType::Necklace]->SelectItem();
    EXPECT_EQ(OutlineAlpha(*relics[RelicType::Endurance]), 0.0f);
    EXPECT_EQ(OutlineAlpha(*relics[RelicType::Necklace]), 1.0f);
    EXPECT_EQ(picture->sprite, relics[RelicType::Necklace]->relicImage->sprite);

    EM::OnUpgradeManagerLeaveButtonPress.Raise();
    EXPECT_EQ(OutlineAlpha(*relics[RelicType::Necklace]), 0.0f);
    EXPECT_EQ(picture->sprite, kDefaultPicture);
    EXPECT_EQ(description->text, "");
    // Leaving clears the display but not the chosen kind.
    EXPECT_EQ(screen._relicType, RelicType::Necklace);
}

}  // namespace
}  // namespace emberpath
