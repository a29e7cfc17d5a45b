#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// The menu's shop panel: its entries, the one shown, and the free-gems offer it hosts, whose
// claim button and countdown it hands to the offer.
class ShopManager : public ember::Component {
    EMBER_COMPONENT(ShopManager)
public:
    ember::Ref<ember::Image> _selectedIcon;
    ember::Ref<ember::Text> _selectedName;
    ember::Ref<ember::Text> _selectedDescription;
    ember::Ref<ember::Text> _selectedCost;
    ember::Ref<ember::GameObject> _claimButton;
    ember::Ref<ember::Text> _timerText;
    // The offer's entry, as the scene sets it.
    ember::Sprite _gemsForAdIcon;
    std::string _gemsForAdName;

    void Deselect();
    void ResetGemsForAdDescription();
    void ResetGemsForAdUI();
    // The offer's entry was tapped: it is shown, with the countdown or the claim button.
    void SelectGemsForAd();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace emberpath
