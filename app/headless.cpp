#include "app/headless.hpp"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/autoplay/run_story.hpp"

namespace emberpath::app {

namespace {

// Where the game stands: the scene, and in a run the distance, stage and the hero's counts.
std::string StatusLine(const ember::World& world, int second) {
    std::string line = "t=" + std::to_string(second) + "s scene=" + world.scenes.activeSceneName();
    if (const GameManager* manager = GameManager::instance.Get())
        line += " distance=" + std::to_string(manager->_distanceCompleted) +
                "m stage=" + std::to_string(manager->_currentStageIndex);
    if (const PlayerBehavior* hero = PlayerBehavior::instance.Get()) {
        // Rounded up, so that 0 means spent.
        const auto roundedUp = [](float value) { return std::to_string(static_cast<int>(std::ceil(value))); };
        line += " health=" + std::to_string(hero->Health()) + "/" + std::to_string(hero->MaxHealth) +
                " stamina=" + roundedUp(hero->Stamina()) + "/" + roundedUp(hero->MaxStamina) +
                " coins=" + std::to_string(hero->CoinsCount) + " stones=" + std::to_string(hero->MagicStonesCount);
    }
    return line;
}

}  // namespace

void RunHeadless(ember::World& world, std::ostream& out, std::optional<double> seconds, bool realTime) {
    using Clock = std::chrono::steady_clock;
    constexpr float kFrame = 1.0f / 60.0f;
    const auto start = Clock::now();
    double nextReport = 1.0;
    tools::AutoPlayer player(world);
    tools::RunStory story(world, out);
    for (std::uint64_t frame = 1;; ++frame) {
        world.Tick(kFrame);
        story.AfterFrame();
        player.Act();

        const double played = world.time.unscaledTime;
        if (played + 1e-9 >= nextReport) {
            out << StatusLine(world, static_cast<int>(nextReport)) << std::endl;
            nextReport += 1.0;
        }
        if (seconds && played + 1e-9 >= *seconds) break;
        if (world.quitRequested()) {
            out << "t=" << static_cast<int>(played) << "s the game quits" << std::endl;
            break;
        }
        if (realTime) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * kFrame));
    }
}

}  // namespace emberpath::app
