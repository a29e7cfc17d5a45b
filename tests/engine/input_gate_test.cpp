// The input gate: while the local provider's ad shows, no tap or typing reaches the game, and the
// ad's close control is the one input that acts.
#include "engine/input_gate.hpp"

#include <gtest/gtest.h>

#include "engine/local_ads.hpp"
#include "engine/ui.hpp"
#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

// Plays a small world frame by frame against one ad. The counters move only through the listeners
// set here, so clicks and rewards tell what really reached the game.
class InputGateTest : public testing::WorldTest {
protected:
    // A button and a text field on a canvas, and a provider whose loads answer at once.
    InputGateTest() {
        // No latency, a fill rate of 1.0 so that no load fails by chance, and a one-second
        // countdown; the last argument is the seed.
        world->services.rewardedAds =
            std::make_shared<LocalAdProvider>(*world, LocalAdSettings{0.0, 1.0, 1.0}, 1);
        GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        button = &Widget(canvas, "Button", {0, 0, 400, 200});
        button->AddComponent<Image>();
        button->AddComponent<Button>().AddListener([this] { ++clicks; });
        field = &Widget(canvas, "Field", {0, 600, 400, 200}).AddComponent<InputField>();
    }
    // Anchors and pivot share one corner, so the numbers of the Rect go in unchanged as position
    // and size. The button spans y 0 to 200 and the field 600 to 800, so they never overlap.
    GameObject& Widget(GameObject& parent, const char* name, Rect at) {
        GameObject& object = world->CreateObject(name, &parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {at.x, at.y};
        rect.sizeDelta = {at.width, at.height};
        return object;
    }
    // Call it from the test body and mind that a failed ASSERT in here leaves only this function;
    // the calling test goes on.
    void ShowAd() {
        ad = world->services.rewardedAds->CreateRewardedAd("placement");
        ad->on.earnedReward = [this](const AdReward&) { ++rewards; };
        ad->Load();
        ASSERT_TRUE(FramesUntil([&] { return ad->IsLoaded(); }));
        ad->Show();
        ASSERT_TRUE(FramesUntil([&] { return ShowingAdProvider(*world) != nullptr; }));
    }
    // The condition is asked before each frame, so one that already holds plays none, and once
    // more at the end, so it must be free of side effects.
    bool FramesUntil(const std::function<bool()>& test) {
        for (int i = 0; i < 600 && !test(); ++i) Frames(1);
        return test();
    }

    GameObject* button = nullptr;
    InputField* field = nullptr;
    std::shared_ptr<RewardedAd> ad;
    int clicks = 0, rewards = 0;
};

TEST_F(InputGateTest, AShownAdKeepsTapsAndTypingFromTheGameAndOnlyItsCloseControlActs) {
    EXPECT_EQ(GameInputRefusal(*world), std::nullopt);
    EXPECT_EQ(TapAdClose(*world), "no ad is showing, so there is no close control to tap");
    ShowAd();

    const std::string showing = "a rewarded ad is showing; only its close control takes input";
    EXPECT_EQ(GameInputRefusal(*world), showing);
    EXPECT_EQ(TapControl(*button), showing);
    EXPECT_EQ(TypeInto(field->gameObject(), "typed"), showing);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->focused());

    // The close is accepted here but not finished: the ad goes on refusing input until later
    // frames deliver its close.
    EXPECT_EQ(TapAdClose(*world), std::nullopt);
    const std::string closing = "a rewarded ad is closing; nothing takes input until it has gone";
    EXPECT_EQ(TapControl(*button), closing)
        << "the ad still covers the screen until its close is heard";
    EXPECT_EQ(TapAdClose(*world), "the ad is already closing");

    ASSERT_TRUE(FramesUntil([&] { return ShowingAdProvider(*world) == nullptr; }));
    EXPECT_EQ(TapControl(*button), std::nullopt);
    EXPECT_EQ(TypeInto(field->gameObject(), "typed"), std::nullopt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field->text(), "typed");
    Seconds(2.0);  // past the countdown
    EXPECT_EQ(rewards, 0) << "closed early, it paid";
}

}  // namespace
}  // namespace ember
