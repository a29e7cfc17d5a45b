#pragma once
#include "game/enemies/FightingEffectBase.hpp"

namespace emberpath {

// Six ticks, a second apart, of 2 % of the hero's start health, or 4 % once a second bleed has
// landed while one ran; each new bleed starts the six ticks over.
class BleedingEffect : public FightingEffectBase {
    EMBER_COMPONENT(BleedingEffect)
public:
    static constexpr float BLEEDING_LENGTH = 5.0f;
    static constexpr float BLEEDING_DELAY = 1.0f;
    static constexpr int BLEEDING_MIN_PERCENT_OF_HP = 2;
    static constexpr int BLEEDING_MAX_PERCENT_OF_HP = 4;
    bool _isStackedAllowed = false;
    float _bleedingTimer = BLEEDING_LENGTH;  // ticks left minus one
    int _bleedDamage = 0;
    ember::RoutineHandle _bleedRoutine;

    static bool BleedingEffectActivated() { return _bleedingEffectActivated; }

    void UseFightingEffect() override;
    void ResetEffectCondition() override;
    // One tick.
    void Bleed();
    void ResetTimer() { _bleedingTimer = BLEEDING_LENGTH; }
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void SetClassFlag(bool running) override { _bleedingEffectActivated = running; }

private:
    ember::Routine StartBleed();
    static thread_local bool _bleedingEffectActivated;
};

}  // namespace emberpath
