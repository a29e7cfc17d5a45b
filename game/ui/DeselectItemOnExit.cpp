/*
 * Passes a button press on as the shop leave event, so the button needs no reference to its
 * listeners.
 */
#include "game/ui/DeselectItemOnExit.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

void DeselectItemOnExit::ResetSelection() { EventManager::SendOnShopLeaveButtonPress(); }

void DeselectItemOnExit::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Operation("ResetSelection", [this] { ResetSelection(); });
}

}  // namespace emberpath
