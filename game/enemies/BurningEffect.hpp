#pragma once
#include "game/enemies/FightingEffectBase.hpp"

namespace emberpath {

class StunEffect;

// 1 % of the hero's start health every second until the boss dies or the run ends; while the
// hero burns, a successful attempt tries the linked stun instead.
class BurningEffect : public FightingEffectBase {
    EMBER_COMPONENT(BurningEffect)
public:
    static constexpr float BURNING_DELAY = 1.0f;
    ember::Ref<StunEffect> stunEffect;

    static bool BurningEffectActivated() { return _burningEffectActivated; }

    void UseFightingEffect() override;
    void ResetEffectCondition() override;
    // One tick.
    void Burn();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void SetClassFlag(bool running) override { _burningEffectActivated = running; }

private:
    ember::Routine StartBurn();
    static thread_local bool _burningEffectActivated;
};

}  // namespace emberpath
