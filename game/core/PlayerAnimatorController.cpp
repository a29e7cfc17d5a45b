/*
 * Turns the run's events into animator triggers and one direct state change. Handlers are attached
 * while the component is enabled and detached when it is disabled; hit and attack animations come
 * instead from direct calls, such as the one in PlayerBehavior::PlayerGetHit.
 */
#include "game/core/PlayerAnimatorController.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

thread_local ember::Ref<PlayerAnimatorController> PlayerAnimatorController::instance;

void PlayerAnimatorController::OnCreate() {
    instance = this;
    // Replaces whatever the field held before with the animator on this same object.
    _thatController = gameObject().GetComponent<ember::Animator>();
}

void PlayerAnimatorController::OnEnable() {
    EM::OnCombatStart.Subscribe(this, &PlayerAnimatorController::PlayIdleAnim);
    EM::OnCombatEnd.Subscribe(this, &PlayerAnimatorController::PlayMoveAnim);
    EM::OnGameOver.Subscribe(this, &PlayerAnimatorController::PlayDeathAnim);
    EM::OnSafeZoneEnter.Subscribe(this, &PlayerAnimatorController::PlayIdleAnim);
    EM::OnSafeZoneExit.Subscribe(this, &PlayerAnimatorController::PlayMoveAnim);
    // Resurrection resumes through the same trigger as the end of a fight, so the hero moves on
    // rather than idling.
    EM::OnRessurected.Subscribe(this, &PlayerAnimatorController::PlayMoveAnim);
}

// Mirrors OnEnable pair by pair; a handler added there needs its line here, or it stays subscribed
// after disabling.
void PlayerAnimatorController::OnDisable() {
    EM::OnCombatStart.Unsubscribe(this, &PlayerAnimatorController::PlayIdleAnim);
    EM::OnCombatEnd.Unsubscribe(this, &PlayerAnimatorController::PlayMoveAnim);
    EM::OnGameOver.Unsubscribe(this, &PlayerAnimatorController::PlayDeathAnim);
    EM::OnSafeZoneEnter.Unsubscribe(this, &PlayerAnimatorController::PlayIdleAnim);
    EM::OnSafeZoneExit.Unsubscribe(this, &PlayerAnimatorController::PlayMoveAnim);
    EM::OnRessurected.Unsubscribe(this, &PlayerAnimatorController::PlayMoveAnim);
}

void PlayerAnimatorController::SetTrigger(std::string_view trigger) {
    // Without an animator the request is dropped silently.
    if (ember::Animator* animator = _thatController.Get()) animator->SetTrigger(trigger);
}

void PlayerAnimatorController::PlayDeathAnim() {
    // Names the state itself, where the other animations go through SetTrigger.
    if (ember::Animator* animator = _thatController.Get()) animator->Play("Death", 0.0f);
}

void PlayerAnimatorController::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("_thatController", ember::InspectValue(_thatController));
    d.Operation("PlayGotHitAnim", [this] { PlayGotHitAnim(); });
    d.Operation("PlayAttackAnim", [this] { PlayAttackAnim(); });
}

}  // namespace emberpath
