/*
 * Turns combat start, game over and resurrection into animation changes, and offers the hit and
 * death animations for direct calls. The animator is looked up once at creation, and without one
 * the play methods do nothing. Subscriptions last from OnEnable to OnDisable; the event slots are
 * static, so each one made must also be removed.
 */
#include "game/core/EnemyAnimatorController.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

thread_local ember::Ref<EnemyAnimatorController> EnemyAnimatorController::instance;

void EnemyAnimatorController::OnCreate() {
    // Replaces any earlier instance; the enemies before it still react to events through their own
    // subscriptions.
    instance = this;
    _thatController = gameObject().GetComponent<ember::Animator>();
}

void EnemyAnimatorController::OnEnable() {
    // Each enabled enemy subscribes, so one combat start sends them all to idle, not just the one
    // being fought.
    EM::OnCombatStart.Subscribe(this, &EnemyAnimatorController::PlayIdleAnim);
    EM::OnGameOver.Subscribe(this, &EnemyAnimatorController::PlayIdleAnim);
    EM::OnRessurected.Subscribe(this, &EnemyAnimatorController::PlayMoveAnim);
}

void EnemyAnimatorController::OnDisable() {
    EM::OnCombatStart.Unsubscribe(this, &EnemyAnimatorController::PlayIdleAnim);
    EM::OnGameOver.Unsubscribe(this, &EnemyAnimatorController::PlayIdleAnim);
    EM::OnRessurected.Unsubscribe(this, &EnemyAnimatorController::PlayMoveAnim);
}

void EnemyAnimatorController::PlayIdleAnim() {
    if (ember::Animator* animator = _thatController.Get()) animator->SetTrigger("Idle");
}

void EnemyAnimatorController::PlayGotHitAnim() {
    if (ember::Animator* animator = _thatController.Get()) animator->SetTrigger("GotHit");
}

void EnemyAnimatorController::PlayDeathAnim() {
    if (ember::Animator* animator = _thatController.Get()) animator->Play("Death", 0.0f);
}

// "Move" that already plays carries on from where it is.
void EnemyAnimatorController::PlayMoveAnim() {
    ember::Animator* animator = _thatController.Get();
    if (animator && animator->currentState() != "Move") animator->Play("Move", 0.0f);
}

void EnemyAnimatorController::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("_thatController", ember::InspectValue(_thatController));
    d.Operation("PlayGotHitAnim", [this] { PlayGotHitAnim(); });
    d.Operation("PlayDeathAnim", [this] { PlayDeathAnim(); });
}

}  // namespace emberpath
