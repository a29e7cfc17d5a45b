#include "tools/autoplay/auto_player.hpp"

#include "engine/animator.hpp"
#include "engine/input_gate.hpp"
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
// Real seconds to let an asked-for ad load or show before looking again.
constexpr double kAdPatience = 2.0;
}  // namespace

bool AutoPlayer::Tap(const std::string& path) {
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

bool AutoPlayer::Wants(const ShopWant& want) const {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (!hero || !want.below) return hero != nullptr;
    if (want.type == UpgradeType::Heatlh)
        return static_cast<float>(hero->Health()) < *want.below * static_cast<float>(hero->MaxHealth);
    if (want.type == UpgradeType::Stamina) return hero->Stamina() < *want.below * hero->MaxStamina;
    return true;
}

// Taps a slot it wants and can pay for, or Buy when that slot is already chosen.
bool AutoPlayer::TryBuy() {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    ember::GameObject* slots = _world.FindByPath(kSlots);
    if (!hero || !slots) return false;
    for (const ShopWant& want : _choices.shop) {
        if (!Wants(want)) continue;
        for (ember::GameObject* slotObject : slots->children()) {
            auto* slot = slotObject->GetComponent<LocalUpgradeItem>();
            auto* button = slotObject->GetComponent<ember::Button>();
            if (!slot || !button || !button->interactable || slot->upgradeType != want.type) continue;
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
    return ember::ShowingAdProvider(_world) || _world.time.unscaledTime < _adWaitUntil;
}

// An ad window is answered as the choices say: an ad is watched, and asked for again when none
// was ready; after a few tries with no ad the player declines, as a player would.
void AutoPlayer::AnswerAdWindow(const char* window, bool take, AdAsks& asks) {
    asks.open = true;
    if (AdPending()) return;
    if (IsOpen(kNoAdWindow)) {
        if (Tap(std::string(kNoAdWindow) + "/Card/ReloadButton")) _adWaitUntil = _world.time.unscaledTime + kAdPatience;
        return;
    }
    if (!take || asks.tries >= _choices.adTries) {
        Tap(std::string(window) + "/Card/DeclineButton");
        return;
    }
    if (Tap(std::string(window) + "/Card/WatchButton")) {
        ++asks.tries;
        _adWaitUntil = _world.time.unscaledTime + kAdPatience;
    }
}

void AutoPlayer::Act() {
    // A window that has closed starts its count again the next time it opens.
    for (auto [window, asks] : {std::pair{kRessurectWindow, &_resurrection}, std::pair{kStageAdWindow, &_stageOffer}})
        if (asks->open && !IsOpen(window)) *asks = {};
    if (_world.time.frameCount < _lastTapFrame + 6) return;  // a human-ish pace
    const std::string& scene = _world.scenes.activeSceneName();
    if (scene == "Menu") {
        Tap("Menu/Canvas/PlayButton");
        return;
    }
    if (scene != "Game") return;
    if (IsOpen(kRessurectWindow)) {
        AnswerAdWindow(kRessurectWindow, _choices.takeResurrection, _resurrection);
        return;
    }
    if (HeroHasFallen()) return;  // on its way to the menu
    if (IsOpen(kStageAdWindow)) {
        AnswerAdWindow(kStageAdWindow, _choices.takeStageAds, _stageOffer);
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
