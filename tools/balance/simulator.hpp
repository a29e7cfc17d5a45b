#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world.hpp"
#include "tools/balance/setup.hpp"

// Whole runs of the real game, headless, on a store in memory: one World per run, many runs on
// many threads. The benchmark of runs per second calls RunBatch.
namespace emberpath::balance {

// How one run ended and what it earned.
struct RunResult {
    std::string profile, policy;
    std::uint64_t run = 0;   // its index in the batch: its seed follows from it and the master seed
    std::uint32_t seed = 0;  // the World's seed
    int distance = 0;        // metres
    int stage = 0;           // the stage it ended in
    std::string end;         // "health" (beaten by a mob), "stamina", a boss's name, "time" or "stalled"
    int coins = 0;           // coins picked up over the run, spent or not
    int stones = 0;          // magic stones earned
    double seconds = 0.0;    // of play, from the run's start to its end, ads included
    bool operator==(const RunResult&) const = default;
};

struct BatchPlan {
    Profile profile = PresetProfile("fresh");
    Policy policy = PresetPolicy("default");
    std::uint64_t masterSeed = 1;
    std::uint64_t firstRun = 0;  // the runs [firstRun, firstRun + runs) of the master seed
    std::uint64_t runs = 10;
    double maxSeconds = 3600.0;  // a run still going after this much play ends as "time"
    std::filesystem::path dataDir;  // empty: the game's default
};

// The seed of a run: from the master seed and the run's index alone, so that a batch split over
// threads or shards plays the same runs.
std::uint32_t RunSeed(std::uint64_t masterSeed, std::uint64_t run);

// The K-th (1-based) of N nearly equal, consecutive ranges of [0, count): {first, size}. The N
// shards of a batch play every run once.
std::pair<std::uint64_t, std::uint64_t> ShardRange(std::uint64_t count, std::uint64_t k, std::uint64_t n);

// A World as a fresh launch makes it, with the policy's ads and the profile stored, at the preloader.
// Throws scenes::DataError for broken data.
std::unique_ptr<ember::World> LaunchWorld(const BatchPlan& plan, std::uint32_t seed);

// Plays one run of a fresh launch to its end.
RunResult PlayRun(const BatchPlan& plan, std::uint64_t run);

// Called on the thread that called RunBatch, about ten times a second and once at the end.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Plays the batch's runs on `threads` threads (0: one per core), one World at a time per thread,
// and answers the results in run order; the same whatever the thread count. Data that does not
// load throws scenes::DataError before any run is played.
std::vector<RunResult> RunBatch(const BatchPlan& plan, unsigned threads, const Progress& progress = {});

// Runs `count` jobs, job(i) for i in [0, count), on `threads` threads (0: one per core), with the
// same progress reports; the first exception a job throws is rethrown once all have stopped.
void RunParallel(std::uint64_t count, unsigned threads, const std::function<void(std::uint64_t)>& job,
                 const Progress& progress = {});

// Watches one run of a World as it is played and keeps what RunResult reports. Call AfterFrame
// after each frame; Over() tells when the run has gone back to the menu or hit its time.
class RunWatcher {
public:
    RunWatcher(ember::World& world, double maxSeconds) : _world(world), _maxSeconds(maxSeconds) {}
    void AfterFrame();
    bool Started() const { return _started; }
    bool Over() const { return !_outcome.end.empty() && _left; }
    // distance, stage, end, coins, stones and seconds; set once Over().
    const RunResult& Outcome() const { return _outcome; }

private:
    void Snapshot(std::string end);
    static std::string EndCause();

    ember::World& _world;
    double _maxSeconds;
    bool _started = false, _left = false, _wasOver = false;
    double _startedAt = 0.0, _movedAt = 0.0;
    int _stonesAtStart = 0, _lastCoins = 0, _coins = 0, _lastDistance = -1;
    RunResult _outcome;
};

}  // namespace emberpath::balance
