#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/services/rewarded_ads.hpp"

namespace emberpath {

// Keeps one rewarded ad of the placement loaded, shows it when asked, logs what the service
// reports, and pays the single reward action registered last when the viewer earns the reward,
// counting it under "WatchedAds". Every closed ad, and every ad that failed to show, is followed
// by a fresh load; a failed show also runs the failure action registered last, so that the
// player hears of it at once instead of holding a used ad.
class RewardedAdsController : public ember::Component {
    EMBER_COMPONENT(RewardedAdsController)
public:
    // The identifier before the first load step puts the configured one in its place.
    static constexpr const char* kNoPlacement = "unexpected_platform";

    std::shared_ptr<ember::RewardedAd> rewardedAd;
    std::string adUnitId = kNoPlacement;
    std::function<void()> rewardEvent;      // empty until the first subscription
    std::function<void()> showFailedEvent;  // empty until the first subscription

    static RewardedAdsController* Instance() { return _instance.Get(); }

    void ShowAd();
    // The action replaces any earlier one and stays until the next subscription.
    void SubscribeOnReward(std::function<void()> action);
    // Likewise for an ad that was asked to show and failed to.
    void SubscribeOnShowFailed(std::function<void()> action);
    bool IsAdAvailable() const;
    // An ad asked to show and not yet closed: on its way to the screen, or on it.
    bool IsShowingAd() const { return _pending == Pending::Show || _pending == Pending::Watch; }
    // Loads a fresh ad only when there is none on its way, ready or on screen: dropping one of
    // those would restart the player's wait, or lose the reward of the ad being watched.
    void TryLoadNewAd();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const ember::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const ember::AdError& error);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const ember::AdReward& reward);

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // What the current ad was last asked and has not answered yet: its load, its show, or, once
    // opened, its close.
    enum class Pending { Nothing, Load, Show, Watch };

    void LoadAd();

    Pending _pending = Pending::Nothing;

    static thread_local ember::Ref<RewardedAdsController> _instance;
};

}  // namespace emberpath
