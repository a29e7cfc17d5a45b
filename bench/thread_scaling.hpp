#pragma once
// What the benchmarks of runs on many threads share: the thread counts and the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace emberpath::bench {

// 1, 2, 4, ... threads, three quarters of the cores (what is free of a machine that others use
// too) and one per core.
inline void ThreadCounts(benchmark::internal::Benchmark* bench) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int threads = 1; threads < cores; threads *= 2) bench->Arg(threads);
    if (cores >= 8) bench->Arg(cores * 3 / 4);
    bench->Arg(cores);
}

// Runs per wall second, in all and per thread, and the seconds of play a run lasted on average.
inline void ReportRuns(benchmark::State& state, double runsPerIteration, int threads, double playedSeconds) {
    state.counters["runs_per_s"] = benchmark::Counter(runsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["runs_per_s_per_thread"] =
        benchmark::Counter(runsPerIteration / threads, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["play_s_per_run"] = playedSeconds / (runsPerIteration * static_cast<double>(state.iterations()));
}

}  // namespace emberpath::bench
