// The game in a browser page: the World ticked at real time on the page's animation frames, drawn
// onto its canvas, heard through Web Audio, played with the pointer and the keyboard (the pointer
// and the page's own events come through app_page.js); window.emberpath.driver(line) answers the
// automation driver's requests (index.html).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/driver_host.hpp"
#include "engine/input_gate.hpp"
#include "frontend/ad_overlay_layout.hpp"
#include "frontend/sdl/frame_pacer.hpp"
#include "frontend/sdl/letterbox.hpp"
#include "frontend/sdl/player_input.hpp"
#include "frontend/web/canvas_renderer.hpp"
#include "frontend/web/fetch_transport.hpp"
#include "frontend/web/frame_probe.hpp"
#include "frontend/web/page_settings.hpp"
#include "frontend/web/web_audio.hpp"
#include "frontend/web/web_store.hpp"
#include "frontend/window_module.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/data.hpp"
#include "tools/driver/driver.hpp"

namespace {

using namespace emberpath;

constexpr const char* kCanvas = "#canvas";

struct Page {
    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::Driver> driver;
    std::unique_ptr<frontend::CanvasRenderer> renderer;
    std::unique_ptr<frontend::WebAudioOutput> audio;
    double lastFrame = 0.0;
    int width = 1, height = 1;  // the canvas's backing store
    ember::Ref<ember::Selectable> pressed;
    bool pointerDown = false;
    bool pressOnAd = false;  // pressed while an ad showed: its release reaches no game control
    std::string answer;
    // Opened as index.html?driven: only the driver's requests play frames, as in a --driver
    // session, and each answered request draws, so that a moment can be held still and looked at.
    bool driven = false;
};

Page* page = nullptr;

// The canvas's backing store follows its size on the page in device pixels, so that the picture
// stays sharp. Looked at again only after the window's size changed: reading it makes garbage.
bool canvasResized = true;

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    canvasResized = true;
    return EM_FALSE;
}

void FitCanvas() {
    if (!std::exchange(canvasResized, false)) return;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(cssWidth * ratio));
    const int height = std::max(1, static_cast<int>(cssHeight * ratio));
    if (width != page->width || height != page->height) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
        page->width = width;
        page->height = height;
    }
}

// A point on the page (CSS pixels from the canvas's corner) on the reference canvas, or nullopt in
// the bars, through the window's own letterbox.
std::optional<ember::Vec2> CanvasPoint(double cssX, double cssY) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    if (cssWidth <= 0 || cssHeight <= 0) return std::nullopt;
    const ember::Vec2 output{static_cast<float>(cssX * page->width / cssWidth),
                             static_cast<float>(cssY * page->height / cssHeight)};
    const frontend::Letterbox box = frontend::Letterbox::Fit(page->width, page->height);
    if (!box.Inside(output)) return std::nullopt;
    return box.ToCanvas(output);
}

void Give(const frontend::PlayerInput& input) { frontend::ApplyInput(*page->world, input); }

// A tap is given on release, on the control it was pressed on, as in the window.
void PointerDown(double x, double y) {
    page->pointerDown = true;
    const std::optional<ember::Vec2> point = CanvasPoint(x, y);
    page->pressOnAd = ember::ShowingAdProvider(*page->world) != nullptr;
    page->pressed = point && !page->pressOnAd ? ember::ControlAt(*page->world, *point) : nullptr;
    page->renderer->SetHeld(page->pressed.Get());
}

void PointerUp(double x, double y) {
    if (!page->pointerDown) return;
    page->pointerDown = false;
    ember::Selectable* pressed = page->pressed.Get();
    page->pressed = nullptr;
    page->renderer->SetHeld(nullptr);
    const std::optional<ember::Vec2> point = CanvasPoint(x, y);
    const bool pressOnAd = std::exchange(page->pressOnAd, false);
    if (!point) return;
    // The shown ad takes every tap: only its close control does anything.
    if (ember::ShowingAdProvider(*page->world)) {
        if (frontend::AdCloseControl().Contains(*point))
            Give({frontend::PlayerInput::Kind::AdClose});
        return;
    }
    if (pressOnAd) return;
    if (pressed && ember::ControlAt(*page->world, *point) != pressed) return;
    Give({frontend::PlayerInput::Kind::Tap, *point});
}

// The browser took the pointer over (pointercancel): the press ends with no tap.
void PointerCancel() {
    page->pointerDown = false;
    page->pressOnAd = false;
    page->pressed = nullptr;
    page->renderer->SetHeld(nullptr);
}

// One character typed: a key whose name is a single UTF-8 character.
bool OneCharacter(const char* key) {
    const auto lead = static_cast<unsigned char>(key[0]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return lead != 0 && static_cast<int>(std::char_traits<char>::length(key)) == length;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
    const std::string key = event->key;
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") {
        Give({frontend::PlayerInput::Kind::Back});
        return EM_TRUE;
    }
    if (!frontend::HasFocusedField(*page->world)) return EM_FALSE;
    if (key == "Backspace") {
        Give({frontend::PlayerInput::Kind::Backspace});
        return EM_TRUE;
    }
    if (!event->repeat && !event->ctrlKey && !event->metaKey && !event->altKey &&
        OneCharacter(event->key)) {
        Give({frontend::PlayerInput::Kind::Text, {}, key});
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL OnHidden(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) Give({frontend::PlayerInput::Kind::Pause});
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    Give({frontend::PlayerInput::Kind::Pause});
    return EM_FALSE;
}

void DrawFrame() {
    FitCanvas();
    if (page->renderer->Draw(*page->world, page->width, page->height))
        frontend::MarkFirstShownFrame();
}

// A frame of the page: the real time since the last one, a stall played as one long frame as in
// the window.
void Frame() {
    const double now = emscripten_get_now() / 1000.0;
    const double delta =
        std::clamp(now - page->lastFrame, 0.0, frontend::FramePacer::kLongestFrame);
    page->lastFrame = now;
    frontend::BeginFrameTiming();
    page->world->Tick(static_cast<float>(delta));
    page->audio->Update(*page->world);
    frontend::AfterFrameKeepStore(now);
    DrawFrame();
    frontend::EndFrameTiming();
    if (page->world->quitRequested()) emscripten_cancel_main_loop();
}

}  // namespace

// The page's driver: one request line in, one answer line out, as the native driver's session.
extern "C" EMSCRIPTEN_KEEPALIVE const char* emberpath_driver(const char* line) {
    if (!page || !page->driver) return R"({"ok":false,"error":"the game has not started"})";
    page->answer = tools::AnswerText(page->driver->HandleLine(line));
    if (page->driven) DrawFrame();
    return page->answer.c_str();
}

// The page's own events, from app_page.js once the game has started: the one pointer that plays
// (CSS pixels from the canvas's corner), the browser's back gesture and the page being left.
extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_pointer_down(double x, double y) {
    if (page && page->world) PointerDown(x, y);
}

extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_pointer_up(double x, double y) {
    if (page && page->world) PointerUp(x, y);
}

extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_pointer_cancel() {
    if (page && page->world) PointerCancel();
}

extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_back() {
    if (page && page->world) Give({frontend::PlayerInput::Kind::Back});
}

extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_pause() {
    if (page && page->world) Give({frontend::PlayerInput::Kind::Pause});
}

// Whether reloading the page now loses nothing of play: at the menu, standing still (no window
// that holds play, no ad, no scene on its way). A new build is taken only then.
extern "C" EMSCRIPTEN_KEEPALIVE int emberpath_at_rest() {
    if (!page || !page->world) return 0;
    const ember::World& world = *page->world;
    return world.scenes.activeSceneName() == "Menu" && !world.scenes.pendingLoad() &&
           world.time.timeScale > 0.0f && !ember::ShowingAdProvider(world);
}

int main() {
    page = new Page;
    scenes::LaunchOptions launch;
    launch.openPrefs = frontend::OpenPageStore;
    launch.settings = frontend::PageSettings();
    launch.deliveryTransport = frontend::MakeFetchTransport;
    try {
        page->world = scenes::CreateGameWorld(launch);
    } catch (const std::exception& error) {
        std::cerr << "emberpath: the game cannot start: " << error.what() << "\n";
        EM_ASM(
            {
                if (Module.emberpathFailed) Module.emberpathFailed(UTF8ToString($0));
            },
            error.what());
        return 1;
    }
    page->renderer =
        std::make_unique<frontend::CanvasRenderer>(scenes::DefaultAssetsDir() / "sprites");
    page->audio = std::make_unique<frontend::WebAudioOutput>(scenes::DefaultAssetsDir() / "sounds",
                                                             page->world->log);
    page->driver = std::make_unique<tools::Driver>(
        *page->world,
        app::DriverHostFor(*page->world, frontend::HostOptions{}, &frontend::WindowModule));
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnHidden);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
    frontend::KeepPageStore(*page->world);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
    page->lastFrame = emscripten_get_now() / 1000.0;
    page->driven =
        EM_ASM_INT({ return new URLSearchParams(location.search).has("driven") ? 1 : 0; });
    EM_ASM({
        if (Module.emberpathStarted) Module.emberpathStarted();
    });
    if (!page->driven) emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
