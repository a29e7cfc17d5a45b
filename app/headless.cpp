/*
 * Plays a World frame by frame with no window and prints how it goes. RunHeadless drives
 * HeadlessPlay::Frame, which ticks the World and passes on to AfterTick; a caller that ticks the
 * World itself calls AfterTick directly. After a tick the story looks at the frame first, then the
 * auto player acts, then the status line and the end of play are dealt with.
 */
#include "app/headless.hpp"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"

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

HeadlessPlay::HeadlessPlay(ember::World& world, std::ostream& out, std::optional<double> seconds, bool autoPlayer)
    : _world(world), _out(out), _seconds(seconds), _story(world, out) {
    if (autoPlayer) _player.emplace(world);
}

bool HeadlessPlay::Frame(float frameSeconds) {
    _world.Tick(frameSeconds);
    return AfterTick();
}

bool HeadlessPlay::AfterTick() {
    _story.AfterFrame();
    if (_player) _player->Act();

    const double played = _world.time.unscaledTime;
    // The 1e-9 forgives rounding in the summed frame times: 0.9999999995 counts as second 1. One
    // line at most is printed per frame, so after a single tick to 3.2 the lines for 1, 2 and 3
    // come on three successive frames.
    if (played + 1e-9 >= _nextReport) {
        _out << StatusLine(_world, static_cast<int>(_nextReport)) << std::endl;
        _nextReport += 1.0;
    }
    // Tested after the report, so a run of 3 seconds still prints its t=3s line. When the time is
    // up on the frame that quits, the quit line is left out.
    if (_seconds && played + 1e-9 >= *_seconds) return false;
    if (_world.quitRequested()) {
        _out << "t=" << static_cast<int>(played) << "s the game quits" << std::endl;
        return false;
    }
    return true;
}

// Multiplied out from the frame number instead of summed, so rounding does not pile up: frame 90
// at 1/60 s is due 1.5 s after the start.
std::chrono::nanoseconds FrameDeadline(std::uint64_t frame, double frameSeconds) {
    const std::chrono::duration<double> due(static_cast<double>(frame) * frameSeconds);
    return std::chrono::round<std::chrono::nanoseconds>(due);
}

void RunHeadless(ember::World& world, std::ostream& out, const HeadlessRun& run) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    HeadlessPlay play(world, out, run.seconds, true);
    for (std::uint64_t frame = 1;; ++frame) {
        const bool more = play.Frame();
        // Called before the loop can end, so the last frame is handed over too.
        if (run.afterFrame) run.afterFrame();
        if (!more || (run.stop && *run.stop)) break;
        // The deadline counts from the start of play, not from the last frame: after a slow frame
        // the next deadlines may already be past, the sleeps return at once and play catches up.
        if (run.realTime)
            std::this_thread::sleep_until(start + FrameDeadline(frame, HeadlessPlay::kFrameSeconds));
    }
}

}  // namespace emberpath::app
