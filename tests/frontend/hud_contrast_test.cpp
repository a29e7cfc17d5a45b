// The run's numbers read over every land: the contrast of each HUD number's colour against the
// pixels drawn behind its letters, in real pictures of a run, holds the 4.5:1 that body text asks
// for (the HUD's 56-pixel figures are large text, which would need only 3:1).
#include <algorithm>
#include <cmath>
#include <string>

#include "game/ui/LandScenery.hpp"
#include "tests/frontend/window_fixture.hpp"

namespace emberpath::testing {
namespace {

// Relative luminance of an sRGB colour, channels 0 to 1.
double Luminance(double r, double g, double b) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double LuminanceOf(std::uint32_t pixel) {
    return Luminance((pixel & 0xFF) / 255.0, (pixel >> 8 & 0xFF) / 255.0,
                     (pixel >> 16 & 0xFF) / 255.0);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class HudContrast : public WindowTest {
protected:
    std::filesystem::path Shot(const std::string& name) {
        const std::filesystem::path file = TempFile(name);
        EXPECT_EQ(window->Screenshot(*world, file), std::nullopt);
        return file;
    }
    SDL_Rect PixelsOf(const std::string& path) {
        const ember::Rect rect = ember::WorldRectOf(Object(path.c_str()));
        const ember::Vec2 size = window->OutputSize();
        const auto box =
            frontend::Letterbox::Fit(static_cast<int>(size.x), static_cast<int>(size.y));
        const ember::Vec2 topLeft = box.ToOutput({rect.xMin(), rect.yMax()});
        const ember::Vec2 bottomRight = box.ToOutput({rect.xMax(), rect.yMin()});
        return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                static_cast<int>(bottomRight.x - topLeft.x),
                static_cast<int>(bottomRight.y - topLeft.y)};
    }
};

// In each land the same frame is drawn twice, with the numbers and without them: the letters are
// where the two differ, and what lies behind them is the second picture over the letters' box
// and a margin of three pixels. The worst pixel there counts.
TEST_F(HudContrast, EveryHudNumberHoldsItsContrastOverEveryLand) {
    Open();
    EnterGame();
    Play(4.0);  // the numbers have changed from their first values, the background has scrolled
    LandScenery& scenery = *Object("Game/World/Background").GetComponent<LandScenery>();
    const char* labels[] = {"Game/Canvas/HUD/StageText", "Game/Canvas/HUD/DistanceText",
                            "Game/Canvas/HUD/CoinsText", "Game/Canvas/HUD/StonesText"};
    ASSERT_EQ(scenery.lands.size(), 5u);
    for (std::size_t land = 0; land < scenery.lands.size(); ++land) {
        SCOPED_TRACE(scenery.lands[land].name);
        scenery.Show(land);
        Frame();
        ASSERT_EQ(scenery.CurrentLand(), land);
        const Picture shown(Shot("hud.png"));
        for (const char* path : labels) Object(path).GetComponent<ember::Text>()->SetEnabled(false);
        const Picture behind(Shot("hud_behind.png"));
        for (const char* path : labels) Object(path).GetComponent<ember::Text>()->SetEnabled(true);
        ASSERT_NE(shown.surface, nullptr);
        ASSERT_NE(behind.surface, nullptr);

        for (const char* path : labels) {
            SCOPED_TRACE(path);
            const SDL_Rect rect = PixelsOf(path);
            int left = rect.x + rect.w, right = rect.x - 1, top = rect.y + rect.h,
                bottom = rect.y - 1;
            for (int y = std::max(0, rect.y); y < std::min(shown.surface->h, rect.y + rect.h); ++y)
                for (int x = std::max(0, rect.x); x < std::min(shown.surface->w, rect.x + rect.w);
                     ++x)
                    if (shown.At(x, y) != behind.At(x, y)) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            ASSERT_LE(left, right) << "the number is not drawn";
            const ember::Color colour = Object(path).GetComponent<ember::Text>()->color;
            const double text = Luminance(colour.r, colour.g, colour.b);
            double worst = 1e9;
            for (int y = std::max(0, top - 3); y <= std::min(shown.surface->h - 1, bottom + 3); ++y)
                for (int x = std::max(0, left - 3); x <= std::min(shown.surface->w - 1, right + 3);
                     ++x)
                    worst = std::min(worst, Contrast(text, LuminanceOf(behind.At(x, y))));
            RecordProperty(scenery.lands[land].name + " " + path, std::to_string(worst));
            EXPECT_GE(worst, 4.5);
        }
    }
}

// The distance fades out while the merchant stands there and back as the run goes on: its plate
// goes and comes with it, so that no empty plate is left under the stage.
TEST_F(HudContrast, TheDistancesPlateFadesWithTheDistance) {
    Open();
    EnterGame();
    const ember::Animator& label =
        *Object("Game/Canvas/HUD/DistanceText").GetComponent<ember::Animator>();
    const ember::Animator& plate =
        *Object("Game/Canvas/HUD/DistancePlate").GetComponent<ember::Animator>();
    auto tickUntil = [&](auto done) {
        for (int frame = 0; frame < 60 * 90 && !done(); ++frame) world->Tick(1.0f / 60.0f);
        return done();
    };
    ASSERT_TRUE(tickUntil([&] { return label.pose().alpha == 0.0f; })) << "the merchant never came";
    EXPECT_EQ(plate.pose().alpha, 0.0f);
    ember::GameObject* moveOn = ember::FindControlByText(*world, "Move on");
    ASSERT_NE(moveOn, nullptr);
    ASSERT_EQ(ember::TapControl(*moveOn), std::nullopt);
    ASSERT_TRUE(tickUntil([&] { return label.pose().alpha > 0.0f; }));
    EXPECT_GT(plate.pose().alpha, 0.0f);
    ASSERT_TRUE(tickUntil([&] { return label.pose().alpha == 1.0f; }));
    EXPECT_EQ(plate.pose().alpha, 1.0f);
}

}  // namespace
}  // namespace emberpath::testing
