/*
 * Offers rewarded ads and turns the earned reward into magic stones or a resurrection. Events open
 * and close the windows, and which events count depends on whether the manager sits in the run or
 * in the menu. A Play method hands its reward action to WatchAd, which registers it with
 * RewardedAdsController and shows the ad; the action runs later, when the ad service reports the
 * reward. Stones are written to the saved preferences first and the visible count follows. The
 * gems window stops the game clock, so each way out of it that should resume play has to set the
 * time scale back.
 */
#include "game/monetization/AdManager.hpp"

#include <string>

#include "engine/animator.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/monetization/GemsForAdController.hpp"
#include "game/monetization/RewardedAdsController.hpp"
#include "game/quests/ClaimRewardButton.hpp"

namespace emberpath {

using EM = EventManager;

namespace {

// An unset or vanished reference is skipped, so a scene may leave out windows it does not use.
void SetActive(const ember::Ref<ember::GameObject>& object, bool active) {
    if (ember::GameObject* target = object.Get()) target->SetActive(active);
}

}  // namespace

// The two allowances start full with each gameplay manager. In the menu they stay 0, which is why
// LaunchGemsAdWindow looks at its counter only in the run.
void AdManager::OnCreate() {
    if (!IsInGameplay()) return;
    _magicStonesAdTimesLeftToWatch = MAGIC_STONES_AD_TIMES_LIMIT_PER_SESSION;
    _ressurectionAdTimesLeftToWatch = RESSURECTION_TIMES_LIMIT_PER_SESSION;
}

void AdManager::OnEnable() {
    // The answer is stored because location is a public field that may change while the component
    // is enabled; OnDisable must undo exactly this choice.
    _subscribedInGameplay = IsInGameplay();
    if (_subscribedInGameplay) {
        EM::OnGameContinuedAfterPopup.Subscribe(this, &AdManager::CloseGemsAdWindow);
        EM::OnStageCompletedWindowOut.Subscribe(this, &AdManager::CloseGemsAdWindow);
        EM::OnStageComplete.Subscribe(this, &AdManager::LaunchGemsAdWindow);
        EM::OnGameOver.Subscribe(this, &AdManager::EnableRessurectAdWindow);
    } else {
        EM::OnQuestRewardClaimed.Subscribe(this, &AdManager::LaunchGemsAdWindow);
    }
}

// What OnEnable subscribed, even if the location was changed since.
void AdManager::OnDisable() {
    if (_subscribedInGameplay) {
        EM::OnGameContinuedAfterPopup.Unsubscribe(this, &AdManager::CloseGemsAdWindow);
        EM::OnStageCompletedWindowOut.Unsubscribe(this, &AdManager::CloseGemsAdWindow);
        EM::OnStageComplete.Unsubscribe(this, &AdManager::LaunchGemsAdWindow);
        EM::OnGameOver.Unsubscribe(this, &AdManager::EnableRessurectAdWindow);
    } else {
        EM::OnQuestRewardClaimed.Unsubscribe(this, &AdManager::LaunchGemsAdWindow);
    }
}

void AdManager::LaunchGemsAdWindow() {
    if (IsInGameplay() && _magicStonesAdTimesLeftToWatch == 0) return;
    // With no window to offer the bonus in, stopping time would leave the menu frozen, its panels
    // stuck, with nothing to tap that starts it again.
    if (!adWindow) return;
    // Only the menu writes its offer here. In the run the label keeps its text until UpdateAdText
    // rewrites it after a paid ad.
    if (!IsInGameplay())
        SetText(adText, "good work!\nget 100 % more gems by watching ads?");
    StopGameTime();
    EnableStageWindow();
    if (!IsInGameplay()) {
        // The window is already active at this point, so the trigger reaches the animator of an
        // active object.
        if (ember::GameObject* window = adWindow.Get())
            if (ember::Animator* animator = window->GetComponent<ember::Animator>()) animator->SetTrigger("Launch");
        return;
    }
    // While IsGetRelic holds, the gems animator is left alone; the window is open and time stands
    // still either way.
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (hero && !hero->IsGetRelic()) hero->UnfreezeGemsAddAnimator();
}

void AdManager::CloseGemsAdWindow() {
    ContinuePlay();
    DisableAdWindow();
}

void AdManager::EnableStageWindow() { SetActive(adWindow, true); }

void AdManager::DisableAdWindow() { SetActive(adWindow, false); }

// Shows the allowance as it is now, so the counter has to be lowered first: after the first paid
// ad of a run it reads 9, not 10.
void AdManager::UpdateAdText() {
    if (!IsInGameplay()) return;
    if (ember::Text* text = adText.Get())
        text->text = "Continue game by watching ads?\ntimes left: " + std::to_string(_magicStonesAdTimesLeftToWatch);
}

// With a limit of 1, the first fall opens the window. Once that ad has paid, the counter is 0 and
// the next fall sends the fail event instead.
void AdManager::EnableRessurectAdWindow() {
    if (_ressurectionAdTimesLeftToWatch < 1) {
        EM::SendOnFailAfterRessurect();
        return;
    }
    SetActive(ressurectAdWindow, true);
}

void AdManager::DisableRessurectAdWindow() { SetActive(ressurectAdWindow, false); }

// The reward travels as a member pointer so that the four offers share one path. Nothing is paid
// here: returning from this method only means that an ad was asked for or the notice was shown.
void AdManager::WatchAd(void (AdManager::*reward)()) {
    RewardedAdsController* ads = RewardedAdsController::Instance();
    // A second tap while the first's ad is on its way: that ad is the answer, not the notice.
    if (ads && ads->IsShowingAd()) return;
    if (!ads || !ads->IsAdAvailable()) {
        SetActive(noAdWindow, true);
        return;
    }
    // The callbacks outlive this call and perhaps the scene, so they hold a reference that is
    // checked when they run, not a bare this. Each subscription replaces the one before it, so an
    // ad pays only the offer tapped last. Both are set before ShowAd, so an answer finds them in
    // place.
    const ember::Ref<AdManager> self(this);
    ads->SubscribeOnReward([self, reward] {
        if (AdManager* manager = self.Get()) (manager->*reward)();
    });
    // The show used the ad up and a fresh one is on its way: the player is told, as when none was
    // ready, instead of being left before a window that did nothing.
    ads->SubscribeOnShowFailed([self] {
        if (AdManager* manager = self.Get()) SetActive(manager->noAdWindow, true);
    });
    ads->ShowAd();
}

void AdManager::PlayAds() { WatchAd(&AdManager::PlayAdsReward); }

void AdManager::PlayRessurectAds() { WatchAd(&AdManager::PlayRessurectAdsReward); }

void AdManager::PlayGemsForAd() { WatchAd(&AdManager::GemsForAdReward); }

void AdManager::PlayAdsForQuest() { WatchAd(&AdManager::RewardForQuestAd); }

// In the run one use is taken off before the label is rewritten, then the stones are paid. With
// addStonesOnAdWatched at 5, the store and the hero's counter both grow by 10. In the menu neither
// counter nor stones change; the event is sent, the window closes and time resumes.
void AdManager::PlayAdsReward() {
    if (IsInGameplay()) --_magicStonesAdTimesLeftToWatch;
    UpdateAdText();
    if (IsInGameplay()) AddStonesOnAddWathed();
    EM::SendOnGameContinuedAfterPopup();
    DisableAdWindow();
    ContinuePlay();
}

// The allowance is lowered here, on the earned reward, so a window that was cancelled or an ad
// that failed costs nothing.
void AdManager::PlayRessurectAdsReward() {
    EM::SendOnRessurected();
    DisableRessurectAdWindow();
    --_ressurectionAdTimesLeftToWatch;
    if (ember::Text* text = ressurectWindowText.Get())
        text->text = "continue by watching ads?\ntimes left: " + std::to_string(_ressurectionAdTimesLeftToWatch);
}

// The claim button is locked before the routine starts, because the payment comes only after its
// wait and the button must not be tapped in between.
void AdManager::GemsForAdReward() {
    if (GemsForAdController* offer = GemsForAdController::Instance()) offer->LockClaim();
    StartRoutine(RewardWithDelayGemsForAd());
}

void AdManager::RewardForQuestAd() { StartRoutine(RewardWithDelayQuest()); }

// The claimed quest's reward once more; the window closes and time stays as it is.
ember::Routine AdManager::RewardWithDelayQuest() {
    // The quest is looked up after the wait, so no pointer is held across it. With no claim or no
    // quest the bonus is 0: the store keeps its amount and the window still closes.
    co_await ember::WaitRealSeconds(0.3);
    const ClaimRewardButton* claim = ClaimRewardButton::instance.Get();
    const QuestItem* quest = claim ? claim->Quest() : nullptr;
    const int bonus = quest ? quest->reward : 0;
    ember::Prefs& prefs = world().prefs();
    prefs.SetInt(keys::MagicStones, prefs.GetInt(keys::MagicStones, 0) + bonus);
    DisableAdWindow();
}

ember::Routine AdManager::RewardWithDelayGemsForAd() {
    co_await ember::WaitRealSeconds(0.5);
    // The overload doubles its argument, so this pays 20 stones. Paying comes before ResetWaiter,
    // which unlocks the button and starts a new countdown.
    AddStonesOnAddWathed(10);
    if (GemsForAdController* offer = GemsForAdController::Instance()) offer->ResetWaiter();
}

void AdManager::AddStonesOnAddWathed() { AddStonesOnAddWathed(addStonesOnAdWatched); }

// Writes the store before refreshing the count, since the menu label is read back from the store.
void AdManager::AddStonesOnAddWathed(int amount) {
    ember::Prefs& prefs = world().prefs();
    prefs.SetInt(keys::MagicStones, prefs.GetInt(keys::MagicStones, 0) + amount * 2);
    UpdateStonesCount();
}

// In the run the counter always grows by twice the scene's amount, whatever was paid.
void AdManager::UpdateStonesCount() {
    // In the run this is no plain refresh: each call adds to the hero's counter again, so call it
    // once per payment. Without a hero, counter and label stay as they are. The menu branch just
    // shows the saved total and can be repeated freely.
    ember::Text* label = playerMagicStonesText.Get();
    if (IsInGameplay()) {
        PlayerBehavior* hero = PlayerBehavior::instance.Get();
        if (!hero) return;
        hero->MagicStonesCount += addStonesOnAdWatched * 2;
        if (label) label->text = std::to_string(hero->MagicStonesCount);
    } else if (label) {
        label->text = std::to_string(world().prefs().GetInt(keys::MagicStones, 0));
    }
}

// TryLoadNewAd does nothing while a load or show is pending or an ad is ready, so dismissing the
// notice repeatedly starts no extra loads.
void AdManager::NoAdWindowButtonHandler() {
    if (RewardedAdsController* ads = RewardedAdsController::Instance()) ads->TryLoadNewAd();
    SetActive(noAdWindow, false);
}

// Declining lowers neither allowance, so the same offer can come back later.
void AdManager::Cancel() {
    ContinuePlay();
    DisableAdWindow();
    if (IsInGameplay()) DisableRessurectAdWindow();
}

// Sets normal speed outright; a different scale in force before StopGameTime is not restored.
void AdManager::ContinuePlay() { world().time.timeScale = 1.0f; }

void AdManager::StopGameTime() { world().time.timeScale = 0.0f; }

// The Play operations go through WatchAd like a tap and wait for the ad, while
// AddStonesOnAddWathed pays at once. MagicStonesCountPref shows the name of the key, not the
// amount saved under it.
void AdManager::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("MAGIC_STONES_AD_TIMES_LIMIT_PER_SESSION", MAGIC_STONES_AD_TIMES_LIMIT_PER_SESSION);
    d.Field("RESSURECTION_TIMES_LIMIT_PER_SESSION", RESSURECTION_TIMES_LIMIT_PER_SESSION);
    d.Field("location", IsInGameplay() ? "Gameplay" : "Menu");
    d.Field("addStonesOnAdWatched", addStonesOnAdWatched);
    d.Field("adWindow", ember::InspectValue(adWindow));
    d.Field("adText", ember::InspectValue(adText));
    d.Field("playerMagicStonesText", ember::InspectValue(playerMagicStonesText));
    d.Field("ressurectAdWindow", ember::InspectValue(ressurectAdWindow));
    d.Field("ressurectWindowText", ember::InspectValue(ressurectWindowText));
    d.Field("noAdWindow", ember::InspectValue(noAdWindow));
    d.Field("_magicStonesAdTimesLeftToWatch", _magicStonesAdTimesLeftToWatch);
    d.Field("_ressurectionAdTimesLeftToWatch", _ressurectionAdTimesLeftToWatch);
    d.Field("IsInGameplay", IsInGameplay());
    d.Field("MagicStonesCountPref", std::string(keys::MagicStones));
    d.Operation("LaunchGemsAdWindow", [this] { LaunchGemsAdWindow(); });
    d.Operation("CloseGemsAdWindow", [this] { CloseGemsAdWindow(); });
    d.Operation("EnableStageWindow", [this] { EnableStageWindow(); });
    d.Operation("DisableAdWindow", [this] { DisableAdWindow(); });
    d.Operation("UpdateAdText", [this] { UpdateAdText(); });
    d.Operation("EnableRessurectAdWindow", [this] { EnableRessurectAdWindow(); });
    d.Operation("DisableRessurectAdWindow", [this] { DisableRessurectAdWindow(); });
    d.Operation("PlayAds", [this] { PlayAds(); });
    d.Operation("PlayAdsForQuest", [this] { PlayAdsForQuest(); });
    d.Operation("PlayRessurectAds", [this] { PlayRessurectAds(); });
    d.Operation("PlayGemsForAd", [this] { PlayGemsForAd(); });
    d.Operation("AddStonesOnAddWathed", [this] { AddStonesOnAddWathed(); });
    d.Operation("UpdateStonesCount", [this] { UpdateStonesCount(); });
    d.Operation("NoAdWindowButtonHandler", [this] { NoAdWindowButtonHandler(); });
    d.Operation("Cancel", [this] { Cancel(); });
    d.Operation("ContinuePlay", [this] { ContinuePlay(); });
    d.Operation("StopGameTime", [this] { StopGameTime(); });
}

}  // namespace emberpath
