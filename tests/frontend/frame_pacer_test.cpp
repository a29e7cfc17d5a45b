// The window's frame pacing on a clock of the test's own: the display is what presenting waits for.
#include "frontend/sdl/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace emberpath::frontend {
namespace {

constexpr double kRefresh = 1.0 / 60.0;  // what the display says of itself

class FakeClock final : public FramePacer::Clock {
public:
    double Now() override { return now; }
    void Sleep(double seconds) override {
        slept += seconds;
        now += seconds;
    }
    double now = 1000.0;
    double slept = 0.0;
};

// Plays frames for `seconds` of the clock, each working `work` seconds, then presenting; a pacer
// that lets frames through with no time passing stops at a hundred thousand.
struct Played {
    int frames = 0;
    double gameSeconds = 0.0;  // what the frames played
    double longestFrame = 0.0;
};
Played Play(FakeClock& clock, double seconds, double work, const std::function<void()>& present) {
    FramePacer pacer(clock, kRefresh);
    Played played;
    for (const double end = clock.now + seconds; clock.now < end && played.frames < 100'000;) {
        const double delta = pacer.BeginFrame();
        played.gameSeconds += delta;
        played.longestFrame = std::max(played.longestFrame, delta);
        ++played.frames;
        clock.now += work;
        present();
        pacer.EndFrame();
    }
    return played;
}

// A minimised window, the software renderer: presenting returns at once.
TEST(FramePacer, WhenPresentingReturnsAtOnceTheRestOfEachFrameIsSleptAndTheGamePlaysRealTime) {
    for (const double work : {0.0, 0.002, 0.012}) {
        SCOPED_TRACE(work);
        FakeClock clock;
        const double start = clock.now;
        const Played played = Play(clock, 10.0, work, [] {});
        EXPECT_GE(played.frames, 600);
        EXPECT_LE(played.frames, 10.0 / (kRefresh * FramePacer::kSleptShare) + 1);
        EXPECT_NEAR(played.gameSeconds, clock.now - start, played.longestFrame);
        EXPECT_NEAR(clock.slept, 10.0 - played.frames * work, played.longestFrame);
    }
}

// Presenting waits for the display's next refresh, which comes as often as it says, a little
// less often or a little more.
TEST(FramePacer, UnderVerticalSyncPresentingPacesTheFramesAndNothingIsSlept) {
    for (const double hertz : {60.0, 59.94, 60.5}) {
        SCOPED_TRACE(hertz);
        FakeClock clock;
        const double start = clock.now;
        const auto nextRefresh = [&] { clock.now = std::ceil(clock.now * hertz + 1e-9) / hertz; };
        const Played played = Play(clock, 10.0, 0.004, nextRefresh);
        EXPECT_EQ(clock.slept, 0.0);
        EXPECT_NEAR(played.frames, 10.0 * hertz, 1.0);
        EXPECT_NEAR(played.gameSeconds, clock.now - start, played.longestFrame);
        EXPECT_NEAR(played.longestFrame, 1.0 / hertz, 1e-6);
    }
}

TEST(FramePacer, ALongFrameSleepsNothingAndAStallPlaysAsOneShortFrame) {
    FakeClock clock;
    FramePacer pacer(clock, kRefresh);
    pacer.BeginFrame();
    clock.now += 0.05;
    pacer.EndFrame();
    EXPECT_EQ(clock.slept, 0.0);
    EXPECT_NEAR(pacer.BeginFrame(), 0.05, 1e-9);

    clock.now += 3.0;  // the window dragged about
    pacer.EndFrame();
    EXPECT_EQ(pacer.BeginFrame(), FramePacer::kLongestFrame);
    pacer.EndFrame();
    EXPECT_NEAR(pacer.BeginFrame(), kRefresh * FramePacer::kSleptShare, 1e-9);
}

}  // namespace
}  // namespace emberpath::frontend
