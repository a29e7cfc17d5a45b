/*
 * Forwards one call to the stage complete event; it keeps no state, so each further call raises
 * the event again.
 */
#include "game/ui/LevelStageAnimController.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

void LevelStageAnimController::SendUpdateCurrentStageText() { EventManager::SendOnStageComplete(); }

void LevelStageAnimController::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Operation("SendUpdateCurrentStageText", [this] { SendUpdateCurrentStageText(); });
}

}  // namespace emberpath
