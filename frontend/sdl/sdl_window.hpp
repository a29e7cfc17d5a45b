#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/world.hpp"
#include "frontend/sdl/player_input.hpp"
#include "frontend/sdl/sdl_scene_renderer.hpp"

namespace emberpath::frontend {

struct WindowOptions {
    int width = 540;  // window size in screen coordinates (portrait by default)
    int height = 960;
    bool software = false;   // the software renderer even where an accelerated one exists
    bool offscreen = false;  // SDL's offscreen video driver: no display, nothing shown
    std::filesystem::path spritesDir = "assets/sprites";
    std::filesystem::path screenshotsDir = ".";  // where F12 writes
    // Told of every input that changes play (a recording listens here).
    InputObserver onInput;
};

// SDL itself, the window and its renderer, drawing a World and turning SDL's events into the
// game's input. Video is initialised by the first window and shut down with the last.
class SdlWindow {
public:
    // Throws FrontendError when no window can be opened (no display, no renderer, no font); the
    // message says why in one line.
    SdlWindow(const WindowOptions& options, ember::Log& log);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Takes every waiting SDL event. False once the window was closed: the store has then been
    // committed and the caller should end.
    bool ProcessEvents(ember::World& world);
    // One event: for the loop above, and for tests that hand events over one by one.
    bool HandleEvent(ember::World& world, const SDL_Event& event);
    // Draws the frame and shows it.
    void Present(const ember::World& world);
    // Draws the frame and writes it to a PNG; nullopt when written, else the reason.
    std::optional<std::string> Screenshot(const ember::World& world, const std::filesystem::path& file);

    // Output pixels of a point in window coordinates (they differ on high-DPI screens).
    ember::Vec2 WindowToOutput(float x, float y) const;
    ember::Vec2 OutputSize() const;
    SceneRenderer& renderer() { return *_scene; }
    SDL_Window* sdlWindow() const { return _window; }
    bool softwareRenderer() const { return _software; }

private:
    // Everything the constructor made, in reverse; also when it fails part way.
    void Close();
    void PointerDown(ember::World& world, ember::Vec2 output);
    void PointerUp(ember::World& world, ember::Vec2 output);
    void Key(ember::World& world, const SDL_KeyboardEvent& key);
    // Tells the observer, then applies the input.
    void Give(ember::World& world, PlayerInput input);
    void ToggleFullscreen();
    void SaveScreenshotFromKey(const ember::World& world);
    void FollowTextFocus(const ember::World& world);
    std::optional<ember::Vec2> CanvasPoint(ember::Vec2 output) const;

    ember::Log& _log;
    WindowOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    bool _software = false;
    std::unique_ptr<SceneRenderer> _scene;
    // The pointer that is down: where it went down, and the control it went down on.
    std::optional<SDL_FingerID> _finger;
    bool _mouseDown = false;
    ember::Ref<ember::Selectable> _pressed;
    bool _pressOnAd = false;  // it went down while an ad showed
    bool _textInput = false;
};

}  // namespace emberpath::frontend
