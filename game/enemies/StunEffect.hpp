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
    ember::Color _mainEffectColor = ember::Color::white;

    static bool StunEffectActivated() { return _stunEffectActivated; }

    void UseFightingEffect() override;
    void ResetEffectCondition() override;
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;

private:
    ember::Routine Stun();
    static thread_local bool _stunEffectActivated;
};

// The flags of the debuffs that come with later bosses; false until those debuffs exist.
struct OtherDebuffFlags {
    static bool BurningEffectActivated() { return false; }
    static bool FreezeEffectActivated() { return false; }
};

}  // namespace emberpath
