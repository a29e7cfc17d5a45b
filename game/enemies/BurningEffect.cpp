#include "game/enemies/BurningEffect.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/StunEffect.hpp"

namespace emberpath {

thread_local bool BurningEffect::_burningEffectActivated = false;

void BurningEffect::OnStart() {
    player = PlayerBehavior::instance;
    _isEffectActivated = false;
    _burningEffectActivated = false;
}

// The stun makes a whole attempt of its own: its chance, its test of the hero, its block.
void BurningEffect::UseFightingEffect() {
    if (!PassesGate()) return;
    if (_isEffectActivated) {
        if (StunEffect* stun = stunEffect.Get()) stun->UseFightingEffect();
        return;
    }
    StartRoutine(StartBurn());
}

// Runs until the routines are stopped by the boss's death or the end of the run.
ember::Routine BurningEffect::StartBurn() {
    SetPlayerEffectColor();
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* effects = hero->EffectsAnimator()) effects->SetTrigger("Burning");
    _isEffectActivated = true;
    _burningEffectActivated = true;
    EventManager::SendOnEffectChanged();
    for (;;) {
        co_await ember::WaitSeconds(BURNING_DELAY);
        Burn();
    }
}

void BurningEffect::Burn() {
    PlayerBehavior* hero = GetPlayer();
    if (!hero) return;
    hero->SetHealth(hero->Health() - hero->OneHP_Percentage());
    hero->UpdateHealthBar();
}

void BurningEffect::ResetEffectCondition() {
    ResetPlayerEffectColor();
    _burningEffectActivated = false;
    _isEffectActivated = false;
    EventManager::SendOnEffectChanged();
}

void BurningEffect::Describe(ember::Inspector& d) {
    FightingEffectBase::Describe(d);
    d.Field("BURNING_DELAY", BURNING_DELAY);
    d.Field("stunEffect", ember::InspectValue(stunEffect));
    d.Field("BurningEffectActivated", _burningEffectActivated);
    d.Operation("Burn", [this] { Burn(); });
}

}  // namespace emberpath
