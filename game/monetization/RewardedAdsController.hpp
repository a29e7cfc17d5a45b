#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/services/rewarded_ads.hpp"

namespace emberpath {

// Keeps one rewarded ad of the placement loaded, shows it when asked, logs what the service
// reports, and pays the single reward action registered last when the viewer earns the reward,
// counting it under "WatchedAds". Every closed ad is followed by a fresh load.
class RewardedAdsController : public ember::Component {
    EMBER_COMPONENT(RewardedAdsController)
public:
    // The identifier before the first load step puts the configured one in its place.
    static constexpr const char* kNoPlacement = "unexpected_platform";

    std::shared_ptr<ember::RewardedAd> rewardedAd;
    std::string adUnitId = kNoPlacement;
    std::function<void()> rewardEvent;  // empty until the first subscription

    static RewardedAdsController* Instance() { return _instance.Get(); }

    void ShowAd();
    // The action replaces any earlier one and stays until the next subscription.
    void SubscribeOnReward(std::function<void()> action);
    bool IsAdAvailable() const;
    void TryLoadNewAd() { LoadAd(); }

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
    void LoadAd();

    static thread_local ember::Ref<RewardedAdsController> _instance;
};

}  // namespace emberpath
