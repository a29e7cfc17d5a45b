// The local provider's shown ad in the window: drawn over everything, closed by its X or by Esc,
// and nothing under it hears a tap, nor a press that went down on it.
#include "frontend/sdl/sdl_ad_overlay.hpp"
#include "tests/frontend/window_fixture.hpp"
#include "tests/support/sdl_events.hpp"
#include "tests/support/short_winded_data.hpp"

namespace emberpath::testing {
namespace {

class AdOverlay : public WindowTest {
protected:
    // An ad of the game's provider, loaded and shown, its notifications counted.
    void ShowAd() {
        ad = world->services.rewardedAds->CreateRewardedAd("placement");
        ad->on.opening = [this] { ++opened; };
        ad->on.earnedReward = [this](const ember::AdReward&) { ++rewarded; };
        ad->on.closed = [this] { ++closed; };
        ad->on.failedToLoad = [this](const ember::AdError&) { ad->Load(); };  // the fill rate said no
        ad->Load();
        ASSERT_TRUE(FramesUntil([&] { return ad->IsLoaded(); }));
        ad->Show();
        ASSERT_TRUE(FramesUntil([&] { return opened == 1; }));
        ASSERT_NE(ember::ShowingAdProvider(*world), nullptr);
    }
    bool FramesUntil(const std::function<bool()>& test, int bound = 1200) {
        for (int i = 0; i < bound && !test(); ++i) Frame();
        return test();
    }
    void Click(ember::Vec2 canvas) {
        const ember::Vec2 at = WindowPoint(canvas);
        for (const bool down : {true, false}) {
            ember::testing::PushMouseButton(at, down);
            Frame();
        }
    }
    void PressEsc() {
        ember::testing::PushKeyDown(SDLK_ESCAPE);
        Frame();
    }

    std::shared_ptr<ember::RewardedAd> ad;
    int opened = 0, rewarded = 0, closed = 0;
};

TEST_F(AdOverlay, TheOverlayTakesTapsAndItsCloseControlEndsTheAdWithNoReward) {
    Open();
    EnterMenu();
    int plays = 0;
    Object("Menu/Canvas/PlayButton").GetComponent<ember::Button>()->AddListener([&] { ++plays; });
    ShowAd();

    Click(ember::WorldRectOf(Object("Menu/Canvas/PlayButton")).center());
    EXPECT_EQ(plays, 0) << "a tap reached the menu under the ad";
    EXPECT_EQ(closed, 0) << "a tap beside the close control closed the ad";

    Click(frontend::AdCloseControl().center());
    ASSERT_TRUE(FramesUntil([&] { return closed == 1; }));
    EXPECT_EQ(ember::ShowingAdProvider(*world), nullptr);
    Play(6.0);  // past the countdown
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(closed, 1);

    // The overlay gone, taps reach the game again.
    Click(ember::WorldRectOf(Object("Menu/Canvas/PlayButton")).center());
    EXPECT_EQ(plays, 1);
}

TEST_F(AdOverlay, APressOnTheAdLetGoAfterTheAdEndedTapsNothing) {
    Open();
    EnterMenu();
    int plays = 0;
    Object("Menu/Canvas/PlayButton").GetComponent<ember::Button>()->AddListener([&] { ++plays; });
    ShowAd();
    const ember::Vec2 play =
        WindowPoint(ember::WorldRectOf(Object("Menu/Canvas/PlayButton")).center());
    ember::testing::PushMouseButton(play, true);
    ASSERT_TRUE(FramesUntil([&] { return closed == 1; }));  // held through the countdown
    ember::testing::PushMouseButton(play, false);
    Frame();
    EXPECT_EQ(plays, 0) << "the press on the ad became a tap on the menu";
    EXPECT_EQ(rewarded, 1);

    Click(ember::WorldRectOf(Object("Menu/Canvas/PlayButton")).center());
    EXPECT_EQ(plays, 1);
}

// The fallen hero's window under the resurrection ad, clicked as a player would: Give up does not
// take away the run the ad is paying for, and once it has paid, clicks reach the game again.
TEST_F(AdOverlay, GiveUpClickedUnderTheResurrectionAdDoesNothingAndTheAdPays) {
    dataDir = ShortWindedData(10);
    Open();
    EnterMenu();
    dynamic_cast<ember::LocalAdProvider&>(*world->services.rewardedAds)
        .Script({ember::LocalAdOutcome::Earn, ember::LocalAdOutcome::Earn}, 0.2);
    ember::GameObject* play = ember::FindControlByText(*world, "Play");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(ember::TapControl(*play), std::nullopt);
    ASSERT_TRUE(FramesUntil([&] { return EventManager::IsGameOver(); }, 60 * 60))
        << "the hero never fell";
    const char* watch = "Game/Canvas/RessurectWindow/Card/WatchButton";
    ASSERT_TRUE(FramesUntil([&] { return Object(watch).activeInHierarchy(); }));
    const ember::Vec2 giveUp =
        ember::WorldRectOf(Object("Game/Canvas/RessurectWindow/Card/DeclineButton")).center();
    Click(ember::WorldRectOf(Object(watch)).center());
    ASSERT_TRUE(FramesUntil([&] { return ember::ShowingAdProvider(*world) != nullptr; }));

    Click(giveUp);
    Play(0.5);
    EXPECT_EQ(world->scenes.activeSceneName(), "Game");
    EXPECT_TRUE(Object("Game/Canvas/RessurectWindow").activeInHierarchy());
    ASSERT_TRUE(FramesUntil([&] { return !EventManager::IsGameOver(); }))
        << "the ad never stood the hero up";
    EXPECT_EQ(world->prefs().GetInt("WatchedAds"), 1);
    Click(ember::WorldRectOf(Object("Game/Canvas/HUD/PauseButton")).center());
    EXPECT_EQ(static_cast<float>(world->time.timeScale), 0.0f)
        << "a click after the ad did not reach the game";
}

TEST_F(AdOverlay, EscClosesTheAdInsteadOfPausingTheRun) {
    Open();
    EnterGame();
    ShowAd();
    PressEsc();
    ASSERT_TRUE(FramesUntil([&] { return closed == 1; }));
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(static_cast<float>(world->time.timeScale), 1.0f);
    EXPECT_FALSE(Object("Game/Canvas/PausePanel").activeSelf());
}

TEST_F(AdOverlay, AWatchedAdPaysThenCloses) {
    Open();
    EnterMenu();
    ShowAd();
    ASSERT_TRUE(FramesUntil([&] { return closed == 1; }));
    EXPECT_EQ(rewarded, 1);
}

TEST_F(AdOverlay, ThePictureShowsTheDarkScreenTheWordsAndTheCloseControl) {
    Open();
    EnterMenu();
    ShowAd();
    const std::filesystem::path file = TempFile("ad.png");
    ASSERT_EQ(window->Screenshot(*world, file), std::nullopt);
    const Picture shot(file);
    ASSERT_NE(shot.surface, nullptr);
    const std::uint32_t night = shot.At(5, shot.surface->h - 5);
    EXPECT_EQ(night, 0xFF261418u) << "not the dark screen";  // Night, as RGBA bytes
    // The menu is hidden: the dark screen covers all but the words and the control.
    EXPECT_LT(shot.ShareUnlike({0, 0, shot.surface->w, shot.surface->h}, night), 0.1);
    // "Ad" and the countdown in the middle, the X in its corner.
    EXPECT_GT(shot.ShareUnlike({170, 380, 200, 60}, night), 0.02);
    EXPECT_GT(shot.ShareUnlike({120, 490, 300, 40}, night), 0.02);
    const ember::Rect close = frontend::AdCloseControl();
    const SDL_Rect corner{static_cast<int>(close.x * 0.5f), static_cast<int>((1920.0f - close.yMax()) * 0.5f),
                          static_cast<int>(close.width * 0.5f), static_cast<int>(close.height * 0.5f)};
    EXPECT_GT(shot.ShareUnlike(corner, night), 0.95);
}

}  // namespace
}  // namespace emberpath::testing
