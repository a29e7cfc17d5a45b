#include "game/monetization/RewardedAdsController.hpp"

#include "engine/world.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath {

thread_local ember::Ref<RewardedAdsController> RewardedAdsController::_instance;

// The engine cannot take a single component off its object, so a second controller switches
// itself off for good: it never loads, and Instance stays with the first.
void RewardedAdsController::OnCreate() {
    if (_instance && _instance.Get() != this) {
        SetEnabled(false);
        return;
    }
    _instance = this;
}

void RewardedAdsController::OnStart() { LoadAd(); }

void RewardedAdsController::LoadAd() {
    adUnitId = world().settings.rewardedAdPlacementId;
    ember::RewardedAdService* service = world().services.rewardedAds.get();
    if (!service) {
        rewardedAd.reset();
        _pending = Pending::Nothing;
        return;
    }
    // The handlers hold the controller by reference, so an ad outliving its scene calls nothing.
    rewardedAd = service->CreateRewardedAd(adUnitId);
    const ember::Ref<RewardedAdsController> self(this);
    ember::RewardedAd::Handlers& on = rewardedAd->on;
    on.loaded = [self] {
        if (self) self->HandleRewardedAdLoaded();
    };
    on.failedToLoad = [self](const ember::AdError& error) {
        if (self) self->HandleRewardedAdFailedToLoad(error);
    };
    on.opening = [self] {
        if (self) self->HandleRewardedAdOpening();
    };
    on.failedToShow = [self](const ember::AdError& error) {
        if (self) self->HandleRewardedAdFailedToShow(error);
    };
    on.earnedReward = [self](const ember::AdReward& reward) {
        if (self) self->HandleUserEarnedReward(reward);
    };
    on.closed = [self] {
        if (self) self->HandleRewardedAdClosed();
    };
    // Before the call, in case a provider answers from inside it.
    _pending = Pending::Load;
    rewardedAd->Load();
}

void RewardedAdsController::TryLoadNewAd() {
    if (_pending != Pending::Nothing || IsAdAvailable()) return;
    LoadAd();
}

void RewardedAdsController::ShowAd() {
    if (!IsAdAvailable()) return;
    _pending = Pending::Show;
    rewardedAd->Show();
}

void RewardedAdsController::SubscribeOnReward(std::function<void()> action) { rewardEvent = std::move(action); }

void RewardedAdsController::SubscribeOnShowFailed(std::function<void()> action) {
    showFailedEvent = std::move(action);
}

bool RewardedAdsController::IsAdAvailable() const { return rewardedAd && rewardedAd->IsLoaded(); }

void RewardedAdsController::HandleRewardedAdLoaded() {
    if (_pending == Pending::Load) _pending = Pending::Nothing;
    world().log.Info("HandleRewardedAdLoaded event received");
}

void RewardedAdsController::HandleRewardedAdFailedToLoad(const ember::AdError& error) {
    if (_pending == Pending::Load) _pending = Pending::Nothing;
    world().log.Info("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void RewardedAdsController::HandleRewardedAdOpening() {
    if (_pending == Pending::Show) _pending = Pending::Watch;
    world().log.Info("HandleRewardedAdOpening event received");
}

// A show that failed has used the ad up: without a fresh load and a word to the player, the next
// tap would find no ad and the one before would have done nothing he could see. A failure heard
// once the ad is on screen, or with no show asked, changes nothing.
void RewardedAdsController::HandleRewardedAdFailedToShow(const ember::AdError& error) {
    world().log.Info("HandleRewardedAdFailedToShow event received with message: " + error.message);
    if (_pending != Pending::Show) return;
    LoadAd();
    // A copy, as for the reward.
    if (const std::function<void()> action = showFailedEvent) action();
}

void RewardedAdsController::HandleRewardedAdClosed() {
    world().log.Info("HandleRewardedAdClosed event received");
    LoadAd();
}

void RewardedAdsController::HandleUserEarnedReward(const ember::AdReward&) {
    // A copy, so that an action which subscribes another one runs to its end.
    if (const std::function<void()> action = rewardEvent) action();
    ember::Prefs& prefs = world().prefs();
    prefs.SetInt(keys::WatchedAds, prefs.HasKey(keys::WatchedAds) ? prefs.GetInt(keys::WatchedAds) + 1 : 1);
    world().log.Info("HandleRewardedAdRewarded event received for ");
}

void RewardedAdsController::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    // The placement identifier is configuration and never leaves the game; only whether one is
    // in use shows.
    inspector.Field("adUnitId", adUnitId == kNoPlacement ? nlohmann::json(kNoPlacement)
                                 : adUnitId.empty()       ? nlohmann::json("")
                                                          : nlohmann::json("(configured)"));
    inspector.Field("rewardedAd", rewardedAd ? nlohmann::json(rewardedAd->IsLoaded() ? "loaded" : "not loaded")
                                             : nlohmann::json(nullptr));
    inspector.Field("rewardEvent", static_cast<bool>(rewardEvent));
    inspector.Field("showFailedEvent", static_cast<bool>(showFailedEvent));
    inspector.Field("IsAdAvailable", IsAdAvailable());
    inspector.Operation("ShowAd", [this] { ShowAd(); });
    inspector.Operation("TryLoadNewAd", [this] { TryLoadNewAd(); });
}

}  // namespace emberpath
