#include "frontend/web/frame_probe.hpp"

#include <emscripten.h>

#include <vector>

namespace emberpath::frontend {

namespace {

bool firstFrameMarked = false;
bool sampling = false;
std::size_t wanted = 0;
double frameStart = 0.0;
// Room made when sampling starts, so that a sampled frame allocates nothing.
std::vector<double> samples;

}  // namespace

void MarkFirstShownFrame() {
    if (firstFrameMarked) return;
    firstFrameMarked = true;
    EM_ASM({ performance.mark("emberpath-first-frame"); });
}

void BeginFrameTiming() {
    if (sampling) frameStart = emscripten_get_now();
}

void EndFrameTiming() {
    if (!sampling) return;
    samples.push_back(emscripten_get_now() - frameStart);
    if (samples.size() >= wanted) sampling = false;
}

}  // namespace emberpath::frontend

// The bench's side: start sampling the next `count` frames (dropping what was kept), then read how
// many were taken and each one's milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_sample_frames(int count) {
    using namespace emberpath::frontend;
    wanted = static_cast<std::size_t>(count > 0 ? count : 0);
    samples.clear();
    samples.shrink_to_fit();
    samples.reserve(wanted);
    sampling = wanted > 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int emberpath_sampled_frames() {
    return static_cast<int>(emberpath::frontend::samples.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE double emberpath_frame_sample(int index) {
    const auto& kept = emberpath::frontend::samples;
    return index >= 0 && static_cast<std::size_t>(index) < kept.size() ? kept[index] : -1.0;
}
