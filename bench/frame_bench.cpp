// The cost of one frame of the running "Game" scene, headless, with the store in memory.
#include <benchmark/benchmark.h>

#include "engine/ui.hpp"
#include "game/core/GameManager.hpp"
#include "scenes/bootstrap.hpp"

namespace {

std::unique_ptr<ember::World> GameSceneWorld() {
    emberpath::scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    auto world = emberpath::scenes::CreateGameWorld(options);
    for (int frame = 0; frame < 60 * 30 && world->scenes.activeSceneName() != "Game"; ++frame) {
        world->Tick(1.0f / 60.0f);
        if (ember::GameObject* play = world->FindByPath("Menu/Canvas/PlayButton")) ember::TapControl(*play);
    }
    for (int frame = 0; frame < 120; ++frame) world->Tick(1.0f / 60.0f);  // past the fade-in
    return world;
}

void BM_GameSceneFrame(benchmark::State& state) {
    auto world = GameSceneWorld();
    if (world->scenes.activeSceneName() != "Game") {
        state.SkipWithError("the Game scene did not load");
        return;
    }
    for (auto _ : state) world->Tick(1.0f / 60.0f);
    state.counters["metres"] = emberpath::GameManager::instance->_distanceCompleted;
    // How many times faster than real time at 60 frames a second.
    state.counters["x_realtime"] = benchmark::Counter(1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GameSceneFrame);

void BM_StartupToFirstGameFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = GameSceneWorld();
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_StartupToFirstGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace
