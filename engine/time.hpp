#pragma once
#include <cstdint>

namespace ember {

// The speed of scaled time. Only a finite value from 0 (paused) to kMax is taken; any other is
// refused with a warning and the scale stays as it was, so a bad value cannot freeze time
// for good or make one frame run thousands of fixed steps.
class TimeScale {
public:
    static constexpr float kMax = 100.0f;
    TimeScale& operator=(float value);
    operator float() const { return _value; }

private:
    float _value = 1.0f;
};

// The frame's clocks. "Scaled" time stops at timeScale 0; unscaled time is real play time.
struct Time {
    TimeScale timeScale;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float fixedDelta = 0.02f;
    // A long hitch (a debugger, a dragged window) is played as this much time at most.
    float maxDelta = 1.0f / 3.0f;
    // At most this many fixed steps run in one frame; scaled time beyond them is dropped, so a
    // long hitch at a high time scale (or a broken fixedDelta) cannot hang the frame.
    int maxFixedStepsPerFrame = 250;
    std::uint64_t frameCount = 0;

    // Advances the clocks for one frame (step 3 of the frame). The frame number moves on
    // earlier, at the very start of the frame, so that waits begun by posted calls and input
    // already belong to the new frame.
    void Advance(float realDelta) {
        unscaledDelta = realDelta < maxDelta ? realDelta : maxDelta;
        if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
        delta = unscaledDelta * timeScale;
        time += delta;
        unscaledTime += unscaledDelta;
    }
};

}  // namespace ember
