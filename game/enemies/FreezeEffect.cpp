/*
 * Slows the hero's animator for a counted number of one-second steps. An attempt that passes the
 * gate replaces a running freeze: the old routine is stopped, its effects are undone, and a new
 * one starts at the stronger slowdown. The stun reads the class flag to decide on the hero's tint,
 * so the flag has to match what is running.
 */
#include "game/enemies/FreezeEffect.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/StunEffect.hpp"

namespace emberpath {

thread_local bool FreezeEffect::_freezeEffectActivated = false;

void FreezeEffect::OnStart() {
    player = PlayerBehavior::instance;
    _isFreezingActive = false;
    _freezingTimer = FREEZE_LENGTH;
    _freezeEffectActivated = false;
}

// The stun's try comes first and whatever the freeze's own rolls say.
void FreezeEffect::UseFightingEffect() {
    if (StunEffect* stun = stunEffect.Get()) stun->UseFightingEffect();
    if (!PassesGate()) return;
    // Read before the reset below clears it. A first freeze gives speed 1 - 0.5 = 0.5, one landing
    // on it 1 - 0.75 = 0.25, and a third again 0.25.
    const bool wasFreezing = _isEffectActivated;
    if (_freezeRoutine) {
        StopRoutine(_freezeRoutine);
        ResetEffectCondition();
    }
    _freezeRoutine = StartRoutine(Freeze(wasFreezing));
}

ember::Routine FreezeEffect::Freeze(bool wasFreezing) {
    SetPlayerEffectColor();
    if (wasFreezing) MaxSlowdownPlayer();
    else SlowdownPlayer();
    _isEffectActivated = true;
    _freezeEffectActivated = true;
    // Sent after both flags are up, so that a listener asking FreezeEffectActivated gets the new
    // state.
    EventManager::SendOnEffectChanged();
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* effects = hero->EffectsAnimator()) effects->SetTrigger("Freeze");
    // Starting at 5, the checks see 5, 4, 3, 2, 1 and 0, so six waits pass before -1 ends the
    // loop.
    while (_freezingTimer >= 0.0f) {
        co_await ember::WaitSeconds(FREEZING_DELAY);
        _freezingTimer -= 1.0f;
    }
    ResetEffectCondition();
}

// The hero's animator only: its strike frame comes later, but the pace of its swings, the
// enemy's blows and the run go on as before.
void FreezeEffect::SetHeroSpeed(float speed) {
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* animator = hero->PlayerAnimator()) animator->speed = speed;
}

void FreezeEffect::ResetEffectCondition() {
    ResetPlayerEffectColor();
    SetHeroSpeed(1.0f);
    _freezeEffectActivated = false;
    _isEffectActivated = false;
    EventManager::SendOnEffectChanged();
    // Without this refill the next freeze would find -1 and end without a single wait.
    _freezingTimer = FREEZE_LENGTH;
}

void FreezeEffect::Describe(ember::Inspector& d) {
    FightingEffectBase::Describe(d);
    d.Field("FREEZE_LENGTH", FREEZE_LENGTH);
    d.Field("FREEZING_DELAY", FREEZING_DELAY);
    d.Field("FREEZE_STRENGTH_PERCENTAGE", FREEZE_STRENGTH_PERCENTAGE);
    d.Field("FREEZE_STRENGTH_MAX_PERCENTAGE", FREEZE_STRENGTH_MAX_PERCENTAGE);
    d.Field("_isFreezingActive", _isFreezingActive);
    d.Field("_freezingTimer", _freezingTimer);
    d.Field("_freezeRoutine", ember::InspectValue(_freezeRoutine));
    d.Field("stunEffect", ember::InspectValue(stunEffect));
    d.Field("FreezeEffectActivated", _freezeEffectActivated);
    // Sets the speed alone, with no flag or timer, so it lasts until a reset or another freeze.
    d.Operation("SlowdownPlayer", [this] { SlowdownPlayer(); });
    d.Operation("MaxSlowdownPlayer", [this] { MaxSlowdownPlayer(); });
    d.Operation("ResetTimer", [this] { ResetTimer(); });
}

}  // namespace emberpath
