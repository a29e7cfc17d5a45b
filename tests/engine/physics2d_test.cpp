#include "engine/physics2d.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/allocation_counter.hpp"
#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

using Trace = std::vector<std::string>;

constexpr int kHero = 0;
constexpr int kEnemy = 1;
constexpr int kPickup = 2;

// Writes "<label> <- <other object>" for each begin it hears.
class Listener : public Component {
    EMBER_COMPONENT(Listener)
public:
    Listener(Trace& trace, std::string label) : _trace(trace), _label(std::move(label)) {}

protected:
    void OnCollisionBegin(GameObject& other) override {
        _trace.push_back(_label + " <- " + other.name);
    }

private:
    Trace& _trace;
    std::string _label;
};

// Destroys whatever it touches, as a hero's blow or a pit would.
class Killer : public Component {
    EMBER_COMPONENT(Killer)
protected:
    void OnCollisionBegin(GameObject& other) override { world().Destroy(other); }
};

class Physics : public testing::WorldTest {
protected:
    Physics() {
        world->physics().SetLayersMeet(kHero, kEnemy, true);
        world->physics().SetLayersMeet(kEnemy, kPickup, true);
    }

    // A unit box with a listener labelled after the object.
    GameObject& Body(const std::string& name, float x, int layer, GameObject* parent = nullptr) {
        GameObject& object = world->CreateObject(name, parent);
        object.transform.localPosition = {x, 0.0f, 0.0f};
        object.AddComponent<BoxCollider2D>().layer = layer;
        object.AddComponent<Listener>(trace, name);
        return object;
    }
    // One frame that holds exactly that many fixed steps.
    void Steps(int count) { world->Tick(world->time.fixedDelta * static_cast<float>(count)); }

    Trace Take() {
        Trace taken;
        taken.swap(trace);
        return taken;
    }

    Trace trace;
};

TEST_F(Physics, AnOverlapBeginsOnceAndEveryEnabledComponentOfBothObjectsHearsIt) {
    GameObject& hero = Body("Hero", 0.0f, kHero);
    hero.AddComponent<Listener>(trace, "Hero.second");
    hero.AddComponent<Listener>(trace, "Hero.off").SetEnabled(false);
    GameObject& enemy = Body("Enemy", 0.5f, kEnemy);

    Steps(1);
    EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Hero.second <- Enemy", "Enemy <- Hero"}));
    Steps(5);  // still overlapping: nothing new
    EXPECT_TRUE(Take().empty());

    enemy.transform.localPosition.x = 1.0f;  // edges touch: that is not an overlap
    Steps(1);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(world->physics().InContact(*hero.GetComponent<BoxCollider2D>(),
                                            *enemy.GetComponent<BoxCollider2D>()));
    enemy.transform.localPosition.x = 0.9f;
    Steps(1);
    EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Hero.second <- Enemy", "Enemy <- Hero"}));
}

TEST_F(Physics, OnlyLayersThatMeetBegin) {
    Body("Hero", 0.0f, kHero);
    Body("Gem", 0.0f, kPickup);                     // the hero and pickups do not meet
    Body("Ghost", 0.0f, kHero);                     // nor does a layer with itself unless told
    Body("Stray", 0.0f, 40);                        // no such layer: meets nothing
    GameObject& twin = Body("Twin", 5.0f, kEnemy);  // never touches itself
    twin.AddComponent<BoxCollider2D>().layer = kPickup;
    Steps(2);
    EXPECT_TRUE(Take().empty());

    Physics2D& physics = world->physics();
    EXPECT_TRUE(physics.LayersMeet(kEnemy, kHero));  // either way round
    physics.SetLayersMeet(kPickup, kHero, true);
    physics.SetLayersMeet(kEnemy, kHero, false);
    EXPECT_FALSE(physics.LayersMeet(kHero, kEnemy));
    EXPECT_THROW(physics.SetLayersMeet(kHero, 32, true), std::out_of_range);
    EXPECT_THROW(physics.SetLayersMeet(-1, kHero, true), std::out_of_range);
    Steps(1);
    EXPECT_EQ(Take(), (Trace{"Hero <- Gem", "Gem <- Hero", "Gem <- Ghost", "Ghost <- Gem"}));
}

TEST_F(Physics, BoxesOverlapStrictlyAndFollowOffsetAndWorldScale) {
    struct Case {
        const char* what;
        Box2D a, b;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", {{0, 0}, {2, 2}}, {{0.5f, 0.5f}, {0.1f, 0.1f}}, true},
        {"crossing on x only", {{0, 0}, {1, 1}}, {{1.5f, 3}, {1, 1}}, false},
        {"edges touch", {{0, 0}, {1, 1}}, {{2, 0}, {1, 1}}, false},
        {"corners touch", {{0, 0}, {1, 1}}, {{2, 2}, {1, 1}}, false},
        {"just over the edge", {{0, 0}, {1, 1}}, {{1.99f, 0}, {1, 1}}, true},
        {"empty box inside", {{0, 0}, {1, 1}}, {{0, 0}, {0, 0}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps) << c.what;
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps) << c.what << " (swapped)";
    }

    GameObject& parent = world->CreateObject("Parent");
    parent.transform.localPosition = {10, 0, 0};
    parent.transform.localScale = {2, 3};
    GameObject& child = world->CreateObject("Child", &parent);
    child.transform.localPosition = {1, 1, 0};
    child.transform.localScale = {-1, 1};  // mirrored
    auto& box = child.AddComponent<BoxCollider2D>();
    box.size = {1, 2};
    box.offset = {0.5f, 0.25f};
    const Box2D world_box = box.WorldBox();
    EXPECT_FLOAT_EQ(world_box.center.x, 11.0f - 1.0f);  // the offset mirrors with the object
    EXPECT_FLOAT_EQ(world_box.center.y, 1.0f + 0.75f);
    EXPECT_FLOAT_EQ(world_box.halfSize.x, 1.0f);
    EXPECT_FLOAT_EQ(world_box.halfSize.y, 3.0f);
}

// Each way a collider stops taking part drops its contacts, so taking part again while still
// overlapping begins again: a revived hero is hit anew by the enemy standing on it.
TEST_F(Physics, AColliderThatStopsTakingPartBeginsAgainWhenItComesBack) {
    struct Case {
        const char* what;
        std::function<void(GameObject& enemy, bool on)> set;
    };
    const Case cases[] = {
        {"collider disabled",
         [](GameObject& o, bool on) { o.GetComponent<BoxCollider2D>()->SetEnabled(on); }},
        {"object deactivated", [](GameObject& o, bool on) { o.SetActive(on); }},
        {"parent deactivated", [](GameObject& o, bool on) { o.parent()->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& hero = Body("Hero", 0.0f, kHero);
        GameObject& holder = world->CreateObject("Holder");
        GameObject& enemy = Body("Enemy", 0.0f, kEnemy, &holder);
        auto& heroBox = *hero.GetComponent<BoxCollider2D>();
        auto& enemyBox = *enemy.GetComponent<BoxCollider2D>();
        Steps(1);
        EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Enemy <- Hero"}));

        c.set(enemy, false);
        EXPECT_FALSE(world->physics().InContact(heroBox, enemyBox));
        Steps(2);
        EXPECT_TRUE(Take().empty());
        c.set(enemy, true);
        Steps(1);
        EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Enemy <- Hero"}));

        // Off and on again between two steps of the same frame counts as well.
        c.set(enemy, false);
        c.set(enemy, true);
        Steps(1);
        EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Enemy <- Hero"}));

        world->Destroy(hero);
        world->Destroy(holder);
        Steps(1);
        EXPECT_TRUE(world->physics().colliders().empty());
    }
}

// Does to whatever it touches what a hero's blow may do to an enemy.
class Striker : public Component {
    EMBER_COMPONENT(Striker)
public:
    explicit Striker(std::function<void(GameObject&)> blow) : _blow(std::move(blow)) {}

protected:
    void OnCollisionBegin(GameObject& other) override { _blow(other); }

private:
    std::function<void(GameObject&)> _blow;
};

// The step finds Hero-Enemy, then Enemy-Gem. The hero's hook takes the enemy out during the
// first, so the second is not delivered. The enemy's side of the first is still sent, to each
// of its components that is active at its turn.
TEST_F(Physics, ABeginIsDroppedWhenAnEarlierBeginTakesItsObjectOrColliderOut) {
    const Trace bothSides{"Hero <- Enemy", "Enemy <- Hero"};
    struct Case {
        const char* what;
        std::function<void(GameObject&)> blow;
        Trace heard;
    };
    const Case cases[] = {
        {"destroyed", [&](GameObject& o) { world->Destroy(o); }, bothSides},
        {"parent destroyed", [&](GameObject& o) { world->Destroy(*o.parent()); }, bothSides},
        {"deactivated", [](GameObject& o) { o.SetActive(false); }, {"Hero <- Enemy"}},
        {"collider disabled",
         [](GameObject& o) { o.GetComponent<BoxCollider2D>()->SetEnabled(false); }, bothSides},
        {"collider off and on",
         [](GameObject& o) {
             o.GetComponent<BoxCollider2D>()->SetEnabled(false);
             o.GetComponent<BoxCollider2D>()->SetEnabled(true);
         },
         bothSides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& hero = Body("Hero", 0.0f, kHero);
        hero.AddComponent<Striker>(c.blow);
        GameObject& pack = world->CreateObject("Pack");
        Body("Enemy", 0.0f, kEnemy, &pack);
        GameObject& gem = Body("Gem", 0.0f, kPickup);
        const std::vector<Ref<GameObject>> scene{hero, pack, gem};  // the blow may free the pack
        Steps(1);
        EXPECT_EQ(Take(), c.heard);
        for (const Ref<GameObject>& left : scene)
            if (GameObject* object = left.Get()) world->Destroy(*object);
        Steps(1);
        Take();
    }
}

TEST_F(Physics, AnObjectMarkedForDestructionHearsNoBeginBeforeTheSweep) {
    Body("Hero", 0.0f, kHero);
    GameObject& enemy = Body("Enemy", 0.0f, kEnemy);
    world->Destroy(enemy);
    Steps(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world->physics().colliders().size(), 1u);  // swept at the end of the frame
}

TEST_F(Physics, NoStepsAndSoNoBeginsWhileTimeStandsStill) {
    Body("Hero", 0.0f, kHero);
    Body("Enemy", 0.0f, kEnemy);
    world->time.timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) world->Tick(0.05f);
    EXPECT_TRUE(Take().empty());
    world->time.timeScale = 1.0f;
    Steps(1);
    EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Enemy <- Hero"}));
}

// Walks one unit per fixed step and notes the step in which it hears a begin.
class Walker : public Component {
    EMBER_COMPONENT(Walker)
public:
    int steps = 0;
    int beganInStep = 0;

protected:
    void OnFixedStep(float) override {
        ++steps;
        transform().Translate(1.0f, 0.0f);
    }
    void OnCollisionBegin(GameObject&) override {
        if (beganInStep == 0) beganInStep = steps;
    }
};

TEST_F(Physics, AnObjectMovedInAFixedStepBeginsInThatSameStep) {
    GameObject& hero = Body("Hero", -2.0f, kHero);
    auto& walker = hero.AddComponent<Walker>();
    Body("Enemy", 0.0f, kEnemy);
    world->Tick(1.0f / 60.0f);  // starts the walker; less than one fixed step
    ASSERT_EQ(walker.steps, 0);
    // Step 1 leaves it at -1, edge to edge; step 2 puts it on the enemy.
    Steps(3);
    EXPECT_EQ(walker.beganInStep, 2);
    EXPECT_EQ(Take(), (Trace{"Hero <- Enemy", "Enemy <- Hero"}));
}

class Counter : public Component {
    EMBER_COMPONENT(Counter)
public:
    int begins = 0;

protected:
    void OnCollisionBegin(GameObject&) override { ++begins; }
};

TEST_F(Physics, SteadyStepsAllocateNothing) {
    for (int i = 0; i < 4; ++i) {
        GameObject& enemy = world->CreateObject("Enemy");
        enemy.transform.localPosition.x = 0.2f * static_cast<float>(i);
        enemy.AddComponent<BoxCollider2D>().layer = kEnemy;
    }
    GameObject& hero = world->CreateObject("Hero");
    hero.AddComponent<BoxCollider2D>().layer = kHero;
    hero.AddComponent<Walker>();
    auto& counter = hero.AddComponent<Counter>();
    // The hero walks through the pack and out again, then is put back; once the lists have
    // grown to the size of the scene, a second lap costs nothing.
    auto lap = [&] {
        hero.transform.localPosition.x = -5.0f;
        Steps(10);
    };
    lap();
    const int firstLap = counter.begins;
    const long before = testing::AllocationCount();
    lap();
    EXPECT_EQ(testing::AllocationCount() - before, 0);
    EXPECT_GT(firstLap, 0);
    EXPECT_EQ(counter.begins, 2 * firstLap);
}

}  // namespace
}  // namespace ember
