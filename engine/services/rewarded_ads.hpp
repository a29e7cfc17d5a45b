#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ember {

// Why an ad did not load or did not show.
struct AdError {
    std::string message;
};

// What the viewer earned by watching an ad to the end.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

// One rewarded ad of a placement: loaded once, shown once. Its notifications run on the main
// thread, at the start of a frame; an ad object that was dropped hears nothing more.
class RewardedAd {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failedToLoad;
        std::function<void()> opening;
        std::function<void(const AdError&)> failedToShow;
        std::function<void(const AdReward&)> earnedReward;
        std::function<void()> closed;
    };

    virtual ~RewardedAd() = default;

    // Set before Load; may be changed from inside a handler.
    Handlers on;

    // Loads with a default request (the provider takes no options); answered by loaded or
    // failedToLoad. Does nothing unless the ad is new or its last load failed.
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    // Answered by opening, then earnedReward when watched to the end, then closed; or by
    // failedToShow, also when the ad is not loaded. A shown ad is used up.
    virtual void Show() = 0;
};

// The platform's rewarded-video ad service.
class RewardedAdService {
public:
    virtual ~RewardedAdService() = default;

    // The completion runs on the main thread, like a notification.
    virtual void Initialize(std::function<void()> completed) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view placementId) = 0;
    // Called by the World before it goes: no notification is posted once this returns, and the
    // service's calls do nothing from then on.
    virtual void Shutdown() = 0;
};

}  // namespace ember
