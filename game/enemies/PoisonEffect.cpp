#include "game/enemies/PoisonEffect.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/BleedingEffect.hpp"

namespace emberpath {

thread_local bool PoisonEffect::_poisonEffectActivated = false;

void PoisonEffect::OnStart() {
    player = PlayerBehavior::instance;
    _isEffectActivated = false;
    _poisonEffectActivated = false;
}

// A running poison is neither restarted nor lengthened.
void PoisonEffect::UseFightingEffect() {
    if (!PassesGate(WhileRunning::Ignore)) return;
    StartRoutine(StarPoison());
}

ember::Routine PoisonEffect::StarPoison() {
    SetPlayerEffectColor();
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* effects = hero->EffectsAnimator()) effects->SetTrigger("Poison");
    _isEffectActivated = true;
    _poisonEffectActivated = true;
    DebuffDamage();
    if (BleedingEffect* bleed = bleedingEffect.Get()) bleed->UseFightingEffect();
    EventManager::SendOnEffectChanged();
    co_await ember::WaitSeconds(POISONING_LENGTH);
    ResetEffectCondition();
}

// Integer arithmetic: 30 % of a damage below 4 is nothing.
void PoisonEffect::DebuffDamage() {
    PlayerBehavior* hero = GetPlayer();
    if (!hero) return;
    const int damage = hero->Damage();
    _debuffedDamage = damage - damage * DAMAGE_DEBUFF_PERCENTAGE / 100;
    _normalDamage = damage;
    hero->SetDamage(_debuffedDamage);
    hero->UpdateDamageText();
}

// Every reset writes back the damage saved at this component's latest poison, also a reset by
// the boss's death or the run's end when no poison runs.
void PoisonEffect::ResetDamage() {
    PlayerBehavior* hero = GetPlayer();
    if (!hero || _normalDamage == 0) return;
    hero->SetDamage(_normalDamage);
    hero->UpdateDamageText();
}

void PoisonEffect::ResetEffectCondition() {
    if (!BleedingEffect::BleedingEffectActivated()) ResetPlayerEffectColor();  // a running bleed keeps its tint
    _poisonEffectActivated = false;
    _isEffectActivated = false;
    ResetDamage();
    EventManager::SendOnEffectChanged();
}

void PoisonEffect::Describe(ember::Inspector& d) {
    FightingEffectBase::Describe(d);
    d.Field("bleedingEffect", ember::InspectValue(bleedingEffect));
    d.Field("POISONING_LENGTH", POISONING_LENGTH);
    d.Field("DAMAGE_DEBUFF_PERCENTAGE", DAMAGE_DEBUFF_PERCENTAGE);
    d.Field("_debuffedDamage", _debuffedDamage);
    d.Field("_normalDamage", _normalDamage);
    d.Field("PoisonEffectActivated", _poisonEffectActivated);
    d.Operation("DebuffDamage", [this] { DebuffDamage(); });
    d.Operation("ResetDamage", [this] { ResetDamage(); });
}

}  // namespace emberpath
