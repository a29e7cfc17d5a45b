// The lands the run crosses, in the real scenes played by the auto player: each stage pattern's
// own sky and layers, the crossfade as a stage begins, and the menu set in the furthest land.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.hpp"
#include "engine/render.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/LevelStage.hpp"
#include "game/ui/LandScenery.hpp"
#include "game/ui/MusicPlayer.hpp"
#include "game/ui/Parallax.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/game_data.hpp"
#include "tests/support/launch.hpp"
#include "tools/autoplay/auto_player.hpp"

namespace emberpath {
namespace {

class Lands : public ::testing::Test {
protected:
    // The preloader with a store that has reached `stageRecord` (none when 0) and the top levels,
    // so that a run outlives its first stages whatever the bosses do.
    void Launch(int stageRecord = 0) {
        scenes::LaunchOptions options = testing::TestLaunch();
        // Stored before the first scene is built, as a store of earlier launches is.
        options.beforeScenes = [stageRecord](ember::World& launched) {
            if (stageRecord) launched.prefs().SetInt("StageRecord", stageRecord);
            for (const char* stat : {"Health", "Damage", "Armor"}) {
                launched.prefs().SetInt(std::string(stat) + "Value", 0);
                launched.prefs().SetInt(std::string(stat) + "Lvl", 20);
            }
        };
        data = scenes::LoadGameData(options.dataDir);
        world = scenes::CreateGameWorld(options);
        player = std::make_unique<tools::AutoPlayer>(*world);
    }
    void TearDown() override {
        player.reset();
        world.reset();
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
    }

    // Frames at 60 Hz, the auto player acting after each when `acting`.
    template <class Condition>
    bool PlayUntil(Condition done, double maxSeconds, bool acting = true) {
        const double end = world->time.unscaledTime + maxSeconds;
        while (!done()) {
            if (world->time.unscaledTime > end) return false;
            world->Tick(1.0f / 60.0f);
            if (acting) player->Act();
        }
        return true;
    }
    void Frames(int count, bool acting = true) {
        for (int frame = 0; frame < count; ++frame) {
            world->Tick(1.0f / 60.0f);
            if (acting) player->Act();
        }
    }
    bool In(const char* scene) { return world->scenes.activeSceneName() == scene; }

    ember::SpriteRenderer& Renderer(const std::string& path) {
        ember::GameObject* object = world->FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<ember::SpriteRenderer>();
    }
    std::string Shown(const std::string& path) { return Renderer(path).sprite.name; }
    // The picture of land `land` for the sky (part 0) or a layer (part 1 on).
    std::string Picture(std::size_t land, std::size_t part) {
        const scenes::SceneryData& scenery = data.world.sceneries[land];
        return part == 0 ? scenery.sky : scenery.layers[part - 1];
    }

    scenes::GameData data;
    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::AutoPlayer> player;
};

TEST_F(Lands, TheMenuIsSetInTheLandOfTheFurthestStageReached) {
    const struct {
        int stageRecord;  // 0: none stored yet
        const char* sky;
    } cases[] = {
        {0, "sky"}, {3, "sky_wastes"}, {5, "sky_crypt"}, {7, "sky_fen"}};  // five patterns repeat
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stageRecord);
        Launch(c.stageRecord);
        // The preloader before it shows the same land, so that one leads into the other.
        ASSERT_TRUE(PlayUntil([&] { return In("Preloader"); }, 1.0, false));
        EXPECT_EQ(Shown("Preloader/MainCamera/Sky"), c.sky);
        ASSERT_TRUE(PlayUntil([&] { return In("Menu"); }, 10.0, false));
        Frames(1, false);
        EXPECT_EQ(Shown("Menu/MainCamera/Sky"), c.sky);
        const std::size_t land = data.SceneryOfStage(c.stageRecord ? c.stageRecord : 1);
        EXPECT_EQ(Shown("Menu/Background/Ground/Tile2"), Picture(land, 3));
        EXPECT_EQ(Shown("Menu/Background/Ground/Tile2/Leaving"), "") << "nothing fades in the menu";
        TearDown();
    }
}

TEST_F(Lands, ARunCrossfadesToEachPatternsLandAsItsStageBeginsAndKeepsTheLayersPace) {
    Launch(5);  // a menu set in the crypt: the run still starts in the first pattern's land
    ASSERT_TRUE(PlayUntil([&] { return In("Game"); }, 10.0));
    Frames(1);
    const char* surfaces[] = {"Game/World/MainCamera/Sky", "Game/World/Background/Far/Tile1",
                              "Game/World/Background/Near/Tile2",
                              "Game/World/Background/Ground/Tile1"};
    for (std::size_t part = 0; part < 4; ++part) {
        EXPECT_EQ(Shown(surfaces[part]), Picture(data.stages.patterns[0].scenery, part));
        EXPECT_EQ(Shown(std::string(surfaces[part]) + "/Leaving"), "");
    }
    const LevelStage& plan =
        *world->FindByPath("Game/World/LevelStage")->GetComponent<LevelStage>();
    const LandScenery& scenery =
        *world->FindByPath("Game/World/Background")->GetComponent<LandScenery>();
    ASSERT_EQ(data.stages.patterns.size(), 5u);
    for (std::size_t pattern = 1; pattern < 6; ++pattern) {
        SCOPED_TRACE(pattern);
        const std::size_t from = data.stages.patterns[(pattern - 1) % 5].scenery;
        const std::size_t to = data.stages.patterns[pattern % 5].scenery;
        ASSERT_TRUE(
            PlayUntil([&] { return plan.PoolIndex() == static_cast<int>(pattern % 5); }, 400.0));
        // The frame the next pattern is taken, the fade begins: the old land over the new, solid.
        Frames(1);
        ASSERT_TRUE(scenery.Fading());
        for (std::size_t part = 0; part < 4; ++part) {
            EXPECT_EQ(Shown(surfaces[part]), Picture(to, part));
            EXPECT_EQ(Shown(std::string(surfaces[part]) + "/Leaving"), Picture(from, part));
            EXPECT_GT(Renderer(std::string(surfaces[part]) + "/Leaving").color.a, 0.95f);
            EXPECT_LT(Renderer(surfaces[part]).color.a, 0.1f);
        }
        // Halfway the new land is solid under the old, which then goes. The fade counts real
        // time: the stones offer that stops play after the banner does not hold it (nobody
        // answers it here).
        Frames(static_cast<int>(data.world.sceneryFadeSeconds * 30.0f) + 1, false);
        EXPECT_FLOAT_EQ(Renderer(surfaces[3]).color.a, 1.0f);
        EXPECT_GT(Renderer(std::string(surfaces[3]) + "/Leaving").color.a, 0.0f);
        Frames(static_cast<int>(data.world.sceneryFadeSeconds * 30.0f) + 2, false);
        EXPECT_EQ(static_cast<float>(world->time.timeScale), 0.0f) << "the stones offer stops play";
        EXPECT_FALSE(scenery.Fading());
        for (std::size_t part = 0; part < 4; ++part) {
            EXPECT_EQ(Shown(surfaces[part]), Picture(to, part));
            EXPECT_EQ(Shown(std::string(surfaces[part]) + "/Leaving"), "");
            EXPECT_FLOAT_EQ(Renderer(surfaces[part]).color.a, 1.0f);
        }
    }
    // Each layer still scrolls at its own speed, the ground's the one enemies walk at.
    for (std::size_t i = 0; i < data.world.layers.size(); ++i) {
        const std::string tile = "Game/World/Background/" + data.world.layers[i].name + "/Tile1";
        EXPECT_FLOAT_EQ(world->FindByPath(tile)->GetComponent<Parallax>()->ParallaxDefaultSpeed(),
                        data.world.layers[i].scrollSpeed);
    }
    EXPECT_FLOAT_EQ(Parallax::instance->ParallaxDefaultSpeed(), data.world.groundSpeed());
}

// Each land is heard too: the menu plays the furthest land's theme, a run each stage's land's, and
// every boss his own theme whatever the land.
TEST_F(Lands, EachLandPlaysItsThemeAndEveryBossHisOwn) {
    Launch(5);
    const auto theme = [&]() -> std::string {
        const ember::AudioSource* source = MusicPlayer::instance ? MusicPlayer::instance->ThemePlayer() : nullptr;
        return source && source->isPlaying && source->clip ? source->clip->name : "";
    };
    ASSERT_TRUE(PlayUntil([&] { return In("Menu"); }, 10.0, false));
    Frames(1, false);
    EXPECT_EQ(theme(), data.world.sceneries[data.SceneryOfStage(5)].music);
    ASSERT_TRUE(PlayUntil([&] { return In("Game"); }, 10.0));
    Frames(1);
    EXPECT_EQ(theme(), data.world.sceneries[data.stages.patterns[0].scenery].music);
    const LevelStage& plan = *world->FindByPath("Game/World/LevelStage")->GetComponent<LevelStage>();
    for (std::size_t pattern = 1; pattern < 6; ++pattern) {
        SCOPED_TRACE(pattern);
        // The stage's boss brings his theme and takes it away as he falls, when the next stage
        // and its land begin: his theme gives way to the next land's.
        ASSERT_TRUE(PlayUntil([&] { return theme() == data.world.bossMusic; }, 400.0));
        ASSERT_TRUE(PlayUntil([&] { return theme() != data.world.bossMusic; }, 200.0));
        EXPECT_EQ(plan.PoolIndex(), static_cast<int>(pattern % 5));
        EXPECT_EQ(theme(), data.world.sceneries[data.stages.patterns[pattern % 5].scenery].music);
    }
}

}  // namespace
}  // namespace emberpath
