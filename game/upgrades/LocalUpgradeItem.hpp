#pragma once
#include <memory>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class LocalUpgrades;

// One goods slot of the shop panel: its effect, value and price, its outline and sold mark.
// Sold at most once per safe-zone visit.
class LocalUpgradeItem : public ember::Component {
    EMBER_COMPONENT(LocalUpgradeItem)
public:
    UpgradeType upgradeType = UpgradeType::Heatlh;
    int upgradeValue = 0;  // percent for Heatlh and Stamina, points for Damage and Armor
    int itemPrice = 0;     // coins
    ember::Ref<ember::Image> itemImage;
    ember::Ref<LocalUpgrades> manager;
    // Its object carries the CanvasGroup whose alpha shows (1) or hides (0) the outline.
    ember::Ref<ember::RawImage> itemSelectionOutline;
    ember::Ref<ember::GameObject> soldIcon;
    std::shared_ptr<const ember::AudioClip> buySound;
    ember::Ref<ember::AudioSource> localUpgradeSource;

    ember::GameObject* SoldIcon() const { return soldIcon.Get(); }
    void SetSelectionOutlineAlpha(float alpha);
    // The Button on the slot's own object.
    ember::Button* SlotButton() const;

    // The slot's button.
    void SelectItem();
    void HideOutlineByPreviouslySelected();
    // Restock: on sale again.
    void DisableSoldCondition();

    // The alpha of an outline is the one of the CanvasGroup on its object; null does nothing.
    static void SetOutlineAlpha(const ember::RawImage* outline, float alpha);

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace emberpath
