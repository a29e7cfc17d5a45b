/*
 * Follows a saved distance countdown from one run to the next, and checks what the shop panel
 * shows for it while metres remain and once they are used up. A test seeds the preferences,
 * launches the offer and its panel, and runs a frame so that both have started before anything is
 * selected. The preferences are the state they share: the last run's metres are subtracted there,
 * and a paid claim writes the full distance back. The last test reaches that same reset through an
 * ad manager and a fake ad service.
 */
#include "game/monetization/GemsForAdController.hpp"

#include <gtest/gtest.h>

#include "engine/world.hpp"
#include "game/monetization/AdManager.hpp"
#include "game/monetization/RewardedAdsController.hpp"
#include "game/monetization/ShopManager.hpp"
#include "tests/support/fake_ads.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

// Two distinct markers, so that a check on the description tells which of the offer's texts the
// panel chose.
constexpr const char* kAvailable = "claim now";
constexpr const char* kUnreached = "run on";

// The offer, kept across loads, and a menu's shop panel that hosts it.
class GemsForAd : public testing::GameWorldTest {
protected:
    // Builds the offer first, then the panel inside a build scope, so that the panel's fields are
    // wired before it comes to life when the scope ends. No frame is run here; callers do that
    // themselves.
    void Launch() {
        offer = &MakeOffer();
        ember::World::BuildScope scope(*world);
        ember::GameObject& panel = world->CreateObject("ShopPanel");
        auto text = [&](const char* name) { return &world->CreateObject(name, &panel).AddComponent<ember::Text>(); };
        claim = &world->CreateObject("ClaimButton", &panel);
        claim->AddComponent<ember::Button>();
        shop = &panel.AddComponent<ShopManager>();
        shop->_selectedIcon = &world->CreateObject("SelectedIcon", &panel).AddComponent<ember::Image>();
        shop->_selectedName = text("SelectedName");
        shop->_selectedDescription = text("SelectedDescription");
        shop->_selectedCost = text("SelectedCost");
        shop->_claimButton = claim;
        shop->_timerText = text("TimerText");
        shop->_gemsForAdName = "Free magic stones";
    }
    // Both numbers must be saved before the launch, because the first frame already takes the last
    // run off: 1000 and 2500 leave -1500.
    void LaunchAfterRun(int remaining, int lastRun) {
        world->prefs().SetInt("DistanceToProposal", remaining);
        world->prefs().SetInt("PrevDistance", lastRun);
        Launch();
        Frames(1);
    }
    GemsForAdController& MakeOffer() {
        auto& made = world->CreateObject("GemsForAdController").AddComponent<GemsForAdController>();
        made._availableClaimDescription = kAvailable;
        made._unreachedClaimDescription = kUnreached;
        return made;
    }
    bool ClaimShown() const { return claim->activeInHierarchy(); }
    bool TimerShown() const { return shop->_timerText->gameObject().activeInHierarchy(); }

    GemsForAdController* offer = nullptr;
    ShopManager* shop = nullptr;
    ember::GameObject* claim = nullptr;
};

TEST_F(GemsForAd, AFreshInstallCountsDownFromAThousandMetres) {
    Launch();
    Frames(1);
    EXPECT_EQ(world->prefs().GetInt("DistanceToProposal"), 1000);
    // Neither control shows until the offer has been selected in the panel.
    EXPECT_FALSE(ClaimShown());
    EXPECT_FALSE(TimerShown());
    shop->SelectGemsForAd();
    EXPECT_EQ(shop->_selectedName->text, "Free magic stones");
    EXPECT_EQ(shop->_selectedDescription->text, kUnreached);
    EXPECT_TRUE(TimerShown());
    EXPECT_EQ(shop->_timerText->text, "Left: 1000M");
    EXPECT_FALSE(ClaimShown());
}

// The last run's metres are taken off once, with no lower bound; the claim button and the
// countdown are never shown together.
TEST_F(GemsForAd, TheLastRunIsTakenOffOnceAndDecidesWhatShows) {
    const struct {
        const char* name;
        int remaining, lastRun, left;
    } cases[] = {
        {"400 m of 1000", 1000, 400, 600},
        {"exactly the rest", 600, 600, 0},
        {"far beyond", 1000, 2500, -1500},
    };
    // One launch serves all the cases: the panel's first run is over after this frame, so each
    // case rewrites both numbers and calls UpdateDistance itself.
    Launch();
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world->prefs().SetInt("DistanceToProposal", c.remaining);
        world->prefs().SetInt("PrevDistance", c.lastRun);
        offer->UpdateDistance();  // as the panel does when it first runs after a run
        EXPECT_EQ(world->prefs().GetInt("DistanceToProposal"), c.left);
        EXPECT_EQ(world->prefs().GetInt("PrevDistance"), 0);
        // PrevDistance is 0 by now, so this second call subtracts nothing; taking the 400 m off
        // twice would leave 200 instead of 600.
        offer->UpdateDistance();  // the panel of the next menu visit, with no run between
        EXPECT_EQ(offer->_distanceToProposal, c.left);
        shop->SelectGemsForAd();
        // Exactly 0 already counts as reached, which the 600 of 600 case pins.
        const bool available = c.left <= 0;
        EXPECT_EQ(ClaimShown(), available);
        EXPECT_EQ(TimerShown(), !available);
        EXPECT_EQ(shop->_selectedDescription->text, available ? kAvailable : kUnreached);
        if (!available) {
            EXPECT_EQ(shop->_timerText->text, "Left: " + std::to_string(c.left) + "M");
        }
    }
}

TEST_F(GemsForAd, APaidClaimStartsAgainAtAThousandNotFromWhatWasLeft) {
    // This leaves -1500, so a reset that added 1000 to the rest would save -500 and fail the check
    // below.
    LaunchAfterRun(1000, 2500);
    shop->SelectGemsForAd();
    // Disabled by hand, so that the last check proves the reset makes the button usable again.
    claim->GetComponent<ember::Button>()->interactable = false;
    // The panel is not selected again afterwards, so the reset itself has to refresh the texts and
    // swap the button for the countdown.
    offer->ResetWaiter();
    EXPECT_EQ(world->prefs().GetInt("DistanceToProposal"), 1000);
    EXPECT_EQ(shop->_selectedDescription->text, kUnreached);
    EXPECT_FALSE(ClaimShown());
    EXPECT_EQ(shop->_timerText->text, "Left: 1000M");
    EXPECT_TRUE(claim->GetComponent<ember::Button>()->interactable);
}

TEST_F(GemsForAd, OneOfferLivesAndANewcomerGoes) {
    Launch();
    Frames(1);
    GemsForAdController& second = MakeOffer();
    // Gives the newcomer a frame to find the offer already there; its reference is not read after
    // this, as its object may be gone.
    Frames(1);
    EXPECT_EQ(GemsForAdController::Instance(), offer);
    EXPECT_EQ(world->FindByPath("GemsForAdController"), &offer->gameObject());
    (void)second;
}

// The menu's payment: 20 stones half a second of real time after the reward, paused or not, and
// the countdown restarts.
TEST_F(GemsForAd, TheFreeGemsArePaidHalfARealSecondLaterAndTheCountdownRestarts) {
    auto service = std::make_shared<testing::FakeAdService>();
    // The service has to be in place before the ads controller is created, since that controller
    // requests its ad from it.
    world->services.rewardedAds = service;
    // 1000 less 1200 leaves -200, so the offer is due before the ad is watched.
    LaunchAfterRun(1000, 1200);
    world->prefs().SetInt("MagicStones", 5);
    AdManager* menuAds = nullptr;
    {
        ember::World::BuildScope scope(*world);  // as the scene sets the location before it is created
        ember::GameObject& ads = world->CreateObject("Ads");
        ads.AddComponent<RewardedAdsController>();
        menuAds = &ads.AddComponent<AdManager>();
        menuAds->location = AdLocation::Menu;
    }
    AdManager& manager = *menuAds;
    Frames(1);
    service->last().loaded = true;
    // With game time stopped, a delay counted in scaled time would never run out.
    world->time.timeScale = 0.0f;

    manager.PlayGemsForAd();
    service->last().on.earnedReward({});
    // The two waits bracket the half second: at 0.4 the balance is still 5, at 0.6 it is 5 + 20 =
    // 25. Starting from 5 also shows that the stones are added, not written over the balance.
    Seconds(0.4);
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 5);
    Seconds(0.2);
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 25);
    EXPECT_EQ(world->prefs().GetInt("DistanceToProposal"), 1000);
    EXPECT_EQ(manager._magicStonesAdTimesLeftToWatch, 0) << "the run's counters stay unused in the menu";
}

}  // namespace
}  // namespace emberpath
