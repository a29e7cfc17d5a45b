#pragma once
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/sprite.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class GameManager;
class LocalUpgradeItem;
class PlayerBehavior;

// The merchant's shop panel: shows the selected slot and sells it for the run's coins. The gains
// last for this run only; nothing is stored.
class LocalUpgrades : public ember::Component {
    EMBER_COMPONENT(LocalUpgrades)
public:
    ember::Ref<ember::Image> selectionImage;
    ember::Ref<ember::Text> itemDescription;
    ember::Ref<ember::Text> itemPrice;
    // The selected slot; empty after a purchase. Survives leaving the panel, so the buy button of
    // the next visit still buys it.
    ember::Ref<LocalUpgradeItem> ChoosenUpgradeItem;
    // The outline of the slot selected last.
    ember::Ref<ember::RawImage> PreviousSelection;
    ember::Ref<GameManager> _gameManager;
    UpgradeType _upgradeType = UpgradeType::None;
    ember::Ref<PlayerBehavior> _player;
    ember::Sprite _defaultSprite;
    int _upgradeValue = 0;
    int _itemPrice = 0;
    ember::Ref<ember::AudioSource> _buySound;

    // The buy button.
    void UpgradeStats();
    void ResetItemSelection();
    void SelectUpgradeType(UpgradeType selectedUpgradeType, int selectedUpgradeValue,
                           int selectedItemPrice, LocalUpgradeItem* item);
    // The effect text and the price of the selected kind; nothing for a kind the shop does not
    // sell.
    void UpdateItemDescription();

    // Shows the slot's picture at the slot's size; null changes nothing.
    void SetSelectedImage(const ember::Image* picture);
    const ember::Sprite& EmptySprite() const { return _defaultSprite; }

    bool IsHealthMaxed() const;
    bool IsStaminaMaxed() const;
    bool IsEnoughMoneyForUpgrade() const;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void GainHealth(PlayerBehavior& hero);
    void GainStamina(PlayerBehavior& hero);
    void GainDamage(PlayerBehavior& hero);
    void GainArmor(PlayerBehavior& hero);
    void SetGainTrigger(std::string_view trigger);
    void MarkSold();
    void Pay(PlayerBehavior& hero);
};

}  // namespace emberpath
