#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/random.hpp"

namespace ember {
namespace {

TEST(RandomRange, IntDrawsFromItsDocumentedRangeAndReachesEveryValue) {
    struct Case {
        int a, b, lowest, highest;
    };
    const Case cases[] = {
        {0, 4, 0, 3},      // [a, b)
        {5, 2, 3, 5},      // (b, a]
        {-3, -1, -3, -2},
        {7, 7, 7, 7},      // a when a == b
        {0, 1, 0, 0},
    };
    Random random(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(random.Range(c.a, c.b));
        EXPECT_EQ(*seen.begin(), c.lowest) << c.a << ", " << c.b;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.a << ", " << c.b;
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1)) << c.a << ", " << c.b;
    }
}

TEST(RandomRange, TheWidestIntRangesStayInsideTheirEnds) {
    Random random(5);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
        EXPECT_GT(random.Range(INT_MAX, INT_MIN), INT_MIN);
    }
}

// A range of 3 * 2^30 values: a plain remainder of the 32-bit output would give its lowest
// third half of all draws.
TEST(RandomRange, IntDrawsAreUnbiased) {
    Random random(11);
    constexpr int kDraws = 30000;
    int lowestThird = 0;
    for (int i = 0; i < kDraws; ++i) lowestThird += random.Range(INT_MIN, 1 << 30) < -(1 << 30);
    EXPECT_NEAR(static_cast<double>(lowestThird) / kDraws, 1.0 / 3.0, 0.02);
}

TEST(RandomRange, FloatDrawsStayInsideAndReachBothEnds) {
    Random random(13);
    for (int i = 0; i < 10000; ++i) {
        const float value = random.Range(2.0f, 5.0f);
        ASSERT_GE(value, 2.0f);
        ASSERT_LE(value, 5.0f);
    }
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);

    // Found by search: these seeds draw an end exactly within their first draws.
    auto nthDraw = [](std::uint32_t seed, int n) {
        Random seeded(seed);
        for (int i = 0; i < n; ++i) seeded.Range(2.0f, 5.0f);
        return seeded.Range(2.0f, 5.0f);
    };
    EXPECT_EQ(nthDraw(86005, 31), 2.0f);
    EXPECT_EQ(nthDraw(94901, 11), 5.0f);
}

// The draws of a seed are fixed: a change of standard library or of the drawing algorithm
// changes every game a seed plays, and shows here first.
TEST(RandomRange, ASeedDrawsTheSameNumbersEverywhere) {
    Random random(99);
    random.Range(0, 10);
    random.Seed(7);  // reseeding starts the sequence over
    for (int expected : {15, 92, 21, 86, 83}) EXPECT_EQ(random.Range(0, 100), expected);
    for (int expected : {3, 5, 5}) EXPECT_EQ(random.Range(5, 2), expected);
    for (float expected : {-0.269397497f, 0.702527404f, 0.709869981f})
        EXPECT_EQ(random.Range(-1.0f, 1.0f), expected);
    for (int expected : {-1014167017, 4812360}) EXPECT_EQ(random.Range(INT_MIN, INT_MAX), expected);
}

}  // namespace
}  // namespace ember
