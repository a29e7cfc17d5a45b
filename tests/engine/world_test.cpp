#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

using Trace = std::vector<std::string>;

// Records its hooks by name into a shared trace.
class Probe : public Component {
    EMBER_COMPONENT(Probe)
public:
    Probe(Trace& trace, std::string label) : _trace(trace), _label(std::move(label)) {}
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
    EXPECT_TRUE(trace.empty());
    panel->SetActive(true);
    EXPECT_EQ(trace, (Trace{"panel.create", "panel.enable"}));
    Frames(1);
    panel->SetActive(false);
    panel->SetActive(true);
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
    world->CreateObject("New");
    EXPECT_FALSE(stale);
}

TEST_F(WorldLifecycle, DelayedDestroyUsesScaledTime) {
    GameObject& object = world->CreateObject("Popup");
    Ref<GameObject> ref = &object;
    world->Destroy(object, 1.0f);
    world->time.timeScale = 0.0f;
    Seconds(2.0);
    EXPECT_TRUE(ref);
    world->time.timeScale = 1.0f;
    Seconds(1.05);
    EXPECT_FALSE(ref);
}

TEST_F(WorldLifecycle, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    Probe& probe = world->CreateObject("P").AddComponent<Probe>(trace, "p");
    Seconds(1.0);
    EXPECT_EQ(probe.fixedSteps, 50);
    world->time.timeScale = 0.0f;
    Seconds(1.0);
    EXPECT_EQ(probe.fixedSteps, 50);
    EXPECT_EQ(probe.frames, 120);
}

TEST_F(WorldLifecycle, SceneLoadHappensAtTheEndOfTheFrameAndKeepsKeptObjects) {
    world->scenes.SetBuildList({
        {"One", [&](World& w) { w.CreateObject("InOne").AddComponent<Probe>(trace, "one"); }},
        {"Two", [&](World& w) { w.CreateObject("InTwo").AddComponent<Probe>(trace, "two"); }},
    });
    ASSERT_TRUE(world->scenes.LoadScene(0));
    Frames(2);  // loaded at the end of the first frame, started in the second
    GameObject& kept = world->CreateObject("Kept");
    world->KeepAcrossLoads(kept);
    trace.clear();
    EXPECT_TRUE(world->scenes.LoadScene("Two"));
    EXPECT_FALSE(world->scenes.LoadScene("Three"));
    EXPECT_EQ(world->scenes.activeSceneName(), "One");
    Frames(1);
    EXPECT_EQ(trace, (Trace{"one.disable", "one.destroy", "two.create", "two.enable"}));
    EXPECT_EQ(world->scenes.activeSceneName(), "Two");
    EXPECT_EQ(world->scenes.activeSceneIndex(), 1);
    EXPECT_NE(world->FindByPath("Kept"), nullptr);
    EXPECT_EQ(world->FindByPath("InOne"), nullptr);
}

TEST_F(WorldLifecycle, FindWithTagSkipsInactiveObjects) {
    GameObject& hidden = world->CreateObject("Hidden");
    hidden.tag = "Player";
    hidden.SetActive(false);
    GameObject& shown = world->CreateObject("Shown");
    shown.tag = "Player";
    EXPECT_EQ(world->FindWithTag("Player"), &shown);
    EXPECT_EQ(world->FindWithTag("Enemy"), nullptr);
}

TEST_F(WorldLifecycle, PostedCallsRunAtTheStartOfTheNextFrame) {
    int runs = 0;
    std::thread worker([&] { world->Post([&] { ++runs; }); });
    worker.join();
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ember
