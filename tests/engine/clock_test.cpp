#include <gtest/gtest.h>

#include "engine/clock.hpp"
#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

TEST(LocalDateTimeParse, TakesExactlyTheFullFormInItsRanges) {
    const std::pair<const char*, LocalDateTime> good[] = {
        {"2024-03-07T23:59:00", {2024, 3, 7, 23, 59, 0}},
        {"1999-12-31T23:59:59", {1999, 12, 31, 23, 59, 59}},
        {"2024-02-29T00:00:00", {2024, 2, 29, 0, 0, 0}},  // a leap year
        {"2000-02-29T12:30:45", {2000, 2, 29, 12, 30, 45}},  // a century that leaps
        {"2023-04-30T07:08:09", {2023, 4, 30, 7, 8, 9}},
        {"0001-01-01T00:00:00", {1, 1, 1, 0, 0, 0}},
    };
    for (const auto& [text, expected] : good) {
        SCOPED_TRACE(text);
        const std::optional<LocalDateTime> parsed = LocalDateTime::Parse(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, expected);
        EXPECT_EQ(parsed->ToIso(), text);
    }

    const char* bad[] = {
        "2024-3-7T1:2:3",        "2024-03-07T1:02:03",    "24-03-07T23:59:00",
        "02024-03-07T23:59:00",  "2024-03-07 23:59:00",   "2024-03-07t23:59:00",
        "2024/03/07T23:59:00",   "2024-03-07T23:59",      "2024-03-07",
        "2024-03-07T23:59:00Z",  "2024-03-07T23:59:00 ",  " 2024-03-07T23:59:00",
        "2024-03-07T+1:59:00",   "2024-03-07T-1:59:00",   "2024-03-0xT23:59:00",
        "2024-00-07T23:59:00",   "2024-13-07T23:59:00",   "2024-03-00T23:59:00",
        "2024-03-32T23:59:00",   "2024-04-31T12:00:00",   "2023-02-29T12:00:00",
        "1900-02-29T12:00:00",   "2024-03-07T24:00:00",   "2024-03-07T23:60:00",
        "2024-03-07T23:59:60",   "",
    };
    for (const char* text : bad) EXPECT_EQ(LocalDateTime::Parse(text), std::nullopt) << text;
}

using WorldClock = testing::WorldTest;

// A headless run plays a minute in a blink of the wall clock; the time of day it reads must
// still be a minute later, or two runs would read dates that depend on the machine's speed.
TEST_F(WorldClock, MovesOnWithPlayNotWithTheWallClock) {
    const LocalDateTime start = world->clock().Now();
    Seconds(60.0);
    EXPECT_EQ(world->clock().Now(), start.AddSeconds(60));

    world->StartClockAt({2024, 2, 28, 23, 59, 30});
    world->time.timeScale = 0.0f;  // a paused game still sees the night pass
    Seconds(31.0);
    EXPECT_EQ(world->clock().Now().ToIso(), "2024-02-29T00:00:01");
}

}  // namespace
}  // namespace ember
