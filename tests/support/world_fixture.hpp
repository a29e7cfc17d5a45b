#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/world.hpp"

namespace ember::testing {

// A fresh World per test, quiet on standard error, driven one 60 Hz frame at a time.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() : world(std::make_unique<World>()) { world->log.SetEcho(false); }

    // The World goes first, so hooks that run while it shuts down still see the test's state.
    void TearDown() override { world.reset(); }

    void Frames(int count, float delta = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) world->Tick(delta);
    }
    // Plays whole frames until at least that many seconds of real time have passed.
    void Seconds(double seconds) {
        const double end = world->time.unscaledTime + seconds - 1e-9;
        while (world->time.unscaledTime < end) world->Tick(1.0f / 60.0f);
    }

    std::unique_ptr<World> world;
};

}  // namespace ember::testing
