#pragma once
#include "engine/color.hpp"
#include "engine/component.hpp"

namespace emberpath {

class PlayerBehavior;

// What every boss debuff shares: the chance of an attempt, the hero's tint while it runs, the
// block by the protection relic, and the reset when the boss dies or the run ends. Each class
// keeps one flag, shared by its components, telling whether a debuff of that kind runs.
class FightingEffectBase : public ember::Component {
public:
    int activationChance = 0;  // percent, 0..100
    ember::Color _effectColor = ember::Color::white;
    ember::Ref<PlayerBehavior> player;
    bool _isEffectActivated = false;

    // One attempt to inflict the debuff.
    virtual void UseFightingEffect() = 0;
    // Ends the debuff and undoes its effects.
    virtual void ResetEffectCondition() = 0;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A uniform integer in [0, 100) is below activationChance.
    bool IsRandomAllowToActivatedEffect();
    PlayerBehavior* GetPlayer() const;
    void ShowDebuffEffect();
    void SetPlayerEffectColor();
    void ResetPlayerEffectColor();
    void StopAllEffects();
    bool IsEffectBlocked();

    // The gate every attempt passes first, in this order: the chance, (for a debuff that
    // ignores attempts while it runs) not running yet, a hero with health left and not fallen,
    // no block by the relic.
    enum class WhileRunning { Attempt, Ignore };
    bool PassesGate(WhileRunning whileRunning = WhileRunning::Attempt);

    // This class's shared flag.
    virtual void SetClassFlag(bool running) = 0;

private:
    static constexpr const char* ProtectionRelicEnabling = "ProtectionRelicEnabling";
};

}  // namespace emberpath
