#pragma once
#include "game/enemies/FightingEffectBase.hpp"

namespace emberpath {

class BleedingEffect;

// The hero's damage 30 % lower for five seconds; each poison gives the linked bleed one try.
class PoisonEffect : public FightingEffectBase {
    EMBER_COMPONENT(PoisonEffect)
public:
    ember::Ref<BleedingEffect> bleedingEffect;
    static constexpr float POISONING_LENGTH = 5.0f;
    static constexpr int DAMAGE_DEBUFF_PERCENTAGE = 30;
    int _debuffedDamage = 0;
    int _normalDamage = 0;  // the hero's damage when this component's latest poison began

    static bool PoisonEffectActivated() { return _poisonEffectActivated; }

    void UseFightingEffect() override;
    void ResetEffectCondition() override;
    void DebuffDamage();
    void ResetDamage();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void SetClassFlag(bool running) override { _poisonEffectActivated = running; }

private:
    ember::Routine StarPoison();
    static thread_local bool _poisonEffectActivated;
};

}  // namespace emberpath
