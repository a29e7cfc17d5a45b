/*
 * Opens offscreen windows for the frontend tests, steps them frame by frame and reads the drawn
 * pixels back. One fixture runs the whole game and starts it only when a test calls Open, so
 * settings can be changed first; the other builds a small world with a bare canvas in its
 * constructor. In both, a frame handles queued SDL events, ticks the world by 1/60 second and
 * draws, so input pushed by a test acts in the next frame. Screenshots go through a file into a
 * Picture, whose pixels are compared as 32-bit words.
 */
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/ui.hpp"
#include "frontend/sdl/sdl_window.hpp"
#include "game/core/EventManager.hpp"
#include "scenes/bootstrap.hpp"
#include "tests/support/launch.hpp"

namespace emberpath::testing {

// A file of this test process only: several build folders may run these tests at once.
inline std::filesystem::path TempFile(const std::string& name) {
    // The process id keeps parallel runs apart. Within one process the same name gives the same
    // path, so a later write replaces the earlier file.
    return ::testing::TempDir() + "emberpath-" + std::to_string(getpid()) + "-" + name;
}

// The real game in a window on SDL's offscreen video driver with the software renderer, one
// 60 Hz frame at a time: events first, then the tick, then the drawing, as the window's loop.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        // Both drivers are set before any window exists, as SDL reads them when its subsystems
        // start. The last argument overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // The window was built with the world's log, so it goes first. The bus is checked after
        // the world is gone, because what its objects subscribed should have been released by
        // then; a leftover would reach the next test in this process.
        window.reset();
        world.reset();
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
    }

    // Set `dataDir` before calling this, as it is read only here. Without a prefs file the
    // preferences stay in memory, so nothing carries over from one test to another.
    void Open(int width = 540, int height = 960, std::optional<std::filesystem::path> prefsFile = {}) {
        scenes::LaunchOptions options = TestLaunch();
        if (dataDir) options.dataDir = *dataDir;
        options.memoryPrefs = !prefsFile;
        options.prefsFile = prefsFile;
        world = scenes::CreateGameWorld(options);
        frontend::WindowOptions windowOptions;
        windowOptions.width = width;
        windowOptions.height = height;
        windowOptions.offscreen = true;
        windowOptions.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
        windowOptions.screenshotsDir = TempFile("screenshots");
        window = std::make_unique<frontend::SdlWindow>(windowOptions, world->log);
        // Drops what opening the window or an earlier test left in SDL's queue, so that the first
        // frame sees only input pushed by this test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Returns what ProcessEvents reported; the tick and the drawing happen either way.
    bool Frame() {
        const bool open = window->ProcessEvents(*world);
        world->Tick(1.0f / 60.0f);
        window->renderer().Draw(*world);
        return open;
    }
    void Play(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 2.5 seconds are 150 frames, 1.5 are 90.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0 + 0.5); ++frame) Frame();
    }
    void EnterMenu() {
        Play(2.5);
        // A failed ASSERT leaves only this helper, and the caller goes on.
        ASSERT_EQ(world->scenes.activeSceneName(), "Menu");
    }
    void EnterGame() {
        EnterMenu();
        ember::GameObject* play = ember::FindControlByText(*world, "Play");
        ASSERT_NE(play, nullptr);
        // TapControl returns nothing on success and a value when the tap fails.
        ASSERT_EQ(ember::TapControl(*play), std::nullopt);
        Play(1.5);
        ASSERT_EQ(world->scenes.activeSceneName(), "Game");
    }
    ember::GameObject& Object(const char* path) {
        ember::GameObject* object = world->FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    // Where a canvas point is in the window's coordinates.
    ember::Vec2 WindowPoint(ember::Vec2 canvas) {
        const ember::Vec2 output = window->OutputSize();
        const ember::Vec2 pixel =
            frontend::Letterbox::Fit(static_cast<int>(output.x), static_cast<int>(output.y)).ToOutput(canvas);
        int width = 0, height = 0;
        SDL_GetWindowSize(window->sdlWindow(), &width, &height);
        // Output pixels and window coordinates can differ on a high-density display: with an
        // output 1080 wide and a window of 540, pixel 800 is window x 400.
        return {pixel.x * static_cast<float>(width) / output.x, pixel.y * static_cast<float>(height) / output.y};
    }

    // The tuning files Open plays, when not the shipped ones.
    std::optional<std::filesystem::path> dataDir;
    std::unique_ptr<ember::World> world;
    std::unique_ptr<frontend::SdlWindow> window;
};

// A written picture, read back.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        // Converted whatever format the file was loaded in, so that At can read every pixel as one
        // 32-bit word. The surface stays null if loading fails.
        if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface); }
    // The destructor frees the surface, so a copy would free it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    std::uint32_t At(int x, int y) const {
        // The point must lie inside the picture; nothing is clamped here.
        return static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
    }
    std::size_t DistinctColours() const {
        std::set<std::uint32_t> colours;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) colours.insert(At(x, y));
        return colours.size();
    }
    // The share of pixels in the rect that differ from `colour`.
    double ShareUnlike(const SDL_Rect& rect, std::uint32_t colour) const {
        // The rect is cut to the picture, and only the pixels left are counted: x = -10 with a
        // width of 20 counts columns 0..9. A rect wholly outside gives 0.
        int unlike = 0, all = 0;
        for (int y = std::max(0, rect.y); y < std::min(surface->h, rect.y + rect.h); ++y)
            for (int x = std::max(0, rect.x); x < std::min(surface->w, rect.x + rect.w); ++x, ++all)
                if (At(x, y) != colour) ++unlike;
        return all ? static_cast<double>(unlike) / all : 0.0;
    }
};

// A World of its own widgets under one Canvas, drawn in an offscreen 540 x 960 window: half a
// pixel per canvas unit, no letterbox bars.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world.log.SetEcho(false);
        frontend::WindowOptions options;
        options.offscreen = true;
        options.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
        window = std::make_unique<frontend::SdlWindow>(options, world.log);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<ember::Canvas>();
    }
    // Centred on `at` (canvas units).
    ember::GameObject& Widget(const char* name, ember::Vec2 size, ember::Vec2 at = {540, 960}) {
        ember::GameObject& object = world.CreateObject(name, canvas);
        auto& rect = object.AddComponent<ember::RectTransform>();
        // Both anchors sit at the canvas's bottom left corner, so the position is measured from
        // there and sizeDelta is the full size. A 400 x 400 widget at the default point covers
        // 340..740 by 760..1160.
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.anchoredPosition = at;
        rect.sizeDelta = size;
        return object;
    }
    ember::Text& Label(const char* name, const char* text, ember::Vec2 size = {600, 100}) {
        auto& label = Widget(name, size).AddComponent<ember::Text>();
        label.text = text;
        return label;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window->ProcessEvents(world);
            world.Tick(1.0f / 60.0f);
            window->renderer().Draw(world);
        }
    }
    // Does not tick, unlike Frames, so run at least one frame after changing a widget before
    // taking a shot.
    std::unique_ptr<Picture> Shot() {
        const std::filesystem::path file = TempFile("widget.png");
        EXPECT_EQ(window->Screenshot(world, file), std::nullopt);
        return std::make_unique<Picture>(file);
    }
    // A pixel of the last picture at a canvas point.
    static std::uint32_t At(const Picture& picture, ember::Vec2 canvas) {
        // Halves the scale and turns y over: (540, 960) reads pixel (270, 480). Canvas y must be
        // above 0, as 0 itself maps to row 960, one past the last.
        return picture.At(static_cast<int>(canvas.x * 0.5f), static_cast<int>((1920.0f - canvas.y) * 0.5f));
    }
    static std::uint32_t Rgba(int r, int g, int b) {
        // Packs the channels in the order Picture::At reads them, fully opaque: (200, 40, 40)
        // gives 0xFF2828C8. Each must be 0..255, or it spills into the next channel.
        return 0xFF000000u | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(r);
    }
    frontend::TextCache& cache() { return window->renderer().text(); }

    ember::World world;
    std::unique_ptr<frontend::SdlWindow> window;
    // Owned by the world; Widget makes its objects children of it.
    ember::GameObject* canvas = nullptr;
};

}  // namespace emberpath::testing
