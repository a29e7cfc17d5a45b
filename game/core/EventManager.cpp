/*
 * Defines the event slots that gameplay objects subscribe to, and the static senders that raise
 * them. The senders are plain forwards except around the game-over flag, which SendOnGameOver sets
 * and SendOnRessurected and StartPlay clear. A subscription stays in its slot until it is removed,
 * even when its object has been destroyed. The two listing functions at the end report such
 * leftovers by walking one shared list of slots.
 */
#include "game/core/EventManager.hpp"

namespace emberpath {

// Each thread has its own copy of these slots, so a raise reaches only subscribers of the same
// thread. A new slot needs its declaration, its definition here and a line in ForEachSlot; the
// build does not notice when the last one is forgotten.
thread_local ember::Event<> EventManager::OnGameContinuedAfterPopup;
thread_local ember::Event<> EventManager::OnStageCompletedWindowOut;
thread_local ember::Event<float> EventManager::OnPlayerMetEnemy;
thread_local ember::Event<float> EventManager::OnEnemyMetPlayer;
thread_local ember::Event<> EventManager::OnUpgradeManagerLeaveButtonPress;
thread_local ember::Event<> EventManager::OnUpgradeQuestProgressUpdate;
thread_local ember::Event<> EventManager::OnHuntingQuestProgressUpdate;
thread_local ember::Event<> EventManager::OnRunningQuestProgressUpdate;
thread_local ember::Event<> EventManager::OnQuestRewardClaimed;
thread_local ember::Event<> EventManager::OnSafeZoneEnter;
thread_local ember::Event<> EventManager::OnStageComplete;
thread_local ember::Event<> EventManager::OnSafeZoneExit;
thread_local ember::Event<> EventManager::OnCombatStart;
thread_local ember::Event<> EventManager::OnMobDeployed;
thread_local ember::Event<> EventManager::OnCombatEnd;
thread_local ember::Event<> EventManager::OnStonesAdd;
thread_local ember::Event<> EventManager::OnGameOver;
thread_local ember::Event<> EventManager::OnCoinsAdd;
thread_local ember::Event<> EventManager::OnRessurected;
thread_local ember::Event<> EventManager::OnFailAfterRessurect;
thread_local ember::Event<> EventManager::OnBossEncounterBegin;
thread_local ember::Event<> EventManager::OnBossEncounterEnd;
thread_local ember::Event<> EventManager::OnRelicObtained;
thread_local ember::Event<> EventManager::OnEffectChanged;
thread_local bool EventManager::_isGameOver = false;

// Both arguments are floats, so swapping them would still compile. With 0.5 for the enemy's delay
// and 0.3 for the hero's, OnPlayerMetEnemy carries 0.5 and then OnEnemyMetPlayer carries 0.3.
// OnCombatStart is not raised here; CombatTrigger raises it just before this call.
void EventManager::SendOnEncounterBegin(float hitPlayerWithDelay, float hitEnemyWithDelay) {
    OnPlayerMetEnemy.Raise(hitPlayerWithDelay);
    OnEnemyMetPlayer.Raise(hitEnemyWithDelay);
}

// The handlers run while IsGameOver is still false; the flag makes this fire once per life.
void EventManager::SendOnGameOver() {
    // A second call in the same life ends here. The flag is set only after the raise, so a handler
    // of OnGameOver must not call this function itself.
    if (_isGameOver) return;
    OnGameOver.Raise();
    _isGameOver = true;
}

// The handlers still see IsGameOver true.
void EventManager::SendOnRessurected() {
    // There is no guard as in SendOnGameOver: each call raises the event, even without a game over
    // before it.
    OnRessurected.Raise();
    _isGameOver = false;
}

// Clears the flag without raising anything, so a new run does not look like a resurrection to the
// subscribers. Without this, a flag left from the last run would keep SendOnGameOver silent in the
// next one.
void EventManager::StartPlay() { _isGameOver = false; }

void EventManager::SendOnEffectChanged() { OnEffectChanged.Raise(); }
void EventManager::SendOnRelicObtained() { OnRelicObtained.Raise(); }
void EventManager::SendOnBossEncounterEnd() { OnBossEncounterEnd.Raise(); }
void EventManager::SendOnBossEncounterBegin() { OnBossEncounterBegin.Raise(); }
void EventManager::SendOnFailAfterRessurect() { OnFailAfterRessurect.Raise(); }
void EventManager::SendOnQuestRewardClaimed() { OnQuestRewardClaimed.Raise(); }
void EventManager::SendOnUpgradeQuestProgressUpdate() { OnUpgradeQuestProgressUpdate.Raise(); }
void EventManager::SendOnHuntingQuestProgressUpdate() { OnHuntingQuestProgressUpdate.Raise(); }
void EventManager::SendOnRunningQuestProgressUpdate() { OnRunningQuestProgressUpdate.Raise(); }
void EventManager::SendOnGameContinuedAfterPopup() { OnGameContinuedAfterPopup.Raise(); }
void EventManager::SendOnStageComplete() { OnStageComplete.Raise(); }
void EventManager::SendOnSafeZoneEnter() { OnSafeZoneEnter.Raise(); }
void EventManager::SendOnSafeZoneExit() { OnSafeZoneExit.Raise(); }
void EventManager::SendOnMobDeployed() { OnMobDeployed.Raise(); }
void EventManager::SendOnStonesAdd() { OnStonesAdd.Raise(); }
void EventManager::SendOnCoinsAdd() { OnCoinsAdd.Raise(); }
// The slot has another name than the sender: listeners for the end of an encounter subscribe to
// OnCombatEnd.
void EventManager::SendOnEncounterEnd() { OnCombatEnd.Raise(); }
// Shares its slot with the next sender, so subscribers cannot tell which of the two buttons was
// pressed.
void EventManager::SendOnShopLeaveButtonPress() { OnUpgradeManagerLeaveButtonPress.Raise(); }
void EventManager::SendOnUpgradeManagerLeaveButtonPress() { OnUpgradeManagerLeaveButtonPress.Raise(); }
void EventManager::SendOnStageCompletedAdWindowOut() { OnStageCompletedWindowOut.Raise(); }

namespace {
// Calls visit(name, slot) for every slot, in declaration order.
template <class Visit>
void ForEachSlot(Visit visit) {
    using EM = EventManager;
    // The slots differ in type, Event<> and Event<float>, so visit must be generic; the callers
    // below take the slot as const auto&. The names are string literals, which keeps the returned
    // string_views valid after the walk.
    visit("OnGameContinuedAfterPopup", EM::OnGameContinuedAfterPopup);
    visit("OnStageCompletedWindowOut", EM::OnStageCompletedWindowOut);
    visit("OnPlayerMetEnemy", EM::OnPlayerMetEnemy);
    visit("OnEnemyMetPlayer", EM::OnEnemyMetPlayer);
    visit("OnUpgradeManagerLeaveButtonPress", EM::OnUpgradeManagerLeaveButtonPress);
    visit("OnUpgradeQuestProgressUpdate", EM::OnUpgradeQuestProgressUpdate);
    visit("OnHuntingQuestProgressUpdate", EM::OnHuntingQuestProgressUpdate);
    visit("OnRunningQuestProgressUpdate", EM::OnRunningQuestProgressUpdate);
    visit("OnQuestRewardClaimed", EM::OnQuestRewardClaimed);
    visit("OnSafeZoneEnter", EM::OnSafeZoneEnter);
    visit("OnStageComplete", EM::OnStageComplete);
    visit("OnSafeZoneExit", EM::OnSafeZoneExit);
    visit("OnCombatStart", EM::OnCombatStart);
    visit("OnMobDeployed", EM::OnMobDeployed);
    visit("OnCombatEnd", EM::OnCombatEnd);
    visit("OnStonesAdd", EM::OnStonesAdd);
    visit("OnGameOver", EM::OnGameOver);
    visit("OnCoinsAdd", EM::OnCoinsAdd);
    visit("OnRessurected", EM::OnRessurected);
    visit("OnFailAfterRessurect", EM::OnFailAfterRessurect);
    visit("OnBossEncounterBegin", EM::OnBossEncounterBegin);
    visit("OnBossEncounterEnd", EM::OnBossEncounterEnd);
    visit("OnRelicObtained", EM::OnRelicObtained);
    visit("OnEffectChanged", EM::OnEffectChanged);
}
}  // namespace

std::vector<std::string_view> EventManager::OccupiedSlots() {
    std::vector<std::string_view> occupied;
    ForEachSlot([&](std::string_view name, const auto& slot) {
        if (!slot.Empty()) occupied.push_back(name);
    });
    return occupied;
}

std::vector<std::pair<std::string_view, std::size_t>> EventManager::SlotsWithDestroyedSubscribers() {
    std::vector<std::pair<std::string_view, std::size_t>> left;
    ForEachSlot([&](std::string_view name, const auto& slot) {
        // A count of 0 is false and skips the slot, so each pair in the result has a count of at
        // least 1.
        if (const std::size_t count = slot.CountOfDestroyedOwners()) left.emplace_back(name, count);
    });
    return left;
}

}  // namespace emberpath
