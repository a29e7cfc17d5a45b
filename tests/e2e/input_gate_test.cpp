// A window recording plays back through the input gate the window applies: what the window drops
// under a shown ad, the replay drops too.
#include "engine/input_gate.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "app/recording.hpp"
#include "app/replay.hpp"
#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"
#include "tests/support/short_winded_data.hpp"

namespace emberpath::testing {
namespace {

using nlohmann::json;

constexpr const char* kWatch = "Game/Canvas/RessurectWindow/Card/WatchButton";
constexpr const char* kGiveUp = "Game/Canvas/RessurectWindow/Card/DeclineButton";

// A tap line at the centre of the control, as the window records one.
tools::ReplayEntry TapAt(const ember::World& world, const char* path) {
    const ember::GameObject* control = world.FindByPath(path);
    EXPECT_NE(control, nullptr) << path;
    const ember::Vec2 at = control ? ember::WorldRectOf(*control).center() : ember::Vec2{};
    return {world.time.frameCount, "tap", json::array({at.x, at.y})};
}

// Give up tapped while the resurrection ad shows: the window never records such a tap, but a
// recording holding one (made by hand, or by an older build) must not end the run the ad pays for.
TEST(InputGate, AWindowRecordingsTapUnderTheShownAdIsDroppedAndTheAdPays) {
    tools::Replay replay;
    replay.header.mode = "window";
    replay.header.dataDir = ShortWindedData(10).string();
    ember::Settings settings;
    settings.adFillRate = 1.0;
    replay.header.settings = tools::PlaySettings(settings);

    // The moments to tap, from a first play of the same game, inputs given as the replay gives
    // them.
    {
        EventManager::StartPlay();
        std::unique_ptr<ember::World> world =
            scenes::CreateGameWorld(app::ReplayLaunch(replay.header));
        const auto playUntil = [&](const std::function<bool()>& test) {
            for (int frame = 0; frame < 60 * 60 && !test(); ++frame)
                world->Tick(replay.header.frameSeconds);
            return test();
        };
        const auto tap = [&](const char* path) {
            replay.entries.push_back(TapAt(*world, path));
            frontend::ApplyInput(*world, *app::InputOf(replay.entries.back()));
        };
        ASSERT_TRUE(playUntil([&] { return world->scenes.activeSceneName() == "Menu"; }));
        world->Tick(replay.header.frameSeconds);  // the menu's first frame has laid it out
        tap("Menu/Canvas/PlayButton");
        ASSERT_TRUE(playUntil([&] { return EventManager::IsGameOver(); }));
        ASSERT_TRUE(playUntil([&] {
            const ember::GameObject* watch = world->FindByPath(kWatch);
            return watch && watch->activeInHierarchy();
        }));
        tap(kWatch);
        ASSERT_TRUE(playUntil([&] { return ember::ShowingAdProvider(*world) != nullptr; }));
        tap(kGiveUp);
        replay.entries.push_back(
            {world->time.frameCount + 600, "end", nullptr});  // past the countdown
    }

    EventManager::StartPlay();
    std::unique_ptr<ember::World> world = scenes::CreateGameWorld(app::ReplayLaunch(replay.header));
    std::ostringstream out, err;
    app::PlayReplay(replay, *world, out, err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(world->scenes.activeSceneName(), "Game") << "Give up reached the game under the ad";
    EXPECT_FALSE(EventManager::IsGameOver()) << "the ad did not stand the hero up";
    EXPECT_EQ(world->prefs().GetInt("WatchedAds"), 1);
}

}  // namespace
}  // namespace emberpath::testing
