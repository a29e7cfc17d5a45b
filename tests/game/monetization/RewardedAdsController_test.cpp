/*
 * Drives a rewarded-ad controller by playing the ad provider: tests set the fake ad's loaded flag
 * and call its callbacks by hand, then read the log, the saved count of watched ads and the number
 * of ads created. The controller gets its first ad on its first frame, so a frame must pass before
 * service->last() is used. A close, a failed show or a retry after a failed load brings in a new
 * ad, and service->last() then refers to that one.
 */
#include "game/monetization/RewardedAdsController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "game/monetization/AdsInit.hpp"
#include "tests/support/fake_ads.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using testing::FakeAd;
using testing::FakeAdService;

// Compared with what the service is asked for, and searched for in the log, where it must not
// appear.
constexpr const char* kPlacement = "ca-app-pub-0000000000000000/9999999999";

class RewardedAdsControllerTest : public testing::GameWorldTest {
protected:
    // Runs before any controller exists, because the controller picks up the placement and the
    // service when it starts.
    RewardedAdsControllerTest() {
        world->services.rewardedAds = service;
        world->settings.rewardedAdPlacementId = kPlacement;
    }

    // The frame lets the controller start, so the first one made already has its ad when this
    // returns.
    RewardedAdsController& Controller(const char* name = "Ads") {
        auto& controller = world->CreateObject(name).AddComponent<RewardedAdsController>();
        Frames(1);
        return controller;
    }
    // Returns the lines written since the previous call; a bare call therefore discards earlier
    // lines, and the next check sees only what follows.
    std::vector<std::string> Logged() {
        std::vector<std::string> texts;
        for (const ember::LogLine& line : world->log.TakeNew()) texts.push_back(line.text);
        return texts;
    }

    std::shared_ptr<FakeAdService> service = std::make_shared<FakeAdService>();
};

TEST_F(RewardedAdsControllerTest, FirstRunLoadsAnAdOfTheConfiguredPlacement) {
    auto& controller = world->CreateObject("Ads").AddComponent<RewardedAdsController>();
    // Creating the component is not enough: the configured placement replaces this value only when
    // the first frame runs.
    EXPECT_EQ(controller.adUnitId, "unexpected_platform");
    Frames(1);
    EXPECT_EQ(controller.adUnitId, kPlacement);
    ASSERT_EQ(service->placements, std::vector<std::string>{kPlacement});
    EXPECT_EQ(service->last().loads, 1);
    EXPECT_EQ(RewardedAdsController::Instance(), &controller);
}

// Each notification writes its line, the placement never; a close loads a fresh ad at once.
TEST_F(RewardedAdsControllerTest, NotificationsAreLoggedAndACloseLoadsAFreshAd) {
    RewardedAdsController& controller = Controller();
    // Held by reference because the close below makes service->last() a different ad.
    FakeAd& first = service->last();
    first.on.loaded();
    first.on.failedToLoad({"no fill"});
    first.on.opening();
    first.on.failedToShow({"not ready"});
    first.on.closed();
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            "HandleRewardedAdLoaded event received",
                            "HandleRewardedAdFailedToLoad event received with message: no fill",
                            "HandleRewardedAdOpening event received",
                            "HandleRewardedAdFailedToShow event received with message: not ready",
                            "HandleRewardedAdClosed event received",
                        }));
    // One ad from the first frame and one from the close: neither the load failure nor the show
    // failure, which no ShowAd preceded, requested another.
    ASSERT_EQ(service->ads.size(), 2u);
    EXPECT_EQ(service->last().loads, 1);
    EXPECT_EQ(controller.rewardedAd.get(), &service->last());
    for (const ember::LogLine& line : world->log.Lines())
        EXPECT_EQ(line.text.find(kPlacement), std::string::npos) << line.text;
}

TEST_F(RewardedAdsControllerTest, OnlyTheLatestActionIsPaidOnceAndEveryRewardCounts) {
    RewardedAdsController& controller = Controller();
    int first = 0, second = 0;
    controller.SubscribeOnReward([&] { ++first; });
    controller.SubscribeOnReward([&] { ++second; });
    EXPECT_FALSE(world->prefs().HasKey("WatchedAds"));
    Logged();

    // The second subscription replaced the first instead of joining it, so one reward leaves the
    // counters at 0 and 1.
    service->last().on.earnedReward({});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(world->prefs().GetInt("WatchedAds"), 1);
    EXPECT_EQ(Logged(), std::vector<std::string>{"HandleRewardedAdRewarded event received for "});

    // The action stays registered for the next ad.
    service->last().on.closed();
    // This is the fresh ad loaded by the close, so the action belongs to the controller and not to
    // a single ad. The saved count goes from 1 to 2.
    service->last().on.earnedReward({});
    EXPECT_EQ(second, 2);
    EXPECT_EQ(world->prefs().GetInt("WatchedAds"), 2);
}

TEST_F(RewardedAdsControllerTest, ARewardWithNoActionStillCounts) {
    Controller();
    // Nothing has subscribed, so the handler must cope with an absent action and still save the
    // count.
    service->last().on.earnedReward({});
    EXPECT_EQ(world->prefs().GetInt("WatchedAds"), 1);
}

TEST_F(RewardedAdsControllerTest, ShowsOnlyALoadedAd) {
    RewardedAdsController& controller = Controller();
    // Showing an ad that is not loaded is a quiet no-op, not an error.
    controller.ShowAd();
    EXPECT_FALSE(controller.IsAdAvailable());
    EXPECT_EQ(service->last().shows, 0);
    // Only the flag changes and no loaded notification is sent, so availability is read from the
    // ad itself.
    service->last().loaded = true;
    EXPECT_TRUE(controller.IsAdAvailable());
    controller.ShowAd();
    EXPECT_EQ(service->last().shows, 1);
}

// Asking again loads afresh only when the ad failed to load or is used up; an ad on its way, ready
// or on screen is kept.
TEST_F(RewardedAdsControllerTest, TryLoadNewAdKeepsAnAdOnItsWayReadyOrOnScreen) {
    RewardedAdsController& controller = Controller();
    // Returns the number of ads after the request: an unchanged number means that the current ad
    // was kept.
    const auto tryAgain = [&] {
        controller.TryLoadNewAd();
        return service->ads.size();
    };
    EXPECT_EQ(tryAgain(), 1u) << "on its way";
    service->last().loaded = true;
    service->last().on.loaded();
    EXPECT_EQ(tryAgain(), 1u) << "ready";
    controller.ShowAd();
    // The provider clears the flag once it takes the ad to show. An unloaded ad is thus not
    // necessarily used up, and the controller has to remember that a show was requested.
    service->last().loaded = false;
    EXPECT_EQ(tryAgain(), 1u) << "asked to show";
    service->last().on.opening();
    EXPECT_EQ(tryAgain(), 1u) << "on screen";
    service->last().on.closed();
    // The close has already created the second ad; a retry that replaced it would make this 3.
    EXPECT_EQ(tryAgain(), 2u) << "the close's own load, on its way";
    service->last().on.failedToLoad({"no fill"});
    EXPECT_EQ(tryAgain(), 3u) << "failed to load";
    EXPECT_EQ(service->last().loads, 1);
}

// A show that fails loads a fresh ad and runs the latest failure action, once; a failure heard with
// no show asked, or once the ad is on screen, only logs.
TEST_F(RewardedAdsControllerTest, AFailedShowLoadsAFreshAdAndTellsTheLatestAction) {
    RewardedAdsController& controller = Controller();
    int first = 0, second = 0;
    controller.SubscribeOnShowFailed([&] { ++first; });
    controller.SubscribeOnShowFailed([&] { ++second; });
    // No show was requested, so there is nothing to replace and the count stays at 1.
    service->last().on.failedToShow({"not loaded"});
    EXPECT_EQ(service->ads.size(), 1u);

    service->last().loaded = true;
    controller.ShowAd();
    // Once the ad has opened, a failure no longer counts as a failed show: the ad is kept until
    // its close, which brings the second one.
    service->last().on.opening();
    service->last().on.failedToShow({"late"});
    EXPECT_EQ(service->ads.size(), 1u) << "the ad on screen was dropped";
    service->last().on.closed();
    ASSERT_EQ(service->ads.size(), 2u);
    EXPECT_EQ(second, 0);

    service->last().loaded = true;
    controller.ShowAd();
    // This time the failure arrives after the request and before any opening, the one case here
    // that replaces the ad and runs the action.
    service->last().loaded = false;
    Logged();
    service->last().on.failedToShow({"scripted to fail"});
    EXPECT_EQ(Logged(), std::vector<std::string>{
                            "HandleRewardedAdFailedToShow event received with message: scripted to fail"});
    ASSERT_EQ(service->ads.size(), 3u);
    EXPECT_EQ(service->last().loads, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardedAdsControllerTest, ASecondControllerStandsAsideAndNeverLoads) {
    RewardedAdsController& first = Controller("First");
    RewardedAdsController& second = Controller("Second");
    EXPECT_EQ(RewardedAdsController::Instance(), &first);
    // The newcomer is switched off rather than destroyed, and the single ad belongs to the first
    // controller.
    EXPECT_FALSE(second.enabled());
    EXPECT_EQ(service->ads.size(), 1u);
}

// An ad whose scene has gone may still answer; nothing of the game hears it.
TEST_F(RewardedAdsControllerTest, AnAdOutlivingItsControllerReachesNothing) {
    RewardedAdsController& controller = Controller();
    // Shares ownership, so the ad and its callbacks outlive the controller destroyed below.
    std::shared_ptr<FakeAd> ad = service->ads.back();
    int paid = 0;
    controller.SubscribeOnReward([&] { ++paid; });
    world->Destroy(controller.gameObject());
    Frames(1);
    // The callbacks can still be called, so they must not reach into the destroyed controller: no
    // action runs, nothing is counted, and the close loads no further ad.
    ad->on.earnedReward({});
    ad->on.closed();
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(world->prefs().HasKey("WatchedAds"));
    EXPECT_EQ(service->ads.size(), 1u);
    EXPECT_EQ(RewardedAdsController::Instance(), nullptr);
}

TEST_F(RewardedAdsControllerTest, AdsInitStartsTheServiceOnceWhenCreated) {
    world->CreateObject("Init").AddComponent<AdsInit>();
    // Several frames, so that an initialization repeated on each frame would raise the count above
    // 1.
    Frames(3);
    EXPECT_EQ(service->initializations, 1);
}

}  // namespace
}  // namespace emberpath
