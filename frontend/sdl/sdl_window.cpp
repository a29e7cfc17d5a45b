/*
 * Owns the SDL window and renderer, turns SDL events into player inputs for the world, and shows
 * or saves the frames a SceneRenderer draws. Pointer positions are brought to output pixels first
 * and then to canvas units, and a press is remembered between its down and up events to decide
 * whether it was a tap. Inputs from every device pass through Give, which tells the optional
 * listener before applying them. Text input is switched on and off after each batch of events, to
 * match the world's focus.
 */
#include "frontend/sdl/sdl_window.hpp"

#include <SDL_image.h>

#include <ctime>
#include <utility>

#include "engine/ui.hpp"
#include "frontend/sdl/sdl_ad_overlay.hpp"

namespace emberpath::frontend {

namespace {

// Local time to the second, with fields from year down to second so that names sort by time. Two
// calls within one second give the same text.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options, ember::Log& log) : _log(log), _options(options) {
    // SDL picks its video driver while initialising, so this hint has to come before
    // SDL_InitSubSystem and is pointless once video is already up.
    if (options.offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Sharp on high-DPI screens where the system would otherwise scale a blurry window up.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // The software renderer draws into the window's own pixels; no GL context behind them.
    if (options.offscreen || options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw FrontendError(std::string("no video: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow("Emberpath", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!_window) {
        // The message is copied before Close, whose own SDL calls could replace it.
        const std::string reason = SDL_GetError();
        Close();
        throw FrontendError("no window: " + reason);
    }
    if (!options.software && !options.offscreen)
        _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Reached with no renderer either because software drawing was asked for or because the
    // accelerated one could not be made; both end in the software renderer.
    if (!_sdlRenderer) {
        _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        _software = true;
    }
    if (!_sdlRenderer) {
        const std::string reason = SDL_GetError();
        Close();
        throw FrontendError("no renderer: " + reason);
    }
    // A constructor that throws never gets its destructor run, so the window and renderer made so
    // far are released here by hand.
    try {
        _scene = std::make_unique<SceneRenderer>(_sdlRenderer, options.spritesDir, log);
    } catch (...) {
        Close();
        throw;
    }
}

SdlWindow::~SdlWindow() { Close(); }

void SdlWindow::Close() {
    if (_textInput) SDL_StopTextInput();
    // The scene goes first because its textures belong to the renderer: SDL_DestroyRenderer frees
    // them too, and destroying them afterwards would touch freed memory. The window outlasts the
    // renderer that draws into it.
    _scene.reset();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

ember::Vec2 SdlWindow::OutputSize() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Mouse events come in window units, which are fewer than output pixels on a high-DPI screen: in a
// window 1280 wide with an output of 2560, x = 100 becomes 200. A window without size leaves the
// point as it is, avoiding a division by zero.
ember::Vec2 SdlWindow::WindowToOutput(float x, float y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    const ember::Vec2 output = OutputSize();
    if (width <= 0 || height <= 0) return {x, y};
    return {x * output.x / static_cast<float>(width), y * output.y / static_cast<float>(height)};
}

std::optional<ember::Vec2> SdlWindow::CanvasPoint(ember::Vec2 output) const {
    // The letterbox of the size the window has now, which the next frame will be drawn in.
    const ember::Vec2 size = OutputSize();
    const Letterbox box = Letterbox::Fit(static_cast<int>(size.x), static_cast<int>(size.y));
    // A point on the bars around the canvas has no canvas position.
    if (!box.Inside(output)) return std::nullopt;
    return box.ToCanvas(output);
}

bool SdlWindow::ProcessEvents(ember::World& world) {
    bool open = true;
    SDL_Event event;
    // A close does not stop the loop; the events queued behind it are still handled, and false is
    // returned at the end.
    while (SDL_PollEvent(&event))
        if (!HandleEvent(world, event)) open = false;
    FollowTextFocus(world);
    return open;
}

bool SdlWindow::HandleEvent(ember::World& world, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Give(world, {PlayerInput::Kind::Close});
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                Give(world, {PlayerInput::Kind::Close});
                return false;
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Give(world, {PlayerInput::Kind::Pause});
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
        case SDL_APP_LOWMEMORY:
            Give(world, {PlayerInput::Kind::Pause});
            break;
        // A touch also arrives as a mouse event marked SDL_TOUCH_MOUSEID: one tap, not two.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                _mouseDown = true;
                PointerDown(world, WindowToOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was taken here, so a stray button-up makes no
            // tap.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                PointerUp(world, WindowToOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
            // One finger at a time acts as the pointer. Others are ignored until that finger
            // lifts, and its id tells its release from theirs.
            if (!_finger && !_mouseDown) {
                _finger = event.tfinger.fingerId;
                const ember::Vec2 size = OutputSize();
                // SDL gives finger positions as fractions of the window, so they are scaled
                // straight to output pixels: 0.5 across an output of 1920 is 960.
                PointerDown(world, {event.tfinger.x * size.x, event.tfinger.y * size.y});
            }
            break;
        case SDL_FINGERUP:
            if (_finger && *_finger == event.tfinger.fingerId) {
                _finger.reset();
                const ember::Vec2 size = OutputSize();
                PointerUp(world, {event.tfinger.x * size.x, event.tfinger.y * size.y});
            }
            break;
        case SDL_KEYDOWN:
            Key(world, event.key);
            break;
        case SDL_TEXTINPUT:
            Give(world, {PlayerInput::Kind::Text, {}, event.text.text});
            break;
        default:
            break;
    }
    return true;
}

void SdlWindow::PointerDown(ember::World& world, ember::Vec2 output) {
    const std::optional<ember::Vec2> point = CanvasPoint(output);
    _pressOnAd = ember::ShowingAdProvider(world) != nullptr;
    // Stays null on the bars, over an ad or where no control lies, and PointerUp then treats the
    // press as one on no control.
    _pressed = point && !_pressOnAd ? ember::ControlAt(world, *point) : nullptr;
    _scene->SetHeld(_pressed.Get());
}

// A press becomes a tap where it is let go, when that is still on the control it went down on
// (or, for a press on no control, anywhere: such a tap takes the focus from a text field).
void SdlWindow::PointerUp(ember::World& world, ember::Vec2 output) {
    const std::optional<ember::Vec2> point = CanvasPoint(output);
    ember::Selectable* pressed = _pressed.Get();
    // All press state is read and cleared before the first return, so no way out leaves a control
    // looking held or an old press waiting.
    const bool pressOnAd = std::exchange(_pressOnAd, false);
    _pressed = nullptr;
    _scene->SetHeld(nullptr);
    if (!point) return;
    // While an ad shows, a release can only close it; anywhere outside the close control it is
    // swallowed and does not reach the interface beneath.
    if (ember::ShowingAdProvider(world)) {
        if (AdCloseControl().Contains(*point)) Give(world, {PlayerInput::Kind::AdClose});
        return;
    }
    // A press on the ad was the ad's, even when the ad ended while it was held.
    if (pressOnAd) return;
    if (pressed && ember::ControlAt(world, *point) != pressed) return;
    Give(world, {PlayerInput::Kind::Tap, *point});
}

void SdlWindow::Key(ember::World& world, const SDL_KeyboardEvent& key) {
    // Holding a key sends repeats. Only backspace wants them, to go on deleting; a held F11 would
    // otherwise flip fullscreen back and forth.
    if (key.repeat && key.keysym.sym != SDLK_BACKSPACE) return;
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: Give(world, {PlayerInput::Kind::Back}); break;
        case SDLK_F11: ToggleFullscreen(); break;
        case SDLK_F12: SaveScreenshotFromKey(world); break;
        case SDLK_BACKSPACE: Give(world, {PlayerInput::Kind::Backspace}); break;
        default: break;
    }
}

void SdlWindow::Give(ember::World& world, PlayerInput input) {
    if (_options.onInput) _options.onInput(input);
    ApplyInput(world, input);
}

void SdlWindow::FollowTextFocus(const ember::World& world) {
    const bool wanted = HasFocusedField(world);
    // SDL is called only when the focus state changes, not after every batch of events; Close
    // reads the same flag to know whether text input is still on.
    if (wanted == _textInput) return;
    _textInput = wanted;
    if (wanted) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void SdlWindow::ToggleFullscreen() {
    // The desktop fullscreen flag includes the bit of plain fullscreen, so testing for any set bit
    // recognises both kinds. Asking the window itself keeps this right if the mode was changed
    // elsewhere.
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::SaveScreenshotFromKey(const ember::World& world) {
    std::error_code ignored;
    // A failure here is not reported by itself; if the folder cannot be used, saving the picture
    // fails and that reason is logged.
    std::filesystem::create_directories(_options.screenshotsDir, ignored);
    const std::filesystem::path file = _options.screenshotsDir / ("emberpath-" + Timestamp() + ".png");
    if (auto error = Screenshot(world, file)) _log.Warning("screenshot: " + *error);
    else _log.Info("screenshot saved: " + file.string());
}

void SdlWindow::Present(const ember::World& world) {
    _scene->Draw(world);
    SDL_RenderPresent(_sdlRenderer);
}

std::optional<std::string> SdlWindow::Screenshot(const ember::World& world, const std::filesystem::path& file) {
    // Draws afresh because SDL does not promise that the back buffer keeps its contents after a
    // present. The pixels are read before any present, so this call shows nothing on screen.
    _scene->Draw(world);
    return SavePng(_sdlRenderer, file);
}

}  // namespace emberpath::frontend
