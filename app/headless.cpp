#include "app/headless.hpp"

#include <chrono>
#include <thread>

#include "game/core/GameManager.hpp"
#include "tools/autoplay/auto_player.hpp"

namespace emberpath::app {

void RunHeadless(ember::World& world, std::ostream& out, std::optional<double> seconds, bool realTime) {
    using Clock = std::chrono::steady_clock;
    constexpr float kFrame = 1.0f / 60.0f;
    const auto start = Clock::now();
    double nextReport = 1.0;
    tools::AutoPlayer player(world);
    for (std::uint64_t frame = 1;; ++frame) {
        world.Tick(kFrame);
        player.Act();

        const double played = world.time.unscaledTime;
        if (played + 1e-9 >= nextReport) {
            out << "t=" << static_cast<int>(nextReport) << "s scene=" << world.scenes.activeSceneName();
            if (GameManager* manager = GameManager::instance.Get())
                out << " distance=" << manager->_distanceCompleted << "m stage=" << manager->_currentStageIndex;
            out << std::endl;
            nextReport += 1.0;
        }
        if (seconds && played + 1e-9 >= *seconds) break;
        if (realTime) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * kFrame));
    }
}

}  // namespace emberpath::app
