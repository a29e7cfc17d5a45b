#pragma once
#include "engine/animator.hpp"
#include "engine/component.hpp"

namespace emberpath {

// Drives an enemy's animator from the run's events. The instance is the newest enemy's relay.
class EnemyAnimatorController : public ember::Component {
    EMBER_COMPONENT(EnemyAnimatorController)
public:
    static thread_local ember::Ref<EnemyAnimatorController> instance;
    ember::Ref<ember::Animator> _thatController;

    ember::Animator* EnemyAnimController() const { return _thatController.Get(); }
    void PlayGotHitAnim();
    void PlayDeathAnim();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayIdleAnim();
    void PlayMoveAnim();
};

}  // namespace emberpath
