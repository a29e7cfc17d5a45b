#include "game/enemies/FightingEffectBase.hpp"

#include "engine/animator.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/RelicsManager.hpp"

namespace emberpath {

using EM = EventManager;

// Both run in the same raise: the routine stops, then the condition is undone.
void FightingEffectBase::OnEnable() {
    EM::OnGameOver.Subscribe<FightingEffectBase>(this, &FightingEffectBase::StopAllEffects);
    EM::OnGameOver.Subscribe<FightingEffectBase>(this, &FightingEffectBase::ResetEffectCondition);
    EM::OnBossEncounterEnd.Subscribe<FightingEffectBase>(this, &FightingEffectBase::StopAllEffects);
    EM::OnBossEncounterEnd.Subscribe<FightingEffectBase>(this, &FightingEffectBase::ResetEffectCondition);
}

void FightingEffectBase::OnDisable() {
    EM::OnGameOver.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::StopAllEffects);
    EM::OnGameOver.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::ResetEffectCondition);
    EM::OnBossEncounterEnd.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::StopAllEffects);
    EM::OnBossEncounterEnd.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::ResetEffectCondition);
}

bool FightingEffectBase::IsRandomAllowToActivatedEffect() { return world().random.Range(0, 100) < activationChance; }

PlayerBehavior* FightingEffectBase::GetPlayer() const { return PlayerBehavior::instance.Get(); }

void FightingEffectBase::ShowDebuffEffect() {
    if (PlayerBehavior* hero = GetPlayer())
        if (ember::Animator* effects = hero->EffectsAnimator()) effects->SetTrigger("DebuffProtection");
}

void FightingEffectBase::SetPlayerEffectColor() {
    if (PlayerBehavior* hero = GetPlayer()) hero->SetColor(_effectColor);
}

void FightingEffectBase::ResetPlayerEffectColor() {
    if (PlayerBehavior* hero = GetPlayer()) hero->ResetColor();
}

void FightingEffectBase::StopAllEffects() { StopAllRoutines(); }

bool FightingEffectBase::IsEffectBlocked() {
    if (!RelicsManager::IsRelicObtained(ProtectionRelicEnabling)) return false;
    return world().random.Range(0, 100) < world().prefs().GetInt("ProtectionValue");
}

bool FightingEffectBase::PassesGate() {
    if (!IsRandomAllowToActivatedEffect()) return false;
    PlayerBehavior* hero = GetPlayer();
    if (!hero || hero->IsPlayerHealthWasted()) return false;
    if (IsEffectBlocked()) {
        ShowDebuffEffect();
        return false;
    }
    return true;
}

void FightingEffectBase::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("activationChance", activationChance);
    d.Field("_effectColor", {{"r", _effectColor.r}, {"g", _effectColor.g}, {"b", _effectColor.b}, {"a", _effectColor.a}});
    d.Field("player", ember::InspectValue(player));
    d.Field("_isEffectActivated", _isEffectActivated);
    d.Operation("UseFightingEffect", [this] { UseFightingEffect(); });
    d.Operation("ResetEffectCondition", [this] { ResetEffectCondition(); });
}

}  // namespace emberpath
