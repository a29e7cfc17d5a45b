/*
 * Checks when routines (coroutines started by a component) and delayed calls run, and what ends
 * them. A Runner logs each resumption in `ticks`, and a Sentinel local to a routine keeps a flag
 * true while that routine's frame exists, so a test can tell a waiting routine from a destroyed
 * one. Tests start work, move the world on with Frames or Seconds, then compare the ticks, the
 * flag and the call count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

// Cleans up a flag when its routine frame is destroyed.
struct Sentinel {
    bool* alive;
    explicit Sentinel(bool* flag) : alive(flag) { *alive = true; }
    // A coroutine's locals are destroyed with its frame, even when it is stopped at a co_await, so
    // the flag drops in that case too.
    ~Sentinel() { *alive = false; }
};

class Runner : public Component {
    EMBER_COMPONENT(Runner)
public:
    std::vector<std::uint64_t> ticks;  // frame numbers at which the routine resumed
    int invoked = 0;
    RoutineHandle other;

    // Loops without an exit of its own, so it ends only from outside. The sentinel is built before
    // the first wait, so the flag is already up when StartRoutine returns.
    Routine Counting(double seconds, bool* alive) {
        Sentinel sentinel(alive);
        while (true) {
            co_await WaitSeconds(seconds);
            ticks.push_back(world().time.frameCount);
        }
    }
    Routine RealWait(double seconds) {
        co_await WaitRealSeconds(seconds);
        ticks.push_back(world().time.frameCount);
    }
    // Here `ticks` holds step markers, not frame numbers: a 3 would mean that the routine outlived
    // its own stop.
    Routine StopsItself() {
        ticks.push_back(1);
        co_await NextFrame();
        StopAllRoutines();
        ticks.push_back(2);  // stopping takes effect at the next suspension
        co_await NextFrame();
        ticks.push_back(3);
    }
    Routine StartsAnother(bool* alive) {
        co_await NextFrame();
        other = StartRoutine(Counting(0.0, alive));
    }
    void Bump() { ++invoked; }
};

class Routines : public testing::WorldTest {
protected:
    bool alive = false;
};

TEST_F(Routines, StartRunsToTheFirstWaitAndZeroSecondsResumesNextFrame) {
    Runner& runner = world->CreateObject("R").AddComponent<Runner>();
    runner.StartRoutine(runner.Counting(0.0, &alive));
    EXPECT_TRUE(alive);
    EXPECT_TRUE(runner.ticks.empty());
    Frames(3);
    // The start itself logs nothing because the body is parked at its first wait; the next frame
    // is number 1, and a zero wait then resumes once per frame.
    EXPECT_EQ(runner.ticks, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroAndRealWaitsDoNot) {
    Runner& runner = world->CreateObject("R").AddComponent<Runner>();
    runner.StartRoutine(runner.Counting(0.5, &alive));
    Runner& real = world->CreateObject("Real").AddComponent<Runner>();
    real.StartRoutine(real.RealWait(0.5));
    // Set after both waits have begun, so a pending scaled wait must freeze too, not just one
    // started at scale zero.
    world->time.timeScale = 0.0f;
    Seconds(1.0);
    EXPECT_TRUE(runner.ticks.empty());
    EXPECT_EQ(real.ticks.size(), 1u);
    world->time.timeScale = 1.0f;
    Seconds(1.0);
    // One second of running time holds two waits of 0.5 seconds; the frozen second counted for
    // nothing.
    EXPECT_EQ(runner.ticks.size(), 2u);
}

TEST_F(Routines, StopDestroysTheFrameAndStaleHandlesAreHarmless) {
    Runner& runner = world->CreateObject("R").AddComponent<Runner>();
    RoutineHandle handle = runner.StartRoutine(runner.Counting(0.1, &alive));
    runner.StopRoutine(handle);
    // Checked before any frame runs: stopping a suspended routine destroys its frame at once.
    // Stopping it again, or stopping an empty handle, must then do nothing.
    EXPECT_FALSE(alive);
    runner.StopRoutine(handle);
    runner.StopRoutine(RoutineHandle{});
    Frames(30);
    EXPECT_TRUE(runner.ticks.empty());
}

TEST_F(Routines, DeactivationAndDestructionEndRoutinesButNotDelayedCalls) {
    GameObject& object = world->CreateObject("R");
    Runner& runner = object.AddComponent<Runner>();
    runner.StartRoutine(runner.Counting(0.1, &alive));
    runner.Invoke(&Runner::Bump, 0.5f);
    object.SetActive(false);
    EXPECT_FALSE(alive);
    Seconds(0.6);
    EXPECT_EQ(runner.invoked, 1);  // a delayed call keeps its schedule

    object.SetActive(true);
    // Started afresh so that destruction meets both a waiting routine and a pending call.
    runner.StartRoutine(runner.Counting(0.1, &alive));
    runner.Invoke(&Runner::Bump, 0.5f);
    world->Destroy(object);
    Frames(1);
    EXPECT_EQ(world->LeftoversOfDestroyed(), World::Leftovers{});  // nothing scheduled for the dead
    Seconds(1.0);
    SUCCEED();  // the destroyed component's call must not run (ASan would catch it)
}

// The start logs 1 and frame 1 logs 2, since a running routine cannot be destroyed under itself.
// It ends at the following wait, and the remaining frames give a 3 every chance to appear.
TEST_F(Routines, StoppingTheRunningRoutineTakesEffectAtItsNextWait) {
    Runner& runner = world->CreateObject("R").AddComponent<Runner>();
    runner.StartRoutine(runner.StopsItself());
    Frames(5);
    EXPECT_EQ(runner.ticks, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(Routines, ARoutineStartedDuringTheWalkFirstRunsNextFrame) {
    Runner& runner = world->CreateObject("R").AddComponent<Runner>();
    runner.StartRoutine(runner.StartsAnother(&alive));
    Frames(1);  // StartsAnother resumes and starts Counting(0), which waits for a later frame
    EXPECT_TRUE(alive);
    EXPECT_TRUE(runner.ticks.empty());
    Frames(1);
    // Counting starts during frame 1 and first ticks in frame 2. Had the walk picked up the
    // newcomer, a 1 would be logged as well.
    EXPECT_EQ(runner.ticks, (std::vector<std::uint64_t>{2}));
}

TEST_F(Routines, InvokeRunsOnceAfterScaledSeconds) {
    Runner& runner = world->CreateObject("R").AddComponent<Runner>();
    runner.Invoke(&Runner::Bump, 1.0f);
    runner.StopAllRoutines();  // not a routine: keeps its schedule
    // 0.9 and then 1.1 seconds in total bracket the one-second delay without relying on the exact
    // frame it falls in; the later two seconds show that the call does not repeat.
    Seconds(0.9);
    EXPECT_EQ(runner.invoked, 0);
    Seconds(0.2);
    EXPECT_EQ(runner.invoked, 1);
    Seconds(2.0);
    EXPECT_EQ(runner.invoked, 1);
}

TEST_F(Routines, ZeroSecondWaitsAndDelaysAgreeUnderAPause) {
    Runner& waits = world->CreateObject("Waits").AddComponent<Runner>();
    Runner& delays = world->CreateObject("Delays").AddComponent<Runner>();
    Frames(1);
    // With scaled time standing still even a delay of zero must not elapse, for waits and delayed
    // calls alike; the first frame at normal scale releases both.
    world->time.timeScale = 0.0f;
    waits.StartRoutine(waits.Counting(0.0, &alive));
    delays.Invoke(&Runner::Bump, 0.0f);
    Frames(5);
    EXPECT_TRUE(waits.ticks.empty());
    EXPECT_EQ(delays.invoked, 0);
    world->time.timeScale = 1.0f;
    Frames(1);
    EXPECT_EQ(waits.ticks.size(), 1u);
    EXPECT_EQ(delays.invoked, 1);
}

// A player's tap acts at step 2 of a frame; the driver acts between frames inside an InputScope.
// What either starts must resume on the same frame.
TEST_F(Routines, WhatTheDriverStartsResumesWhenATapsWouldHave) {
    Runner& tapped = world->CreateObject("Tapped").AddComponent<Runner>();
    Runner& driven = world->CreateObject("Driven").AddComponent<Runner>();
    Frames(3);
    bool otherAlive = false;
    // The posted call runs inside the coming frame, number 4, whereas the driver's calls below run
    // before that frame begins.
    world->Post([&] { tapped.StartRoutine(tapped.Counting(0.0, &otherAlive)); });
    {
        // Without the scope, a routine started between frames would resume in the very next frame,
        // 4, as the first test shows. Inside it, the first resumption is in frame 5, as for the
        // tap.
        World::InputScope scope(*world);
        driven.StartRoutine(driven.Counting(0.0, &alive));
        driven.Invoke(&Runner::Bump, 0.0f);
    }
    Frames(1);
    // Both lists are still empty after frame 4, so this alone proves little; the exact frames 5
    // and 6 are pinned further down.
    EXPECT_EQ(driven.ticks, tapped.ticks);
    EXPECT_EQ(driven.invoked, 0);
    Frames(2);
    EXPECT_EQ(driven.ticks, tapped.ticks);
    EXPECT_EQ(driven.ticks, (std::vector<std::uint64_t>{5, 6}));
    EXPECT_EQ(driven.invoked, 1);
}

}  // namespace
}  // namespace ember
