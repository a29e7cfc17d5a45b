#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/rewarded_ads.hpp"

namespace ember {

class World;

// Who answers the provider's loads and shows. Both play the same: the same notices on the same
// frames for the same seed and calls, since either answers only inside the provider's pulse at
// the start of a frame, and the pulse ends only once every due answer is posted. The worker is
// the native default; the main loop is for a build with no threads (the web build), where the
// pulse answers by itself. A build compiled with EMBERPATH_NO_THREADS has no worker and runs every
// provider on the main loop.
enum class LocalAdRunner { Worker, MainLoop };

struct LocalAdSettings {
    double latencySeconds = 1.0;    // from a load to its answer, in seconds of play
    double fillRate = 0.9;          // the share of loads that get an ad
    double countdownSeconds = 5.0;  // a shown ad pays when watched this long
    LocalAdRunner runner = LocalAdRunner::Worker;
};

// What a scripted ad does: its load fails, its show fails, or it loads and, shown, is watched to
// the end (Earn) or closed at once by the viewer (Close).
enum class LocalAdOutcome { Earn, Close, FailLoad, FailShow };

// A notification as the provider's runner sends it.
struct AdNotice {
    enum class Kind { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };
    Kind kind;
    std::string message;  // for the two failures
};

// The rewarded-ad provider of this build, with no network: its runner (a worker thread, or the
// main loop) answers each load after the latency, filled by the fill rate (the n-th load's draw
// depends on the seed alone), and produces every notification, which reaches the game only
// through World::Post. Times are the World's unscaled time, so a headless game plays the same ads
// however fast it runs.
//
// A shown ad is a full-screen overlay (drawn by the front-end from overlay()) with a countdown:
// at its end the reward is earned, then the ad closes; CloseShownAd before that closes it with no
// reward. Headless nobody closes it, so an ad shown and not scripted otherwise pays after the
// countdown.
//
// Each ad hears each of opening, earned reward and closed at most once, whatever arrives.
class LocalAdProvider final : public RewardedAdService {
public:
    // The World outlives the provider or shuts it down first, as ~World does.
    LocalAdProvider(World& world, LocalAdSettings settings, std::uint32_t seed);
    ~LocalAdProvider() override;
    LocalAdProvider(const LocalAdProvider&) = delete;
    LocalAdProvider& operator=(const LocalAdProvider&) = delete;

    void Initialize(std::function<void()> completed) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view placementId) override;
    // Stops the provider and joins its worker, if it has one.
    void Shutdown() override;

    // What the next loaded ads do, in order, replacing what was scripted before; after them the
    // fill rate decides again. A latency, when given, holds for the loads from now on.
    void Script(std::vector<LocalAdOutcome> next, std::optional<double> latencySeconds);

    // The ad on screen, for the front-end.
    struct Overlay {
        double secondsLeft = 0.0;
        bool ending = false;  // watched or closed; the closing notification is on its way
    };
    std::optional<Overlay> overlay() const;
    // The viewer's close control: ends the shown ad early, with no reward.
    void CloseShownAd();

    // Sends a notice to an ad of this provider as the runner does: safe from any thread, heard at
    // the start of a following frame. For tests that play a network which repeats or reorders.
    void Notify(const std::shared_ptr<RewardedAd>& ad, AdNotice notice);

    struct Core;

private:
    std::shared_ptr<Core> _core;
};

}  // namespace ember
