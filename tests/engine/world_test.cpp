#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/commit_log.hpp"
#include "engine/event.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

using Trace = std::vector<std::string>;

// Records its hooks by name into a shared trace.
class Probe : public Component {
    EMBER_COMPONENT(Probe)
public:
    Probe(Trace& trace, std::string label) : _trace(trace), _label(std::move(label)) {}
    // Per-frame hooks are counted, not traced, so a test can play many frames and still compare
    // the whole trace.
    int frames = 0;
    int fixedSteps = 0;

protected:
    void OnCreate() override { Say("create"); }
    void OnEnable() override { Say("enable"); }
    void OnStart() override { Say("start"); }
    void OnFixedStep(float) override { ++fixedSteps; }
    void OnFrame(float) override { ++frames; }
    void OnDisable() override { Say("disable"); }
    void OnDestroy() override { Say("destroy"); }

private:
    void Say(const char* hook) { _trace.push_back(_label + "." + hook); }
    Trace& _trace;
    std::string _label;
};

// Runs what a test gives it when it is disabled or destroyed: a hook that builds objects.
class Hooked : public Component {
    EMBER_COMPONENT(Hooked)
public:
    // Both functions receive the component itself, so they can reach its object and World without
    // the test's own pointers.
    std::function<void(Hooked&)> onDisable;
    std::function<void(Hooked&)> onDestroy;

protected:
    void OnDisable() override {
        // A function the test left unset is skipped: calling an empty std::function throws
        // std::bad_function_call.
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

// Subscribes to a thread-local event while enabled, as game components do on the bus.
thread_local Event<> t_signal;
class Listener : public Component {
    EMBER_COMPONENT(Listener)
public:
    int heard = 0;
    void Hear() { ++heard; }

protected:
    void OnEnable() override { t_signal.Subscribe(this, &Listener::Hear); }
    // Must name the same object and method as OnEnable. The event lives as long as the thread, not
    // the World, so a subscription left here would call a destroyed Listener at the next Raise.
    void OnDisable() override { t_signal.Unsubscribe(this, &Listener::Hear); }
};

// Makes another component in its OnStart: that one starts in the next frame.
class Maker : public Component {
    EMBER_COMPONENT(Maker)
public:
    explicit Maker(Trace& trace) : _trace(trace) {}

protected:
    void OnStart() override {
        _trace.push_back("maker.start");
        // The new Probe's create and enable hooks run inside this call, in the middle of the start
        // step; its start waits for the next frame.
        gameObject().AddComponent<Probe>(_trace, "late");
    }

private:
    Trace& _trace;
};

// Says each per-frame hook by name; a subclass has them through its base.
class Ticker : public Component {
    EMBER_COMPONENT(Ticker)
public:
    Ticker(Trace& trace, std::string label) : _trace(trace), _label(std::move(label)) {}

protected:
    void OnFixedStep(float) override { _trace.push_back(_label + ".fixed"); }
    void OnFrame(float) override { _trace.push_back(_label + ".frame"); }
    void OnAnimate(float, float) override { _trace.push_back(_label + ".animate"); }

private:
    Trace& _trace;
    std::string _label;
};
class InheritedTicker : public Ticker {
    EMBER_COMPONENT(InheritedTicker)
public:
    using Ticker::Ticker;
};
// Written without EMBER_COMPONENT: taken to have every hook.
class HandNamedTicker : public Component {
public:
    explicit HandNamedTicker(Trace& trace) : _trace(trace) {}
    std::string_view TypeName() const override { return "HandNamedTicker"; }

protected:
    // The only hook overridden here, so its fixed and animate calls leave nothing in the trace.
    void OnFrame(float) override { _trace.push_back("hand.frame"); }

private:
    Trace& _trace;
};

class WorldLifecycle : public testing::WorldTest {
protected:
    Trace trace;
};

TEST_F(WorldLifecycle, TreeIsBuiltBeforeAnyHookAndHooksRunInTreeOrder) {
    Template tpl{"Root", "Enemy", [&](GameObject& root) {
                     root.AddComponent<Probe>(trace, "root");
                     GameObject& child = world->CreateObject("Child", &root);
                     child.AddComponent<Probe>(trace, "child");
                     EXPECT_TRUE(trace.empty());  // nothing runs while the tree is being built
                 }};
    GameObject& copy = world->Instantiate(tpl, {3, 4, 0});
    // Parent before child, with create and enable paired for one object before the next object's
    // hooks begin.
    EXPECT_EQ(trace, (Trace{"root.create", "root.enable", "child.create", "child.enable"}));
    EXPECT_EQ(copy.tag, "Enemy");
    EXPECT_EQ(copy.transform.position(), (Vec3{3, 4, 0}));

    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"root.start", "child.start"}));
    trace.clear();
    world->Destroy(copy);
    EXPECT_TRUE(trace.empty());  // only marked until the end of the frame
    Frames(1);
    // Taking down is ordered differently from building: the whole tree is disabled first, and only
    // then destroyed, parent first in both passes.
    EXPECT_EQ(trace, (Trace{"root.disable", "child.disable", "root.destroy", "child.destroy"}));
}

TEST_F(WorldLifecycle, InactiveObjectsWaitForTheirFirstActivation) {
    GameObject* panel = nullptr;
    {
        World::BuildScope scope(*world);
        panel = &world->CreateObject("Panel");
        panel->SetActive(false);
        panel->AddComponent<Probe>(trace, "panel");
    }
    Frames(2);
    // Not even OnCreate has run: an object that was never active has had no hook at all, however
    // many frames pass.
    EXPECT_TRUE(trace.empty());
    panel->SetActive(true);
    // SetActive runs both hooks before it returns; only the start waits for a frame.
    EXPECT_EQ(trace, (Trace{"panel.create", "panel.enable"}));
    Frames(1);
    panel->SetActive(false);
    panel->SetActive(true);
    // The trace was not cleared, so this is the panel's whole life: switching off and on repeats
    // disable and enable, but create and start come once.
    EXPECT_EQ(trace, (Trace{"panel.create", "panel.enable", "panel.start", "panel.disable",
                            "panel.enable"}));
}

TEST_F(WorldLifecycle, RefReadsNullOnceTheTargetIsSwept) {
    GameObject& object = world->CreateObject("Thing");
    Ref<Probe> probe = &object.AddComponent<Probe>(trace, "thing");
    Ref<GameObject> ref = &object;
    world->Destroy(object);
    EXPECT_TRUE(ref);  // still there until the sweep
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    // A new object may reuse the slot; the old reference must not see it.
    world->CreateObject("Other");
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(WorldLifecycle, RefFromAnotherWorldReadsNull) {
    Ref<GameObject> stale = &world->CreateObject("Old");
    world.reset();
    world = std::make_unique<World>();
    world->log.SetEcho(false);
    // Gives the stale reference something to be mistaken for: a Ref that remembered only a place,
    // and not which World it belonged to, could read this object.
    world->CreateObject("New");
    EXPECT_FALSE(stale);
}

TEST_F(WorldLifecycle, DelayedDestroyUsesScaledTime) {
    GameObject& object = world->CreateObject("Popup");
    Ref<GameObject> ref = &object;
    world->Destroy(object, 1.0f);
    world->time.timeScale = 0.0f;
    // Two seconds pass but at scale zero they add nothing to the one-second delay, so the object
    // must still be there.
    Seconds(2.0);
    EXPECT_TRUE(ref);
    world->time.timeScale = 1.0f;
    // Slightly over the delay of 1.0, which leaves room for rounding when the time is cut into
    // frames.
    Seconds(1.05);
    EXPECT_FALSE(ref);
}

TEST_F(WorldLifecycle, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    Probe& probe = world->CreateObject("P").AddComponent<Probe>(trace, "p");
    Seconds(1.0);
    // One second at 0.02 a step makes 50 steps, whatever the number of frames that carried them.
    EXPECT_EQ(probe.fixedSteps, 50);
    world->time.timeScale = 0.0f;
    Seconds(1.0);
    EXPECT_EQ(probe.fixedSteps, 50);
    // Two seconds at 60 frames each: OnFrame goes on at scale zero and only the fixed steps stop.
    EXPECT_EQ(probe.frames, 120);
}

TEST_F(WorldLifecycle, PerFrameHooksReachOwnInheritedAndHandNamedOnesInCreationOrder) {
    GameObject& object = world->CreateObject("Tickers");
    object.AddComponent<Ticker>(trace, "own");
    object.AddComponent<Probe>(trace, "quiet");  // no animate hook of its own
    object.AddComponent<InheritedTicker>(trace, "inherited");
    object.AddComponent<HandNamedTicker>(trace);
    Frames(1);  // the components start
    trace.clear();
    Frames(1, 0.02f);  // one fixed step
    // Hooks go by kind: every fixed step, then every frame, then every animate, each in creation
    // order. "quiet" is absent because Probe only counts these hooks.
    EXPECT_EQ(trace, (Trace{"own.fixed", "inherited.fixed", "own.frame", "inherited.frame", "hand.frame",
                            "own.animate", "inherited.animate"}));
}

TEST_F(WorldLifecycle, SceneLoadHappensAtTheEndOfTheFrameAndKeepsKeptObjects) {
    world->scenes.SetBuildList({
        {"One", [&](World& w) { w.CreateObject("InOne").AddComponent<Probe>(trace, "one"); }},
        {"Two", [&](World& w) { w.CreateObject("InTwo").AddComponent<Probe>(trace, "two"); }},
    });
    ASSERT_TRUE(world->scenes.LoadScene(0));
    Frames(2);  // loaded at the end of the first frame, started in the second
    GameObject& kept = world->CreateObject("Kept");
    // Made while "One" is active, so without this mark it would go when that scene unloads.
    world->KeepAcrossLoads(kept);
    trace.clear();
    EXPECT_TRUE(world->scenes.LoadScene("Two"));
    // A name outside the build list is refused, and the refusal leaves the load of "Two" that is
    // already waiting in place.
    EXPECT_FALSE(world->scenes.LoadScene("Three"));
    EXPECT_EQ(world->scenes.activeSceneName(), "One");
    Frames(1);
    // The old scene is taken down completely before the new one is built. There is no "two.start"
    // yet, since the load comes after this frame's start step.
    EXPECT_EQ(trace, (Trace{"one.disable", "one.destroy", "two.create", "two.enable"}));
    EXPECT_EQ(world->scenes.activeSceneName(), "Two");
    EXPECT_EQ(world->scenes.activeSceneIndex(), 1);
    EXPECT_NE(world->FindByPath("Kept"), nullptr);
    EXPECT_EQ(world->FindByPath("InOne"), nullptr);
}

TEST_F(WorldLifecycle, ObjectsMadeByHooksInTheSweepGoWithTheirParentOrLiveWholly) {
    GameObject& doomed = world->CreateObject("Doomed");
    Hooked& hooked = doomed.AddComponent<Hooked>();
    // Under the object being swept: must go with it, never point at its freed memory.
    hooked.onDisable = [&](Hooked& self) {
        world->CreateObject("Orphan", &self.gameObject()).AddComponent<Probe>(trace, "orphan");
    };
    // At the root: a new object like any other, with its whole lifecycle.
    hooked.onDestroy = [&](Hooked&) { world->CreateObject("Debris").AddComponent<Probe>(trace, "debris"); };
    Frames(1);
    world->Destroy(doomed);
    Frames(1);
    EXPECT_EQ(world->FindByPath("Doomed"), nullptr);
    EXPECT_EQ(world->FindByPath("Doomed/Orphan"), nullptr);
    ASSERT_NE(world->FindByPath("Debris"), nullptr);
    // No "orphan" entry: a child made under an object already on its way out never gets its
    // OnCreate, so no other hook is due either. "debris.start" is missing because the sweep comes
    // after the start step.
    EXPECT_EQ(trace, (Trace{"debris.create", "debris.enable"}));
    // The first of these frames starts the debris; the second shows that it is not started again.
    Frames(2);
    EXPECT_EQ(trace, (Trace{"debris.create", "debris.enable", "debris.start"}));
}

TEST_F(WorldLifecycle, NothingMadeWhileASceneUnloadsSurvivesIntoTheNext) {
    world->scenes.SetBuildList({
        {"One",
         [&](World& w) {
             w.CreateObject("InOne").AddComponent<Hooked>().onDestroy = [&](Hooked&) {
                 // The same root-level creation that survives an ordinary sweep must not survive
                 // here, or an object of the old scene would turn up in the new one.
                 w.CreateObject("Leftover").AddComponent<Probe>(trace, "leftover");
             };
         }},
        {"Two", [&](World& w) { w.CreateObject("InTwo"); }},
    });
    world->scenes.LoadScene(0);
    Frames(2);
    world->scenes.LoadScene("Two");
    Frames(2);
    EXPECT_EQ(world->FindByPath("Leftover"), nullptr);
    EXPECT_NE(world->FindByPath("InTwo"), nullptr);
    // The leftover is not just gone: its Probe ran no hook, so it was never brought to life.
    EXPECT_TRUE(trace.empty());
}

TEST_F(WorldLifecycle, ShutdownLeavesNoObjectAndNoSubscriptionBehind) {
    GameObject& last = world->CreateObject("Last");
    last.AddComponent<Listener>();
    Hooked& hooked = last.AddComponent<Hooked>();
    // (The test's pointer to the World is already null while it shuts down.)
    hooked.onDisable = [](Hooked& self) { self.world().CreateObject("LateRoot").AddComponent<Listener>(); };
    hooked.onDestroy = [](Hooked& self) {
        self.world().CreateObject("LateChild", &self.gameObject()).AddComponent<Listener>();
    };
    Frames(1);
    // Only the Listener on "Last" counts so far; the other two are made by the hooks while the
    // World shuts down.
    EXPECT_EQ(t_signal.Count(), 1u);
    world.reset();
    // Covers the two late Listeners as well: each must either never subscribe or be disabled again
    // before the World is gone.
    EXPECT_EQ(t_signal.Count(), 0u);
    // The next World on this thread raises the same event; nothing of the old one may answer.
    world = std::make_unique<World>();
    world->log.SetEcho(false);
    Listener& fresh = world->CreateObject("Fresh").AddComponent<Listener>();
    t_signal.Raise();
    EXPECT_EQ(fresh.heard, 1);
}

TEST_F(WorldLifecycle, AChildKeptAcrossLoadsTakesItsNewPlaceAliveWhereItStood) {
    GameObject& parent = world->CreateObject("Parent");
    parent.transform.localPosition = {5, 2, 0};
    GameObject& child = world->CreateObject("Child", &parent);
    child.transform.localPosition = {1, 1, 0};
    child.AddComponent<Probe>(trace, "child");
    parent.SetActive(false);
    // Drops the create and enable entries, and the disable that switching off the parent caused,
    // so only the effect of the next call is compared.
    trace.clear();
    world->KeepAcrossLoads(child);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
    // Moved out from under its inactive parent, the child becomes active and is enabled inside the
    // call, with no frame played.
    EXPECT_EQ(trace, (Trace{"child.enable"}));
    // The place in the world is kept: 5 + 1 and 2 + 1. Had the local position been carried over
    // unchanged, the child would jump to {1, 1, 0}.
    EXPECT_EQ(child.transform.position(), (Vec3{6, 3, 0}));
}

TEST_F(WorldLifecycle, StartsKeepCreationOrderAndComeAtTheFirstStartStepAfterCreation) {
    world->CreateObject("First").AddComponent<Maker>(trace);
    Probe& early = world->CreateObject("Second").AddComponent<Probe>(trace, "early");
    // Disabled before its first frame, so its start stays due until it is enabled again.
    early.SetEnabled(false);
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"maker.start", "late.create", "late.enable"}));
    // Enabled only after the late one was made, it still starts first, being older.
    early.SetEnabled(true);
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"early.start", "late.start"}));

    // Made by a posted call, at step 1: starts in that same frame.
    world->Post([&] { world->CreateObject("Posted").AddComponent<Probe>(trace, "posted"); });
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"posted.create", "posted.enable", "posted.start"}));
}

TEST_F(WorldLifecycle, TimeScaleTakesOnlyFiniteValuesUpToAHundred) {
    struct Case {
        float value;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The order of the cases matters: a refused value leaves the last accepted one in place, so
    // 0.5 has to come just before the refused ones. Both ends, 0 and 100, are accepted. NaN needs
    // a case of its own because it compares false with every bound.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{100.0f, 100.0f}, Case{0.5f, 0.5f}, Case{nan, 0.5f},
                          Case{inf, 0.5f}, Case{-1.0f, 0.5f}, Case{100.5f, 0.5f}}) {
        world->time.timeScale = c.value;
        EXPECT_EQ(static_cast<float>(world->time.timeScale), c.expected) << c.value;
    }
    EXPECT_TRUE(world->log.Contains("time scale nan refused"));
    EXPECT_TRUE(world->log.Contains("time scale 100.5 refused"));
}

TEST_F(WorldLifecycle, ABrokenFixedStepCannotHangAFrame) {
    Probe& probe = world->CreateObject("P").AddComponent<Probe>(trace, "p");
    // A step of zero length never uses up the frame's time, so only the limit on steps per frame
    // ends the loop.
    world->time.fixedDelta = 0.0f;
    Frames(1);
    EXPECT_EQ(probe.fixedSteps, world->time.maxFixedStepsPerFrame);
    world->time.fixedDelta = 0.02f;
    world->time.timeScale = 100.0f;
    // The counter already holds the steps of the first frame, so the second is measured as a
    // difference.
    const int before = probe.fixedSteps;
    // A third of a second at scale 100 is about 33.3 scaled seconds, or some 1666 steps of 0.02,
    // so the limit must cut this frame short too.
    Frames(1, 1.0f / 3.0f);
    EXPECT_EQ(probe.fixedSteps - before, world->time.maxFixedStepsPerFrame);
}

TEST_F(WorldLifecycle, FindWithTagSkipsInactiveObjects) {
    GameObject& hidden = world->CreateObject("Hidden");
    hidden.tag = "Player";
    // Made first and with the same tag, so a search in creation order that ignored activity would
    // return this one.
    hidden.SetActive(false);
    GameObject& shown = world->CreateObject("Shown");
    shown.tag = "Player";
    EXPECT_EQ(world->FindWithTag("Player"), &shown);
    EXPECT_EQ(world->FindWithTag("Enemy"), nullptr);
}

TEST_F(WorldLifecycle, PostedCallsRunAtTheStartOfTheNextFrame) {
    int runs = 0;
    std::thread worker([&] { world->Post([&] { ++runs; }); });
    // Once the worker has ended the call is surely queued, and the zero below shows that Post
    // itself did not run it.
    worker.join();
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
}

// A World whose store is swapped during play, with the analytics wired to the store as the game
// wires them and the developer's commit log watching it.
class StoreSwap : public testing::WorldTest {
protected:
    void SetUp() override {
        dir = testing::MakeTempFolder("store-swap");
        commits = dir / "commits.jsonl";
    }
    void TearDown() override {
        kavrin.reset();
        world.reset();
        std::filesystem::remove_all(dir);
    }

    std::unique_ptr<SqlitePrefs> Open(const std::string& name, bool observed = false) {
        auto store = SqlitePrefs::Open(dir / name);
        if (observed) store->SetCommitObserver(std::make_shared<CommitLog>(commits));
        return store;
    }
    void ConnectAnalytics() {
        world->services.outbox = MakeOutbox(world->prefs());
        const auto now = [] { return LocalDateTime{2024, 3, 1, 8, 0, 0}; };
        kavrin = std::make_shared<OutboxAttribution>("kavrin", world->services.outbox, now);
    }
    // The events in a store's file, by name, as another process reads them.
    std::vector<std::string> OnDisk(const std::string& name) {
        testing::Connection other = testing::Connect(dir / name);
        std::vector<std::string> names;
        for (const OutboxEvent& event : ReadOutbox(other.get())) names.push_back(event.name);
        return names;
    }
    std::vector<nlohmann::json> CommitLines() {
        std::vector<nlohmann::json> lines;
        std::ifstream in(commits);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::filesystem::path dir;
    std::filesystem::path commits;
    std::shared_ptr<OutboxAttribution> kavrin;
};

// The old store is freed by the swap: the outbox writes its events into the new one, in the new
// one's frame commits, and the commit log goes on telling them.
TEST_F(StoreSwap, TheOutboxAndTheCommitLogGoOnWithTheNewStore) {
    world->SetPrefs(Open("first.db", true));
    ConnectAnalytics();
    kavrin->SendEvent("before", {});
    world->SetPrefs(Open("second.db"));
    EXPECT_EQ(OnDisk("first.db"), std::vector<std::string>{"before"})
        << "the swap commits the old store";

    kavrin->SendEvent("after", {});
    world->prefs().SetInt("coins", 5);
    Frames(1);
    EXPECT_EQ(OnDisk("second.db"), std::vector<std::string>{"after"});
    EXPECT_EQ(OnDisk("first.db"), std::vector<std::string>{"before"});
    const std::vector<OutboxEvent> events = world->services.outbox->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "after");
    testing::Connection second = testing::Connect(dir / "second.db");
    EXPECT_EQ(testing::FirstText(second.get(), "SELECT value FROM prefs WHERE key = 'coins'"), "5");

    const std::vector<nlohmann::json> lines = CommitLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"pending":2,"prefs":[["coins",5]],)"
                                              R"("rows":[["outbox",")" + events[0].id + R"("]]})"))
        << "the commit log watches the new store";
    EXPECT_EQ(lines[3], nlohmann::json::parse(R"({"committed":2})"));
}

// What the old store never made durable is not lost with it: the new store's first commit writes
// it, with what comes after.
TEST_F(StoreSwap, EventsTheOldStoreDidNotSaveAreSavedByTheNewOne) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "the old store locked by another writer" : "the old store in memory");
        const std::string next = locked ? "after-locked.db" : "after-memory.db";
        if (locked) world->SetPrefs(Open("locked.db"));
        else world->SetPrefs(std::make_unique<MemoryPrefs>());
        ConnectAnalytics();
        std::optional<testing::Connection> writer;
        if (locked) {
            writer.emplace(testing::Connect(dir / "locked.db"));
            testing::Exec(writer->get(), "BEGIN IMMEDIATE");
        }
        kavrin->SendEvent("waiting", {});
        world->SetPrefs(Open(next));
        kavrin->SendEvent("after", {});
        Frames(1);
        EXPECT_EQ(OnDisk(next), (std::vector<std::string>{"waiting", "after"}));
        if (locked) {
            EXPECT_EQ(OnDisk("locked.db"), std::vector<std::string>{});
        }
    }
}

// Tells each commit by kind into a trace, as "commit" or "at rest".
class CommitProbe final : public MemoryPrefs {
public:
    explicit CommitProbe(Trace& trace) : _trace(trace) {}
    void Commit() override { _trace.push_back("commit"); }
    void CommitAtRest() override { _trace.push_back("at rest"); }

private:
    Trace& _trace;
};

// The store's slow housekeeping goes where nobody sees a frame take longer: the scene load, the
// frame in which time stops (not every frame while it stands still), the platform's pause, exit.
TEST_F(WorldLifecycle, TheStoreCommitsAtRestOnlyWhereAPauseCannotBeSeen) {
    Trace commits;
    world->SetPrefs(std::make_unique<CommitProbe>(commits));
    world->scenes.SetBuildList({{"One", [](World&) {}}, {"Two", [](World&) {}}});
    const auto after = [&](const std::function<void()>& act) {
        commits.clear();
        act();
        return commits;
    };
    EXPECT_EQ(after([&] { Frames(2); }), (Trace{"commit", "commit"}));
    EXPECT_EQ(after([&] {
                  world->scenes.LoadScene("Two");
                  Frames(1);
              }),
              (Trace{"at rest", "commit"}));
    EXPECT_EQ(after([&] {
                  world->time.timeScale = 0.0f;
                  Frames(3);
                  world->time.timeScale = 1.0f;
                  Frames(1);
              }),
              (Trace{"at rest", "commit", "commit", "commit"}));
    EXPECT_EQ(after([&] { world->PlatformPause(); }), (Trace{"at rest"}));
    EXPECT_EQ(after([&] { world.reset(); }), (Trace{"at rest"}));
}

}  // namespace
}  // namespace ember
