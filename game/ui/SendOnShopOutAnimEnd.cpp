/*
 * Passes ExitShop straight on to EventManager as a safe zone exit; it keeps no state of its own.
 */
#include "game/ui/SendOnShopOutAnimEnd.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

void SendOnShopOutAnimEnd::ExitShop() { EventManager::SendOnSafeZoneExit(); }

void SendOnShopOutAnimEnd::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Operation("ExitShop", [this] { ExitShop(); });
}

}  // namespace emberpath
