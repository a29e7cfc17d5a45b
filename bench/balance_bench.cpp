// The balance simulator's runs per second through its batch runner, on 1 to N threads. Every
// thread count plays the same batch (the same seeds), so that the figures compare like with like;
// wall time, since the threads run at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/thread_scaling.hpp"
#include "tools/balance/simulator.hpp"

namespace {

using namespace emberpath::bench;

// Enough runs that every thread of the largest count plays a couple of dozen, so that the last run
// to end holds the others up for little of the batch.
constexpr std::uint64_t kRuns = 360;

void BM_BalanceBatch(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    emberpath::balance::BatchPlan plan;  // fresh profile, the default policy
    plan.runs = kRuns;
    double seconds = 0.0;
    for (auto _ : state) {
        const std::vector<emberpath::balance::RunResult> results = emberpath::balance::RunBatch(plan, threads);
        for (const auto& result : results) seconds += result.seconds;
        benchmark::DoNotOptimize(results.data());
    }
    ReportRuns(state, static_cast<double>(kRuns), static_cast<int>(threads), seconds);
}
BENCHMARK(BM_BalanceBatch)->ArgName("threads")->Apply(ThreadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
