/*
 * Runs bleeding on the hero as a timed routine. An attempt that passes the base gate starts it, or
 * restarts it with stronger ticks if one is already running. StartBleed sets the tint and flags,
 * announces the change, ticks through Bleed and finishes in ResetEffectCondition, which undoes the
 * setup. The static flag is shared by the instances on a thread and is what ActiveDebuffs reads.
 */
#include "game/enemies/BleedingEffect.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/PoisonEffect.hpp"

namespace emberpath {

thread_local bool BleedingEffect::_bleedingEffectActivated = false;

void BleedingEffect::OnStart() {
    player = PlayerBehavior::instance;
    _isEffectActivated = false;
    _isStackedAllowed = false;
    _bleedingEffectActivated = false;
    _bleedingTimer = BLEEDING_LENGTH;
}

void BleedingEffect::UseFightingEffect() {
    if (!PassesGate()) return;
    // A second bleed landing when the timer is down to 2 sets it back to 5, and the ticks that
    // follow use the higher percentage.
    if (_isEffectActivated) {
        _isStackedAllowed = true;
        _bleedingTimer = BLEEDING_LENGTH;
    }
    // Without this stop, two loops would count down the same timer and both would hurt the hero.
    // The stopped routine never reaches ResetEffectCondition, so the stacking flag carries over.
    if (_bleedRoutine) StopRoutine(_bleedRoutine);
    _bleedRoutine = StartRoutine(StartBleed());
}

ember::Routine BleedingEffect::StartBleed() {
    SetPlayerEffectColor();
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* effects = hero->EffectsAnimator()) effects->SetTrigger("Bleeding");
    _isEffectActivated = true;
    // Raised before the event, because listeners read the flag when told of a change.
    _bleedingEffectActivated = true;
    EventManager::SendOnEffectChanged();
    // The test includes 0: starting at 5, ticks leave 4, 3, 2, 1, 0 and -1, which makes six.
    while (_bleedingTimer >= 0.0f) {
        co_await ember::WaitSeconds(BLEEDING_DELAY);
        _bleedingTimer -= 1.0f;
        Bleed();
    }
    ResetEffectCondition();
}

// The hero staggers under the stun's pose, but is not stunned: its swings keep their pace.
void BleedingEffect::Bleed() {
    PlayerBehavior* hero = GetPlayer();
    if (!hero) return;
    // With 3 health points per percent, a tick costs 3 * 2 = 6, or 3 * 4 = 12 once stacked.
    _bleedDamage = hero->OneHP_Percentage() * (_isStackedAllowed ? BLEEDING_MAX_PERCENT_OF_HP : BLEEDING_MIN_PERCENT_OF_HP);
    if (ember::Animator* animator = hero->PlayerAnimator()) animator->SetBool("Stun", true);
    hero->SetHealth(hero->Health() - _bleedDamage);
    hero->UpdateHealthBar();
}

void BleedingEffect::ResetEffectCondition() {
    if (!PoisonEffect::PoisonEffectActivated()) ResetPlayerEffectColor();  // a running poison keeps its tint
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* animator = hero->PlayerAnimator()) animator->SetBool("Stun", false);
    _bleedingEffectActivated = false;
    _isEffectActivated = false;
    _isStackedAllowed = false;
    // Refilled here because StartBleed does not set the timer; the next first bleed depends on
    // finding it full.
    _bleedingTimer = BLEEDING_LENGTH;
    EventManager::SendOnEffectChanged();
}

void BleedingEffect::Describe(ember::Inspector& d) {
    FightingEffectBase::Describe(d);
    d.Field("BLEEDING_LENGTH", BLEEDING_LENGTH);
    d.Field("BLEEDING_DELAY", BLEEDING_DELAY);
    d.Field("BLEEDING_MIN_PERCENT_OF_HP", BLEEDING_MIN_PERCENT_OF_HP);
    d.Field("BLEEDING_MAX_PERCENT_OF_HP", BLEEDING_MAX_PERCENT_OF_HP);
    d.Field("_isStackedAllowed", _isStackedAllowed);
    d.Field("_bleedingTimer", _bleedingTimer);
    d.Field("_bleedDamage", _bleedDamage);
    d.Field("_bleedRoutine", ember::InspectValue(_bleedRoutine));
    d.Field("BleedingEffectActivated", _bleedingEffectActivated);
    // Takes one tick's health at once and leaves the timer where it is.
    d.Operation("Bleed", [this] { Bleed(); });
    d.Operation("ResetTimer", [this] { ResetTimer(); });
}

}  // namespace emberpath
