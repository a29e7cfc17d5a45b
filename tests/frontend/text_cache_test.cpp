// Labels are rendered once and reused until what they show changes.
#include <gmock/gmock.h>

#include "engine/animator.hpp"
#include "tests/frontend/window_fixture.hpp"

namespace emberpath::testing {
namespace {

using TextTextures = WidgetTest;

// The counts run 2, 3, 4: one texture for each label, one for the new text and one for the new
// font size. The many frames between the checks would raise them if a label were rendered again
// without need.
TEST_F(TextTextures, AnUnchangedLabelIsRenderedOnceAndAChangedOneOnceMore) {
    ember::Text& still = Label("Still", "Stage #1");
    ember::Text& counter = Label("Counter", "0");
    Frames(1);
    const std::uint64_t first = cache().texturesCreated();
    EXPECT_EQ(first, 2u);

    // Fading is drawn with the same texture.
    Frames(50);
    // Only the alpha changes, and it is not a reason to render the label again.
    still.color.a = 0.5f;
    Frames(50);
    EXPECT_EQ(cache().texturesCreated(), first);

    counter.text = "1";
    Frames(100);
    EXPECT_EQ(cache().texturesCreated(), first + 1);
    counter.fontSize = 60;
    Frames(10);
    EXPECT_EQ(cache().texturesCreated(), first + 2);
}

TEST_F(TextTextures, ALabelThatAnAnimatorPulsesKeepsItsTextureAndGrowsOnScreen) {
    ember::Text& label = Label("Coins", "250");
    label.color = ember::Color::white;
    label.alignment = ember::TextAlignment::Center;  // grows about the middle, on screen
    auto clip = std::make_shared<ember::AnimationClip>("Pulse", 1.0f, true);
    // The scale runs from 1 at the start to 2 at half a second, the middle of the looping clip.
    clip->Key(ember::AnimatedProperty::Scale, 0.0f, 1.0f).Key(ember::AnimatedProperty::Scale, 0.5f, 2.0f);
    label.gameObject().AddComponent<ember::Animator>(ember::AnimatorControllerBuilder().State("Pulse", clip).Build());
    const auto inkWidth = [&] {
        const auto picture = Shot();
        // The limits start crossed over, so the first lit pixel sets both. A picture without ink
        // gives a negative width.
        int left = picture->surface->w, right = 0;
        for (int y = 0; y < picture->surface->h; ++y)
            for (int x = 0; x < picture->surface->w; ++x)
                if (picture->At(x, y) != Rgba(0, 0, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    Frames(1);
    const std::uint64_t first = cache().texturesCreated();
    const int small = inkWidth();
    Frames(29);
    EXPECT_EQ(cache().texturesCreated(), first);
    // The ink must be over one and a half times as wide, which leaves room below the doubling at
    // the pulse's peak: from 40 pixels it has to pass 60.
    EXPECT_GT(inkWidth(), small * 3 / 2);
}

TEST_F(TextTextures, AMissingFontIsAnErrorThatNamesThePackage) {
    frontend::FontFiles fonts = frontend::FontFiles::Default();
    // Only the bold file is replaced, so the error has to come from that one.
    fonts.bold = "/nowhere/DejaVuSans-Bold.ttf";
    try {
        frontend::TextCache cache(window->renderer().sdl(), fonts);
        // FAIL returns from the test and throws nothing, so the handler below sees only errors
        // from the cache.
        FAIL() << "no error";
    } catch (const frontend::FrontendError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("/nowhere/DejaVuSans-Bold.ttf"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("fonts-dejavu-core"));
    }
}

TEST_F(TextTextures, TheTextureOfALabelThatIsGoneIsFreed) {
    Label("Kept", "kept");
    ember::Text& gone = Label("Gone", "gone");
    Frames(2);
    EXPECT_EQ(cache().live(), 2u);
    world.Destroy(gone.gameObject());
    // The reference to the destroyed label must not be used from here on. The frames let the cache
    // notice that it is gone.
    Frames(2);
    EXPECT_EQ(cache().live(), 1u);
    EXPECT_EQ(cache().texturesDestroyed(), 1u);
}

TEST_F(TextTextures, ATextLargerThanItsRectIsReportedWithItsPath) {
    Label("Fits", "ok", {600, 100});
    ember::Text& tooWide = Label("TooWide", "a label far too long for its place", {200, 100});
    // Without wrapping the text stays on one line and overflows in width. The next label wraps at
    // 200 and overflows in height instead.
    tooWide.wrap = false;
    ember::Text& tooTall = Label("TooTall", "wrapped into many lines of text here", {200, 60});
    (void)tooTall;
    Frames(1);
    std::vector<std::string> paths;
    for (const frontend::TextOverflow& overflow : cache().overflows()) paths.push_back(overflow.path);
    // The whole list is compared, so the label that fits must be absent, and the others must
    // appear once each in this order.
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/TooWide", "Canvas/TooTall"}));
}

}  // namespace
}  // namespace emberpath::testing
