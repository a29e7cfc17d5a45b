#include "tools/balance/simulator.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/local_ads.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "scenes/bootstrap.hpp"
#include "tools/autoplay/auto_player.hpp"

namespace emberpath::balance {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Ads scripted for a World: more than any campaign asks for, each load takes one.
constexpr std::size_t kScriptedAds = 20'000;
// Seconds from asking for an ad to its answer: the provider's default, whatever this machine's
// settings say, so that runs play the same everywhere.
constexpr double kAdLatency = 1.0;
// A run whose distance stands still this long (seconds of play) is stuck, not fighting.
constexpr double kStallSeconds = 120.0;
// A fixed date: the game's clock starts here, so that no run depends on when it was played.
constexpr ember::LocalDateTime kClockStart{2025, 3, 1, 12, 0, 0};

// SplitMix64's finaliser: neighbouring run indices give unrelated seeds.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::uint32_t RunSeed(std::uint64_t masterSeed, std::uint64_t run) {
    return static_cast<std::uint32_t>(Mix(Mix(masterSeed) ^ run) >> 32);
}

std::pair<std::uint64_t, std::uint64_t> ShardRange(std::uint64_t count, std::uint64_t k, std::uint64_t n) {
    const std::uint64_t first = count * (k - 1) / n;
    return {first, count * k / n - first};
}

std::unique_ptr<ember::World> LaunchWorld(const BatchPlan& plan, std::uint32_t seed) {
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    options.seed = seed;
    options.dataDir = plan.dataDir;
    options.clockStart = kClockStart;
    // The bus's flag is per thread and outlives a World; a fresh launch starts with it down.
    EventManager::StartPlay();
    auto world = scenes::CreateGameWorld(options);
    if (auto* ads = dynamic_cast<ember::LocalAdProvider*>(world->services.rewardedAds.get()))
        ads->Script(std::vector<ember::LocalAdOutcome>(kScriptedAds, plan.policy.adOutcome), kAdLatency);
    // The preloader is up: the menu, which reads the store, is yet to load.
    StoreProfile(plan.profile, world->prefs());
    return world;
}

// A fall names the boss that struck it, or "health" for a common enemy; else the stamina ran out.
std::string RunWatcher::EndCause() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (!hero || hero->Health() != 0) return "stamina";
    const EnemyBehavior* foe = hero->LastEnemy.Get();
    return foe && foe->GetEnemyType() == EnemyType::Boss ? foe->gameObject().name : "health";
}

void RunWatcher::Snapshot(std::string end) {
    _outcome.end = std::move(end);
    if (const GameManager* manager = GameManager::instance.Get()) {
        _outcome.stage = manager->_currentStageIndex;
        _outcome.distance = manager->_distanceCompleted;
    }
    _outcome.coins = _coins;
    _outcome.stones = _world.prefs().GetInt(keys::MagicStones, 0) - _stonesAtStart;
    _outcome.seconds = _world.time.unscaledTime - _startedAt;
}

void RunWatcher::AfterFrame() {
    const bool inRun = _world.scenes.activeSceneName() == "Game";
    if (!_started) {
        if (!inRun) return;
        _started = true;
        _startedAt = _movedAt = _world.time.unscaledTime;
        _stonesAtStart = _world.prefs().GetInt(keys::MagicStones, 0);
        // After a run in the same World the bus still tells the last one's end for a moment.
        _wasOver = EventManager::IsGameOver();
    }
    if (_left) return;
    if (!inRun) {
        if (_outcome.end.empty()) Snapshot("left");
        _left = true;
        return;
    }
    if (const PlayerBehavior* hero = PlayerBehavior::instance.Get()) {
        if (hero->CoinsCount > _lastCoins) _coins += hero->CoinsCount - _lastCoins;
        _lastCoins = hero->CoinsCount;
    }
    const bool over = EventManager::IsGameOver();
    if (over && !_wasOver) Snapshot(EndCause());
    _wasOver = over;
    const double now = _world.time.unscaledTime;
    if (const GameManager* manager = GameManager::instance.Get())
        if (manager->_distanceCompleted != _lastDistance || over) {
            _lastDistance = manager->_distanceCompleted;
            _movedAt = now;
        }
    if (now - _movedAt > kStallSeconds || now - _startedAt > _maxSeconds) {
        Snapshot(now - _startedAt > _maxSeconds ? "time" : "stalled");
        _left = true;
    }
}

RunResult PlayRun(const BatchPlan& plan, std::uint64_t run) {
    const std::uint32_t seed = RunSeed(plan.masterSeed, run);
    auto world = LaunchWorld(plan, seed);
    tools::AutoPlayer player(*world, plan.policy.play);
    RunWatcher watcher(*world, plan.maxSeconds);
    while (!watcher.Over()) {
        world->Tick(kFrame);
        player.Act();
        watcher.AfterFrame();
    }
    RunResult result = watcher.Outcome();
    result.profile = plan.profile.name;
    result.policy = plan.policy.name;
    result.run = run;
    result.seed = seed;
    return result;
}

void RunParallel(std::uint64_t count, unsigned threads, const std::function<void(std::uint64_t)>& job,
                 const Progress& progress) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, std::max<std::uint64_t>(count, 1)));
    std::atomic<std::uint64_t> next{0}, done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = threads;
    auto work = [&] {
        for (std::uint64_t i; !failed && (i = next++) < count;) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                failed = true;
            }
            ++done;
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; }))
            if (progress) {
                lock.unlock();
                progress(done, count);
                lock.lock();
            }
    }
    pool.clear();
    if (failure) std::rethrow_exception(failure);
    if (progress) progress(done, count);
}

std::vector<RunResult> RunBatch(const BatchPlan& plan, unsigned threads, const Progress& progress) {
    // Broken data is told once, here, rather than by every thread.
    LaunchWorld(plan, RunSeed(plan.masterSeed, plan.firstRun));
    std::vector<RunResult> results(plan.runs);
    RunParallel(
        plan.runs, threads, [&](std::uint64_t i) { results[i] = PlayRun(plan, plan.firstRun + i); }, progress);
    return results;
}

}  // namespace emberpath::balance
