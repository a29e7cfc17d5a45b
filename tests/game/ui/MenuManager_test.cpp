/*
 * Checks the main menu in a small scene: the best-distance line, the clock, the start of a run,
 * quitting, and the window for sending test events. The fixture registers a builder for the scene,
 * and loading it creates the menu with its animators and controls. Most tests then run one frame,
 * in which the menu binds the send button to the analytics sender. From there a typed text passes
 * through the button to one of two recording services, whose lists the tests compare. The scene
 * can be loaded again within a test, so the controls are looked up anew at each use.
 */
#include "game/ui/MenuManager.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;

// The defaulted comparison covers name and payload, so whole lists of events can be compared at
// once, order included.
struct Sent {
    std::string name;
    std::map<std::string, std::string> payload;
    bool operator==(const Sent&) const = default;
};

// Stands in for a service and keeps each event in the order sent. The fixture shares ownership
// with the world's services, so the lists can still be read after the scene has been loaded again.
class RecordingService : public AttributionService {
public:
    std::vector<Sent> sent;
    void SendEvent(std::string_view name, const std::map<std::string, std::string>& payload) override {
        sent.push_back({std::string(name), payload});
    }
};

// The menu as a scene sets it: a best-distance label, the two animators, the event test window
// with its field and send button, and the analytics sender beside it. Built as the scene "Menu".
class MainMenu : public testing::GameWorldTest {
protected:
    void SetUp() override {
        world->services.kavrin = kavrin;
        world->services.zentrovia = zentrovia;
        world->scenes.SetBuildList({{"Menu", [this](World& w) { Build(w); }},
                                    {"Game", [](World& w) { w.CreateObject("GameRoot"); }}});
    }

    void Build(World& w) {
        w.CreateObject("Analytics").AddComponent<KavrinManager>();
        GameObject& root = w.CreateObject("Menu");
        auto& manager = root.AddComponent<MenuManager>();
        // PlayGame's wait in seconds; the times stepped in its test are chosen around this half
        // second.
        manager.goToGameDelay = 0.5f;
        manager.highscoreDistanceText = &w.CreateObject("Best", &root).AddComponent<Text>();

        auto clip = std::make_shared<AnimationClip>("Slide", 1.0f);
        // The offset grows from 0 to 1 over the clip, so a pose above zero proves that animation
        // time has passed.
        clip->Key(AnimatedProperty::OffsetX, 0.0f, 0.0f).Key(AnimatedProperty::OffsetX, 1.0f, 1.0f);
        manager.menuAnimator = &w.CreateObject("Panels", &root).AddComponent<Animator>(
            AnimatorControllerBuilder().Trigger("UpgradeIn").State("Hidden", clip).Build());
        manager.sceneTransitionAnimator = &w.CreateObject("Transition", &root).AddComponent<Animator>(
            AnimatorControllerBuilder().Trigger("TransitionIn").EmptyState("Clear").Build());

        GameObject& panel = w.CreateObject("EventPanel", &root);
        manager._eventPanel = &panel;
        manager._inputEvent = &w.CreateObject("Input", &panel).AddComponent<InputField>();
        manager._buttonEventSend = &w.CreateObject("Send", &panel).AddComponent<Button>();
        // The window starts hidden, and its field and button are linked while it is, so the menu
        // must reach them through its own fields.
        panel.SetActive(false);
    }

    // The menu loaded, standing before its first frame.
    void LoadMenu() {
        world->scenes.LoadScene("Menu");
        // LoadScene only asks for the scene; this call carries the request out, so the menu can be
        // found before a frame has run.
        world->LoadRequestedSceneNow();
    }
    // Looked up at each call because another LoadMenu builds another menu; a reference kept from
    // before it would point at the old one.
    MenuManager& menu() { return *world->FindByPath("Menu")->GetComponent<MenuManager>(); }
    InputField& input() { return *menu()._inputEvent; }
    Button& send() { return *menu()._buttonEventSend; }

    std::shared_ptr<RecordingService> kavrin = std::make_shared<RecordingService>();
    std::shared_ptr<RecordingService> zentrovia = std::make_shared<RecordingService>();
};

TEST_F(MainMenu, BestDistanceLineReadsTheStoredRecordOrNothing) {
    const struct {
        const char* name;
        std::optional<int> record;
        const char* line;
    } cases[] = {
        {"no run finished yet", std::nullopt, ""},
        {"a record", 1234, "high score is 1234"},
        {"a record of no metres", 0, "high score is 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so a record set by one cannot show in another.
        world->SetPrefs(std::make_unique<MemoryPrefs>());
        if (c.record) world->prefs().SetInt("DistanceRecord", *c.record);
        LoadMenu();
        // The line is written while the scene loads, as no frame has run yet. A stored 0 counts as
        // a record, and only a missing key leaves the line empty.
        EXPECT_EQ(menu().highscoreDistanceText->text, c.line);
    }
}

// Left from a paused run, the menu plays: its panels move from the first frame on.
TEST_F(MainMenu, TimeRunsAgainBeforeAnyMenuFrame) {
    world->time.timeScale = 0.0f;
    LoadMenu();
    // Checked before the first frame, since a menu that restarted time later would spend that
    // frame standing still.
    EXPECT_EQ(world->time.timeScale, 1.0f);
    Frames(1);
    EXPECT_GT(menu().menuAnimator->pose().offsetX, 0.0f);
}

TEST_F(MainMenu, PlayGameFadesAtOnceAndLoadsTheRunAfterTheDelayInScaledTime) {
    LoadMenu();
    Frames(1);
    menu().PlayGame();
    EXPECT_TRUE(menu().sceneTransitionAnimator->IsTriggerSet("TransitionIn"));
    world->time.timeScale = 0.0f;
    // Two seconds go by with time stopped and the half-second wait does not move. Once time runs,
    // 0.4 seconds are still too few, and 0.2 more make 0.6 and load the run.
    Seconds(2.0);
    EXPECT_EQ(world->scenes.activeSceneName(), "Menu");
    world->time.timeScale = 1.0f;
    Seconds(0.4);
    EXPECT_EQ(world->scenes.activeSceneName(), "Menu");
    Seconds(0.2);
    EXPECT_EQ(world->scenes.activeSceneName(), "Game");
}

TEST_F(MainMenu, QuitAsksTheHostToEndAndTheTestWindowShowsOnlyWhenAsked) {
    LoadMenu();
    Frames(1);
    EXPECT_FALSE(menu()._eventPanel->activeSelf());
    menu().ShowEventTestWindow();
    EXPECT_TRUE(menu()._eventPanel->activeSelf());
    EXPECT_FALSE(world->quitRequested());
    menu().Quit();
    EXPECT_TRUE(world->quitRequested());
}

// The send button's listeners before the menu first runs are replaced by the sender's alone,
// and each visit binds the sender to that visit's controls.
TEST_F(MainMenu, FirstRunBindsTheTestWindowToTheSenderOnEachVisit) {
    LoadMenu();
    int stale = 0;
    // Added before the menu's first run, which clears the button and leaves one listener, so this
    // count must stay at zero.
    send().AddListener([&] { ++stale; });
    Frames(1);
    EXPECT_EQ(send().ListenerCount(), 1u);
    input().SetText("kavrin_first");
    send().Click();
    EXPECT_EQ(stale, 0);

    LoadMenu();
    Frames(1);
    // The sender must now hold the second scene's field and button; with the first ones it would
    // read a field the player no longer sees.
    EXPECT_EQ(KavrinManager::Instance()->_input.Get(), &input());
    EXPECT_EQ(KavrinManager::Instance()->_button.Get(), &send());
    input().SetText("kavrin_second");
    send().Click();
    EXPECT_EQ(kavrin->sent, (std::vector<Sent>{{"first", {}}, {"second", {}}}));
}

TEST_F(MainMenu, SendEventPicksTheServiceByTheWordBeforeTheFirstUnderscore) {
    LoadMenu();
    Frames(1);
    // The text is cut at the first underscore only, so "kavrin_level_up_5" sends "level_up_5". A
    // service name alone sends an event with an empty name, hence the two spaces in its warning.
    // The match is case-sensitive: "Kavrin" sends nothing, yet the field is cleared. Blank text is
    // ignored and stays in the field.
    const struct {
        const char* typed;
        std::vector<Sent> toKavrin;
        std::vector<Sent> toZentrovia;
        const char* warning;  // or null
        const char* left;     // in the field afterwards
    } cases[] = {
        {"kavrin_level_up_5", {{"level_up_5", {}}}, {}, "[Kavrin] Sending level_up_5 event", ""},
        {"zentrovia", {}, {{"", {{"EventName", ""}}}}, "[Zentrovia] Sending  event", ""},
        {"zentrovia_boss_3", {}, {{"boss_3", {{"EventName", "boss_3"}}}}, "[Zentrovia] Sending boss_3 event", ""},
        {"Kavrin_level_up_5", {}, {}, nullptr, ""},
        {" \t ", {}, {}, nullptr, " \t "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        kavrin->sent.clear();
        zentrovia->sent.clear();
        // Drops what was logged earlier, so the lines counted below come from this click alone.
        world->log.TakeNew();
        input().SetText(c.typed);
        send().Click();
        EXPECT_EQ(kavrin->sent, c.toKavrin);
        EXPECT_EQ(zentrovia->sent, c.toZentrovia);
        const std::vector<LogLine> lines = world->log.TakeNew();
        if (c.warning) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, LogLevel::Warning);
            EXPECT_EQ(lines[0].text, c.warning);
        } else {
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_EQ(input().text(), c.left);
    }
}

}  // namespace
}  // namespace emberpath
