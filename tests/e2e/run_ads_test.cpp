// The run's ads through the driver, as an outside test suite plays them. The fall: the window over
// the fallen hero, an ad watched to the end, the hero up with the boost and the run going on; the
// second fall, and giving up, back to the menu; no ad ready, and asking again. The stones offer
// after a stage: paid, or declined through its leave animation. Both windows, with each outcome of
// the ad, played by a player who answers the no-ad notice in each way: paid or told, never stuck.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input_gate.hpp"
#include "engine/world.hpp"
#include "frontend/sdl/player_input.hpp"
#include "scenes/bootstrap.hpp"
#include "tests/support/launch.hpp"
#include "tests/support/short_winded_data.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"

namespace emberpath {
namespace {

using nlohmann::json;

constexpr const char* kWindow = "Game/Canvas/RessurectWindow";
constexpr const char* kWatch = "Game/Canvas/RessurectWindow/Card/WatchButton";
constexpr const char* kGiveUp = "Game/Canvas/RessurectWindow/Card/DeclineButton";
constexpr const char* kNoAd = "Game/Canvas/NoAdWindow";

class RunAds : public ::testing::Test {
protected:
    explicit RunAds(int startStamina = 10) {
        scenes::LaunchOptions options = testing::TestLaunch();
        options.dataDir = testing::ShortWindedData(startStamina);
        world = scenes::CreateGameWorld(options);
        tools::DriverHost host;
        host.scriptAds = tools::ScriptLocalAds(*world);
        driver = std::make_unique<tools::Driver>(*world, std::move(host));
    }
    ~RunAds() override {
        driver.reset();
        world.reset();
    }

    json Ask(json request) {
        json answer = driver->Handle(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Tap(const std::string& path) { Ask({{"cmd", "tap"}, {"path", path}}); }
    std::string Scene() { return Ask({{"cmd", "scene"}})["name"]; }
    json Static(const std::string& name) { return Ask({{"cmd", "get"}, {"static", name}})["value"]; }
    json Hero(const std::string& field) { return Ask({{"cmd", "get"}, {"component", "PlayerBehavior"}, {"field", field}})["value"]; }
    bool Active(const std::string& path) {
        return Ask({{"cmd", "get"}, {"component", "GameObject"}, {"path", path}, {"field", "active"}})["value"];
    }
    std::string Label(const std::string& path) {
        return Ask({{"cmd", "get"}, {"component", "Text"}, {"path", path}, {"field", "text"}})["value"];
    }
    void Script(const json& next, double latency = 0.2) { Ask({{"cmd", "ads"}, {"next", next}, {"latency", latency}}); }
    // Plays until the test holds, a quarter second at a time.
    template <class Test>
    bool PlayUntil(Test test, double maxSeconds) {
        for (double t = 0.0; t < maxSeconds; t += 0.25) {
            if (test()) return true;
            Advance(0.25);
        }
        return test();
    }
    // From launch into a run whose ads do what the script says.
    void StartRun(const json& ads, double latency = 0.2) {
        ASSERT_TRUE(PlayUntil([&] { return Scene() == "Menu"; }, 10.0));
        Advance(2.0);  // the menu's own ad is answered, so that the script is the run's
        Script(ads, latency);
        Tap("Menu/Canvas/PlayButton");
        ASSERT_TRUE(PlayUntil([&] { return Scene() == "Game"; }, 5.0));
    }
    // The merchant's shop holds the drain while it is open, so the player moves on from it.
    void PlayToFall() {
        const char* leave = "Game/Canvas/ShopPanel/LeaveButton";
        ASSERT_TRUE(PlayUntil(
            [&] {
                if (Active(leave)) driver->Handle({{"cmd", "tap"}, {"path", leave}});
                return Static("EventManager.IsGameOver") == true;
            },
            120.0))
            << "the hero never fell";
    }
    // A hero of the top levels, who fells the first boss soon.
    void StoreStrongHero() {
        for (const char* stat : {"Health", "Damage", "Armor"}) {
            Ask({{"cmd", "prefs.set"}, {"key", std::string(stat) + "Value"}, {"int", 0}});
            Ask({{"cmd", "prefs.set"}, {"key", std::string(stat) + "Lvl"}, {"int", 20}});
        }
    }
    // Takes the relic the boss gives and leaves the shop, until the first stage is over.
    void PlayToStageEnd() {
        ASSERT_TRUE(PlayUntil(
            [&] {
                for (const char* control : {"Game/Canvas/ShopPanel/LeaveButton", "Game/Canvas/RelicWindow/Card/CloseButton"})
                    if (Active(control)) driver->Handle({{"cmd", "tap"}, {"path", control}});
                return Active(kStageWindow);
            },
            300.0))
            << "the first stage never ended";
    }
    int Stones() { return Ask({{"cmd", "prefs.get"}, {"key", "MagicStones"}})["value"]; }

    static constexpr const char* kStageWindow = "Game/Canvas/StageAdWindow";

    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::Driver> driver;
};

using Fall = RunAds;

TEST_F(Fall, AnAdWatchedStandsTheHeroUpBoostedTheRunGoesOnAndTheSecondFallEndsIt) {
    StartRun({"earn"});
    const int damage = Hero("_damage");
    PlayToFall();
    EXPECT_TRUE(Active(kWindow));
    EXPECT_EQ(Static("Time.timeScale"), 1.0) << "the window leaves play running";
    EXPECT_EQ(Static("RewardedAdsController.Instance"), "Game/Ads");
    const int fellAt = Ask({{"cmd", "get"}, {"component", "GameManager"}, {"field", "_distanceCompleted"}})["value"];

    Tap(kWatch);
    ASSERT_TRUE(PlayUntil([&] { return Static("EventManager.IsGameOver") == false; }, 30.0)) << "the ad never paid";
    EXPECT_FALSE(Active(kWindow));
    EXPECT_EQ(Hero("_currentHealth"), Hero("MaxHealth"));
    EXPECT_NEAR(Hero("currentStamina").get<double>(), Hero("MaxStamina").get<double>(), 1.0) << "drained since";
    EXPECT_EQ(Hero("_isDamageBoosted"), true);
    EXPECT_EQ(Hero("_damage"), damage * 2);
    EXPECT_EQ(Label("Game/Canvas/HUD/BoostText"), "damage boosted x2\nfor 10 seconds!");
    EXPECT_EQ(Ask({{"cmd", "prefs.get"}, {"key", "WatchedAds"}})["value"], 1);
    Advance(2.0);
    EXPECT_GT(Ask({{"cmd", "get"}, {"component", "GameManager"}, {"field", "_distanceCompleted"}})["value"], fellAt)
        << "the run stands still";

    PlayToFall();
    EXPECT_FALSE(Active(kWindow)) << "a second resurrection was offered";
    EXPECT_TRUE(PlayUntil([&] { return Scene() == "Menu"; }, 5.0));
}

// The boost's message pops in over the resurrected hero and is gone when the boost ends, as the
// driver reads it: the label's canvas group fades it out (the label keeps its words, unseen).
TEST_F(Fall, TheBoostMessageShowsForTheBoostAndGoesWithIt) {
    constexpr const char* kMessage = "Game/Canvas/HUD/BoostText";
    auto alpha = [&] {
        const json answer = Ask({{"cmd", "get"}, {"component", "CanvasGroup"}, {"path", kMessage}, {"field", "alpha"}});
        return answer["value"].get<double>();
    };
    StartRun({"earn"});
    EXPECT_EQ(alpha(), 0.0) << "shown before any resurrection";
    PlayToFall();
    EXPECT_EQ(alpha(), 0.0);
    Tap(kWatch);
    ASSERT_TRUE(PlayUntil([&] { return Static("EventManager.IsGameOver") == false; }, 30.0)) << "the ad never paid";
    Advance(0.5);
    EXPECT_EQ(alpha(), 1.0);
    EXPECT_TRUE(Active(kMessage));
    EXPECT_EQ(Label(kMessage), "damage boosted x2\nfor 10 seconds!");
    ASSERT_TRUE(PlayUntil([&] { return Hero("_isDamageBoosted") == false; }, 12.0)) << "the boost never ended";
    EXPECT_EQ(alpha(), 0.0) << "the message outlived the boost";
    Advance(5.0);
    EXPECT_EQ(alpha(), 0.0);
}

TEST_F(Fall, GivingUpGoesBackToTheMenu) {
    StartRun({"earn"});
    PlayToFall();
    Tap(kGiveUp);
    Advance(0.1);
    EXPECT_FALSE(Active(kWindow));
    EXPECT_TRUE(PlayUntil([&] { return Scene() == "Menu"; }, 5.0));
    EXPECT_EQ(Ask({{"cmd", "prefs.get"}, {"key", "WatchedAds"}})["value"], nullptr);
}

// Over a shown ad the driver refuses what the window drops, with the reason: Give up under the ad
// would end the run the ad is paying for.
TEST_F(Fall, TapsUnderTheShownAdAreRefusedAndTheAdStillStandsTheHeroUp) {
    StartRun({"earn"});
    PlayToFall();
    Tap(kWatch);
    ASSERT_TRUE(PlayUntil([&] { return ember::ShowingAdProvider(*world) != nullptr; }, 5.0));
    const json refused = {
        {"ok", false},
        {"error", "tap: a rewarded ad is showing; only its close control takes input"}};
    for (const json& tap :
         {json{{"cmd", "tap"}, {"path", kGiveUp}}, json{{"cmd", "tap"}, {"text", "Give up"}},
          json{{"cmd", "tap"}, {"path", kWatch}}})
        EXPECT_EQ(driver->Handle(tap), refused) << tap.dump();
    Advance(0.5);
    EXPECT_EQ(Scene(), "Game");
    EXPECT_TRUE(Active(kWindow));
    EXPECT_EQ(Static("EventManager.IsGameOver"), true);

    ASSERT_TRUE(PlayUntil([&] { return Static("EventManager.IsGameOver") == false; }, 30.0))
        << "the ad never paid";
    EXPECT_EQ(Hero("_currentHealth"), Hero("MaxHealth"));
    EXPECT_EQ(Ask({{"cmd", "prefs.get"}, {"key", "WatchedAds"}})["value"], 1);
    Tap("Game/Canvas/HUD/PauseButton");  // the ad gone, taps reach the game again
    EXPECT_EQ(Static("Time.timeScale"), 0.0);
}

// The driver reaches the ad's own close control, as the window's X: closed early, the ad pays
// nothing and the window stays for another try.
TEST_F(Fall, TheDriverTapsTheShownAdsCloseControl) {
    StartRun({"earn", "earn"});
    PlayToFall();
    const json closeAd = {{"cmd", "tap"}, {"ad", "close"}};
    EXPECT_EQ(driver->Handle(closeAd)["error"],
              "tap: no ad is showing, so there is no close control to tap");
    Tap(kWatch);
    ASSERT_TRUE(PlayUntil([&] { return ember::ShowingAdProvider(*world) != nullptr; }, 5.0));
    EXPECT_EQ(driver->Handle({{"cmd", "tap"}, {"ad", "X"}})["error"],
              R"(tap: "ad" takes only "close" (the shown ad's close control), not "X")");
    Ask(closeAd);
    EXPECT_EQ(driver->Handle(closeAd)["error"], "tap: the ad is already closing");
    EXPECT_EQ(driver->Handle({{"cmd", "tap"}, {"path", kGiveUp}})["error"],
              "tap: a rewarded ad is closing; nothing takes input until it has gone");
    Advance(6.0);  // past the countdown
    EXPECT_EQ(ember::ShowingAdProvider(*world), nullptr);
    EXPECT_EQ(Static("EventManager.IsGameOver"), true);
    EXPECT_TRUE(Active(kWindow));
    EXPECT_EQ(Ask({{"cmd", "prefs.get"}, {"key", "WatchedAds"}})["value"], nullptr);

    Tap(kWatch);
    EXPECT_TRUE(PlayUntil([&] { return Static("EventManager.IsGameOver") == false; }, 30.0))
        << "the next ad never paid";
}

// The run's first ad never loaded: the notice says so, its button asks again, and the next ad pays.
TEST_F(Fall, WithNoAdReadyTheNoticeAsksForAnotherAndThatOnePays) {
    StartRun({"fail-load", "earn"});
    PlayToFall();
    Tap(kWatch);
    Advance(0.1);
    EXPECT_TRUE(Active(kNoAd));
    EXPECT_EQ(Static("EventManager.IsGameOver"), true);
    Tap("Game/Canvas/NoAdWindow/Card/ReloadButton");
    Advance(0.5);
    EXPECT_FALSE(Active(kNoAd));
    EXPECT_TRUE(Active(kWindow));
    Tap(kWatch);
    EXPECT_TRUE(PlayUntil([&] { return Static("EventManager.IsGameOver") == false; }, 30.0));
}

// The free gems of the menu's shop: a run that reaches the distance makes them claimable, and an
// ad pays 20 stones and restarts the countdown.
TEST_F(Fall, ARunPastTheDistanceMakesTheFreeGemsClaimable) {
    Ask({{"cmd", "prefs.set"}, {"key", "DistanceToProposal"}, {"int", 20}});
    StartRun({"earn"});
    PlayToFall();
    Script({"earn"});  // for the menu's ad
    Tap(kGiveUp);
    ASSERT_TRUE(PlayUntil([&] { return Scene() == "Menu"; }, 5.0));
    Advance(1.5);
    const int stones = Ask({{"cmd", "prefs.get"}, {"key", "MagicStones"}})["value"];
    Tap("Menu/Canvas/MenuButtons/ShopButton");
    Advance(1.0);
    Tap("Menu/Canvas/Panels/ShopPanel/Screen/Items/FreeGems");
    Advance(0.1);
    const std::string screen = "Menu/Canvas/Panels/ShopPanel/Screen/";
    EXPECT_LT(Ask({{"cmd", "prefs.get"}, {"key", "DistanceToProposal"}})["value"].get<int>(), 0);
    EXPECT_FALSE(Active(screen + "TimerText"));
    Tap(screen + "ClaimButton");
    // Between the reward and the payment half a second later, a second tap is no second claim.
    const auto claimable = [&] {
        return Ask({{"cmd", "get"}, {"component", "Button"}, {"path", screen + "ClaimButton"}, {"field", "interactable"}})["value"]
            .get<bool>();
    };
    ASSERT_TRUE(PlayUntil([&] { return !claimable(); }, 30.0)) << "the claim still takes taps after the reward";
    const json again = driver->Handle({{"cmd", "tap"}, {"path", screen + "ClaimButton"}});
    EXPECT_FALSE(again.value("ok", true)) << again.dump();
    ASSERT_TRUE(PlayUntil([&] { return Active(screen + "TimerText"); }, 30.0)) << "the free gems were never paid";
    EXPECT_TRUE(claimable()) << "the next 1000 m can be claimed again";
    Advance(2.0);
    EXPECT_EQ(Ask({{"cmd", "prefs.get"}, {"key", "MagicStones"}})["value"], stones + 20);
    EXPECT_EQ(Label(screen + "TimerText"), "Left: 1000M");
    EXPECT_FALSE(Active(screen + "ClaimButton"));
    EXPECT_EQ(Label(screen + "StonesText"), std::to_string(stones + 20));
}

// A strong hero with stamina for a long run.
class StageOffer : public RunAds {
protected:
    StageOffer() : RunAds(100) { StoreStrongHero(); }
};

TEST_F(StageOffer, APaidAdAddsDoubleStonesAndPlayGoesOn) {
    StartRun({"earn"});
    PlayToStageEnd();
    EXPECT_EQ(Static("Time.timeScale"), 0.0);
    const int stones = Stones();
    Tap("Game/Canvas/StageAdWindow/Card/WatchButton");
    ASSERT_TRUE(PlayUntil([&] { return !Active(kStageWindow); }, 30.0)) << "the ad never paid";
    EXPECT_EQ(Stones(), stones + 10);
    EXPECT_EQ(Label("Game/Canvas/HUD/StonesText"), std::to_string(Hero("MagicStonesCount").get<int>()));
    EXPECT_EQ(Label("Game/Canvas/StageAdWindow/Card/Question"), "Continue game by watching ads?\ntimes left: 9");
    EXPECT_EQ(Static("Time.timeScale"), 1.0);
}

// "No, thanks" plays the window out; its end closes it and resumes play, with nothing paid.
TEST_F(StageOffer, DecliningPlaysTheWindowOutAndResumes) {
    StartRun({"earn"});
    PlayToStageEnd();
    const int stones = Stones();
    Tap("Game/Canvas/StageAdWindow/Card/DeclineButton");
    Advance(0.1);
    EXPECT_TRUE(Active(kStageWindow)) << "gone before its leave animation";
    EXPECT_EQ(Static("Time.timeScale"), 0.0);
    Advance(0.5);
    EXPECT_FALSE(Active(kStageWindow));
    EXPECT_EQ(Static("Time.timeScale"), 1.0);
    EXPECT_EQ(Stones(), stones);
}

// The ad flow as a player meets it, in both windows: the run's ad does one thing (fails to load,
// fails to show, is closed, is watched) and the ads after it pay. The player taps Watch, plays on,
// and answers what he sees: the ad on screen he watches; the no-ad notice he answers with the row's
// control, at once, and taps Watch a quarter second later, or, with Watch, leaves standing. Every
// tap of Watch must show something within two seconds, and the row must end paid or with the
// notice. The ads load in a second, longer than the player's round, so that a Try again which
// restarted the load would never let one arrive.
enum class AdWindow { Fall, Stage };
enum class Control { Watch, TryAgain, Esc };
enum class Seen { Nothing, Ad, Closed, Notice, Paid };  // Closed: an ad came and went, unpaid

std::ostream& operator<<(std::ostream& out, Seen seen) {
    constexpr const char* kNames[] = {"nothing", "the ad on screen", "the ad gone unpaid", "the notice", "paid"};
    return out << kNames[static_cast<int>(seen)];
}

struct AdFlowCase {
    AdWindow window;
    const char* outcome;
    Control control;
    Seen end;
};

std::ostream& operator<<(std::ostream& out, const AdFlowCase& c) {
    return out << (c.window == AdWindow::Fall ? "fall" : "stage") << '/' << c.outcome << '/'
               << (c.control == Control::Watch ? "Watch" : c.control == Control::TryAgain ? "TryAgain" : "Esc");
}

class AdFlow : public ::testing::WithParamInterface<AdFlowCase>, public RunAds {
protected:
    AdFlow() : RunAds(GetParam().window == AdWindow::Fall ? 10 : 100) {
        if (GetParam().window == AdWindow::Stage) StoreStrongHero();
    }

    // From launch to the open window, the run's first ad doing what the row says.
    void OpenWindow() {
        StartRun({GetParam().outcome, "earn", "earn", "earn"}, 1.0);
        if (GetParam().window == AdWindow::Fall) {
            PlayToFall();
            ASSERT_TRUE(Active(kWindow));
        } else {
            PlayToStageEnd();
            stonesBefore = Stones();
        }
        Ask({{"cmd", "log"}});
    }
    std::string Watch() const {
        return GetParam().window == AdWindow::Fall ? kWatch : "Game/Canvas/StageAdWindow/Card/WatchButton";
    }
    bool Paid() {
        if (GetParam().window == AdWindow::Fall) return Static("EventManager.IsGameOver") == false;
        return !Active(kStageWindow) && Stones() == stonesBefore + 10;
    }
    // Reads the log for the ad going on and off the screen.
    void ReadLog() {
        const json answer = Ask({{"cmd", "log"}});
        for (const json& line : answer["lines"]) {
            if (line["text"] == "HandleRewardedAdOpening event received") ++opened;
            if (line["text"] == "HandleRewardedAdClosed event received") ++closed;
        }
    }
    Seen Look() {
        ReadLog();
        if (Paid()) return Seen::Paid;
        if (Active(kNoAd)) return Seen::Notice;
        if (opened > closed) return Seen::Ad;
        if (opened > openedAtTap) return Seen::Closed;
        return Seen::Nothing;
    }
    // Frame by frame, until the player sees something other than `still`.
    Seen FramesUntilSeen(Seen still, double maxSeconds) {
        for (int frame = 0; frame < maxSeconds * 60; ++frame) {
            if (const Seen seen = Look(); seen != still) return seen;
            Ask({{"cmd", "frames"}, {"count", 1}});
        }
        return Look();
    }
    void AnswerNotice(Control control) {
        if (control == Control::TryAgain) Tap("Game/Canvas/NoAdWindow/Card/ReloadButton");
        else frontend::ApplyInput(*world, frontend::PlayerInput(frontend::PlayerInput::Kind::Back));
        Ask({{"cmd", "frames"}, {"count", 1}});
    }
    // Plays the window until it is paid, the notice stays, or a tap of Watch shows nothing.
    Seen PlayTheWindow(Control control) {
        for (int round = 0; round < 60; ++round) {
            openedAtTap = opened;
            Tap(Watch());
            Seen seen = FramesUntilSeen(Seen::Nothing, 2.0);
            if (seen == Seen::Nothing) {
                ADD_FAILURE() << "round " << round << ": Watch showed nothing for two seconds";
                return seen;
            }
            if (seen == Seen::Ad) seen = FramesUntilSeen(Seen::Ad, 10.0);
            if (seen == Seen::Paid) return seen;
            if (seen == Seen::Notice) {
                if (control == Control::Watch) return seen;
                AnswerNotice(control);
                EXPECT_FALSE(Active(kNoAd)) << "round " << round << ": the notice stayed";
                Advance(0.25);
            }
        }
        return Look();
    }

    int stonesBefore = 0;
    int opened = 0, closed = 0, openedAtTap = 0;
};

TEST_P(AdFlow, EndsPaidOrWithTheNoticeNeverStuck) {
    OpenWindow();
    if (HasFatalFailure()) return;
    const AdFlowCase& row = GetParam();
    const Seen end = PlayTheWindow(row.control);
    EXPECT_EQ(end, row.end);
    if (row.end == Seen::Notice) {
        EXPECT_FALSE(Paid());
    }
    // The ads closed unwatched pay nothing; the one that paid counts once.
    EXPECT_EQ(Ask({{"cmd", "prefs.get"}, {"key", "WatchedAds"}})["value"],
              row.end == Seen::Paid ? json(1) : json(nullptr));
}

std::vector<AdFlowCase> AdFlowCases() {
    std::vector<AdFlowCase> cases;
    for (const AdWindow window : {AdWindow::Fall, AdWindow::Stage})
        for (const char* outcome : {"fail-load", "fail-show", "close", "earn"})
            for (const Control control : {Control::Watch, Control::TryAgain, Control::Esc}) {
                // Left standing, the notice is where a player who met no ready ad stays.
                const bool told = control == Control::Watch && std::string(outcome) != "earn";
                cases.push_back({window, outcome, control, told ? Seen::Notice : Seen::Paid});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WindowOutcomeControl, AdFlow, ::testing::ValuesIn(AdFlowCases()),
                         [](const ::testing::TestParamInfo<AdFlowCase>& info) {
                             std::ostringstream name;
                             name << info.param;
                             std::string text = name.str();
                             for (char& c : text)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return text;
                         });

}  // namespace
}  // namespace emberpath
