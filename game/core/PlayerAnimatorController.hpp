/*
 * Declares the link between run events and the hero's animator: public calls for combat moves,
 * private handlers for events.
 */
#pragma once
#include <string_view>

#include "engine/animator.hpp"
#include "engine/component.hpp"

namespace emberpath {

// Drives the hero's animator from the run's events.
class PlayerAnimatorController : public ember::Component {
    EMBER_COMPONENT(PlayerAnimatorController)
public:
    static thread_local ember::Ref<PlayerAnimatorController> instance;
    // Filled in OnCreate and tested on each use.
    ember::Ref<ember::Animator> _thatController;

    void PlayGotHitAnim() { SetTrigger("GotHit"); }
    void PlayAttackAnim() { SetTrigger("Attack"); }
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayIdleAnim() { SetTrigger("Idle"); }
    // The trigger is named after combat, but leaving a safe zone and resurrection use it too.
    void PlayMoveAnim() { SetTrigger("CombatEnd"); }
    void PlayDeathAnim();
    void SetTrigger(std::string_view trigger);
};

}  // namespace emberpath
