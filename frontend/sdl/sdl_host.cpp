/*
 * Runs a World either live in a window or offscreen for pictures, with SDL kept behind these
 * functions. In the window, each turn of the loop handles events, measures the time passed, ticks
 * the World, updates the audio, calls the after-frame hook, presents, and lets the pacer end the
 * frame. Offscreen there is neither pacer nor audio: the World is ticked by a constant step until
 * its own clock reaches the wanted time, and then one picture is written. Both ways turn
 * HostOptions into window options through the same helper.
 */
#include "frontend/sdl/sdl_host.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "frontend/sdl/frame_pacer.hpp"
#include "frontend/sdl/sdl_audio.hpp"
#include "frontend/sdl/sdl_window.hpp"

namespace emberpath::frontend {

namespace {

WindowOptions ToWindow(const HostOptions& options, bool offscreen) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    // Offscreen forces the software renderer even when options.software is false.
    window.software = options.software || offscreen;
    window.offscreen = offscreen;
    window.spritesDir = options.spritesDir;
    window.screenshotsDir = options.screenshotsDir;
    window.onInput = options.onInput;
    return window;
}

// SDL's high-resolution counter: whole milliseconds would make a 60th of a second 16 or 17 of them.
class PerformanceClock final : public FramePacer::Clock {
public:
    double Now() override {
        // Subtracting in integer ticks before converting keeps the precision of small differences,
        // however large the counter itself is.
        return static_cast<double>(SDL_GetPerformanceCounter() - _start) / static_cast<double>(_frequency);
    }
    // Finer than SDL_Delay's whole milliseconds.
    void Sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

private:
    Uint64 _start = SDL_GetPerformanceCounter();
    Uint64 _frequency = SDL_GetPerformanceFrequency();
};

// A refresh of the display the window opened on; a 60th of a second when it tells none.
double RefreshSeconds(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

}  // namespace

std::optional<std::string> NoDisplayReason() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        return "SDL_VIDEODRIVER=" + std::string(driver) + " shows no window";
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
    return std::nullopt;
}

void PlayInWindow(ember::World& world, const HostOptions& options) {
    SdlWindow window(ToWindow(options, false), world.log);
    std::unique_ptr<SdlAudioOutput> audio = SdlAudioOutput::Open(options.soundsDir, world.log);
    // The tick comes first, so that the audio and the after-frame hook see the state of the frame
    // just played.
    const auto frame = [&](float delta) {
        world.Tick(delta);
        if (audio) audio->Update(world);
        if (options.afterFrame) options.afterFrame();
    };
    PerformanceClock clock;
    FramePacer pacer(clock, RefreshSeconds(window.sdlWindow()));
    double owed = 0.0;  // real seconds not yet played as fixed frames
    // The game's own quit (the menu's quit button) ends the loop as closing the window does.
    while (!world.quitRequested() && window.ProcessEvents(world)) {
        const float delta = static_cast<float>(pacer.BeginFrame());
        if (options.fixedFrameSeconds) {
            // With fixed frames of 0.020 s, a delta of 0.050 plays two and leaves 0.010 owed; a
            // delta of 0.005 may play none, and the unchanged World is presented again.
            owed += delta;
            // Inputs come between frames only, as a replay gives them.
            while (owed >= *options.fixedFrameSeconds && !world.quitRequested()) {
                owed -= *options.fixedFrameSeconds;
                frame(*options.fixedFrameSeconds);
            }
        } else {
            frame(delta);
        }
        window.Present(world);
        pacer.EndFrame();
    }
    // Reached whether the window was closed or the game quit, so either ending pauses the World
    // after its last tick.
    world.PlatformPause();
}

struct OffscreenPictures::Impl {
    SdlWindow window;
    Impl(const HostOptions& options, ember::Log& log) : window(ToWindow(options, true), log) {}
};

OffscreenPictures::OffscreenPictures(const HostOptions& options, ember::Log& log)
    : _impl(std::make_unique<Impl>(options, log)) {}

// Defaulted here because unique_ptr can only delete Impl where the type is complete.
OffscreenPictures::~OffscreenPictures() = default;

std::optional<std::string> OffscreenPictures::Write(const ember::World& world, const std::filesystem::path& file) {
    return _impl->window.Screenshot(world, file);
}

std::optional<std::string> PlayAndWriteScreenshot(ember::World& world, const HostOptions& options, double seconds,
                                                  const std::filesystem::path& file) {
    // The optional lets the constructor run inside the try while the pictures outlive it.
    std::optional<OffscreenPictures> pictures;
    try {
        pictures.emplace(options, world.log);
    } catch (const FrontendError& error) {
        return std::string(error.what());
    }
    constexpr float kFrame = 1.0f / 60.0f;
    // The tolerance lets a clock at 0.4999999995 count as 0.5, so rounding adds no extra frame. A
    // World already past the wanted time is drawn without a tick.
    while (world.time.unscaledTime + 1e-9 < seconds && !world.quitRequested()) {
        world.Tick(kFrame);
        if (options.afterFrame) options.afterFrame();
    }
    return pictures->Write(world, file);
}

}  // namespace emberpath::frontend
