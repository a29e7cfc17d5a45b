#pragma once
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/event.hpp"

namespace emberpath {

// The bus every gameplay object shares. All members are static and per thread, so that each
// thread may run a World of its own; the state outlives scene loads.
class EventManager {
public:
    EventManager() = delete;

    static thread_local ember::Event<> OnGameContinuedAfterPopup;
    static thread_local ember::Event<> OnStageCompletedWindowOut;
    static thread_local ember::Event<float> OnPlayerMetEnemy;
    static thread_local ember::Event<float> OnEnemyMetPlayer;
    static thread_local ember::Event<> OnUpgradeManagerLeaveButtonPress;
    static thread_local ember::Event<> OnUpgradeQuestProgressUpdate;
    static thread_local ember::Event<> OnHuntingQuestProgressUpdate;
    static thread_local ember::Event<> OnRunningQuestProgressUpdate;
    static thread_local ember::Event<> OnQuestRewardClaimed;
    static thread_local ember::Event<> OnSafeZoneEnter;
    static thread_local ember::Event<> OnStageComplete;
    static thread_local ember::Event<> OnSafeZoneExit;
    static thread_local ember::Event<> OnCombatStart;
    static thread_local ember::Event<> OnMobDeployed;
    static thread_local ember::Event<> OnCombatEnd;
    static thread_local ember::Event<> OnStonesAdd;
    static thread_local ember::Event<> OnGameOver;
    static thread_local ember::Event<> OnCoinsAdd;
    static thread_local ember::Event<> OnRessurected;
    static thread_local ember::Event<> OnFailAfterRessurect;
    static thread_local ember::Event<> OnBossEncounterBegin;
    static thread_local ember::Event<> OnBossEncounterEnd;
    static thread_local ember::Event<> OnRelicObtained;
    static thread_local ember::Event<> OnEffectChanged;

    // True from a game over until a resurrection or the next run; guards OnGameOver.
    static bool IsGameOver() { return _isGameOver; }

    static void SendOnEncounterBegin(float hitPlayerWithDelay, float hitEnemyWithDelay);
    static void SendOnEncounterEnd();
    static void SendOnShopLeaveButtonPress();
    // The menu's leave control of a panel: the same event as the merchant's leave button.
    static void SendOnUpgradeManagerLeaveButtonPress();
    static void SendOnStageCompletedAdWindowOut();
    static void SendOnGameOver();
    static void SendOnRessurected();
    static void SendOnEffectChanged();
    static void SendOnRelicObtained();
    static void SendOnBossEncounterEnd();
    static void SendOnBossEncounterBegin();
    static void SendOnFailAfterRessurect();
    static void SendOnQuestRewardClaimed();
    static void SendOnUpgradeQuestProgressUpdate();
    static void SendOnHuntingQuestProgressUpdate();
    static void SendOnRunningQuestProgressUpdate();
    static void SendOnGameContinuedAfterPopup();
    static void SendOnStageComplete();
    static void SendOnSafeZoneEnter();
    static void SendOnSafeZoneExit();
    static void SendOnMobDeployed();
    static void SendOnStonesAdd();
    static void SendOnCoinsAdd();
    static void StartPlay();

    // Names of the slots that still hold entries; empty when every listener cleaned up.
    static std::vector<std::string_view> OccupiedSlots();
    // The slots holding entries of objects destroyed since they subscribed, with how many each:
    // subscriptions left behind during play. Empty while every listener cleans up.
    static std::vector<std::pair<std::string_view, std::size_t>> SlotsWithDestroyedSubscribers();

private:
    static thread_local bool _isGameOver;
};

}  // namespace emberpath
