#pragma once
#include "game/enemies/FightingEffectBase.hpp"

namespace emberpath {

class StunEffect;

// Every hero animation at half speed for six seconds, at a quarter when a freeze lands during a
// freeze; every attempt first gives the linked stun its own try.
class FreezeEffect : public FightingEffectBase {
    EMBER_COMPONENT(FreezeEffect)
public:
    static constexpr float FREEZE_LENGTH = 5.0f;
    static constexpr float FREEZING_DELAY = 1.0f;
    static constexpr float FREEZE_STRENGTH_PERCENTAGE = 0.5f;
    static constexpr float FREEZE_STRENGTH_MAX_PERCENTAGE = 0.75f;
    bool _isFreezingActive = false;
    float _freezingTimer = FREEZE_LENGTH;  // timer steps left minus one
    ember::RoutineHandle _freezeRoutine;
    ember::Ref<StunEffect> stunEffect;

    static bool FreezeEffectActivated() { return _freezeEffectActivated; }

    void UseFightingEffect() override;
    void ResetEffectCondition() override;
    void SlowdownPlayer() { SetHeroSpeed(1.0f - FREEZE_STRENGTH_PERCENTAGE); }
    void MaxSlowdownPlayer() { SetHeroSpeed(1.0f - FREEZE_STRENGTH_MAX_PERCENTAGE); }
    void ResetTimer() { _freezingTimer = FREEZE_LENGTH; }
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void SetClassFlag(bool running) override { _freezeEffectActivated = running; }

private:
    ember::Routine Freeze(bool wasFreezing);
    void SetHeroSpeed(float speed);
    static thread_local bool _freezeEffectActivated;
};

}  // namespace emberpath
