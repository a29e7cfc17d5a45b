// The balance simulator plays the same runs whatever the threads. Its own file, since the thread
// sanitizer's build runs it too.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/balance/simulator.hpp"

namespace emberpath::balance {
namespace {

BatchPlan ShortBatch() {
    BatchPlan plan;
    plan.dataDir = EMBERPATH_SOURCE_DIR "/data";
    plan.masterSeed = 7;
    plan.runs = 4;
    return plan;
}

// Whole runs that end by a fall: a run played after another on the same thread starts as a fresh
// launch (the bus's game-over flag is per thread and outlives a World), so the results do not
// depend on which runs shared a thread.
TEST(BalanceSimulator, RunsAreTheSameOnOneThreadAndOnThree) {
    BatchPlan plan = ShortBatch();
    plan.policy = PresetPolicy("no-ads");
    const std::vector<RunResult> one = RunBatch(plan, 1);
    const std::vector<RunResult> three = RunBatch(plan, 3);
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one, three);
    std::set<std::uint32_t> seeds;
    for (std::size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one[i].run, i);
        EXPECT_EQ(one[i].seed, RunSeed(7, i));
        seeds.insert(one[i].seed);
        EXPECT_NE(one[i].end, "time");
        EXPECT_NE(one[i].end, "stalled");
        EXPECT_GE(one[i].stage, 1);
        EXPECT_GT(one[i].distance, 100);
        EXPECT_GT(one[i].coins, 0);
        EXPECT_GT(one[i].seconds, 30.0);
    }
    EXPECT_EQ(seeds.size(), 4u) << "every run has a seed of its own";
    // A later batch of the same master seed plays its runs again, wherever the batch starts.
    plan.firstRun = 2;
    plan.runs = 1;
    EXPECT_EQ(RunBatch(plan, 2).front(), one[2]);
}

}  // namespace
}  // namespace emberpath::balance
