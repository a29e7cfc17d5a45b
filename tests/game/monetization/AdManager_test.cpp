#include "game/monetization/AdManager.hpp"

#include <gtest/gtest.h>

#include "engine/animator.hpp"
#include "game/monetization/RewardedAdsController.hpp"
#include "tests/support/fake_ads.hpp"
#include "tests/support/fight_fixture.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using EM = EventManager;
using testing::EventSpy;

// The run's ad manager with its windows, a hero and a controller whose ads the test answers.
class GameplayAds : public testing::FightTest {
protected:
    GameplayAds() {
        world->services.rewardedAds = service;
        hero = &StartFight();
        ember::World::BuildScope scope(*world);
        ember::GameObject& root = world->CreateObject("Ads");
        root.AddComponent<RewardedAdsController>();
        manager = &root.AddComponent<AdManager>();
        manager->location = AdLocation::Gameplay;
        manager->addStonesOnAdWatched = 5;
        manager->adWindow = &Window("StageAdWindow");
        manager->adText = &world->CreateObject("Question", manager->adWindow.Get()).AddComponent<ember::Text>();
        manager->adText->text = "the scene's question";
        manager->ressurectAdWindow = &Window("RessurectWindow");
        manager->ressurectWindowText = &world->CreateObject("Question", manager->ressurectAdWindow.Get()).AddComponent<ember::Text>();
        manager->noAdWindow = &Window("NoAdWindow");
        manager->playerMagicStonesText = &world->CreateObject("Stones", &root).AddComponent<ember::Text>();
    }
    PlayerBehavior& StartFight() {
        MakeRunController();
        PlayerBehavior& player = MakeHero();
        Frames(1);
        return player;
    }
    ember::GameObject& Window(const char* name) {
        ember::GameObject& window = world->CreateObject(name);
        window.SetActive(false);
        return window;
    }
    bool Open(const ember::Ref<ember::GameObject>& window) const { return window->activeInHierarchy(); }
    // The ad loads; the test answers its show with the reward and the close, as watched to the end.
    void LoadAd() {
        Frames(1);
        service->last().loaded = true;
    }
    void Earn() {
        testing::FakeAd& ad = service->last();
        ASSERT_EQ(ad.shows, 1) << "no ad was shown";
        ad.on.earnedReward({});
        ad.on.closed();
    }

    std::shared_ptr<testing::FakeAdService> service = std::make_shared<testing::FakeAdService>();
    PlayerBehavior* hero = nullptr;
    AdManager* manager = nullptr;
};

TEST_F(GameplayAds, AStageAdPausesPaysDoubleStonesAndResumes) {
    LoadAd();
    world->prefs().SetInt("MagicStones", 7);
    EM::SendOnStageComplete();
    EXPECT_TRUE(Open(manager->adWindow));
    EXPECT_EQ(world->time.timeScale, 0.0f);
    EXPECT_EQ(manager->adText->text, "the scene's question");

    manager->PlayAds();
    Earn();
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 17);
    EXPECT_EQ(hero->MagicStonesCount, 10);
    EXPECT_EQ(manager->playerMagicStonesText->text, "10");
    EXPECT_EQ(manager->adText->text, "Continue game by watching ads?\ntimes left: 9");
    EXPECT_FALSE(Open(manager->adWindow));
    EXPECT_EQ(world->time.timeScale, 1.0f);
}

// Declined offers are not used up; ten paid ones are, and the eleventh stage opens nothing.
TEST_F(GameplayAds, TenPaidStageAdsARunWhateverWasDeclined) {
    for (int declined = 0; declined < 3; ++declined) {
        EM::SendOnStageComplete();
        EM::SendOnStageCompletedAdWindowOut();  // the window's leave animation after "No, thanks"
        EXPECT_FALSE(Open(manager->adWindow));
        EXPECT_EQ(world->time.timeScale, 1.0f);
    }
    for (int paid = 0; paid < 10; ++paid) {
        LoadAd();
        EM::SendOnStageComplete();
        ASSERT_TRUE(Open(manager->adWindow)) << "stage " << paid;
        manager->PlayAds();
        Earn();
    }
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 100);
    EM::SendOnStageComplete();
    EXPECT_FALSE(Open(manager->adWindow));
    EXPECT_EQ(world->time.timeScale, 1.0f);
}

TEST_F(GameplayAds, AnAdClosedEarlyPaysNothingAndLeavesTheOfferPaused) {
    LoadAd();
    EM::SendOnStageComplete();
    manager->PlayAds();
    service->last().on.closed();
    EXPECT_TRUE(Open(manager->adWindow));
    EXPECT_EQ(world->time.timeScale, 0.0f);
    EXPECT_FALSE(world->prefs().HasKey("MagicStones"));
    EXPECT_EQ(manager->_magicStonesAdTimesLeftToWatch, 10);
}

// One resurrection a run: the window stands over the fallen hero with time running; the second
// fall goes straight to the menu's event.
TEST_F(GameplayAds, OneResurrectionARunThenTheFallEndsIt) {
    EventSpy<> resurrected(EM::OnRessurected), failed(EM::OnFailAfterRessurect);
    LoadAd();
    EM::SendOnGameOver();
    EXPECT_TRUE(Open(manager->ressurectAdWindow));
    EXPECT_EQ(world->time.timeScale, 1.0f);

    manager->PlayRessurectAds();
    Earn();
    EXPECT_EQ(resurrected.count(), 1);
    EXPECT_FALSE(EM::IsGameOver());
    EXPECT_FALSE(Open(manager->ressurectAdWindow));
    EXPECT_EQ(manager->ressurectWindowText->text, "continue by watching ads?\ntimes left: 0");
    EXPECT_TRUE(hero->_isDamageBoosted);

    EM::SendOnGameOver();
    EXPECT_FALSE(Open(manager->ressurectAdWindow));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(resurrected.count(), 1);
}

// Both watch controls, with the ad failed to load: only the notice; its button asks for a fresh ad.
TEST_F(GameplayAds, WithNoAdReadyTheNoticeShowsAndNothingIsCounted) {
    Frames(1);
    for (void (AdManager::*watch)() : {&AdManager::PlayAds, &AdManager::PlayRessurectAds}) {
        service->last().on.failedToLoad({"no fill"});
        (manager->*watch)();
        EXPECT_TRUE(Open(manager->noAdWindow));
        EXPECT_EQ(service->last().shows, 0);
        const std::size_t ads = service->ads.size();
        manager->NoAdWindowButtonHandler();
        EXPECT_FALSE(Open(manager->noAdWindow));
        EXPECT_EQ(service->ads.size(), ads + 1) << "no fresh ad was asked for";
    }
    EXPECT_EQ(manager->_magicStonesAdTimesLeftToWatch, 10);
    EXPECT_EQ(manager->_ressurectionAdTimesLeftToWatch, 1);
    EXPECT_FALSE(world->prefs().HasKey("MagicStones"));
}

// The notice's button while the ad is still on its way, or became ready behind the notice: the
// notice goes and the ad is kept, so that asking again never restarts the wait.
TEST_F(GameplayAds, TryAgainKeepsAnAdOnItsWayOrReady) {
    Frames(1);
    manager->PlayRessurectAds();
    ASSERT_TRUE(Open(manager->noAdWindow));
    manager->NoAdWindowButtonHandler();
    EXPECT_FALSE(Open(manager->noAdWindow));
    manager->PlayRessurectAds();
    service->last().loaded = true;
    manager->NoAdWindowButtonHandler();
    EXPECT_EQ(service->ads.size(), 1u) << "the ad was thrown away";
    manager->PlayRessurectAds();
    Earn();
    EXPECT_EQ(manager->_ressurectionAdTimesLeftToWatch, 0);
}

// Every watch control, the menu's too: a show that fails brings the notice at once, pays and counts
// nothing, and a fresh ad is already loading.
TEST_F(GameplayAds, AFailedShowBringsTheNoticeAndAFreshAd) {
    for (void (AdManager::*watch)() :
         {&AdManager::PlayAds, &AdManager::PlayRessurectAds, &AdManager::PlayGemsForAd, &AdManager::PlayAdsForQuest}) {
        LoadAd();
        (manager->*watch)();
        testing::FakeAd& shown = service->last();
        ASSERT_EQ(shown.shows, 1);
        shown.loaded = false;
        shown.on.failedToShow({"scripted to fail"});
        EXPECT_TRUE(Open(manager->noAdWindow));
        EXPECT_NE(&service->last(), &shown) << "no fresh ad";
        EXPECT_EQ(service->last().loads, 1);
        manager->NoAdWindowButtonHandler();
        EXPECT_FALSE(Open(manager->noAdWindow));
    }
    EXPECT_EQ(manager->_magicStonesAdTimesLeftToWatch, 10);
    EXPECT_EQ(manager->_ressurectionAdTimesLeftToWatch, 1);
    Frames(60);
    EXPECT_FALSE(world->prefs().HasKey("MagicStones"));
}

// Watch tapped again before the first tap's ad has opened: the ad on its way answers both, and no
// notice of a missing ad comes up under it.
TEST_F(GameplayAds, ASecondWatchBeforeTheAdOpensBringsNoNotice) {
    LoadAd();
    manager->PlayAds();
    testing::FakeAd& shown = service->last();
    ASSERT_EQ(shown.shows, 1);
    shown.loaded = false;  // the provider has taken it to show
    manager->PlayAds();
    EXPECT_FALSE(Open(manager->noAdWindow));
    EXPECT_EQ(shown.shows, 1);
    shown.on.opening();
    manager->PlayAds();
    EXPECT_FALSE(Open(manager->noAdWindow)) << "nor while it shows";
}

// A manager whose location is set after it was created still takes off what it put on the bus; the
// fixture finds any subscription left behind.
using AdManagerLife = testing::GameWorldTest;

TEST_F(AdManagerLife, ALocationSetAfterCreationLeavesNoSubscriptionBehind) {
    auto& manager = world->CreateObject("Ads").AddComponent<AdManager>();
    manager.location = AdLocation::Menu;
    Frames(1);
    world->Destroy(manager.gameObject());
    Frames(1);
}

}  // namespace
}  // namespace emberpath
