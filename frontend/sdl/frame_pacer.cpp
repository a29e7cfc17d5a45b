/*
 * Times each frame from the start that BeginFrame records and EndFrame measures against.
 */
#include "frontend/sdl/frame_pacer.hpp"

#include <algorithm>

namespace emberpath::frontend {

FramePacer::FramePacer(Clock& clock, double refreshSeconds)
    : _clock(clock), _shortestFrame(refreshSeconds * kSleptShare), _frameStart(clock.Now()) {}

double FramePacer::BeginFrame() {
    const double now = _clock.Now();
    const double played = std::clamp(now - _frameStart, 0.0, kLongestFrame);
    _frameStart = now;
    return played;
}

void FramePacer::EndFrame() {
    // At 60 Hz the target is 15 ms, so after 5 ms of work 10 are slept.
    const double left = _frameStart + _shortestFrame - _clock.Now();
    if (left > 0.0) _clock.Sleep(left);
}

}  // namespace emberpath::frontend
