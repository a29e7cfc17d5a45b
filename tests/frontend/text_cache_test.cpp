// Labels are rendered once and reused until what they show changes.
#include "engine/world.hpp"
#include "tests/frontend/window_fixture.hpp"

namespace emberpath::testing {
namespace {

class TextTextures : public ::testing::Test {
protected:
    TextTextures() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        frontend::WindowOptions options;
        options.offscreen = true;
        options.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
        window = std::make_unique<frontend::SdlWindow>(options, world.log);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<ember::Canvas>();
    }
    ember::Text& Label(const char* name, const char* text, ember::Vec2 size = {600, 100}) {
        ember::GameObject& object = world.CreateObject(name, canvas);
        auto& rect = object.AddComponent<ember::RectTransform>();
        rect.sizeDelta = size;
        auto& label = object.AddComponent<ember::Text>();
        label.text = text;
        return label;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
            window->renderer().Draw(world);
        }
    }
    frontend::TextCache& cache() { return window->renderer().text(); }

    ember::World world;
    std::unique_ptr<frontend::SdlWindow> window;
    ember::GameObject* canvas = nullptr;
};

TEST_F(TextTextures, AnUnchangedLabelIsRenderedOnceAndAChangedOneOnceMore) {
    ember::Text& still = Label("Still", "Stage #1");
    ember::Text& counter = Label("Counter", "0");
    Frames(1);
    const std::uint64_t first = cache().texturesCreated();
    EXPECT_EQ(first, 2u);

    // Fading is drawn with the same texture.
    Frames(50);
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

TEST_F(TextTextures, TheTextureOfALabelThatIsGoneIsFreed) {
    Label("Kept", "kept");
    ember::Text& gone = Label("Gone", "gone");
    Frames(2);
    EXPECT_EQ(cache().live(), 2u);
    world.Destroy(gone.gameObject());
    Frames(2);
    EXPECT_EQ(cache().live(), 1u);
    EXPECT_EQ(cache().texturesDestroyed(), 1u);
}

TEST_F(TextTextures, ATextLargerThanItsRectIsReportedWithItsPath) {
    Label("Fits", "ok", {600, 100});
    ember::Text& tooWide = Label("TooWide", "a label far too long for its place", {200, 100});
    tooWide.wrap = false;
    ember::Text& tooTall = Label("TooTall", "wrapped into many lines of text here", {200, 60});
    (void)tooTall;
    Frames(1);
    std::vector<std::string> paths;
    for (const frontend::TextOverflow& overflow : cache().overflows()) paths.push_back(overflow.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/TooWide", "Canvas/TooTall"}));
}

}  // namespace
}  // namespace emberpath::testing
