// Runs of the game per second on 1 to N threads, each thread playing whole runs in Worlds of its
// own one after another, as the balance simulator does: a plain batch of auto-played runs on
// std::threads, to show how the engine itself scales. Every thread count plays the same batch
// (the same seeds); wall time, since the threads run at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/active_play.hpp"
#include "bench/thread_scaling.hpp"

namespace {

using namespace emberpath::bench;

// Enough runs that every thread of the largest count plays a couple of dozen, so that the last run
// to end holds the others up for little of the batch.
constexpr int kRuns = 360;

// One run of a fresh launch, the hero as a new player's, played to its first fall.
double PlayOneRun(int seed) {
    emberpath::scenes::LaunchOptions options = QuietLaunch();
    options.seed = static_cast<std::uint32_t>(seed);
    emberpath::EventManager::StartPlay();  // each run stands for a fresh launch
    ActivePlay play(options, /*strongHero=*/false);
    if (!play.ReachRun()) return 0.0;
    for (int frame = 0; frame < 60 * 60 * 30 && play.InRun(); ++frame) play.Frame();
    return play.world->time.unscaledTime;
}

void BM_ThreadBatch(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    double played = 0.0;
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<double> seconds(static_cast<std::size_t>(threads), 0.0);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int run; (run = next.fetch_add(1)) < kRuns;)
                    seconds[static_cast<std::size_t>(t)] += PlayOneRun(run + 1);
            });
        for (std::thread& worker : workers) worker.join();
        for (double s : seconds) played += s;
    }
    ReportRuns(state, kRuns, threads, played);
}

BENCHMARK(BM_ThreadBatch)->ArgName("threads")->Apply(ThreadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
