/*
 * Passes ContinueGame straight on to EventManager as the stage-completed ad window signal; it
 * keeps no state, so each call sends again.
 */
#include "game/ui/SendOnMagicStonesAdWindowOut.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

void SendOnMagicStonesAdWindowOut::ContinueGame() {
    EventManager::SendOnStageCompletedAdWindowOut();
}

void SendOnMagicStonesAdWindowOut::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Operation("ContinueGame", [this] { ContinueGame(); });
}

}  // namespace emberpath
