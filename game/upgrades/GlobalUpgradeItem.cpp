/*
 * Connects one stat button to the shared GlobalUpgrades screen: a click passes on the outline,
 * picture and stat type, and the screen keeps the selection. While enabled, the item also answers
 * the leave button by having the screen hide the previous outline.
 */
#include "game/upgrades/GlobalUpgradeItem.hpp"

#include "game/core/EventManager.hpp"
#include "game/upgrades/GlobalUpgrades.hpp"

namespace emberpath {

using EM = EventManager;

void GlobalUpgradeItem::OnEnable() {
    EM::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &GlobalUpgradeItem::HideOutlineByPreviouslySelected);
}

void GlobalUpgradeItem::OnDisable() {
    EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &GlobalUpgradeItem::HideOutlineByPreviouslySelected);
}

void GlobalUpgradeItem::SelectItem() {
    GlobalUpgrades* screen = manager.Get();
    if (!screen) return;
    screen->ShowSelection(itemSelectionOutline, itemImage.Get());
    // SelectUpgradeType makes this stat the one UpgradeStats will buy, loads its stored price and
    // rewrites the description.
    screen->SelectUpgradeType(upgradeType);
}

void GlobalUpgradeItem::HideOutlineByPreviouslySelected() {
    // Each enabled item with a manager makes this call on the same leave event, so the screen can
    // receive it several times in a row.
    if (GlobalUpgrades* screen = manager.Get()) screen->HidePreviousSelection();
}

void GlobalUpgradeItem::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("upgradeType", Name(upgradeType));
    d.Field("itemImage", ember::InspectValue(itemImage));
    d.Field("manager", ember::InspectValue(manager));
    d.Field("itemSelectionOutline", ember::InspectValue(itemSelectionOutline));
    d.Operation("SelectItem", [this] { SelectItem(); });
    d.Operation("HideOutlineByPreviouslySelected", [this] { HideOutlineByPreviouslySelected(); });
}

}  // namespace emberpath
