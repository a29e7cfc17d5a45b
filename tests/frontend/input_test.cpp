// Real SDL events pushed into the window's queue reach the game as a player's would.
#include <sqlite3.h>

#include "engine/sqlite_prefs.hpp"
#include "frontend/sdl/sdl_host.hpp"
#include "tests/frontend/window_fixture.hpp"
#include "tests/support/launch.hpp"
#include "tests/support/sdl_events.hpp"

namespace emberpath::testing {
namespace {

// Events go into SDL's own queue and are taken out by the window when a frame is played or its
// events are processed, and the tests then look at the world, the store file or the window for the
// effect. Nothing happens at the push itself, so each one needs a frame or a call to process
// events after it. The last two tests instead hand the world to the real window loop and end it
// from a callback that runs after each frame.
enum class Pointer { Mouse, Touch };

// PrintTo gives the test framework a name to show for a case, in place of its raw bytes.
struct TapCase {
    const char* name;
    int width, height;
    Pointer pointer;
    friend void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }
};

// Serves parameterised and plain tests alike. The plain ones have no parameter, so they must not
// call GetParam.
class Taps : public WindowTest, public ::testing::WithParamInterface<TapCase> {
protected:
    void PushPress(Pointer pointer, ember::Vec2 at, bool down) {
        if (pointer == Pointer::Mouse) return ember::testing::PushMouseButton(at, down);
        SDL_Event event{};
        int width = 0, height = 0;
        // SDL gives finger positions as a share of the window, from 0 to 1, unlike the mouse's: x
        // 270 in a window 540 wide becomes 0.5.
        SDL_GetWindowSize(window->sdlWindow(), &width, &height);
        event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        // The same id on press and release makes them one finger's touch.
        event.tfinger.fingerId = 7;
        event.tfinger.x = at.x / static_cast<float>(width);
        event.tfinger.y = at.y / static_cast<float>(height);
        SDL_PushEvent(&event);
        // What SDL makes of a touch for programs that only read the mouse.
        SDL_Event mouse = ember::testing::MouseButtonEvent(at, down);
        // This id marks a mouse event that SDL made from a touch. A window that took both events
        // would press twice, which the count of one click rules out.
        mouse.button.which = SDL_TOUCH_MOUSEID;
        SDL_PushEvent(&mouse);
    }
    // Press and release fall in separate frames, so the game sees the button held before it is let
    // go.
    void Tap(Pointer pointer, ember::Vec2 at) {
        PushPress(pointer, at, true);
        Frame();
        PushPress(pointer, at, false);
        Frame();
    }
};

TEST_P(Taps, ATapOnPlayPressesItOnceThroughTheLetterbox) {
    const TapCase& c = GetParam();
    Open(c.width, c.height);
    EnterMenu();
    ember::GameObject& play = Object("Menu/Canvas/PlayButton");
    int clicks = 0;
    play.GetComponent<ember::Button>()->AddListener([&] { ++clicks; });
    const ember::Rect rect = ember::WorldRectOf(play);

    // In a landscape window the bars are beside the canvas: a tap there touches nothing, nor does
    // one on the canvas beside the button.
    if (c.width > c.height) Tap(c.pointer, {2.0f, static_cast<float>(c.height) / 2.0f});
    // 40 units left of the button is still on the canvas. Together with the bar tap this shows
    // that a position is really mapped and not just taken as a press.
    Tap(c.pointer, WindowPoint({rect.xMin() - 40.0f, rect.center().y}));
    EXPECT_EQ(clicks, 0);

    // Close to the corner rather than in the middle, so that a small error in the letterbox's
    // scale or offset would miss the button.
    Tap(c.pointer, WindowPoint({rect.xMin() + 10.0f, rect.yMin() + 10.0f}));
    EXPECT_EQ(clicks, 1);
    // Time for the change of scene to run its course before the name is checked.
    Play(1.5);
    EXPECT_EQ(world->scenes.activeSceneName(), "Game");
}

INSTANTIATE_TEST_SUITE_P(Windows, Taps,
                         ::testing::Values(TapCase{"PortraitMouse", 540, 960, Pointer::Mouse},
                                           TapCase{"PortraitTouch", 540, 960, Pointer::Touch},
                                           TapCase{"LandscapeMouse", 1280, 720, Pointer::Mouse},
                                           TapCase{"LandscapeTouch", 1280, 720, Pointer::Touch}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields not set here stay zero, the window id among them. SDL copies the event into its queue, so
// a local one will do.
void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    SDL_PushEvent(&event);
}

TEST_F(Taps, EscPausesTheRunAndThenClosesThePausePanel) {
    Open();
    EnterGame();
    ember::testing::PushKeyDown(SDLK_ESCAPE);
    Frame();
    EXPECT_EQ(static_cast<float>(world->time.timeScale), 0.0f);
    EXPECT_TRUE(Object("Game/Canvas/PausePanel").activeSelf());
    // The same key has to undo the pause, so this press must arrive after the frame that opened
    // the panel.
    ember::testing::PushKeyDown(SDLK_ESCAPE);
    Frame();
    EXPECT_EQ(static_cast<float>(world->time.timeScale), 1.0f);
    EXPECT_FALSE(Object("Game/Canvas/PausePanel").activeSelf());
}

TEST_F(Taps, EscClosesTheOpenMenuPanelAndThenDoesNothingInTheMenu) {
    Open();
    EnterMenu();
    ASSERT_EQ(ember::TapControl(Object("Menu/Canvas/MenuButtons/RelicsButton")), std::nullopt);
    // The panel fades, so its alpha is read only after 0.6 seconds of play, here and after each
    // key.
    Play(0.6);
    const ember::CanvasGroup& relics = *Object("Menu/Canvas/Panels/RelicsPanel").GetComponent<ember::CanvasGroup>();
    ASSERT_EQ(relics.alpha(), 1.0f);
    ember::testing::PushKeyDown(SDLK_ESCAPE);
    Play(0.6);
    EXPECT_EQ(relics.alpha(), 0.0f);
    // With no panel open the key must neither bring one back, nor leave the menu, nor stop the
    // time.
    ember::testing::PushKeyDown(SDLK_ESCAPE);
    Play(0.6);
    EXPECT_EQ(relics.alpha(), 0.0f);
    EXPECT_EQ(world->scenes.activeSceneName(), "Menu");
    EXPECT_EQ(static_cast<float>(world->time.timeScale), 1.0f);
}

TEST_F(Taps, F12SavesThePictureOfTheWindowAndLogsWhere) {
    Open();
    EnterMenu();
    const std::filesystem::path folder = TempFile("screenshots");
    // Pictures of an earlier run would spoil the count of exactly one file.
    std::filesystem::remove_all(folder);
    ember::testing::PushKeyDown(SDLK_F12);
    Frame();
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].extension(), ".png");
    // A blank picture would have a single colour, so more than 8 shows that the menu was really
    // drawn.
    EXPECT_GT(Picture(written[0]).DistinctColours(), 8u);
    EXPECT_TRUE(world->log.Contains("screenshot saved: " + written[0].string()));
}

TEST_F(Taps, F11TogglesFullscreen) {
    Open();
    // SDL's desktop fullscreen flag includes the bit of ordinary fullscreen, so testing for any
    // shared bit accepts either kind.
    const auto fullscreen = [&] { return (SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    ASSERT_FALSE(fullscreen());
    ember::testing::PushKeyDown(SDLK_F11);
    Frame();
    EXPECT_TRUE(fullscreen());
    ember::testing::PushKeyDown(SDLK_F11);
    Frame();
    EXPECT_FALSE(fullscreen());
}

// The value as a second program sees it in the file.
std::optional<long long> StoredInt(const std::filesystem::path& file, const std::string& key) {
    // A separate read-only connection sees only what has been committed, which is the point of the
    // check. The result is empty if the file can't be opened, the table is missing or the key has
    // no row.
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &query, nullptr) == SQLITE_OK) {
            // Parameters count from 1 and result columns from 0.
            sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_int64(query, 0);
        }
        // The statement has to be finalised before the connection is closed, or SQLite refuses to
        // close it. Finalising null does nothing, so a failed prepare can come through here too.
        sqlite3_finalize(query);
    }
    // SQLite hands out a connection even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return value;
}

// One event and what must follow: staysOpen is the answer expected from processing it, and pauses
// says whether the run then stands still with its panel open.
struct LifeCase {
    const char* name;
    std::function<void()> push;
    bool staysOpen;
    bool pauses;
    friend void PrintTo(const LifeCase& c, std::ostream* out) { *out << c.name; }
};

class WindowLife : public WindowTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(WindowLife, TheStoreIsCommittedAtOnceAndTheRunPausedWhileOpen) {
    const LifeCase& c = GetParam();
    const std::filesystem::path file = TempFile(std::string("life_") + c.name + ".db");
    // Each case has its own file, and a stored 4321 from an earlier run would make the check pass
    // without any commit.
    std::filesystem::remove(file);
    Open(540, 960, file);
    EnterGame();
    // Written between frames, so that only the platform's pause can have committed it.
    world->prefs().SetInt("MagicStones", 4321);
    c.push();
    // Only the events are processed, not a whole frame, so the commit must come from handling the
    // event itself.
    EXPECT_EQ(window->ProcessEvents(*world), c.staysOpen);
    EXPECT_EQ(StoredInt(file, "MagicStones"), 4321);
    // After a close or a quit there is no next frame to look at, so the pause is checked only
    // where the window stays.
    if (!c.staysOpen) return;
    Frame();
    EXPECT_EQ(static_cast<float>(world->time.timeScale), c.pauses ? 0.0f : 1.0f);
    EXPECT_EQ(Object("Game/Canvas/PausePanel").activeSelf(), c.pauses);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WindowLife,
    ::testing::Values(LifeCase{"FocusLost", [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }, true, true},
                      LifeCase{"Background",
                               [] {
                                   SDL_Event event{};
                                   event.type = SDL_APP_WILLENTERBACKGROUND;
                                   SDL_PushEvent(&event);
                               },
                               true, true},
                      LifeCase{"Closed", [] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }, false, false},
                      LifeCase{"Quit",
                               [] {
                                   SDL_Event event{};
                                   event.type = SDL_QUIT;
                                   SDL_PushEvent(&event);
                               },
                               false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLoop, PlaysFramesWithSoundUntilTheWindowIsClosed) {
    // SDL reads these when it starts its video and sound, so they are set before the window loop.
    // The 1 overrides what the caller's environment says.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto world = scenes::CreateGameWorld(TestLaunch());
    frontend::HostOptions host;
    // The offscreen driver has no GL to accelerate with; asking for it only loads the system's GL
    // library, whose drivers leak at unload under the leak checker.
    host.software = true;
    host.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
    host.soundsDir = EMBERPATH_SOURCE_DIR "/assets/sounds";
    int frames = 0;
    host.afterFrame = [&] {
        // The quit is pushed after frame 30 and must be taken before another is played, hence
        // exactly 30 below. Pushing nothing would leave the loop running for ever.
        if (++frames == 30) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    frontend::PlayInWindow(*world, host);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(world->time.frameCount, 30u);
    EXPECT_GT(world->time.unscaledTime, 0.0);
    // The world goes first, because its objects hold event slots while they live. After that an
    // occupied slot means something did not unsubscribe.
    world.reset();
    EXPECT_TRUE(EventManager::OccupiedSlots().empty());
}

// The menu's quit button ends the window's loop as closing the window does.
TEST(WindowLoop, EndsWhenThePlayerQuitsFromTheMenu) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto world = scenes::CreateGameWorld(TestLaunch());
    frontend::HostOptions host;
    host.software = true;
    host.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
    host.soundsDir = EMBERPATH_SOURCE_DIR "/assets/sounds";
    int frames = 0;
    host.afterFrame = [&] {
        ++frames;
        // Runs after every frame but acts only once the menu is there. An assertion that fails in
        // here leaves just this callback, not the test, and the loop goes on to the limit below.
        if (world->scenes.activeSceneName() == "Menu")
            if (ember::GameObject* quit = world->FindByPath("Menu/Canvas/QuitButton")) {
                ASSERT_EQ(ember::TapControl(*quit), std::nullopt);
            }
        if (frames == 600) {  // a loop that ignores the quit ends here instead of hanging
            SDL_Event close{};
            close.type = SDL_QUIT;
            SDL_PushEvent(&close);
        }
    };
    frontend::PlayInWindow(*world, host);
    // Both checks are needed: the flag shows that the quit button was what asked for the end, and
    // the count that the loop obeyed it before the forced close at 600.
    EXPECT_TRUE(world->quitRequested());
    EXPECT_LT(frames, 600);
    world.reset();
    EXPECT_TRUE(EventManager::OccupiedSlots().empty());
}

}  // namespace
}  // namespace emberpath::testing
