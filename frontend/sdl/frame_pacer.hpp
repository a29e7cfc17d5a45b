#pragma once

// How the window paces its frames, with no SDL: a frame lasts about a refresh of the display.
// Under vertical sync presenting waits for the refresh; where it returns at once (a minimised or
// hidden window, the software renderer, a driver without vertical sync) the rest of the frame is
// slept out, so that the loop neither spins a core nor plays more frames than there is time for.
// Each frame plays the real time since the last one began, read off a high-resolution clock.

namespace emberpath::frontend {

class FramePacer {
public:
    class Clock {
    public:
        virtual ~Clock() = default;
        // Seconds from any start; never goes back.
        virtual double Now() = 0;
        virtual void Sleep(double seconds) = 0;
    };

    // A stall (a dragged window, a breakpoint) plays on as one frame this long.
    static constexpr double kLongestFrame = 0.1;
    // What is slept out of a refresh. Presenting under vertical sync returns at the display's own
    // refresh, which may come a little sooner than the one it reports: sleeping out the whole
    // reported refresh there would now and then sleep past a real one and drop a frame.
    static constexpr double kSleptShare = 0.9;

    FramePacer(Clock& clock, double refreshSeconds);

    // Begins a frame: the real seconds since the last one began (at most kLongestFrame), which
    // the game plays in it.
    double BeginFrame();
    // Once the frame is presented: sleeps what is left of it.
    void EndFrame();

private:
    Clock& _clock;
    double _shortestFrame;
    double _frameStart;
};

}  // namespace emberpath::frontend
