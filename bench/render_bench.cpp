// A frame as the window plays it: the update plus drawing with SDL's software renderer at
// 540 x 960, offscreen. Per-frame times give the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ui.hpp"
#include "frontend/sdl/sdl_window.hpp"
#include "scenes/bootstrap.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<ember::World> MenuWorld() {
    emberpath::scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    return emberpath::scenes::CreateGameWorld(options);
}

std::unique_ptr<emberpath::frontend::SdlWindow> OffscreenWindow(ember::World& world) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    emberpath::frontend::WindowOptions options;
    options.offscreen = true;
    options.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
    return std::make_unique<emberpath::frontend::SdlWindow>(options, world.log);
}

// Into the run, then on until an enemy stands at the hero.
bool ReachFight(ember::World& world) {
    for (int frame = 0; frame < 60 * 30 && world.scenes.activeSceneName() != "Game"; ++frame) {
        world.Tick(1.0f / 60.0f);
        if (ember::GameObject* play = world.FindByPath("Menu/Canvas/PlayButton")) ember::TapControl(*play);
    }
    const ember::GameObject* hero = world.FindWithTag("Player");
    for (int frame = 0; hero && frame < 60 * 60; ++frame) {
        world.Tick(1.0f / 60.0f);
        if (const ember::GameObject* enemy = world.FindWithTag("Enemy"))
            if (enemy->activeInHierarchy() &&
                std::abs(enemy->transform.position().x - hero->transform.position().x) < 1.5f)
                return true;
    }
    return false;
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

void BM_FightFrameWithSoftwareRender(benchmark::State& state) {
    auto world = MenuWorld();
    auto window = OffscreenWindow(*world);
    if (!ReachFight(*world)) {
        state.SkipWithError("no fight came");
        return;
    }
    auto& text = window->renderer().text();
    window->renderer().Draw(*world);  // the first drawing loads the pictures and fonts
    const std::uint64_t created = text.texturesCreated(), destroyed = text.texturesDestroyed();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = Clock::now();
        world->Tick(1.0f / 60.0f);
        window->renderer().Draw(*world);
        // SDL batches drawing until it is needed; the window would present here.
        SDL_RenderFlush(window->renderer().sdl());
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    // Label textures made and freed per frame: only labels whose text changed (the HUD's counts,
    // a new damage number) should make any.
    state.counters["text_textures_made"] =
        benchmark::Counter(static_cast<double>(text.texturesCreated() - created), benchmark::Counter::kAvgIterations);
    state.counters["text_textures_freed"] = benchmark::Counter(
        static_cast<double>(text.texturesDestroyed() - destroyed), benchmark::Counter::kAvgIterations);
}
// Five seconds of play: one fight, start to end.
BENCHMARK(BM_FightFrameWithSoftwareRender)->Iterations(300)->Unit(benchmark::kMillisecond);

// A frame that nothing changes in (the run paused): no texture may be made or freed, neither of
// labels nor of scaled pictures.
void BM_PausedFrameWithSoftwareRender(benchmark::State& state) {
    auto world = MenuWorld();
    auto window = OffscreenWindow(*world);
    if (!ReachFight(*world)) {
        state.SkipWithError("no fight came");
        return;
    }
    world->time.timeScale = 0.0f;
    auto& text = window->renderer().text();
    const auto& prescaled = window->renderer().prescaled();
    const auto made = [&] {
        return text.texturesCreated() + text.texturesDestroyed() + prescaled.texturesCreated() +
               prescaled.texturesDestroyed();
    };
    // Two frames: the second makes the scaled copies of what stands still.
    window->renderer().Draw(*world);
    window->renderer().Draw(*world);
    const std::uint64_t before = made();
    for (auto _ : state) {
        world->Tick(1.0f / 60.0f);
        window->renderer().Draw(*world);
        SDL_RenderFlush(window->renderer().sdl());
    }
    state.counters["textures_made_or_freed"] = static_cast<double>(made() - before);
}
BENCHMARK(BM_PausedFrameWithSoftwareRender)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: the World with its scenes, the window, the drawing.
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = MenuWorld();
        auto window = OffscreenWindow(*world);
        world->Tick(1.0f / 60.0f);
        window->renderer().Draw(*world);
        SDL_RenderFlush(window->renderer().sdl());
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

}  // namespace
