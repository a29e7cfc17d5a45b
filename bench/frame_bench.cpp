// Headless play: the cost of a frame of a running "Game" scene, the auto player at the controls
// (fights, the bosses' debuffs, the merchant's shop), with the store in memory and in a SQLite
// file; and start-up to the first frame of a run.
#include <benchmark/benchmark.h>

#include "bench/active_play.hpp"
#include "bench/temp_database.hpp"
#include "game/core/GameManager.hpp"

namespace {

using namespace emberpath::bench;

enum Store { kMemoryPrefs, kSqlitePrefs };

// Frames of play, each as the headless host plays it: the World's frame and the auto player's
// look at it. A run that ends is followed by the next through the menu, as the player does; the
// `run_share` counter says how many of the timed frames were frames of a run.
void BM_GameSceneFrame(benchmark::State& state) {
    TempDatabase file("frame");
    emberpath::scenes::LaunchOptions options = QuietLaunch();
    if (state.range(0) == kSqlitePrefs) {
        options.memoryPrefs = false;
        options.prefsFile = file.Path();
    }
    ActivePlay play(options);
    if (!play.ReachRun()) {
        state.SkipWithError("the run did not start");
        return;
    }
    PlayTally tally;
    play.frames = play.runFrames = 0;
    for (auto _ : state) play.Frame();
    state.counters["run_share"] = play.RunShare();
    state.counters["fights"] = tally.fights;
    state.counters["effects"] = tally.effects;
    state.counters["shops"] = tally.shops;
    state.counters["bosses"] = tally.bosses;
    state.counters["falls"] = tally.gameOvers;
    // Simulated seconds per CPU second.
    state.counters["x_realtime"] = benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GameSceneFrame)->ArgName("sqlite")->Arg(kMemoryPrefs)->Arg(kSqlitePrefs)->MinTime(2.0);

void BM_StartupToFirstGameFrame(benchmark::State& state) {
    for (auto _ : state) {
        ActivePlay play(QuietLaunch());
        for (int frame = 0; frame < 60 * 30 && play.world->scenes.activeSceneName() != "Game"; ++frame) play.Frame();
        for (int frame = 0; frame < 120; ++frame) play.Frame();  // past the fade-in
        benchmark::DoNotOptimize(play.world.get());
    }
}
BENCHMARK(BM_StartupToFirstGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace
