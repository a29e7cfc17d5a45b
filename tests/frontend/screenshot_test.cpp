// Pictures of the real scenes drawn offscreen: not blank, and the interface shows over the play.
#include "scenes/game_data.hpp"
#include "tests/frontend/window_fixture.hpp"
#include "tests/support/scene_moments.hpp"

namespace emberpath::testing {
namespace {

// Each test takes a shot, hides one thing, takes another and compares the two, or checks a single
// shot by its colours.
class Screenshots : public WindowTest {
protected:
    // A failed save is recorded with EXPECT and the path is still returned, so the caller goes on;
    // the tests then assert on the loaded surface before they read pixels from it.
    std::filesystem::path Shot(const char* name) {
        const std::filesystem::path file = TempFile(name);
        EXPECT_EQ(window->Screenshot(*world, file), std::nullopt);
        return file;
    }
    // The object's drawn rect in the picture's pixels.
    SDL_Rect PixelsOf(const char* path) {
        // World y grows upward and picture y downward, so the top left corner is made of xMin and
        // yMax.
        const ember::Rect rect = ember::WorldRectOf(Object(path));
        const ember::Vec2 size = window->OutputSize();
        const auto box = frontend::Letterbox::Fit(static_cast<int>(size.x), static_cast<int>(size.y));
        const ember::Vec2 topLeft = box.ToOutput({rect.xMin(), rect.yMax()});
        const ember::Vec2 bottomRight = box.ToOutput({rect.xMax(), rect.yMin()});
        // The casts drop fractions: an x from 10.6 to 20.4 gives x 10 and width 9, the columns 10
        // to 18.
        return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), static_cast<int>(bottomRight.x - topLeft.x),
                static_cast<int>(bottomRight.y - topLeft.y)};
    }
    static double ShareChanged(const Picture& a, const Picture& b, const SDL_Rect& rect) {
        int changed = 0, all = 0;
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            for (int x = rect.x; x < rect.x + rect.w; ++x, ++all)
                if (a.At(x, y) != b.At(x, y)) ++changed;
        // An empty rect counts as unchanged, so an object laid out with no area fails the "greater
        // than" checks instead of dividing by zero.
        return all ? static_cast<double>(changed) / all : 0.0;
    }
};

TEST_F(Screenshots, TheMenuShowsItsTitleAndPlayButtonOverTheBackground) {
    Open();
    EnterMenu();
    const Picture menu(Shot("menu.png"));
    ASSERT_NE(menu.surface, nullptr);
    EXPECT_EQ(menu.surface->w, 540);
    EXPECT_EQ(menu.surface->h, 960);
    EXPECT_GE(menu.DistinctColours(), 8u);
    // A pixel by the corner stands for the background, so nothing else may be drawn there.
    const std::uint32_t background = menu.At(2, 2);
    EXPECT_GT(menu.ShareUnlike(PixelsOf("Menu/Canvas/PlayButton"), background), 0.9);
}

TEST_F(Screenshots, ARunningStageShowsTheHudOverThePlay) {
    Open();
    EnterGame();
    Play(3.0);
    const Picture run(Shot("run.png"));
    ASSERT_NE(run.surface, nullptr);
    EXPECT_GE(run.DistinctColours(), 40u);

    // The same frame without the interface: the HUD's places must have changed.
    ember::Canvas* hud = Object("Game/Canvas").GetComponent<ember::Canvas>();
    // No frame is played between the two shots, so the play stands still and the difference comes
    // from the canvas alone.
    hud->SetEnabled(false);
    const Picture bare(Shot("run_bare.png"));
    hud->SetEnabled(true);
    // Glyphs cover only part of a text's rect, hence the low bar of 5%; the button fills its own
    // and must pass 80% below.
    for (const char* path : {"Game/Canvas/HUD/PauseButton", "Game/Canvas/HUD/StageText", "Game/Canvas/HUD/DistanceText"})
        EXPECT_GT(ShareChanged(run, bare, PixelsOf(path)), 0.05) << path;
    EXPECT_GT(ShareChanged(run, bare, PixelsOf("Game/Canvas/HUD/PauseButton")), 0.8);
}

TEST_F(Screenshots, AFightShowsTheEnemysBarAndTheDamageNumbersInThePlay) {
    Open();
    EnterGame();
    // On until an enemy stands at the hero and has been struck.
    ember::GameObject* bar = nullptr;
    // At most 1800 frames, so a fight that never comes ends in the assertion below and not in an
    // endless loop.
    for (int frame = 0; frame < 60 * 30 && !bar; ++frame) {
        Frame();
        // The popup and the enemy's bar must be active in the same frame, or the shot would lack
        // one of them.
        if (ember::GameObject* popup = world->FindByPath("DamagePopup"); popup && popup->activeInHierarchy())
            if (ember::GameObject* enemy = world->FindWithTag("Enemy"))
                if (ember::GameObject* found = enemy->FindChild("HealthBar"); found && found->activeInHierarchy())
                    bar = found;
    }
    ASSERT_NE(bar, nullptr) << "no fight with a damage number came";
    const Picture fight(Shot("fight.png"));

    // The bar and the numbers stand in the world: hidden, the picture changes near the enemy's head.
    bar->SetActive(false);
    // Several popups can be up at once under one name, so the roots are searched for each active
    // one; they are hidden only after the walk.
    std::vector<ember::GameObject*> popups;
    for (ember::GameObject* root : world->roots())
        if (root->name == "DamagePopup" && root->activeSelf()) popups.push_back(root);
    for (ember::GameObject* popup : popups) popup->SetActive(false);
    const Picture bare(Shot("fight_bare.png"));
    SDL_Rect everything{0, 0, 540, 960};
    // Of the 518400 pixels, at least 519 and fewer than 51840 must differ.
    const double changed = ShareChanged(fight, bare, everything);
    EXPECT_GT(changed, 0.001);
    EXPECT_LT(changed, 0.1) << "only the bar and the numbers, not the whole play";
}

struct PanelCase {
    Moment moment;
    const char* panel;
    // GoogleTest finds this by its name and prints the panel's path for a failing case.
    friend void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.panel; }
};

class PanelShots : public Screenshots, public ::testing::WithParamInterface<PanelCase> {};

// The open shop and the windows draw over the play: hidden, their place changes.
TEST_P(PanelShots, AnOpenPanelShowsOverThePlay) {
    Open();
    const scenes::GameData data = scenes::LoadGameData(EMBERPATH_SOURCE_DIR "/data");
    ReachMoment(*world, data, GetParam().moment, [this](double seconds) { Play(seconds); });
    const Picture open(Shot("panel.png"));
    ASSERT_NE(open.surface, nullptr);
    EXPECT_GE(open.DistinctColours(), 40u);
    ember::GameObject& panel = Object(GetParam().panel);
    // Measured while the panel is still open, as it was in the first shot.
    const SDL_Rect place = PixelsOf(GetParam().panel);
    panel.SetActive(false);
    const Picture bare(Shot("panel_bare.png"));
    panel.SetActive(true);
    EXPECT_GT(ShareChanged(open, bare, place), 0.5);
}

// The moment names the test, and GoogleTest needs unique names, so a second panel for the same
// moment would need another naming.
INSTANTIATE_TEST_SUITE_P(Moments, PanelShots,
                         ::testing::Values(PanelCase{Moment::Shop, "Game/Canvas/ShopPanel"},
                                           PanelCase{Moment::RelicWindow, "Game/Canvas/RelicWindow"},
                                           PanelCase{Moment::StageOffer, "Game/Canvas/StageAdWindow"},
                                           PanelCase{Moment::Fallen, "Game/Canvas/RessurectWindow"},
                                           PanelCase{Moment::NoAd, "Game/Canvas/NoAdWindow"}),
                         [](const auto& info) { return Name(info.param.moment); });

}  // namespace
}  // namespace emberpath::testing
