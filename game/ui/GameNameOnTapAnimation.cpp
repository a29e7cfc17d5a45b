/*
 * Plays the "Blink" state directly from time 0 instead of setting a trigger; with no animator
 * assigned, a tap does nothing.
 */
#include "game/ui/GameNameOnTapAnimation.hpp"

namespace emberpath {

void GameNameOnTapAnimation::PlayAnimation() {
    if (ember::Animator* animator = gameNameAnimator.Get()) animator->Play("Blink", 0.0f);
}

void GameNameOnTapAnimation::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("gameNameAnimator", ember::InspectValue(gameNameAnimator));
    inspector.Operation("PlayAnimation", [this] { PlayAnimation(); });
}

}  // namespace emberpath
