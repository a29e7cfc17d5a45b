#pragma once
#include "engine/component.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class GlobalUpgrades;

// One stat's button on the global upgrade screen.
class GlobalUpgradeItem : public ember::Component {
    EMBER_COMPONENT(GlobalUpgradeItem)
public:
    UpgradeType upgradeType = UpgradeType::None;
    ember::Ref<ember::Image> itemImage;
    ember::Ref<GlobalUpgrades> manager;
    // Its object's CanvasGroup alpha shows (1) or hides (0) it.
    ember::Ref<ember::RawImage> itemSelectionOutline;

    // The item's button.
    void SelectItem();
    void HideOutlineByPreviouslySelected();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace emberpath
