#pragma once
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

#include "engine/world.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/autoplay/run_story.hpp"

namespace emberpath::app {

// Play with no window, one frame at a time, told on `out`: one line per second of play tells the
// scene, distance, stage and the hero's health, stamina, coins and stones, and one line tells each
// moment that matters (a fight, the shop, a fall, the menu). With the auto player, which presses
// Play, shops, moves on and leaves a fallen run, as nobody else can.
class HeadlessPlay {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Stops after `seconds` of play when given.
    HeadlessPlay(ember::World& world, std::ostream& out, std::optional<double> seconds, bool autoPlayer);

    // Plays one frame and tells of it. False once play is over: the seconds are played, or the
    // game asked to quit (which is told).
    bool Frame(float frameSeconds = kFrameSeconds);
    // Tells of the frame the World has just played, as Frame does after its tick (a window
    // recording tells its frames as their replay will).
    bool AfterTick();

private:
    ember::World& _world;
    std::ostream& _out;
    std::optional<double> _seconds;
    std::optional<tools::AutoPlayer> _player;
    tools::RunStory _story;
    double _nextReport = 1.0;
};

struct HeadlessRun {
    std::optional<double> seconds;
    bool realTime = true;  // paced to the wall clock, else as fast as it goes
    // Set by a signal handler: play ends after the frame that sees it.
    const volatile std::sig_atomic_t* stop = nullptr;
    // Called after each frame (a recording checks the game).
    std::function<void()> afterFrame = {};
};

// How long after the start of real-time play its first `frame` frames of `frameSeconds` are due to
// be over; reckoned in double, so that frames stay evenly spaced after days of play.
std::chrono::nanoseconds FrameDeadline(std::uint64_t frame, double frameSeconds);

// Plays with the auto player until the seconds are played, the game quits or `stop` is set.
void RunHeadless(ember::World& world, std::ostream& out, const HeadlessRun& run);

}  // namespace emberpath::app
