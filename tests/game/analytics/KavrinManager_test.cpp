#include "game/analytics/KavrinManager.hpp"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using FirstLaunch = testing::GameWorldTest;

// The first launch is dated by the game's clock, so a run started at a set date stores that
// date whatever the machine's calendar says.
TEST_F(FirstLaunch, IsDatedByTheGameClock) {
    world->StartClockAt({2024, 3, 7, 12, 0, 0});
    world->CreateObject("Analytics").AddComponent<KavrinManager>();
    Frames(1);
    EXPECT_EQ(world->prefs().GetString("kavrin_date"), "2024-3-7");
}

}  // namespace
}  // namespace emberpath
