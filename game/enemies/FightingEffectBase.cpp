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

// A boss that leaves with the scene (a retry or the menu in the middle of its fight) gets no
// reset; its flag must not stay up for the icons and tints of the next run.
void FightingEffectBase::OnDestroy() {
    // Only a component whose own debuff runs lowers the shared flag, so destroying an idle one
    // leaves another's running debuff marked.
    if (_isEffectActivated) SetClassFlag(false);
}

void FightingEffectBase::OnDisable() {
    EM::OnGameOver.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::StopAllEffects);
    EM::OnGameOver.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::ResetEffectCondition);
    EM::OnBossEncounterEnd.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::StopAllEffects);
    EM::OnBossEncounterEnd.Unsubscribe<FightingEffectBase>(this, &FightingEffectBase::ResetEffectCondition);
}

// A chance of 25 passes the rolls 0 to 24; 0 never passes and 100 does every time.
bool FightingEffectBase::IsRandomAllowToActivatedEffect() { return world().random.Range(0, 100) < activationChance; }

// Reads the instance at each call, not the player field, and can give null, so callers check.
PlayerBehavior* FightingEffectBase::GetPlayer() const { return PlayerBehavior::instance.Get(); }

// Played for a debuff the relic turned away, not for one that lands.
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

// A stopped routine never reaches its closing reset, so flags, tint and hero state stay changed
// until ResetEffectCondition runs.
void FightingEffectBase::StopAllEffects() { StopAllRoutines(); }

bool FightingEffectBase::IsEffectBlocked() {
    if (!RelicsManager::IsRelicObtained(ProtectionRelicEnabling)) return false;
    return world().random.Range(0, 100) < world().prefs().GetInt("ProtectionValue");
}

bool FightingEffectBase::PassesGate(WhileRunning whileRunning) {
    if (!IsRandomAllowToActivatedEffect()) return false;
    if (whileRunning == WhileRunning::Ignore && _isEffectActivated) return false;
    PlayerBehavior* hero = GetPlayer();
    // A hero fallen by stamina still has health, and a swing already under way may yet land.
    if (!hero || hero->IsPlayerHealthWasted() || hero->IsPlayerDefeated()) return false;
    if (IsEffectBlocked()) {
        ShowDebuffEffect();
        return false;
    }
    return true;
}

void FightingEffectBase::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("activationChance", activationChance);
    d.Field("_effectColor", _effectColor);
    d.Field("player", ember::InspectValue(player));
    d.Field("_isEffectActivated", _isEffectActivated);
    d.Operation("UseFightingEffect", [this] { UseFightingEffect(); });
    d.Operation("ResetEffectCondition", [this] { ResetEffectCondition(); });
}

}  // namespace emberpath
