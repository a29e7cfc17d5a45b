/*
 * Connects the game to the engine at two points: the list of scenes the world can load, and a
 * table of named readers for static game state. InstallScenes binds each scene name to a builder
 * that fills the world it is given from the shared game data. RegisterGameStatics binds text keys
 * to callbacks that turn the current value into JSON, so nothing is read at registration. Neither
 * function builds a scene or changes game state itself.
 */
#include "scenes/game_scenes.hpp"

#include "game/analytics/KavrinManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"
#include "game/quests/ClaimRewardButton.hpp"
#include "game/quests/HuntingQuests.hpp"
#include "game/quests/RunningQuests.hpp"
#include "game/quests/UpgradeQuests.hpp"
#include "game/monetization/GemsForAdController.hpp"
#include "game/monetization/RewardedAdsController.hpp"
#include "game/ui/MusicPlayer.hpp"

namespace emberpath::scenes {

// Each builder captures its own copy of the shared pointer, so the data lives as long as the list
// holds the builders, even if the caller drops its copy. The pointer is dereferenced without a
// check when a scene is built, so it must not be null.
void InstallScenes(ember::World& world, std::shared_ptr<const GameData> data) {
    world.scenes.SetBuildList({
        {"Preloader", [data](ember::World& w) { BuildPreloaderScene(w, *data); }},
        {"Menu", [data](ember::World& w) { BuildMenuScene(w, *data); }},
        {"Game", [data](ember::World& w) { BuildGameScene(w, *data); }},
    });
}

void RegisterGameStatics() {
    using ember::StaticRegistry;
    StaticRegistry::Register("EventManager.IsGameOver", [] { return nlohmann::json(EventManager::IsGameOver()); });
    StaticRegistry::Register("EventManager.leftovers", [] {
        // Starting from an explicit object keeps the result {} when no slot has leftovers; a
        // default JSON value would come out as null.
        nlohmann::json left = nlohmann::json::object();
        for (const auto& [slot, count] : EventManager::SlotsWithDestroyedSubscribers()) left[std::string(slot)] = count;
        return left;
    });
    // The lower-case instance members are handed to InspectValue as they are, while the Instance()
    // entries further down are first turned into their game object.
    StaticRegistry::Register("GameManager.instance", [] { return ember::InspectValue(GameManager::instance); });
    StaticRegistry::Register("PlayerBehavior.instance", [] { return ember::InspectValue(PlayerBehavior::instance); });
    StaticRegistry::Register("MusicPlayer.instance", [] { return ember::InspectValue(MusicPlayer::instance); });
    StaticRegistry::Register("StunEffect.StunEffectActivated", [] { return nlohmann::json(StunEffect::StunEffectActivated()); });
    StaticRegistry::Register("BleedingEffect.BleedingEffectActivated",
                             [] { return nlohmann::json(BleedingEffect::BleedingEffectActivated()); });
    StaticRegistry::Register("BurningEffect.BurningEffectActivated",
                             [] { return nlohmann::json(BurningEffect::BurningEffectActivated()); });
    StaticRegistry::Register("PoisonEffect.PoisonEffectActivated",
                             [] { return nlohmann::json(PoisonEffect::PoisonEffectActivated()); });
    StaticRegistry::Register("FreezeEffect.FreezeEffectActivated",
                             [] { return nlohmann::json(FreezeEffect::FreezeEffectActivated()); });
    StaticRegistry::Register("HuntingQuests.HuntingQuestsProgressValue",
                             [] { return nlohmann::json(HuntingQuests::HuntingQuestsProgressValue()); });
    StaticRegistry::Register("RunningQuests.RunningQuestsProgress",
                             [] { return nlohmann::json(RunningQuests::RunningQuestsProgress()); });
    StaticRegistry::Register("UpgradeQuests.UpgradeQuestsProgress",
                             [] { return nlohmann::json(UpgradeQuests::UpgradeQuestsProgress()); });
    StaticRegistry::Register("ClaimRewardButton.instance", [] { return ember::InspectValue(ClaimRewardButton::instance); });
    StaticRegistry::Register("KavrinManager.Instance", [] {
        // The pointer is tested before gameObject() is called on it, so a missing instance reads
        // as JSON null. The two entries after this one follow the same pattern.
        KavrinManager* sender = KavrinManager::Instance();
        return sender ? ember::InspectValue(&sender->gameObject()) : nlohmann::json(nullptr);
    });
    StaticRegistry::Register("RewardedAdsController.Instance", [] {
        RewardedAdsController* ads = RewardedAdsController::Instance();
        return ads ? ember::InspectValue(&ads->gameObject()) : nlohmann::json(nullptr);
    });
    StaticRegistry::Register("GemsForAdController.Instance", [] {
        GemsForAdController* offer = GemsForAdController::Instance();
        return offer ? ember::InspectValue(&offer->gameObject()) : nlohmann::json(nullptr);
    });
}

}  // namespace emberpath::scenes
