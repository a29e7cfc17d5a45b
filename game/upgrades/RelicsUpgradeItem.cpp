/*
 * Passes a press on one relic's button to the relic screen, and tells that screen to drop its
 * outline when the player leaves. Both ways go through the manager reference, and the leave event
 * is heard only while this component is enabled, so the two subscriptions must stay paired.
 */
#include "game/upgrades/RelicsUpgradeItem.hpp"

#include "game/core/EventManager.hpp"
#include "game/upgrades/RelicsUpgrade.hpp"

namespace emberpath {

using EM = EventManager;

void RelicsUpgradeItem::OnEnable() {
    EM::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &RelicsUpgradeItem::HideOutlineByPreviouslySelected);
}

void RelicsUpgradeItem::OnDisable() {
    EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &RelicsUpgradeItem::HideOutlineByPreviouslySelected);
}

// Without a live screen nothing changes, not even the outline, because the screen and not this
// button keeps track of what is selected.
void RelicsUpgradeItem::SelectItem() {
    RelicsUpgrade* screen = manager.Get();
    if (!screen) return;
    screen->ShowSelection(relicSelectionOutline, relicImage.Get());
    screen->SelectUpgradeType(relicType);
}

// Each enabled item hears the same event, so the screen may get this call several times for one
// press and must bear repeats.
void RelicsUpgradeItem::HideOutlineByPreviouslySelected() {
    if (RelicsUpgrade* screen = manager.Get()) screen->HidePreviousSelection();
}

void RelicsUpgradeItem::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("relicType", Name(relicType));
    d.Field("Type", Name(Type()));
    d.Field("relicImage", ember::InspectValue(relicImage));
    d.Field("manager", ember::InspectValue(manager));
    d.Field("relicSelectionOutline", ember::InspectValue(relicSelectionOutline));
    d.Field("lockMark", ember::InspectValue(lockMark));
    d.Operation("SelectItem", [this] { SelectItem(); });
    d.Operation("HideOutlineByPreviouslySelected", [this] { HideOutlineByPreviouslySelected(); });
}

}  // namespace emberpath
