#pragma once
#include <functional>

#include "engine/component.hpp"
#include "engine/routine.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

// Turns rewarded ads into rewards. In the run: after each completed stage a window that pays
// magic stones (at most MAGIC_STONES_AD_TIMES_LIMIT_PER_SESSION a run, play paused), and on a
// fall the resurrection window (at most RESSURECTION_TIMES_LIMIT_PER_SESSION a run). In the menu:
// the free gems of the shop panel. Rewards are paid only from the ad service's earned-reward
// notification.
class AdManager : public ember::Component {
    EMBER_COMPONENT(AdManager)
public:
    static constexpr int MAGIC_STONES_AD_TIMES_LIMIT_PER_SESSION = 10;
    static constexpr int RESSURECTION_TIMES_LIMIT_PER_SESSION = 1;

    AdLocation location = AdLocation::Gameplay;
    int addStonesOnAdWatched = 0;
    ember::Ref<ember::GameObject> adWindow;
    ember::Ref<ember::Text> adText;
    ember::Ref<ember::Text> playerMagicStonesText;
    ember::Ref<ember::GameObject> ressurectAdWindow;
    ember::Ref<ember::Text> ressurectWindowText;
    ember::Ref<ember::GameObject> noAdWindow;
    int _magicStonesAdTimesLeftToWatch = 0;
    int _ressurectionAdTimesLeftToWatch = 0;

    bool IsInGameplay() const { return location == AdLocation::Gameplay; }

    void LaunchGemsAdWindow();
    void CloseGemsAdWindow();
    void EnableStageWindow();
    void DisableAdWindow();
    void UpdateAdText();
    void EnableRessurectAdWindow();
    void DisableRessurectAdWindow();

    void PlayAds();
    void PlayRessurectAds();
    void PlayGemsForAd();
    void PlayAdsForQuest();

    void PlayAdsReward();
    void PlayRessurectAdsReward();
    void GemsForAdReward();
    void RewardForQuestAd();
    void AddStonesOnAddWathed();
    void AddStonesOnAddWathed(int amount);
    void UpdateStonesCount();

    void NoAdWindowButtonHandler();
    void Cancel();
    void ContinuePlay();
    void StopGameTime();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _subscribedInGameplay = false;
    // Real time: the payment lands half a second after the reward, paused or not.
    ember::Routine RewardWithDelayGemsForAd();
    ember::Routine RewardWithDelayQuest();
    // Shows an ad whose reward is the given action of this manager, or the no-ad notice: at once
    // when none is ready, or when the show fails.
    void WatchAd(void (AdManager::*reward)());
};

}  // namespace emberpath
