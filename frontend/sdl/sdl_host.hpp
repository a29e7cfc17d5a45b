#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/world.hpp"
#include "frontend/sdl/frontend_error.hpp"
#include "frontend/sdl/player_input.hpp"

// What the program needs of the front-end, with no SDL in sight: playing in a window, and
// pictures of a World drawn offscreen.

namespace emberpath::frontend {

struct HostOptions {
    int width = 540;
    int height = 960;
    bool software = false;
    std::filesystem::path spritesDir = "assets/sprites";
    std::filesystem::path soundsDir = "assets/sounds";
    std::filesystem::path screenshotsDir = ".";
    // After each frame's tick: an auto player acts here.
    std::function<void()> afterFrame;
    // Told of every input that changes play, before it is applied (a recording listens here).
    InputObserver onInput;
    // When set, the window plays frames of exactly this length, as many as real time has made
    // room for, instead of one frame of the time that passed: a recording can then be played
    // again frame for frame.
    std::optional<float> fixedFrameSeconds;
};

// Why a window cannot be shown here, in one line, before SDL is asked; nullopt when one might.
std::optional<std::string> NoDisplayReason();

// Plays in a window until it is closed (the store committed). Throws FrontendError when no window
// can be opened.
void PlayInWindow(ember::World& world, const HostOptions& options);

// Writes pictures of Worlds into PNGs.
class Pictures {
public:
    virtual ~Pictures() = default;
    // nullopt when written, else the reason.
    virtual std::optional<std::string> Write(const ember::World& world, const std::filesystem::path& file) = 0;
};

// Draws Worlds offscreen (SDL's offscreen video driver, the software renderer).
class OffscreenPictures final : public Pictures {
public:
    // Throws FrontendError when SDL or the font cannot be set up.
    explicit OffscreenPictures(const HostOptions& options, ember::Log& log);
    ~OffscreenPictures() override;
    std::optional<std::string> Write(const ember::World& world, const std::filesystem::path& file) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Plays `seconds` of game time at 60 frames a second as fast as it can, then writes the frame;
// nullopt when written, else the reason (SDL or the font could not be set up, the file not written).
std::optional<std::string> PlayAndWriteScreenshot(ember::World& world, const HostOptions& options, double seconds,
                                                  const std::filesystem::path& file);

}  // namespace emberpath::frontend
