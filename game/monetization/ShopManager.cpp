/*
 * Fills the shop panel's detail area and lends its claim button and countdown text to the
 * free-gems offer. Creation clears the panel, and OnStart passes the widgets to
 * GemsForAdController, which may have outlived an earlier menu. Selecting the offer clears the
 * panel again, writes icon, name and description, and lets the controller decide which widget
 * appears.
 */
#include "game/monetization/ShopManager.hpp"

#include "game/monetization/GemsForAdController.hpp"

namespace emberpath {

void ShopManager::OnCreate() { Deselect(); }

// SetUI also makes the offer subtract the last run's distance, so the count is current before the
// entry can be selected. Without an offer the panel still works, with its claim widgets hidden.
void ShopManager::OnStart() {
    GemsForAdController* offer = GemsForAdController::Instance();
    if (!offer) return;
    offer->SetUI(_claimButton, _timerText);
    offer->SetShopManager(*this);
}

void ShopManager::Deselect() {
    if (ember::Image* icon = _selectedIcon.Get()) {
        icon->gameObject().SetActive(false);
        icon->sprite = ember::Sprite{};
    }
    SetText(_selectedName, "");
    SetText(_selectedCost, "");
    SetText(_selectedDescription, "");
    ResetGemsForAdUI();
}

// Called by the offer after a claim, when its availability, and with it the description, has
// changed.
void ShopManager::ResetGemsForAdDescription() {
    if (GemsForAdController* offer = GemsForAdController::Instance()) SetText(_selectedDescription, offer->GetDescription());
}

// Uses the panel's own references, so it works in OnCreate, before the offer has received them.
// Unlike the offer's ResetUI, it handles each widget separately.
void ShopManager::ResetGemsForAdUI() {
    if (ember::GameObject* button = _claimButton.Get()) button->SetActive(false);
    if (ember::Text* timer = _timerText.Get()) {
        timer->text.clear();
        timer->gameObject().SetActive(false);
    }
}

// Clearing first matters for the cost text, which this entry does not fill, and for the claim
// widgets left by an earlier selection.
void ShopManager::SelectGemsForAd() {
    Deselect();
    if (ember::Image* icon = _selectedIcon.Get()) {
        icon->gameObject().SetActive(true);
        icon->sprite = _gemsForAdIcon;
    }
    SetText(_selectedName, _gemsForAdName);
    GemsForAdController* offer = GemsForAdController::Instance();
    // Without an offer, the icon and name stay visible beside an empty description, and neither
    // claim widget is shown.
    if (!offer) return;
    SetText(_selectedDescription, offer->GetDescription());
    offer->ShowUI();
}

void ShopManager::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("_selectedIcon", ember::InspectValue(_selectedIcon));
    d.Field("_selectedName", ember::InspectValue(_selectedName));
    d.Field("_selectedDescription", ember::InspectValue(_selectedDescription));
    d.Field("_selectedCost", ember::InspectValue(_selectedCost));
    d.Field("_claimButton", ember::InspectValue(_claimButton));
    d.Field("_timerText", ember::InspectValue(_timerText));
    d.Operation("Deselect", [this] { Deselect(); });
    d.Operation("ResetGemsForAdDescription", [this] { ResetGemsForAdDescription(); });
    d.Operation("ResetGemsForAdUI", [this] { ResetGemsForAdUI(); });
    d.Operation("SelectGemsForAd", [this] { SelectGemsForAd(); });
}

}  // namespace emberpath
