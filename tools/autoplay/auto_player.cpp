#include "tools/autoplay/auto_player.hpp"

#include "engine/animator.hpp"
#include "engine/ui.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/LocalUpgradeItem.hpp"
#include "game/upgrades/LocalUpgrades.hpp"

namespace emberpath::tools {

namespace {
constexpr const char* kShop = "Game/Canvas/ShopPanel";
constexpr const char* kSlots = "Game/Canvas/ShopPanel/Slots";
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

// There is no resurrection window yet, so a fallen run would wait for ever: the player pauses
// and picks Menu, once.
void AutoPlayer::LeaveFallenRun() {
    if (_leavingRun) return;
    if (Tap("Game/Canvas/PausePanel/MenuButton")) {
        _leavingRun = true;
        return;
    }
    Tap("Game/Canvas/HUD/PauseButton");
}

void AutoPlayer::Act() {
    if (_world.time.frameCount < _lastTapFrame + 6) return;  // a human-ish pace
    const std::string& scene = _world.scenes.activeSceneName();
    if (scene == "Menu") {
        _leavingRun = false;
        Tap("Menu/Canvas/PlayButton");
        return;
    }
    if (scene != "Game") return;
    if (HeroHasFallen()) {
        LeaveFallenRun();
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
