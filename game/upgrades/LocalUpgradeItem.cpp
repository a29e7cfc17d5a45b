/*
 * Offers one shop slot and copies its goods data to the shared LocalUpgrades panel when selected.
 * The panel's PreviousSelection is how the slots work together: each selection hides the outline
 * stored there and then stores its own. Leaving the upgrade screen hides that outline, and leaving
 * the safe zone puts the slot back on sale.
 */
#include "game/upgrades/LocalUpgradeItem.hpp"

#include "game/core/EventManager.hpp"
#include "game/upgrades/LocalUpgrades.hpp"

namespace emberpath {

using EM = EventManager;

void LocalUpgradeItem::OnEnable() {
    EM::OnUpgradeManagerLeaveButtonPress.Subscribe(
        this, &LocalUpgradeItem::HideOutlineByPreviouslySelected);
    EM::OnSafeZoneExit.Subscribe(this, &LocalUpgradeItem::DisableSoldCondition);
}

void LocalUpgradeItem::OnDisable() {
    EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(
        this, &LocalUpgradeItem::HideOutlineByPreviouslySelected);
    EM::OnSafeZoneExit.Unsubscribe(this, &LocalUpgradeItem::DisableSoldCondition);
}

void LocalUpgradeItem::SetOutlineAlpha(const ember::RawImage* outline, float alpha) {
    if (!outline) return;
    // An outline whose object has no CanvasGroup keeps its look.
    if (auto* group = outline->gameObject().GetComponent<ember::CanvasGroup>())
        group->SetAlpha(alpha);
}

void LocalUpgradeItem::SetSelectionOutlineAlpha(float alpha) {
    SetOutlineAlpha(itemSelectionOutline.Get(), alpha);
}

ember::Button* LocalUpgradeItem::SlotButton() const {
    return gameObject().GetComponent<ember::Button>();
}

void LocalUpgradeItem::SelectItem() {
    LocalUpgrades* panel = manager.Get();
    if (!panel) return;
    // The old outline is hidden before the new one is shown. When the same slot is selected twice
    // both are one outline, and the other order would leave it hidden.
    SetOutlineAlpha(panel->PreviousSelection.Get(), 0.0f);
    SetSelectionOutlineAlpha(1.0f);
    panel->PreviousSelection = itemSelectionOutline;
    panel->SetSelectedImage(itemImage.Get());
    // Only sets the clip on the source; nothing is played at selection.
    if (ember::AudioSource* source = localUpgradeSource.Get()) source->clip = buySound;
    panel->_upgradeType = upgradeType;
    panel->_upgradeValue = upgradeValue;
    panel->_itemPrice = itemPrice;
    panel->ChoosenUpgradeItem = this;
    // Comes last, so that the panel already holds this slot's type, value and price when it
    // updates the description.
    panel->UpdateItemDescription();
}

void LocalUpgradeItem::HideOutlineByPreviouslySelected() {
    // PreviousSelection itself is kept, so the next SelectItem hides the same outline once more,
    // which changes nothing.
    if (LocalUpgrades* panel = manager.Get()) SetOutlineAlpha(panel->PreviousSelection.Get(), 0.0f);
}

// Undoes both signs of a sale, the icon and the locked button, without asking whether the slot was
// sold; on an unsold slot it has no visible effect.
void LocalUpgradeItem::DisableSoldCondition() {
    if (ember::GameObject* icon = soldIcon.Get()) icon->SetActive(false);
    if (ember::Button* button = SlotButton()) button->interactable = true;
}

void LocalUpgradeItem::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("upgradeType", Name(upgradeType));
    d.Field("upgradeValue", upgradeValue);
    d.Field("itemPrice", itemPrice);
    d.Field("itemImage", ember::InspectValue(itemImage));
    d.Field("manager", ember::InspectValue(manager));
    d.Field("itemSelectionOutline", ember::InspectValue(itemSelectionOutline));
    d.Field("soldIcon", ember::InspectValue(soldIcon));
    d.Field("buySound", buySound ? nlohmann::json(buySound->name) : nlohmann::json(nullptr));
    d.Field("localUpgradeSource", ember::InspectValue(localUpgradeSource));
    d.Operation("SelectItem", [this] { SelectItem(); });
    d.Operation("HideOutlineByPreviouslySelected", [this] { HideOutlineByPreviouslySelected(); });
    d.Operation("DisableSoldCondition", [this] { DisableSoldCondition(); });
}

}  // namespace emberpath
