#include "engine/local_ads.hpp"

#include <algorithm>
#include <deque>
#ifndef EMBERPATH_NO_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/world.hpp"

namespace ember {

namespace {

// The n-th load's draw in [0, 1): splitmix64 of the seed and n, so that the order in which the
// worker happens to answer loads cannot change which of them are filled.
double FillDraw(std::uint32_t seed, std::uint64_t load) {
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 ^ load) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

}  // namespace

class LocalRewardedAd;

// Shared by the provider, its ads, its worker and the calls it posts, so that none of them
// outlives what it uses. Fields marked "main" are touched on the main thread only.
//
// What is answered, and when, is decided here once for both runners: a job is answered by the
// first pulse that finds it Ready, in the order it was asked, by Answer. The runner only decides
// which thread calls Answer while the pulse waits.
struct LocalAdProvider::Core : std::enable_shared_from_this<Core> {
    struct Job {
        enum class Kind { Initialize, Load, Show, Watched, CloseEarly };
        Kind kind = Kind::Initialize;
        std::weak_ptr<LocalRewardedAd> ad;
        std::uint64_t adId = 0;
        std::function<void()> completed;          // Initialize
        double due = 0.0;                         // Load: answered once the time has come
        std::uint64_t load = 0;                   // Load: its number, for the fill draw
        double fillRate = 0.0;                    // Load
        std::optional<LocalAdOutcome> outcome;    // Load and Show: what the script said
        std::string failure;                      // Show: a failure known when it was asked
        std::uint64_t release = 0;                // the pulse that lets the worker answer it

        static Job For(Kind kind, std::weak_ptr<LocalRewardedAd> ad = {}, std::uint64_t adId = 0) {
            Job job;
            job.kind = kind;
            job.ad = std::move(ad);
            job.adId = adId;
            return job;
        }
    };
    struct Showing {
        std::weak_ptr<LocalRewardedAd> ad;
        std::uint64_t adId;
        double endsAt;
        bool ending = false;
    };

    Core(World& w, LocalAdSettings s, std::uint32_t seed_) : world(&w), seed(seed_), settings(s) {}

#ifdef EMBERPATH_NO_THREADS
    // One thread: nothing to guard.
    struct Unguarded {};
    Unguarded Guard() { return {}; }
#else
    std::unique_lock<std::mutex> Guard() { return std::unique_lock(mutex); }

    // Both threads, under the mutex.
    std::mutex mutex;
    std::condition_variable wake;      // the worker has something to do
    std::condition_variable answered;  // the worker has done it
#endif
    std::deque<Job> jobs;
    double published = 0.0;     // the World's unscaled time as the last pulse told it
    std::uint64_t pulses = 0;   // a job waits for the pulse after it was asked
    bool busy = false;          // the worker is answering
    bool stop = false;

    // Constant while the worker runs; cleared by Shutdown after the join.
    World* world;
    const std::uint32_t seed;
#ifndef EMBERPATH_NO_THREADS
    std::thread worker;  // none when the provider runs on the main loop
#endif

    // Main.
    LocalAdSettings settings;
    std::deque<LocalAdOutcome> script;
    std::optional<Showing> showing;
    std::uint64_t loads = 0;
    std::uint64_t nextAdId = 1;
    bool pulsing = false;
    bool stopped = false;

    // Under the mutex.
    bool Ready(const Job& job) const {
        return job.release <= pulses && (job.kind != Job::Kind::Load || job.due <= published);
    }
    bool AnyReady() const {
        return std::any_of(jobs.begin(), jobs.end(), [this](const Job& job) { return Ready(job); });
    }

    // Under the mutex: the jobs the pulse lets be answered now, in the order they were asked.
    std::vector<Job> TakeReady() {
        std::vector<Job> ready;
        for (auto it = jobs.begin(); it != jobs.end();) {
            if (!Ready(*it)) {
                ++it;
                continue;
            }
            ready.push_back(std::move(*it));
            it = jobs.erase(it);
        }
        return ready;
    }

    void Enqueue(Job job) {
        {
            [[maybe_unused]] auto guard = Guard();
            job.release = pulses + 1;
            jobs.push_back(std::move(job));
        }
        SchedulePulse();
    }

    // At the start of each frame while the provider has work: tells the time, ends a countdown
    // that has run out, and has what is due answered before it returns. With a worker the answers
    // are made and posted there while the pulse waits; either way they are always heard in the
    // frame after the pulse, so a headless game hears its ads on the same frames however busy the
    // machine is, and whichever runner answers.
    void Pulse() {
        pulsing = false;
        if (stopped) return;
        const double now = world->time.unscaledTime;
        if (showing && !showing->ending && now >= showing->endsAt) EndShow(Job::Kind::Watched);
        bool waiting = false;
        {
            [[maybe_unused]] auto guard = Guard();
            published = now;
            ++pulses;
        }
        AnswerDue();
        {
            [[maybe_unused]] auto guard = Guard();
            waiting = !jobs.empty();
        }
        if (waiting || (showing && !showing->ending)) SchedulePulse();
    }

    // Main, in the pulse: every job now Ready is answered before this returns.
    void AnswerDue() {
#ifndef EMBERPATH_NO_THREADS
        if (worker.joinable()) {
            std::unique_lock lock(mutex);
            wake.notify_one();
            answered.wait(lock, [this] { return stop || (!busy && !AnyReady()); });
            return;
        }
#endif
        std::vector<Job> ready;
        {
            [[maybe_unused]] auto guard = Guard();
            ready = TakeReady();
        }
        for (const Job& job : ready) Answer(job);
    }

    void SchedulePulse() {
        if (pulsing || stopped) return;
        pulsing = true;
        world->Post([self = shared_from_this()] { self->Pulse(); });
    }

    void EndShow(Job::Kind how);

#ifndef EMBERPATH_NO_THREADS
    // Worker.
    void Run();
#endif
    // The runner: the worker, or the main thread in the pulse.
    void Answer(const Job& job);
    void Send(const std::weak_ptr<LocalRewardedAd>& ad, std::uint64_t adId, AdNotice notice);

    // Main: where every notice lands.
    void Deliver(const std::weak_ptr<LocalRewardedAd>& ad, std::uint64_t adId, const AdNotice& notice);
};

class LocalRewardedAd final : public RewardedAd, public std::enable_shared_from_this<LocalRewardedAd> {
public:
    enum class State { Idle, Loading, Loaded, Showing, Used };

    LocalRewardedAd(std::shared_ptr<LocalAdProvider::Core> core, std::uint64_t id) : _core(std::move(core)), _id(id) {}

    void Load() override {
        Core& core = *_core;
        if (core.stopped || state != State::Idle) return;
        state = State::Loading;
        Core::Job job = Core::Job::For(Core::Job::Kind::Load, weak_from_this(), _id);
        if (!core.script.empty()) {
            job.outcome = core.script.front();
            core.script.pop_front();
        }
        scripted = job.outcome;
        job.due = core.world->time.unscaledTime + core.settings.latencySeconds;
        job.load = ++core.loads;
        job.fillRate = core.settings.fillRate;
        core.Enqueue(std::move(job));
    }

    bool IsLoaded() const override { return state == State::Loaded; }

    void Show() override {
        Core& core = *_core;
        if (core.stopped) return;
        Core::Job job = Core::Job::For(Core::Job::Kind::Show, weak_from_this(), _id);
        if (state != State::Loaded) {
            job.failure = "the ad is not loaded";
        } else if (core.showing) {
            job.failure = "another ad is showing";
        } else {
            state = State::Showing;
            job.outcome = scripted;
        }
        core.Enqueue(std::move(job));
    }

    std::uint64_t id() const { return _id; }

    // What an ad has heard, so that a repeated notice is not heard twice.
    State state = State::Idle;
    std::optional<LocalAdOutcome> scripted;
    bool opened = false;
    bool rewarded = false;
    bool closed = false;

private:
    using Core = LocalAdProvider::Core;
    std::shared_ptr<Core> _core;
    std::uint64_t _id;
};

void LocalAdProvider::Core::EndShow(Job::Kind how) {
    showing->ending = true;
    Enqueue(Job::For(how, showing->ad, showing->adId));
}

#ifndef EMBERPATH_NO_THREADS
void LocalAdProvider::Core::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stop || AnyReady(); });
        if (stop) return;
        const std::vector<Job> answering = TakeReady();
        busy = true;
        lock.unlock();
        for (const Job& job : answering) Answer(job);
        lock.lock();
        busy = false;
        answered.notify_all();
    }
}
#endif

void LocalAdProvider::Core::Answer(const Job& job) {
    using Kind = AdNotice::Kind;
    switch (job.kind) {
        case Job::Kind::Initialize:
            world->Post([self = shared_from_this(), completed = job.completed] {
                if (!self->stopped && completed) completed();
            });
            return;
        case Job::Kind::Load: {
            const bool filled = job.outcome ? *job.outcome != LocalAdOutcome::FailLoad
                                            : FillDraw(seed, job.load) < job.fillRate;
            if (filled) Send(job.ad, job.adId, {Kind::Loaded, ""});
            else Send(job.ad, job.adId, {Kind::FailedToLoad, job.outcome ? "scripted to fail" : "no fill"});
            return;
        }
        case Job::Kind::Show:
            if (!job.failure.empty() || job.outcome == LocalAdOutcome::FailShow) {
                Send(job.ad, job.adId, {Kind::FailedToShow, job.failure.empty() ? "scripted to fail" : job.failure});
                return;
            }
            Send(job.ad, job.adId, {Kind::Opening, ""});
            if (job.outcome == LocalAdOutcome::Close) Send(job.ad, job.adId, {Kind::Closed, ""});
            return;
        case Job::Kind::Watched:
            Send(job.ad, job.adId, {Kind::EarnedReward, ""});
            Send(job.ad, job.adId, {Kind::Closed, ""});
            return;
        case Job::Kind::CloseEarly:
            Send(job.ad, job.adId, {Kind::Closed, ""});
            return;
    }
}

void LocalAdProvider::Core::Send(const std::weak_ptr<LocalRewardedAd>& ad, std::uint64_t adId, AdNotice notice) {
    // The call holds the Core: the provider may be gone by the time it runs.
    world->Post([self = shared_from_this(), ad, adId, notice = std::move(notice)] { self->Deliver(ad, adId, notice); });
}

void LocalAdProvider::Core::Deliver(const std::weak_ptr<LocalRewardedAd>& weak, std::uint64_t adId,
                                    const AdNotice& notice) {
    using Kind = AdNotice::Kind;
    using State = LocalRewardedAd::State;
    if (stopped) return;
    // The overlay belongs to the show, not to the ad object, which the game may have dropped.
    if (notice.kind == Kind::Closed && showing && showing->adId == adId) showing.reset();
    const std::shared_ptr<LocalRewardedAd> ad = weak.lock();
    if (!ad) return;
    // A copy: a handler may replace the handlers, or drop the ad, while it runs.
    const RewardedAd::Handlers on = ad->on;
    switch (notice.kind) {
        case Kind::Loaded:
            if (ad->state != State::Loading) return;
            ad->state = State::Loaded;
            if (on.loaded) on.loaded();
            return;
        case Kind::FailedToLoad:
            if (ad->state != State::Loading) return;
            ad->state = State::Idle;
            if (on.failedToLoad) on.failedToLoad({notice.message});
            return;
        case Kind::Opening:
            if (ad->state != State::Showing || ad->opened) return;
            ad->opened = true;
            // Unless the close overtook it.
            if (!ad->closed) {
                showing = Showing{weak, adId, world->time.unscaledTime + settings.countdownSeconds, false};
                SchedulePulse();
            }
            if (on.opening) on.opening();
            return;
        case Kind::FailedToShow:
            if (ad->state == State::Showing && !ad->opened) ad->state = State::Used;
            if (on.failedToShow) on.failedToShow({notice.message});
            return;
        case Kind::EarnedReward:
            if ((ad->state != State::Showing && ad->state != State::Used) || ad->rewarded) return;
            ad->rewarded = true;
            if (on.earnedReward) on.earnedReward({"reward", 1.0});
            return;
        case Kind::Closed:
            if ((ad->state != State::Showing && ad->state != State::Used) || ad->closed) return;
            ad->closed = true;
            ad->state = State::Used;
            if (on.closed) on.closed();
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// The provider

LocalAdProvider::LocalAdProvider(World& world, LocalAdSettings settings, std::uint32_t seed)
    : _core(std::make_shared<Core>(world, settings, seed)) {
#ifndef EMBERPATH_NO_THREADS
    // The worker holds no share of the Core: Shutdown joins it while the provider still does.
    if (settings.runner == LocalAdRunner::Worker)
        _core->worker = std::thread([core = _core.get()] { core->Run(); });
#endif
}

LocalAdProvider::~LocalAdProvider() { Shutdown(); }

void LocalAdProvider::Shutdown() {
    Core& core = *_core;
    if (core.stopped) return;
    {
        [[maybe_unused]] auto guard = core.Guard();
        core.stop = true;
    }
#ifndef EMBERPATH_NO_THREADS
    if (core.worker.joinable()) {
        core.wake.notify_all();
        core.answered.notify_all();
        core.worker.join();
    }
#endif
    core.stopped = true;
    core.showing.reset();
    [[maybe_unused]] auto guard = core.Guard();
    core.world = nullptr;
}

void LocalAdProvider::Initialize(std::function<void()> completed) {
    if (_core->stopped) return;
    Core::Job job = Core::Job::For(Core::Job::Kind::Initialize);
    job.completed = std::move(completed);
    _core->Enqueue(std::move(job));
}

std::shared_ptr<RewardedAd> LocalAdProvider::CreateRewardedAd(std::string_view) {
    return std::make_shared<LocalRewardedAd>(_core, _core->nextAdId++);
}

void LocalAdProvider::Script(std::vector<LocalAdOutcome> next, std::optional<double> latencySeconds) {
    _core->script.assign(next.begin(), next.end());
    if (latencySeconds) _core->settings.latencySeconds = *latencySeconds;
}

std::optional<LocalAdProvider::Overlay> LocalAdProvider::overlay() const {
    const Core& core = *_core;
    if (!core.showing) return std::nullopt;
    const double left = core.showing->endsAt - core.world->time.unscaledTime;
    return Overlay{left > 0.0 ? left : 0.0, core.showing->ending};
}

void LocalAdProvider::CloseShownAd() {
    if (_core->showing && !_core->showing->ending) _core->EndShow(Core::Job::Kind::CloseEarly);
}

void LocalAdProvider::Notify(const std::shared_ptr<RewardedAd>& ad, AdNotice notice) {
    auto local = std::dynamic_pointer_cast<LocalRewardedAd>(ad);
    if (!local) return;
    // Under the lock, so that a call from another thread cannot race Shutdown.
    [[maybe_unused]] auto guard = _core->Guard();
    if (_core->stop) return;
    _core->Send(local, local->id(), std::move(notice));
}

}  // namespace ember
