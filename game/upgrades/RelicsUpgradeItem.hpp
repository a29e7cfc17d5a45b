#pragma once
#include "engine/component.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class RelicsUpgrade;

// One relic's button on the relic upgrade screen.
class RelicsUpgradeItem : public ember::Component {
    EMBER_COMPONENT(RelicsUpgradeItem)
public:
    RelicType relicType = RelicType::None;
    ember::Ref<ember::Image> relicImage;
    ember::Ref<RelicsUpgrade> manager;
    // Its object's CanvasGroup alpha shows (1) or hides (0) it.
    ember::Ref<ember::RawImage> relicSelectionOutline;
    // Optional: a padlock the screen shows while the relic is not found.
    ember::Ref<ember::GameObject> lockMark;

    RelicType Type() const { return relicType; }

    // The relic's button.
    void SelectItem();
    void HideOutlineByPreviouslySelected();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace emberpath
