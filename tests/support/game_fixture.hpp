#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/core/EventManager.hpp"
#include "tests/support/world_fixture.hpp"

namespace emberpath::testing {

// A fresh World per test; when it is gone, every bus slot must be empty again, or some
// component leaked a subscription.
class GameWorldTest : public ember::testing::WorldTest {
protected:
    GameWorldTest() { EventManager::StartPlay(); }
    void TearDown() override {
        ember::testing::WorldTest::TearDown();
        std::string leaked;
        for (std::string_view slot : EventManager::OccupiedSlots()) leaked += std::string(slot) + " ";
        EXPECT_EQ(leaked, "") << "subscriptions left on the bus";
    }
};

}  // namespace emberpath::testing
