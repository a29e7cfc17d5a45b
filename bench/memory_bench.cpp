// Resident memory over many runs in one process: it must stay flat. One game played run after
// run as the headless host plays it (the auto player goes back through the menu after each), and
// one fresh World a run as the balance simulator makes them. Resident size is read from
// /proc/self/statm every hundred runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/active_play.hpp"

namespace {

using namespace emberpath::bench;

constexpr int kRuns = 1000;
constexpr int kSampleEvery = 100;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Records the samples as counters: rss_mb_0100 ... rss_mb_1000, and the growth from the 100th run.
struct RssSamples {
    benchmark::State& state;
    double atFirstSample = 0.0;
    void Take(int runs) {
        const double now = ResidentMegabytes();
        if (runs == kSampleEvery) atFirstSample = now;
        std::string name = std::to_string(runs);
        name.insert(0, 4 - name.size(), '0');
        state.counters["rss_mb_" + name] = now;
        state.counters["growth_mb"] = now - atFirstSample;
    }
};

// A run begins when the Game scene stands after something else. The log keeps its newest lines,
// up to ember::Log::kCapacity, so it grows with play until then; with the argument 1 it is filled
// to its cap first, so that what grows is what play makes.
void BM_ThousandRunsInOneGame(benchmark::State& state) {
    for (auto _ : state) {
        RssSamples samples{state};
        state.counters["rss_mb_0000"] = ResidentMegabytes();
        ActivePlay play(QuietLaunch(), /*strongHero=*/false);
        if (state.range(0) == 1)
            for (std::size_t line = 0; line < ember::Log::kCapacity; ++line)
                play.world->log.Info("a line of the length the game writes, to fill the log up to its cap " +
                                     std::to_string(line));
        bool inGame = false;
        int runs = 0;
        while (runs < kRuns) {
            play.Frame();
            const bool nowInGame = play.world->scenes.activeSceneName() == "Game";
            if (nowInGame && !inGame && ++runs % kSampleEvery == 0) samples.Take(runs);
            inGame = nowInGame;
            if (play.frames > 60L * 60 * 60 * 100) {
                state.SkipWithError("the runs did not end");
                return;
            }
        }
        state.counters["sim_hours"] = static_cast<double>(play.frames) / (60.0 * 3600.0);
        state.counters["log_lines"] = static_cast<double>(play.world->log.Lines().size());
    }
}
BENCHMARK(BM_ThousandRunsInOneGame)->ArgName("log_full")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Each run in a World of its own, played until its first fall.
void BM_ThousandWorlds(benchmark::State& state) {
    for (auto _ : state) {
        RssSamples samples{state};
        state.counters["rss_mb_0000"] = ResidentMegabytes();
        for (int run = 1; run <= kRuns; ++run) {
            emberpath::scenes::LaunchOptions options = QuietLaunch();
            options.seed = static_cast<std::uint32_t>(run);
            emberpath::EventManager::StartPlay();  // each run stands for a fresh launch
            ActivePlay play(options, /*strongHero=*/false);
            if (!play.ReachRun()) {
                state.SkipWithError("the run did not start");
                return;
            }
            for (int frame = 0; frame < 60 * 60 * 30 && play.InRun(); ++frame) play.Frame();
            if (run % kSampleEvery == 0) samples.Take(run);
        }
    }
}
BENCHMARK(BM_ThousandWorlds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
