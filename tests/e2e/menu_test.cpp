// The real main menu, headless, reached from launch and played through the automation driver's
// taps with frames between them, as a player or a QA script meets it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/ui.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"
#include "scenes/bootstrap.hpp"
#include "tests/support/launch.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"

namespace emberpath {
namespace {

using nlohmann::json;

class RecordingService : public ember::AttributionService {
public:
    std::vector<std::string> names;
    void SendEvent(std::string_view name, const std::map<std::string, std::string>&) override {
        names.emplace_back(name);
    }
};

// Counts the leave event the panels' back controls raise.
struct Leaves {
    int count = 0;
    void Heard() { ++count; }
    Leaves() { EventManager::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &Leaves::Heard); }
    ~Leaves() { EventManager::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &Leaves::Heard); }
};

constexpr const char* kMenuButtons[] = {"Menu/Canvas/MenuButtons/UpgradesButton", "Menu/Canvas/MenuButtons/RelicsButton",
                                        "Menu/Canvas/MenuButtons/QuestsButton", "Menu/Canvas/MenuButtons/ShopButton"};
constexpr const char* kPanels[] = {"Menu/Canvas/Panels/GlobalUpgradesPanel", "Menu/Canvas/Panels/RelicsPanel",
                                   "Menu/Canvas/Panels/QuestsPanel", "Menu/Canvas/Panels/ShopPanel"};

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        world = scenes::CreateGameWorld(testing::TestLaunch());
        world->services.kavrin = kavrin;
        tools::DriverHost host;
        host.scriptAds = tools::ScriptLocalAds(*world);
        driver = std::make_unique<tools::Driver>(*world, std::move(host));
        Advance(2.5);
        ASSERT_EQ(world->scenes.activeSceneName(), "Menu");
    }
    void TearDown() override {
        driver.reset();
        world.reset();
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
    }

    json Send(const json& request) { return driver->Handle(request); }
    void Advance(double seconds) { ASSERT_TRUE(Send({{"cmd", "advance"}, {"seconds", seconds}})["ok"]); }
    // A player's tap on the control at the path: whether it pressed anything.
    bool Tap(const std::string& path) { return Send({{"cmd", "tap"}, {"path", path}})["ok"]; }
    ember::GameObject& Object(const std::string& path) {
        ember::GameObject* object = world->FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    // Whether a tap at the control's centre would press it now (without tapping it).
    bool Reachable(const std::string& path) {
        ember::GameObject& object = Object(path);
        return ember::ControlAt(*world, ember::WorldRectOf(object).center()) == object.GetComponent<ember::Selectable>();
    }
    float Shown(const std::string& panel) { return Object(panel).GetComponent<ember::CanvasGroup>()->alpha(); }
    // The panel whose back control Esc (or the platform's back key) would press now, or "".
    std::string PanelEscCloses() {
        ember::Selectable* control = ember::TopmostWithRole(*world, ember::Selectable::BackRole::Close);
        return control ? control->gameObject().parent()->Path() : "";
    }
    int KavrinManagers() {
        int count = 0;
        for (ember::GameObject* object : world->TreeOrder())
            if (object->GetComponent<KavrinManager>()) ++count;
        return count;
    }

    std::shared_ptr<RecordingService> kavrin = std::make_shared<RecordingService>();
    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::Driver> driver;
};

TEST_F(MainMenu, AFreshStoreOpensOnTheMenuWithNoRecordAndEveryPanelHidden) {
    EXPECT_EQ(Object("Menu/Canvas/BestDistance").GetComponent<ember::Text>()->text, "");
    for (const char* panel : kPanels) EXPECT_EQ(Shown(panel), 0.0f) << panel;
    EXPECT_EQ(PanelEscCloses(), "");
    EXPECT_FALSE(Object("Menu/Canvas/EventPanel").activeSelf());
    for (const char* button : kMenuButtons) EXPECT_TRUE(Reachable(button)) << button;
    EXPECT_TRUE(Reachable("Menu/Canvas/PlayButton"));
    EXPECT_TRUE(Reachable("Menu/Canvas/QuitButton"));
}

TEST_F(MainMenu, EachPanelSlidesInOnItsButtonAndOutOnItsBackControlOrEsc) {
    Leaves leaves;
    for (std::size_t i = 0; i < std::size(kPanels); ++i) {
        for (bool byEsc : {false, true}) {
            SCOPED_TRACE(std::string(kPanels[i]) + (byEsc ? " closed by Esc" : " closed by its back control"));
            ASSERT_TRUE(Tap(kMenuButtons[i]));
            Advance(0.6);
            for (std::size_t j = 0; j < std::size(kPanels); ++j) EXPECT_EQ(Shown(kPanels[j]), i == j ? 1.0f : 0.0f);
            // The open panel keeps taps off the menu under it.
            EXPECT_FALSE(Reachable("Menu/Canvas/PlayButton"));
            EXPECT_FALSE(Tap(kMenuButtons[(i + 1) % std::size(kMenuButtons)]));
            EXPECT_EQ(PanelEscCloses(), kPanels[i]);

            const int before = leaves.count;
            if (byEsc) ASSERT_EQ(ember::TapControl(ember::TopmostWithRole(*world, ember::Selectable::BackRole::Close)
                                                       ->gameObject()),
                                 std::nullopt);
            else ASSERT_TRUE(Tap(std::string(kPanels[i]) + "/BackButton"));
            EXPECT_EQ(leaves.count, before + 1);
            Advance(0.6);
            EXPECT_EQ(Shown(kPanels[i]), 0.0f);
            EXPECT_EQ(PanelEscCloses(), "");
            EXPECT_TRUE(Reachable("Menu/Canvas/PlayButton"));
        }
    }
}

// The stones may have changed since the menu loaded (a reward, another screen): an upgrade
// screen reads the stored count each time its panel slides in.
TEST_F(MainMenu, AnUpgradePanelReadsTheStoredStonesEachTimeItSlidesIn) {
    for (int visit = 0; visit < 2; ++visit)
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(kPanels[i]);
            const int stones = 40 + 10 * visit + static_cast<int>(i);
            world->prefs().SetInt("MagicStones", stones);
            ASSERT_TRUE(Tap(kMenuButtons[i]));
            Advance(0.6);
            const auto* screen = Object(std::string(kPanels[i]) + "/Screen").GetComponentInChildren<PassiveUpgradesBase>();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->MagicStones, stones);
            ASSERT_TRUE(Tap(std::string(kPanels[i]) + "/BackButton"));
            Advance(0.6);
        }
}

// The stones held show in the menu's top corner from the moment it loads, and the corner follows
// every change of them while the panels are open over the menu: a level bought, a quest's reward
// claimed, its bonus paid by an ad (which refreshes no label of its own), the free gems paid.
TEST_F(MainMenu, TheCornerShowsTheStonesHeldAndFollowsEveryPurchaseAndPayment) {
    const auto corner = [&] {
        return Object("Menu/Canvas/StonesText").GetComponent<ember::Text>()->text;
    };
    const auto playUntilCornerReads = [&](const std::string& stones) {
        for (int step = 0; step < 300 && corner() != stones; ++step) Advance(0.1);
        return corner();
    };
    EXPECT_EQ(corner(), "0");

    // Back in the menu with stones, the first hunting quest done and the free gems due.
    world->prefs().SetInt("MagicStones", 140);
    for (const char* key : {"Hunter", "Slayer", "Executioner"}) world->prefs().SetInt(key, 20);
    world->prefs().SetInt("DistanceToProposal", 0);
    const json scripted = Send({{"cmd", "ads"}, {"next", json::array({"earn", "earn"})}});
    ASSERT_TRUE(scripted["ok"]) << scripted.dump();
    world->scenes.LoadScene("Menu");
    Advance(1.0);
    EXPECT_EQ(corner(), "140");

    const std::string upgrades = std::string(kPanels[0]) + "/Screen/";
    ASSERT_TRUE(Tap(kMenuButtons[0]));
    Advance(0.6);
    ASSERT_TRUE(Tap(upgrades + "Items/Damage"));
    ASSERT_TRUE(Tap(upgrades + "UpgradeButton"));
    Advance(0.1);
    EXPECT_EQ(corner(), "135") << "a level for 5";
    EXPECT_EQ(Object(upgrades + "StonesText").GetComponent<ember::Text>()->text, corner());
    ASSERT_TRUE(Tap(std::string(kPanels[0]) + "/BackButton"));
    Advance(0.6);

    ASSERT_TRUE(Tap(kMenuButtons[2]));
    Advance(0.6);
    ASSERT_TRUE(Tap(std::string(kPanels[2]) + "/Screen/Quests/Hunting1/ClaimButton"));
    Advance(0.1);
    EXPECT_EQ(corner(), "145") << "the quest's reward of 10";
    Advance(0.5);
    ASSERT_TRUE(Tap("Menu/Canvas/QuestAdWindow/Card/WatchButton"));
    EXPECT_EQ(playUntilCornerReads("155"), "155") << "the bonus of the reward once more";
    ASSERT_TRUE(Tap(std::string(kPanels[2]) + "/BackButton"));
    Advance(0.6);

    const std::string shop = std::string(kPanels[3]) + "/Screen/";
    ASSERT_TRUE(Tap(kMenuButtons[3]));
    Advance(0.6);
    ASSERT_TRUE(Tap(shop + "Items/FreeGems"));
    ASSERT_TRUE(Tap(shop + "ClaimButton"));
    EXPECT_EQ(playUntilCornerReads("175"), "175") << "the free gems' 20";
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 175);
}

// A back control tapped twice as the panel leaves must not send the next opening straight out.
TEST_F(MainMenu, ADoubleTapOnBackLeavesNothingPendingForTheNextOpening) {
    ASSERT_TRUE(Tap(kMenuButtons[1]));
    Advance(0.6);
    ASSERT_TRUE(Tap(std::string(kPanels[1]) + "/BackButton"));
    Advance(0.1);
    ASSERT_TRUE(Tap(std::string(kPanels[1]) + "/BackButton"));
    Advance(0.6);
    ASSERT_TRUE(Tap(kMenuButtons[1]));
    Advance(1.0);
    EXPECT_EQ(Shown(kPanels[1]), 1.0f);
}

// Two panel buttons pressed within one frame (taps queued while a frame runs long): one panel
// opens, and once it is closed the other must not slide in by itself over the menu.
TEST_F(MainMenu, TwoPanelButtonsTappedInOneFrameLeaveNothingToSlideInAfterTheFirstCloses) {
    for (std::size_t second : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(kMenuButtons[second]);
        world->QueueTap(ember::WorldRectOf(Object(kMenuButtons[0])).center());
        world->QueueTap(ember::WorldRectOf(Object(kMenuButtons[second])).center());
        Advance(0.6);
        int open = 0;
        for (const char* panel : kPanels) open += Shown(panel) == 1.0f ? 1 : 0;
        ASSERT_EQ(open, 1);
        const std::string shown = PanelEscCloses();
        ASSERT_TRUE(Tap(shown + "/BackButton"));
        Advance(1.5);
        for (const char* panel : kPanels) EXPECT_EQ(Shown(panel), 0.0f) << panel;
        EXPECT_TRUE(Reachable("Menu/Canvas/PlayButton"));
    }
}

TEST_F(MainMenu, TheEventTestWindowOpensOnlyOnAQuickRunOfFiveTapsOnTheTitle) {
    const auto tapTitle = [&](int taps, double apart) {
        for (int tap = 0; tap < taps; ++tap) {
            ASSERT_TRUE(Tap("Menu/Canvas/Title"));
            Advance(apart);
        }
    };
    tapTitle(4, 0.1);
    EXPECT_FALSE(Object("Menu/Canvas/EventPanel").activeSelf());
    Advance(2.5);
    tapTitle(5, 0.6);  // five taps, but over more than two seconds
    EXPECT_FALSE(Object("Menu/Canvas/EventPanel").activeSelf());
    Advance(2.5);
    tapTitle(5, 0.1);
    ASSERT_TRUE(Object("Menu/Canvas/EventPanel").activeSelf());

    // It sends what is typed, ungated, and closes on its back control or Esc.
    world->log.TakeNew();
    ASSERT_TRUE(Send({{"cmd", "type"}, {"path", "Menu/Canvas/EventPanel/Window/InputField"},
                      {"text", "kavrin_level_up_5"}})["ok"]);
    ASSERT_TRUE(Tap("Menu/Canvas/EventPanel/Window/SendButton"));
    EXPECT_EQ(kavrin->names, std::vector<std::string>{"level_up_5"});
    EXPECT_TRUE(world->log.Contains("[Kavrin] Sending level_up_5 event"));
    EXPECT_EQ(Object("Menu/Canvas/EventPanel/Window/InputField").GetComponent<ember::InputField>()->text(), "");
    EXPECT_FALSE(Reachable("Menu/Canvas/PlayButton"));
    EXPECT_EQ(PanelEscCloses(), "Menu/Canvas/EventPanel/Window");
    ASSERT_TRUE(Tap("Menu/Canvas/EventPanel/Window/BackButton"));
    Advance(0.1);
    EXPECT_FALSE(Object("Menu/Canvas/EventPanel").activeSelf());
}

// The analytics sender outlives the menu: one stays over two visits, bound to the new menu's
// controls, and the run's stage record reaches it.
TEST_F(MainMenu, ASecondVisitKeepsOneAnalyticsSenderBoundToItsControls) {
    EXPECT_EQ(KavrinManagers(), 1);
    ASSERT_TRUE(Tap("Menu/Canvas/PlayButton"));
    Advance(1.0);
    ASSERT_EQ(world->scenes.activeSceneName(), "Game");
    EXPECT_EQ(KavrinManagers(), 1);

    world->prefs().SetInt("WatchedAds", 30);
    world->log.TakeNew();
    for (int stage = 2; stage <= 3; ++stage)
        ASSERT_TRUE(Send({{"cmd", "call"}, {"component", "GameManager"}, {"method", "UpdateCurrentStageText"}})["ok"]);
    EXPECT_EQ(kavrin->names, std::vector<std::string>{"stage_level_3"});
    EXPECT_TRUE(world->log.Contains("New Stage Record event"));

    ASSERT_TRUE(Tap("Game/Canvas/HUD/PauseButton"));
    Advance(0.5);
    ASSERT_TRUE(Tap("Game/Canvas/PausePanel/MenuButton"));
    Advance(2.0);
    ASSERT_EQ(world->scenes.activeSceneName(), "Menu");
    EXPECT_EQ(KavrinManagers(), 1);
    const KavrinManager* sender = KavrinManager::Instance();
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->_input.Get(),
              Object("Menu/Canvas/EventPanel/Window/InputField").GetComponent<ember::InputField>());
    EXPECT_EQ(sender->_button.Get(), Object("Menu/Canvas/EventPanel/Window/SendButton").GetComponent<ember::Button>());
}

TEST_F(MainMenu, TheQuitButtonAsksTheHostToEndAndTheDriverSaysSo) {
    EXPECT_FALSE(Send({{"cmd", "advance"}, {"seconds", 0.1}}).contains("quitRequested"));
    ASSERT_TRUE(Tap("Menu/Canvas/QuitButton"));
    EXPECT_TRUE(world->quitRequested());
    EXPECT_EQ(Send({{"cmd", "advance"}, {"seconds", 0.1}})["quitRequested"], true);
    EXPECT_EQ(Send({{"cmd", "get"}, {"static", "Application.quitRequested"}})["value"], true);
}

// The menu's global upgrade screen stores the starting stats when the menu first loads; with no
// other help a fresh player's first run starts at full starting health.
TEST_F(MainMenu, AFreshPlayersFirstRunStartsTheHeroAtFiveHundredHealth) {
    ASSERT_TRUE(Tap("Menu/Canvas/PlayButton"));
    Advance(1.0);
    ASSERT_EQ(world->scenes.activeSceneName(), "Game");
    ASSERT_NE(PlayerBehavior::instance.Get(), nullptr);
    EXPECT_EQ(PlayerBehavior::instance->MaxHealth, 500);
    EXPECT_EQ(PlayerBehavior::instance->Health(), 500);
}

}  // namespace
}  // namespace emberpath

namespace emberpath {
namespace {

// The menu plays the theme and holds the player's sound choices from the moment it opens: a
// music switched off in an earlier run stays off here, and a button's click is heard.
TEST(MenuSound, TheMenuPlaysTheThemeAndKeepsTheStoredChoices) {
    auto world = scenes::CreateGameWorld(testing::TestLaunch());
    world->prefs().SetInt("MusicStatus", 0);
    tools::Driver driver(*world);
    driver.Handle({{"cmd", "advance"}, {"seconds", 2.6}});
    ASSERT_EQ(world->scenes.activeSceneName(), "Menu");
    ember::GameObject* musicObject = world->FindByPath("Menu/Music");
    ASSERT_NE(musicObject, nullptr) << "the menu has no music";
    const auto* music = musicObject->GetComponent<ember::AudioSource>();
    EXPECT_TRUE(music->isPlaying);
    EXPECT_EQ(music->clip->name, "theme_meadow");
    float decibels = 0.0f;
    ASSERT_TRUE(world->mixer->GetFloat("MusicVolume", decibels));
    EXPECT_LE(decibels, -80.0f) << "the stored choice was not applied in the menu";
    ASSERT_TRUE(world->mixer->GetFloat("EffectsVolume", decibels));
    EXPECT_EQ(decibels, 0.0f);
    ember::GameObject* clickObject = world->FindByPath("Menu/ClickSound");
    ASSERT_NE(clickObject, nullptr) << "the menu's buttons make no sound";
    const auto* click = clickObject->GetComponent<ember::AudioSource>();
    const auto clicks = click->playCount;
    EXPECT_TRUE(driver.Handle({{"cmd", "tap"}, {"path", "Menu/Canvas/MenuButtons/RelicsButton"}})["ok"]);
    driver.Handle({{"cmd", "frames"}, {"count", 2}});
    EXPECT_EQ(click->playCount, clicks + 1);
}

}  // namespace
}  // namespace emberpath
