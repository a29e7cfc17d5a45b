#include "tools/autoplay/auto_player.hpp"

#include "engine/animator.hpp"
#include "engine/local_ads.hpp"
#include "engine/ui.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/LocalUpgradeItem.hpp"
#include "game/upgrades/LocalUpgrades.hpp"

namespace emberpath::tools {

namespace {
constexpr const char* kShop = "Game/Canvas/ShopPanel";
constexpr const char* kSlots = "Game/Canvas/ShopPanel/Slots";
constexpr const char* kRessurectWindow = "Game/Canvas/RessurectWindow";
constexpr const char* kNoAdWindow = "Game/Canvas/NoAdWindow";
constexpr const char* kStageAdWindow = "Game/Canvas/StageAdWindow";
// How often a fallen hero's player asks for an ad before giving up on the run.
constexpr int kAdTries = 3;
// Real seconds to let an asked-for ad load or show before looking again.
constexpr double kAdPatience = 2.0;
}  // namespace

bool AutoPlayer::Tap(const char* path) {
    ember::GameObject* target = _world.FindByPath(path);
    if (!target || ember::TapControl(*target)) return false;
    _lastTapFrame = _world.time.frameCount;
    return true;
}

bool AutoPlayer::ShopIsOpen() const {
    ember::GameObject* panel = _world.FindByPath(kShop);
    auto* animator = panel ? panel->GetComponent<ember::Animator>() : nullptr;
    return animator && animator->currentState() == "Shown";
}

// Taps a slot it wants and can pay for, or Buy when that slot is already chosen.
bool AutoPlayer::TryBuy() {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    ember::GameObject* slots = _world.FindByPath(kSlots);
    if (!hero || !slots) return false;
    for (UpgradeType wanted : {UpgradeType::Heatlh, UpgradeType::Stamina, UpgradeType::Damage, UpgradeType::Armor}) {
        if (wanted == UpgradeType::Heatlh && hero->Health() * 10 >= hero->MaxHealth * 8) continue;
        if (wanted == UpgradeType::Stamina && hero->Stamina() * 10.0f >= hero->MaxStamina * 7.0f) continue;
        for (ember::GameObject* slotObject : slots->children()) {
            auto* slot = slotObject->GetComponent<LocalUpgradeItem>();
            auto* button = slotObject->GetComponent<ember::Button>();
            if (!slot || !button || !button->interactable || slot->upgradeType != wanted) continue;
            if (hero->CoinsCount < slot->itemPrice) continue;
            if (slot->manager && slot->manager->ChoosenUpgradeItem.Get() == slot)
                return Tap("Game/Canvas/ShopPanel/BuyButton");
            return ember::TapControl(*slotObject) == std::nullopt;
        }
    }
    return false;
}

// The hero's own flag, not the bus's: that one still reads true for a moment in the next run.
bool AutoPlayer::HeroHasFallen() const {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    return hero && hero->_isPlayerDefeated;
}

bool AutoPlayer::IsOpen(const char* path) const {
    const ember::GameObject* window = _world.FindByPath(path);
    return window && window->activeInHierarchy();
}

// While an ad plays, or one just asked for has not answered yet, the player waits.
bool AutoPlayer::AdPending() const {
    const auto* provider = dynamic_cast<const ember::LocalAdProvider*>(_world.services.rewardedAds.get());
    if (provider && provider->overlay()) return true;
    return _world.time.unscaledTime < _adWaitUntil;
}

// The one resurrection of the run is taken: an ad is watched, and asked for again when none was
// ready. After a few tries with no ad the player gives up, and the run ends as a player's would.
void AutoPlayer::AnswerResurrection() {
    if (AdPending()) return;
    if (IsOpen(kNoAdWindow)) {
        if (Tap("Game/Canvas/NoAdWindow/Card/ReloadButton")) _adWaitUntil = _world.time.unscaledTime + kAdPatience;
        return;
    }
    if (_adTries >= kAdTries) {
        Tap("Game/Canvas/RessurectWindow/Card/DeclineButton");
        return;
    }
    if (Tap("Game/Canvas/RessurectWindow/Card/WatchButton")) {
        ++_adTries;
        _adWaitUntil = _world.time.unscaledTime + kAdPatience;
    }
}

void AutoPlayer::Act() {
    if (_world.time.frameCount < _lastTapFrame + 6) return;  // a human-ish pace
    const std::string& scene = _world.scenes.activeSceneName();
    if (scene == "Menu") {
        _adTries = 0;
        Tap("Menu/Canvas/PlayButton");
        return;
    }
    if (scene != "Game") return;
    if (IsOpen(kRessurectWindow)) {
        AnswerResurrection();
        return;
    }
    if (HeroHasFallen()) return;  // on its way to the menu
    // The stones offer costs an ad's time each stage; this player moves on.
    if (IsOpen(kStageAdWindow)) {
        if (IsOpen(kNoAdWindow)) Tap("Game/Canvas/NoAdWindow/Card/ReloadButton");
        else Tap("Game/Canvas/StageAdWindow/Card/DeclineButton");
        return;
    }
    if (Tap("Game/Canvas/RelicWindow/Card/CloseButton")) return;
    if (!ShopIsOpen()) return;
    if (TryBuy()) {
        _lastTapFrame = _world.time.frameCount;
        return;
    }
    Tap("Game/Canvas/ShopPanel/LeaveButton");
}

}  // namespace emberpath::tools
