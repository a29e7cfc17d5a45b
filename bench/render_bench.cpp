// A frame as the window plays it: the update plus drawing with SDL's software renderer at
// 540 x 960, offscreen. Per-frame times give the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/active_play.hpp"
#include "frontend/sdl/sdl_window.hpp"
#include "game/enemies/EnemyBehavior.hpp"

namespace {

using namespace emberpath::bench;
using Clock = std::chrono::steady_clock;

std::unique_ptr<emberpath::frontend::SdlWindow> OffscreenWindow(ember::World& world, int width = 540,
                                                                 int height = 960) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    emberpath::frontend::WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.spritesDir = EMBERPATH_SOURCE_DIR "/assets/sprites";
    return std::make_unique<emberpath::frontend::SdlWindow>(options, world.log);
}

// The hero stands in a fight with a boss.
bool InBossFight(const ActivePlay& play) {
    const emberpath::PlayerBehavior* hero = emberpath::PlayerBehavior::instance.Get();
    const emberpath::EnemyBehavior* foe = hero ? hero->Enemy.Get() : nullptr;
    return play.InRun() && foe && foe->GetEnemyType() == emberpath::EnemyType::Boss && foe->Health() > 0;
}

// Plays on without drawing until a boss fight begins, as fast as headless play goes.
bool ReachBossFight(ActivePlay& play) {
    for (int frame = 0; frame < 60 * 60 * 30 && !InBossFight(play); ++frame) play.Frame();
    return InBossFight(play);
}

// A debuff's icon is showing over the ground.
bool DebuffShown(const ember::World& world) {
    const ember::GameObject* row = world.FindInTreeOrder([](const ember::GameObject& o) { return o.name == "DebuffRow"; });
    if (!row || !row->activeInHierarchy()) return false;
    for (const ember::GameObject* icon : row->children())
        if (icon->activeInHierarchy()) return true;
    return false;
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

// Frames of boss fights in real play (a strong hero, the auto player at the controls), each
// timed from the update to the drawing flushed. Between two bosses the play goes on undrawn and
// untimed; the first frame drawn after that is drawn once more untimed, so that it does not count
// the labels that changed in between.
void BM_BossFightFrameWithSoftwareRender(benchmark::State& state) {
    ActivePlay play(QuietLaunch());
    auto window = OffscreenWindow(*play.world);
    auto& renderer = window->renderer();
    if (!ReachBossFight(play)) {
        state.SkipWithError("no boss came");
        return;
    }
    renderer.Draw(*play.world);  // the first drawing loads the pictures and fonts
    const auto& text = renderer.text();
    const auto& prescaled = renderer.prescaled();
    std::uint64_t labelTextures = 0, scaledTextures = 0;
    const std::uint64_t rebuildsBefore = renderer.drawList().rebuilds();
    int bosses = 1, debuffFrames = 0;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        if (!InBossFight(play)) {
            state.PauseTiming();
            if (!ReachBossFight(play)) {
                state.SkipWithError("no boss came");
                return;
            }
            ++bosses;
            renderer.Draw(*play.world);
            state.ResumeTiming();
        }
        const std::uint64_t labelsBefore = text.texturesCreated(), scaledBefore = prescaled.texturesCreated();
        const auto start = Clock::now();
        play.world->Tick(kFrame);
        renderer.Draw(*play.world);
        // SDL batches drawing until it is needed; the window would present here.
        SDL_RenderFlush(renderer.sdl());
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        labelTextures += text.texturesCreated() - labelsBefore;
        scaledTextures += prescaled.texturesCreated() - scaledBefore;
        play.player->Act();
        debuffFrames += DebuffShown(*play.world) ? 1 : 0;
    }
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["bosses"] = bosses;
    // The share of the timed frames with a debuff's icon showing.
    state.counters["debuff_share"] = static_cast<double>(debuffFrames) / static_cast<double>(milliseconds.size());
    // Textures made per frame: only labels whose text changed (a damage number, the hero's counts)
    // should make any; pictures of a steady size are scaled once and kept.
    state.counters["label_textures"] =
        benchmark::Counter(static_cast<double>(labelTextures), benchmark::Counter::kAvgIterations);
    state.counters["scaled_textures"] =
        benchmark::Counter(static_cast<double>(scaledTextures), benchmark::Counter::kAvgIterations);
    state.counters["scaled_kept"] = static_cast<double>(prescaled.live());
    // How often a drawing found the World's tree changed and worked its draw list out afresh (the
    // untimed drawing after each stretch between two bosses included).
    state.counters["list_rebuilds"] = benchmark::Counter(
        static_cast<double>(renderer.drawList().rebuilds() - rebuildsBefore), benchmark::Counter::kAvgIterations);
}
// Twenty seconds of boss fights.
BENCHMARK(BM_BossFightFrameWithSoftwareRender)->Iterations(1200)->Unit(benchmark::kMillisecond);

// A frame that nothing changes in (a boss fight paused): no texture may be made or freed, neither
// of labels nor of scaled pictures.
void BM_PausedFrameWithSoftwareRender(benchmark::State& state) {
    ActivePlay play(QuietLaunch());
    auto window = OffscreenWindow(*play.world);
    auto& renderer = window->renderer();
    if (!ReachBossFight(play)) {
        state.SkipWithError("no boss came");
        return;
    }
    play.world->time.timeScale = 0.0f;
    const auto& text = renderer.text();
    const auto& prescaled = renderer.prescaled();
    const auto made = [&] {
        return text.texturesCreated() + text.texturesDestroyed() + prescaled.texturesCreated() +
               prescaled.texturesDestroyed();
    };
    // Two frames: the second makes the scaled copies of what stands still.
    renderer.Draw(*play.world);
    renderer.Draw(*play.world);
    const std::uint64_t before = made();
    for (auto _ : state) {
        play.world->Tick(kFrame);
        renderer.Draw(*play.world);
        SDL_RenderFlush(renderer.sdl());
    }
    state.counters["textures_made_or_freed"] = static_cast<double>(made() - before);
}
BENCHMARK(BM_PausedFrameWithSoftwareRender)->Unit(benchmark::kMillisecond);

// The same paused fight drawn into a single pixel, the drawing alone: what is left is the walk
// over what is drawn and the calls into SDL, everything clipped away before a pixel is touched.
void BM_PausedSceneWalkIntoOnePixel(benchmark::State& state) {
    ActivePlay play(QuietLaunch());
    auto window = OffscreenWindow(*play.world, 1, 1);
    auto& renderer = window->renderer();
    if (!ReachBossFight(play)) {
        state.SkipWithError("no boss came");
        return;
    }
    play.world->time.timeScale = 0.0f;
    play.world->Tick(kFrame);
    renderer.Draw(*play.world);
    for (auto _ : state) {
        renderer.Draw(*play.world);
        SDL_RenderFlush(renderer.sdl());
    }
}
BENCHMARK(BM_PausedSceneWalkIntoOnePixel)->Unit(benchmark::kMicrosecond);

// From nothing to the first drawn frame: the World with its scenes, the window, the drawing.
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = emberpath::scenes::CreateGameWorld(QuietLaunch());
        auto window = OffscreenWindow(*world);
        world->Tick(kFrame);
        window->renderer().Draw(*world);
        SDL_RenderFlush(window->renderer().sdl());
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

}  // namespace
