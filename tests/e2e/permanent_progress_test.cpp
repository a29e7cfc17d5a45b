// The permanent game through the driver, as an outside test suite plays it: a fresh install's
// keys, stones that buy a level the next run starts with, a refused purchase, and a relic that a
// boss gave unlocking its button on the relic screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver_session.hpp"

namespace emberpath {
namespace {

using nlohmann::json;

constexpr const char* kUpgradesButton = "Menu/Canvas/MenuButtons/UpgradesButton";
constexpr const char* kRelicsButton = "Menu/Canvas/MenuButtons/RelicsButton";
constexpr const char* kGlobalScreen = "Menu/Canvas/Panels/GlobalUpgradesPanel/Screen/";
constexpr const char* kRelicScreen = "Menu/Canvas/Panels/RelicsPanel/Screen/";

class PermanentProgress : public testing::DriverSession {
protected:
    void OpenPanel(const char* button) {
        Tap(button);
        Advance(1.0);  // the slide
    }
    // A purchase as a player makes it: the item, then the upgrade button, frames between.
    void Buy(const std::string& screen, const std::string& item) {
        Tap(screen + "Items/" + item);
        Advance(0.1);
        Tap(screen + "UpgradeButton");
        Advance(0.1);
    }
};

TEST_F(PermanentProgress, AFreshInstallOpensTheMenuWithEveryKeyCreated) {
    PlayInto("Menu");
    const json prefs = Ask({{"cmd", "prefs.keys"}})["prefs"];
    auto stored = [&](const std::string& key) { return prefs.contains(key) ? prefs[key] : json(); };
    EXPECT_EQ(stored("MagicStones"), 0);
    const struct {
        const char* name;
        int value;
    } triples[] = {{"Health", 500}, {"Damage", 100}, {"Armor", 10},      {"Reward", 0},   {"Endurance", 1},
                   {"Vampire", 1},  {"Power", 1},    {"Protection", 5}, {"Necklace", 5}};
    for (const auto& triple : triples) {
        const std::string name = triple.name;
        EXPECT_EQ(stored(name + "Value"), triple.value) << name;
        EXPECT_EQ(stored(name + "Lvl"), 0) << name;
        EXPECT_EQ(stored(name + "Price"), 5) << name;
        EXPECT_FALSE(prefs.contains(name + "RelicEnabling")) << "no relic is found on a fresh install";
    }
    EXPECT_TRUE(prefs.contains("kavrin_date"));
    EXPECT_FALSE(prefs.contains("DistanceRecord"));
}

TEST_F(PermanentProgress, StonesBuyHealthAndTheNextRunStartsWithIt) {
    PlayInto("Menu");
    SetPref("MagicStones", 20);  // as a quest or an ad would pay them
    OpenPanel(kUpgradesButton);
    EXPECT_EQ(Get("Text", "text", std::string(kGlobalScreen) + "StonesText"), "20");
    Buy(kGlobalScreen, "Health");
    EXPECT_EQ(Pref("HealthValue"), 550);
    EXPECT_EQ(Pref("HealthLvl"), 1);
    EXPECT_EQ(Pref("HealthPrice"), 10);
    EXPECT_EQ(Pref("MagicStones"), 15);
    EXPECT_EQ(Get("Text", "text", std::string(kGlobalScreen) + "StonesText"), "15");

    Tap(std::string(kGlobalScreen).substr(0, std::string(kGlobalScreen).size() - 7) + "BackButton");
    Advance(1.0);
    Tap("Menu/Canvas/PlayButton");
    PlayInto("Game");
    EXPECT_EQ(Get("PlayerBehavior", "MaxHealth"), 550);
    EXPECT_EQ(Get("PlayerBehavior", "_currentHealth"), 550);
}

TEST_F(PermanentProgress, AnUpgradeRefusedForWantOfStonesChangesNothingStored) {
    PlayInto("Menu");
    SetPref("MagicStones", 4);  // one short of the first level
    OpenPanel(kUpgradesButton);
    const json before = Ask({{"cmd", "prefs.keys"}})["prefs"];
    Buy(kGlobalScreen, "Damage");
    EXPECT_EQ(Ask({{"cmd", "prefs.keys"}})["prefs"], before);
    EXPECT_EQ(Get("Text", "text", std::string(kGlobalScreen) + "StonesText"), "4");
}

// A hero at the top global levels beats the first boss, which gives the power relic; back in the
// menu the relic screen has that relic's button unlocked and the others still locked.
TEST_F(PermanentProgress, TheRelicScreenUnlocksTheRelicABossGaveInTheLastRun) {
    for (const char* stat : {"HealthLvl", "DamageLvl", "ArmorLvl"}) SetPref(stat, 20);
    SetPref("HealthValue", 0);  // any value: the menu rewrites it from the level
    SetPref("DamageValue", 0);
    SetPref("ArmorValue", 0);
    PlayInto("Menu");
    EXPECT_EQ(Get("Button", "interactable", std::string(kRelicScreen) + "Items/Power"), false);
    Tap("Menu/Canvas/PlayButton");
    PlayInto("Game");
    for (double t = 0.0; t < 300.0 && Pref("PowerRelicEnabling") != 1; t += 0.5) {
        Advance(0.5);
        // Moves on from the merchant whenever the shop is open; refused, as a tap would do
        // nothing, while it is not.
        driver.Handle({{"cmd", "tap"}, {"path", "Game/Canvas/ShopPanel/LeaveButton"}});
    }
    ASSERT_EQ(Pref("PowerRelicEnabling"), 1) << "the first boss never gave its relic";
    Advance(0.5);
    Tap("Game/Canvas/RelicWindow/Card/CloseButton");
    Tap("Game/Canvas/HUD/PauseButton");
    Advance(0.1);
    Tap("Game/Canvas/PausePanel/MenuButton");
    PlayInto("Menu");

    OpenPanel(kRelicsButton);
    for (const char* relic : {"Endurance", "Vampire", "Power", "Protection", "Necklace"}) {
        const std::string item = std::string(kRelicScreen) + "Items/" + relic;
        const bool found = std::string(relic) == "Power";
        EXPECT_EQ(Get("Button", "interactable", item), found) << relic;
        EXPECT_FLOAT_EQ(Get("CanvasGroup", "alpha", item).get<float>(), found ? 1.0f : 0.6f) << relic;
    }
    Tap(std::string(kRelicScreen) + "Items/Power");
    Advance(0.1);
    EXPECT_EQ(Get("Text", "text", std::string(kRelicScreen) + "Description"),
              "power next lvl 2\n2% to start damage\ncost: 5;\nupgrade chance: 100");
}

}  // namespace
}  // namespace emberpath
