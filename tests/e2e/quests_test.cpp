// The quests through the driver, as an outside test suite plays them: a run's kills and metres in
// the quest panel, a claim that pays into the stones the upgrade screen shows, once, and an
// upgrade bought that the quest panel counts in the same moment.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver_session.hpp"

namespace emberpath {
namespace {

using nlohmann::json;

constexpr const char* kQuestsButton = "Menu/Canvas/MenuButtons/QuestsButton";
constexpr const char* kQuests = "Menu/Canvas/Panels/QuestsPanel/Screen/Quests/";
constexpr const char* kBack = "Menu/Canvas/Panels/QuestsPanel/BackButton";

class QuestsEndToEnd : public testing::DriverSession {
protected:
    std::string Description(const std::string& row) { return Get("Text", "text", kQuests + row + "/Description"); }
    void PlayInto(const std::string& scene, double maxSeconds = 10.0) {
        for (double t = 0.0; t < maxSeconds && Scene() != scene; t += 0.5) Advance(0.5);
        ASSERT_EQ(Scene(), scene);
        Advance(0.2);
    }
    void OpenQuests() {
        Tap(kQuestsButton);
        Advance(1.0);  // the slide
    }
    // From a run back to the menu as a player leaves it: the pause button, then Menu.
    void LeaveRun() {
        Tap("Game/Canvas/HUD/PauseButton");
        Advance(0.1);
        Tap("Game/Canvas/PausePanel/MenuButton");
        PlayInto("Menu");
    }
};

TEST_F(QuestsEndToEnd, ARunsKillsAndMetresShowInTheQuestPanel) {
    PlayInto("Menu");
    Tap("Menu/Canvas/PlayButton");
    PlayInto("Game");
    EXPECT_EQ(Pref("Executioner"), 0) << "the run's counters are created as it starts";
    for (double t = 0.0; t < 120.0 && Pref("Executioner") != 2; t += 0.25) {
        Advance(0.25);
        driver.Handle({{"cmd", "tap"}, {"path", "Game/Canvas/ShopPanel/LeaveButton"}});
    }
    ASSERT_EQ(Pref("Executioner"), 2) << "two enemies never fell";
    Tap("Game/Canvas/HUD/PauseButton");
    const int metres = Get("GameManager", "_distanceCompleted", "Game/GameManager");
    EXPECT_EQ(Pref("Racer"), metres);
    for (const char* key : {"Hunter", "Slayer"}) EXPECT_EQ(Pref(key), 2) << key;
    for (const char* key : {"Entrant", "Sprinter"}) EXPECT_EQ(Pref(key), metres) << key;
    Advance(0.1);
    Tap("Game/Canvas/PausePanel/MenuButton");
    PlayInto("Menu");

    OpenQuests();
    EXPECT_EQ(Description("Hunting1"), "kill 15 enemies\nkilled 2\nreward: 10");
    EXPECT_EQ(Description("Running1"), "reach 500m\npassed " + std::to_string(metres) + "m\nreward: 10");
    EXPECT_EQ(Description("Upgrading1"), "upgrade skills 3 times\n upgraded 0\nreward: 10");
    EXPECT_EQ(Get("Button", "interactable", kQuests + std::string("Hunting1/ClaimButton")), false);
}

// Two taps on the claim button between frames: the first pays and hides it, the second is refused
// as a player's tap would do nothing. A visit to a run and back keeps it paid.
TEST_F(QuestsEndToEnd, AClaimPaysOnceIntoTheStonesTheUpgradeScreenShows) {
    for (const char* key : {"Hunter", "Slayer", "Executioner"}) SetPref(key, 20);
    SetPref("MagicStones", 7);
    PlayInto("Menu");
    OpenQuests();
    const std::string claim = kQuests + std::string("Hunting1/ClaimButton");
    const std::string stones = "Menu/Canvas/Panels/QuestsPanel/Screen/StonesText";
    EXPECT_EQ(Get("Text", "text", stones), "7");
    EXPECT_EQ(Get("Text", "text", claim + "/Label"), "Claim");
    EXPECT_EQ(Get("Button", "interactable", kQuests + std::string("Hunting2/ClaimButton")), false);
    Tap(claim);
    const json again = driver.Handle({{"cmd", "tap"}, {"path", claim}});
    EXPECT_FALSE(again.value("ok", true)) << again.dump();
    Advance(0.1);
    EXPECT_EQ(Pref("MagicStones"), 17);
    EXPECT_EQ(Pref("QuestClaim_Hunt_1"), "yes");
    EXPECT_EQ(Get("Text", "text", stones), "17");
    EXPECT_EQ(Get("Text", "text", claim + "/Label"), "");
    EXPECT_EQ(Get("Image", "sprite", kQuests + std::string("Hunting1/Status")), "quest_done");
    EXPECT_EQ(Ask({{"cmd", "get"}, {"static", "ClaimRewardButton.instance"}})["value"], claim);

    // The claim brings the offer of a bonus for an ad; this player declines it.
    EXPECT_EQ(Get("GameObject", "activeSelf", "Menu/Canvas/QuestAdWindow"), true);
    Tap("Menu/Canvas/QuestAdWindow/Card/DeclineButton");
    Advance(0.1);
    EXPECT_EQ(Pref("MagicStones"), 17);
    Tap(kBack);
    Advance(1.0);
    Tap("Menu/Canvas/MenuButtons/UpgradesButton");
    Advance(1.0);
    EXPECT_EQ(Get("Text", "text", "Menu/Canvas/Panels/GlobalUpgradesPanel/Screen/StonesText"), "17");

    Tap("Menu/Canvas/Panels/GlobalUpgradesPanel/BackButton");
    Advance(1.0);
    Tap("Menu/Canvas/PlayButton");
    PlayInto("Game");
    LeaveRun();
    OpenQuests();
    EXPECT_FALSE(driver.Handle({{"cmd", "tap"}, {"path", claim}}).value("ok", true));
    EXPECT_EQ(Pref("MagicStones"), 17);
}

// The quest panel is hidden while the upgrade screen sells; its rows still count the level in the
// raise that announced it, so the panel opens on the new count with the quest ready to claim.
TEST_F(QuestsEndToEnd, AnUpgradeBoughtIsCountedAndTheQuestReadyAtOnce) {
    for (const char* key : {"Student", "Philosopher", "Sage"}) SetPref(key, 2);
    SetPref("MagicStones", 5);
    PlayInto("Menu");
    const std::string screen = "Menu/Canvas/Panels/GlobalUpgradesPanel/Screen/";
    Tap("Menu/Canvas/MenuButtons/UpgradesButton");
    Advance(1.0);
    Tap(screen + "Items/Damage");
    Advance(0.1);
    Tap(screen + "UpgradeButton");
    EXPECT_EQ(Pref("DamageLvl"), 1);
    for (const char* key : {"Student", "Philosopher", "Sage"}) EXPECT_EQ(Pref(key), 3) << key;
    EXPECT_EQ(Description("Upgrading1"), "completed! skills upgraded 3 times\nreward: 10");
    EXPECT_EQ(Description("Upgrading2"), "upgrade skills 10 times\n upgraded 3\nreward: 25");
    EXPECT_EQ(Get("Button", "interactable", kQuests + std::string("Upgrading1/ClaimButton")), true);
}

// The bonus for an ad after a claim: the quest's reward once more, a moment after the ad, with
// the menu standing still until the player leaves the quest panel.
TEST_F(QuestsEndToEnd, AnAdAfterAClaimPaysTheQuestsRewardOnceMore) {
    for (const char* key : {"Hunter", "Slayer", "Executioner"}) SetPref(key, 20);
    SetPref("MagicStones", 7);
    PlayInto("Menu");
    OpenQuests();
    Tap(kQuests + std::string("Hunting1/ClaimButton"));
    Advance(0.5);
    EXPECT_EQ(Pref("MagicStones"), 17);
    EXPECT_EQ(Get("Text", "text", "Menu/Canvas/QuestAdWindow/Card/Question"),
              "good work!\nget 100 % more gems by watching ads?");
    EXPECT_EQ(Ask({{"cmd", "get"}, {"static", "Time.timeScale"}})["value"], 0.0);
    Tap("Menu/Canvas/QuestAdWindow/Card/WatchButton");
    for (int i = 0; i < 40 && Pref("MagicStones") == 17; ++i) Advance(0.25);
    EXPECT_EQ(Pref("MagicStones"), 27);
    Advance(0.1);
    EXPECT_EQ(Get("GameObject", "activeSelf", "Menu/Canvas/QuestAdWindow"), false);
    Tap(kBack);
    Advance(1.0);
    EXPECT_EQ(Ask({{"cmd", "get"}, {"static", "Time.timeScale"}})["value"], 1.0);
    EXPECT_EQ(Pref("MagicStones"), 27) << "paid once";
}

}  // namespace
}  // namespace emberpath
