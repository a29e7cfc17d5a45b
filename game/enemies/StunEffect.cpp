/*
 * Holds the hero stunned for a random time, drawn anew for each stun. An attempt starts a routine
 * that marks the hero, switches its animator to the stun, announces the change and waits; the
 * reset then undoes this, and a game over runs the same reset. The hero has one tint for all
 * debuffs, so both the start and the reset look at the burning and freezing flags.
 */
#include "game/enemies/StunEffect.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"

namespace emberpath {

thread_local bool StunEffect::_stunEffectActivated = false;

void StunEffect::OnStart() {
    player = PlayerBehavior::instance;
    if (PlayerBehavior* hero = player.Get()) _playerAnimator = hero->PlayerAnimator();
    _isEffectActivated = false;
    _stunEffectActivated = false;
}

bool StunEffect::BurningOrFreezing() {
    return BurningEffect::BurningEffectActivated() || FreezeEffect::FreezeEffectActivated();
}

// A running stun is neither restarted nor lengthened.
void StunEffect::UseFightingEffect() {
    // Called without Ignore, so an attempt during a stun still rolls and can still show the
    // relic's block before the next line drops it.
    if (!PassesGate()) return;
    if (!_isEffectActivated) StartRoutine(Stun());
}

ember::Routine StunEffect::Stun() {
    SetPlayerEffectColor();
    PlayerBehavior* hero = GetPlayer();
    // Replaces the tint set just above when a burn or freeze is also running.
    if (hero && BurningOrFreezing())
        hero->SetColor(_mainEffectColor);
    ember::Animator* animator = _playerAnimator.Get();
    // Clears an attack already queued, which could otherwise still start a swing during the stun.
    if (animator) animator->ResetTrigger("Attack");
    if (hero)
        if (ember::Animator* effects = hero->EffectsAnimator()) effects->SetTrigger("Stun");
    _isEffectActivated = true;
    _stunEffectActivated = true;
    if (hero) hero->SetIsStunned(true);
    if (animator) {
        animator->SetBool("Stun", true);
        animator->SetTrigger("Idle");
    }
    EventManager::SendOnEffectChanged();
    _randomStunLength = world().random.Range(MIN_STUN_LENGHT, MAX_STUN_LENGHT);
    // The hero and animator pointers are not used past this wait; the reset looks both up again,
    // as either may be gone.
    co_await ember::WaitSeconds(_randomStunLength);
    ResetEffectCondition();
}

void StunEffect::ResetEffectCondition() {
    if (!BurningOrFreezing()) ResetPlayerEffectColor();  // a running burn or freeze keeps its tint
    if (ember::Animator* animator = _playerAnimator.Get()) animator->SetBool("Stun", false);
    if (PlayerBehavior* hero = GetPlayer()) hero->SetIsStunned(false);
    _stunEffectActivated = false;
    _isEffectActivated = false;
    EventManager::SendOnEffectChanged();
}

void StunEffect::Describe(ember::Inspector& d) {
    FightingEffectBase::Describe(d);
    d.Field("MIN_STUN_LENGHT", MIN_STUN_LENGHT);
    d.Field("MAX_STUN_LENGHT", MAX_STUN_LENGHT);
    d.Field("_randomStunLength", _randomStunLength);
    d.Field("_playerAnimator", ember::InspectValue(_playerAnimator));
    d.Field("StunEffectActivated", _stunEffectActivated);
    d.Field("_mainEffectColor", _mainEffectColor);
}

}  // namespace emberpath
