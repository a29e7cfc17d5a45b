#pragma once
#include "engine/animator.hpp"
#include "game/enemies/FightingEffectBase.hpp"

namespace emberpath {

// Stops the hero's swings for one to two seconds.
class StunEffect : public FightingEffectBase {
    EMBER_COMPONENT(StunEffect)
public:
    static constexpr float MIN_STUN_LENGHT = 1.0f;
    static constexpr float MAX_STUN_LENGHT = 2.0f;
    float _randomStunLength = 0.0f;
    ember::Ref<ember::Animator> _playerAnimator;
    ember::Color _mainEffectColor = ember::Color::white;  // while a burn or a freeze also runs

    static bool StunEffectActivated() { return _stunEffectActivated; }

    void UseFightingEffect() override;
    void ResetEffectCondition() override;
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void SetClassFlag(bool running) override { _stunEffectActivated = running; }

private:
    ember::Routine Stun();
    static bool BurningOrFreezing();
    static thread_local bool _stunEffectActivated;
};

}  // namespace emberpath
