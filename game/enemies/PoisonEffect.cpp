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

// Integer arithmetic: 30 % of a damage below 4 is nothing. The hero keeps what the poison took,
// so that its end gives back only that, whatever else changed the damage meanwhile.
void PoisonEffect::DebuffDamage() {
    PlayerBehavior* hero = GetPlayer();
    if (!hero) return;
    _normalDamage = hero->Damage();
    hero->WeakenDamage(DAMAGE_DEBUFF_PERCENTAGE);
    _debuffedDamage = hero->Damage();
}

// Gives back what a running poison took; with none running, nothing changes.
void PoisonEffect::ResetDamage() {
    if (PlayerBehavior* hero = GetPlayer()) hero->EndDamageWeakening();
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
