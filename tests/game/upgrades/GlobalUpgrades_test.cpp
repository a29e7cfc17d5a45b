/*
 * Drives the screen that sells permanent stat levels for magic stones and checks it against tables
 * written out here. A stat lives in the prefs as three keys, its name followed by Value, Lvl and
 * Price; starting a screen brings them in line, and a purchase moves them on by one level. The
 * usual path through a test is to store levels, build the screen, set the stones, call
 * UpdateMagicStones, select an item and then call UpgradeStats. After that the prefs, the labels,
 * the sound count, the quest event and the recorded analytics names are compared.
 */
#include "game/upgrades/GlobalUpgrades.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/core/EventManager.hpp"
#include "tests/support/upgrade_screen_fixture.hpp"

namespace emberpath {
namespace {

using EM = EventManager;
using testing::EventSpy;
using GlobalScreen = testing::UpgradeScreenTest;

// The name is the prefix of the stat's prefs keys, so "Armor" stands for ArmorValue, ArmorLvl and
// ArmorPrice.
struct StatRow {
    UpgradeType type;
    const char* name;
};
// The order must match the rows of kValues, because the tests use one index for both. The
// enumerator is spelled Heatlh while the keys say Health.
constexpr StatRow kStats[] = {
    {UpgradeType::Heatlh, "Health"},
    {UpgradeType::Damage, "Damage"},
    {UpgradeType::Armor, "Armor"},
    {UpgradeType::Reward, "Reward"},
};

// The stored value of each stat and the price of the next level, by stored level 0 to 20.
constexpr std::array<std::array<int, 21>, 4> kValues{{
    {500, 550, 600, 650, 700, 750, 800, 850, 900, 950, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000},
    {100, 110, 115, 120, 125, 130, 135, 140, 145, 150, 155, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250},
    {10, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160},
    {0, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150},
}};
// Indexed by the level being left: going from 3 to 4 costs kPrices[3] = 20. The last entry is 0
// because no level follows 20.
constexpr std::array<int, 21> kPrices{5, 10, 10, 20, 20, 30, 30, 40, 40, 50, 60, 70, 80, 90, 100, 115, 130, 145, 160, 175, 0};

TEST_F(GlobalScreen, AnEmptyStoreGetsEveryKeyAtLevelZero) {
    BuildGlobal();
    EXPECT_EQ(Stored("MagicStones"), 0);
    EXPECT_EQ(stones->text, "0");
    for (const StatRow& stat : kStats) {
        SCOPED_TRACE(stat.name);
        const std::string name = stat.name;
        // The loop variable refers into kStats itself, so the pointer difference is the row
        // number. A copy in the loop would break this.
        EXPECT_EQ(Stored(name + "Value"), kValues[static_cast<std::size_t>(&stat - kStats)][0]);
        EXPECT_EQ(Stored(name + "Lvl"), 0);
        EXPECT_EQ(Stored(name + "Price"), 5);
    }
}

// Only the level carries over a start: value and price come from the tables again.
TEST_F(GlobalScreen, EachStartRewritesValueAndPriceFromTheStoredLevel) {
    // Each round adds another screen to the same world. No frame is run before the checks, so the
    // keys must be right as soon as AddComponent returns.
    for (int level = 0; level <= 20; ++level) {
        SCOPED_TRACE(level);
        for (const StatRow& stat : kStats) StoreLevel(stat.name, level);
        world->CreateObject("Screen").AddComponent<GlobalUpgrades>();
        for (std::size_t s = 0; s < std::size(kStats); ++s) {
            const std::string name = kStats[s].name;
            EXPECT_EQ(Stored(name + "Value"), kValues[s][static_cast<std::size_t>(level)]) << name;
            EXPECT_EQ(Stored(name + "Price"), kPrices[static_cast<std::size_t>(level)]) << name;
            EXPECT_EQ(Stored(name + "Lvl"), level) << name;
        }
    }
}

// The presence of the Value key decides whether a stat counts as stored. Level 7 and price 40
// belong together in the tables, yet both are dropped without it.
TEST_F(GlobalScreen, AMissingValueKeyStartsTheStatAgainAtLevelZero) {
    world->prefs().SetInt("HealthLvl", 7);
    world->prefs().SetInt("HealthPrice", 40);
    BuildGlobal();
    EXPECT_EQ(Stored("HealthValue"), 500);
    EXPECT_EQ(Stored("HealthLvl"), 0);
    EXPECT_EQ(Stored("HealthPrice"), 5);
}

// A store edited by hand can hold any level; the tables are never read past their ends.
TEST_F(GlobalScreen, AStoredLevelOutsideTheTablesIsKeptInsideThem) {
    StoreLevel("Health", 99);
    StoreLevel("Armor", -3);
    BuildGlobal();
    // The level is written back in range, not just limited for the lookup: 99 becomes 20 and -3
    // becomes 0, and the values then come from those rows.
    EXPECT_EQ(Stored("HealthLvl"), 20);
    EXPECT_EQ(Stored("HealthValue"), 2000);
    EXPECT_EQ(Stored("ArmorLvl"), 0);
    EXPECT_EQ(Stored("ArmorValue"), 10);
}

// Every stat from level 0 to the top costs 1380 stones; each step stores the next row of the
// tables, and a press at the top spends nothing and counts nothing.
TEST_F(GlobalScreen, BuyingEveryLevelFollowsTheTablesAndStopsAtTwenty) {
    GlobalUpgrades& screen = BuildGlobal();
    for (std::size_t s = 0; s < std::size(kStats); ++s) {
        const std::string name = kStats[s].name;
        SCOPED_TRACE(name);
        // Exactly the sum of kPrices, so a single wrong price would leave stones over or stop the
        // run early. UpdateMagicStones follows so that the screen works with the new amount.
        SetStones(1380);
        screen.UpdateMagicStones();
        stats[kStats[s].type]->SelectItem();
        // Created inside the loop, so its count starts at zero for each stat.
        EventSpy upgrades(EM::OnUpgradeQuestProgressUpdate);
        // Starts at 1 because the first press leads from level 0 to level 1. For health, the third
        // press must store level 3, value 650 and price 20.
        for (std::size_t level = 1; level <= 20; ++level) {
            screen.UpgradeStats();
            EXPECT_EQ(Stored(name + "Lvl"), static_cast<int>(level));
            EXPECT_EQ(Stored(name + "Value"), kValues[s][level]);
            EXPECT_EQ(Stored(name + "Price"), kPrices[level]);
        }
        EXPECT_EQ(Stored("MagicStones"), 0);
        EXPECT_EQ(stones->text, "0");
        EXPECT_EQ(upgrades.count(), 20);

        // The price stored at the top is 0 and there are plenty of stones, so it is the level that
        // has to stop this press.
        SetStones(1000);
        screen.UpdateMagicStones();
        // The play count runs on over all stats, so it is compared with its value just before the
        // press.
        const std::uint64_t sounds = sound->playCount;
        screen.UpgradeStats();
        EXPECT_EQ(Stored("MagicStones"), 1000);
        EXPECT_EQ(Stored(name + "Lvl"), 20);
        EXPECT_EQ(upgrades.count(), 20);
        EXPECT_EQ(sound->playCount, sounds);
    }
}

TEST_F(GlobalScreen, TooFewStoredStonesBuyNothing) {
    StoreLevel("Armor", 3);  // the next level costs 20
    GlobalUpgrades& screen = BuildGlobal();
    // One stone short of the price.
    SetStones(19);
    screen.UpdateMagicStones();
    stats[UpgradeType::Armor]->SelectItem();
    // Taken after the selection, so the last check shows that a refused press leaves the text as
    // it was.
    const std::string before = description->text;
    EventSpy upgrades(EM::OnUpgradeQuestProgressUpdate);
    screen.UpgradeStats();
    EXPECT_EQ(Stored("MagicStones"), 19);
    EXPECT_EQ(Stored("ArmorLvl"), 3);
    EXPECT_EQ(upgrades.count(), 0);
    EXPECT_EQ(sound->playCount, 0u);
    EXPECT_EQ(description->text, before);
}

TEST_F(GlobalScreen, DescriptionsNameTheNextLevelItsBonusAndItsCost) {
    struct Case {
        UpgradeType type;
        const char* name;
        int level;
        const char* text;
    };
    // The bonus is the gain over level 0, not over the current level. Health at 7 moves to level 8
    // with 900, and 900 - 500 gives the 400 shown; damage at 11 gives 170 - 100 = 70. At level 20
    // the text turns to the full value and names no cost.
    const Case cases[] = {
        {UpgradeType::Heatlh, "Health", 0, "endurance next lvl 1\n50 more start health\ncost: 5"},
        {UpgradeType::Heatlh, "Health", 7, "endurance next lvl 8\n400 more start health\ncost: 40"},
        {UpgradeType::Heatlh, "Health", 20, "endurance max lvl 20: 2000 health"},
        {UpgradeType::Damage, "Damage", 0, "might next lvl 1\n10 more start damage\ncost: 5"},
        {UpgradeType::Damage, "Damage", 11, "might next lvl 12\n70 more start damage\ncost: 70"},
        {UpgradeType::Damage, "Damage", 20, "might max lvl 20: 250 damage"},
        {UpgradeType::Armor, "Armor", 0, "fortitude next lvl 1\n10 more start armor\ncost: 5"},
        {UpgradeType::Armor, "Armor", 19, "fortitude next lvl 20\n150 more start armor\ncost: 175"},
        {UpgradeType::Armor, "Armor", 20, "fortitude max lvl 20: 160 armor"},
        {UpgradeType::Reward, "Reward", 0, "blessing next lvl 1\nadd 10 coins per enemy\ncost: 5"},
        {UpgradeType::Reward, "Reward", 14, "blessing next lvl 15\nadd 100 coins per enemy\ncost: 100"},
        {UpgradeType::Reward, "Reward", 20, "blessing max lvl 20: 150 bonus coins per enemy"},
    };
    BuildGlobal();
    for (const Case& c : cases) {
        StoreLevel(c.name, c.level);
        world->CreateObject("Screen").AddComponent<GlobalUpgrades>();  // repairs the triple
        stats[c.type]->SelectItem();
        EXPECT_EQ(description->text, c.text) << c.name << " at " << c.level;
    }
}

// From level 15 on, every level-up hands the analytics sender an event named after the stat.
TEST_F(GlobalScreen, LevelsFromFifteenOnAreSentToAnalytics) {
    OpenAnalyticsGate();
    StoreLevel("Damage", 13);
    GlobalUpgrades& screen = BuildGlobal();
    // The prices of the steps out of levels 13, 14 and 15, which are the three presses below.
    SetStones(90 + 100 + 115);
    screen.UpdateMagicStones();
    stats[UpgradeType::Damage]->SelectItem();

    screen.UpgradeStats();  // to 14
    EXPECT_TRUE(kavrin->names.empty());

    // Created after the first press, so the count of 1 belongs to the step to 15 alone.
    EventSpy upgrades(EM::OnUpgradeQuestProgressUpdate);
    screen.UpgradeStats();  // to 15
    EXPECT_EQ(Stored("DamageValue"), 200);
    EXPECT_EQ(Stored("DamageLvl"), 15);
    EXPECT_EQ(Stored("DamagePrice"), 115);
    // 305 - 90 - 100 leaves 115, which is also the price of the next step.
    EXPECT_EQ(Stored("MagicStones"), 115);
    EXPECT_EQ(upgrades.count(), 1);
    EXPECT_EQ(kavrin->names, std::vector<std::string>{"Might_level_15"});

    screen.UpgradeStats();  // to 16, for exactly the stones left
    EXPECT_EQ(Stored("MagicStones"), 0);
    EXPECT_EQ(kavrin->names, (std::vector<std::string>{"Might_level_15", "Might_level_16"}));
    // Both recorders must hold the same names in the same order.
    EXPECT_EQ(zentrovia->names, kavrin->names);
}

TEST_F(GlobalScreen, EachStatHasItsAnalyticsName) {
    // The lookup goes by the Value key, not by the bare stat name, and a key that is not one of
    // the four stats yields an empty string. The qualified calls at the end reach the base class's
    // own names, which differ in wording and in the answer for an unknown key.
    GlobalUpgrades& screen = BuildGlobal();
    EXPECT_EQ(screen.GetUpgradeName("HealthValue"), "Endurance");
    EXPECT_EQ(screen.GetUpgradeName("DamageValue"), "Might");
    EXPECT_EQ(screen.GetUpgradeName("ArmorValue"), "Fortitude");
    EXPECT_EQ(screen.GetUpgradeName("RewardValue"), "Blessing");
    EXPECT_EQ(screen.GetUpgradeName("PowerValue"), "");
    EXPECT_EQ(screen.PassiveUpgradesBase::GetUpgradeName("DamageValue"), "damage");
    EXPECT_EQ(screen.PassiveUpgradesBase::GetUpgradeName("PowerValue"), "---not found---");
}

TEST_F(GlobalScreen, SelectingMovesTheOutlineAndLeavingClearsTheScreenButKeepsTheStat) {
    GlobalUpgrades& screen = BuildGlobal();
    Frames(1);
    EXPECT_EQ(picture->sprite, kDefaultPicture);
    GlobalUpgradeItem& health = *stats[UpgradeType::Heatlh];
    GlobalUpgradeItem& armor = *stats[UpgradeType::Armor];

    // Two selections in a row, since the outline of the first has to go out when the second is
    // made.
    health.SelectItem();
    armor.SelectItem();
    EXPECT_EQ(OutlineAlpha(health), 0.0f);
    EXPECT_EQ(OutlineAlpha(armor), 1.0f);
    EXPECT_EQ(picture->sprite, armor.itemImage->sprite);
    // The large picture takes the selected item's rect.
    EXPECT_EQ(picture->gameObject().GetComponent<ember::RectTransform>()->sizeDelta, kPictureSize);
    EXPECT_EQ(description->text, "fortitude next lvl 1\n10 more start armor\ncost: 5");

    EM::OnUpgradeManagerLeaveButtonPress.Raise();
    EXPECT_EQ(OutlineAlpha(armor), 0.0f);
    EXPECT_EQ(OutlineAlpha(health), 0.0f);
    EXPECT_EQ(picture->sprite, kDefaultPicture);
    EXPECT_EQ(description->text, "");

    // Nothing is selected again after leaving. Five stones are the price of the first level, so
    // the armor level moving to 1 shows that the screen still holds the stat chosen before.
    SetStones(5);
    screen.UpdateMagicStones();
    screen.UpgradeStats();
    EXPECT_EQ(Stored("ArmorLvl"), 1);
}

}  // namespace
}  // namespace emberpath
