#include "game/core/EventManager.hpp"

namespace emberpath {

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

void EventManager::SendOnEncounterBegin(float hitPlayerWithDelay, float hitEnemyWithDelay) {
    OnPlayerMetEnemy.Raise(hitPlayerWithDelay);
    OnEnemyMetPlayer.Raise(hitEnemyWithDelay);
}

// The handlers run while IsGameOver is still false; the flag makes this fire once per life.
void EventManager::SendOnGameOver() {
    if (_isGameOver) return;
    OnGameOver.Raise();
    _isGameOver = true;
}

// The handlers still see IsGameOver true.
void EventManager::SendOnRessurected() {
    OnRessurected.Raise();
    _isGameOver = false;
}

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
void EventManager::SendOnEncounterEnd() { OnCombatEnd.Raise(); }
void EventManager::SendOnShopLeaveButtonPress() { OnUpgradeManagerLeaveButtonPress.Raise(); }
void EventManager::SendOnUpgradeManagerLeaveButtonPress() { OnUpgradeManagerLeaveButtonPress.Raise(); }
void EventManager::SendOnStageCompletedAdWindowOut() { OnStageCompletedWindowOut.Raise(); }

std::vector<std::string_view> EventManager::OccupiedSlots() {
    std::vector<std::string_view> occupied;
    if (!OnGameContinuedAfterPopup.Empty()) occupied.push_back("OnGameContinuedAfterPopup");
    if (!OnStageCompletedWindowOut.Empty()) occupied.push_back("OnStageCompletedWindowOut");
    if (!OnPlayerMetEnemy.Empty()) occupied.push_back("OnPlayerMetEnemy");
    if (!OnEnemyMetPlayer.Empty()) occupied.push_back("OnEnemyMetPlayer");
    if (!OnUpgradeManagerLeaveButtonPress.Empty()) occupied.push_back("OnUpgradeManagerLeaveButtonPress");
    if (!OnUpgradeQuestProgressUpdate.Empty()) occupied.push_back("OnUpgradeQuestProgressUpdate");
    if (!OnHuntingQuestProgressUpdate.Empty()) occupied.push_back("OnHuntingQuestProgressUpdate");
    if (!OnRunningQuestProgressUpdate.Empty()) occupied.push_back("OnRunningQuestProgressUpdate");
    if (!OnQuestRewardClaimed.Empty()) occupied.push_back("OnQuestRewardClaimed");
    if (!OnSafeZoneEnter.Empty()) occupied.push_back("OnSafeZoneEnter");
    if (!OnStageComplete.Empty()) occupied.push_back("OnStageComplete");
    if (!OnSafeZoneExit.Empty()) occupied.push_back("OnSafeZoneExit");
    if (!OnCombatStart.Empty()) occupied.push_back("OnCombatStart");
    if (!OnMobDeployed.Empty()) occupied.push_back("OnMobDeployed");
    if (!OnCombatEnd.Empty()) occupied.push_back("OnCombatEnd");
    if (!OnStonesAdd.Empty()) occupied.push_back("OnStonesAdd");
    if (!OnGameOver.Empty()) occupied.push_back("OnGameOver");
    if (!OnCoinsAdd.Empty()) occupied.push_back("OnCoinsAdd");
    if (!OnRessurected.Empty()) occupied.push_back("OnRessurected");
    if (!OnFailAfterRessurect.Empty()) occupied.push_back("OnFailAfterRessurect");
    if (!OnBossEncounterBegin.Empty()) occupied.push_back("OnBossEncounterBegin");
    if (!OnBossEncounterEnd.Empty()) occupied.push_back("OnBossEncounterEnd");
    if (!OnRelicObtained.Empty()) occupied.push_back("OnRelicObtained");
    if (!OnEffectChanged.Empty()) occupied.push_back("OnEffectChanged");
    return occupied;
}

}  // namespace emberpath
