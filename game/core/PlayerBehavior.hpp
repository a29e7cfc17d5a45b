#pragma once
#include <string>

#include "engine/animator.hpp"
#include "engine/color.hpp"
#include "engine/component.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// Names are enough here, because the class holds these types through Refs and pointers.
// EnemyBehavior.hpp names PlayerBehavior in the same way, so neither header has to include the
// other.
class ActiveRelics;
class EnemyBehavior;
class GameManager;
class PlayerAnimatorController;

// The hero: stats from the stored upgrades and relics, guarded health and stamina, the drain,
// the hero's side of a fight, resurrection and its damage boost.
class PlayerBehavior : public ember::Component {
    EMBER_COMPONENT(PlayerBehavior)
public:
    // EnemyBehavior and BleedingEffect copy this in their OnStart, so it has to be set before they
    // start. Being thread_local, it is separate for each thread.
    static thread_local ember::Ref<PlayerBehavior> instance;

    float attackDelay = 1.0f;
    float ressurectionDamageBoost = 2.0f;
    int ressurectionDamageBoostTime = 10;
    int _damage = 0;
    int _currentHealth = 0;
    int _armor = 0;
    int _oneHP_Percent = 0;
    float currentStamina = 100.0f;  // the scene's value is the start and maximum stamina
    float staminaUseRate = 1.0f;    // per second of scaled time; 0 while draining is stopped
    ember::Ref<ember::Text> currentHealthText, maxHealthText, damageText, armorText;
    ember::Ref<ember::Image> healthFilledBar, staminaFilledBar;
    ember::Ref<PlayerAnimatorController> animatorController;
    ember::Ref<ember::Text> ressurectBoostText;
    ember::Ref<ember::Animator> ressurectTextAnimator;
    ember::Ref<ember::Text> ressurectionTimerText;
    ember::Ref<ember::GameObject> dmgPosition;
    ember::Ref<ember::Image> relicImage;
    ember::Ref<ember::Text> relicDescription;
    ember::Ref<ActiveRelics> activeRelics;
    ember::Ref<ember::Animator> playerAnimator;
    ember::Ref<ember::Animator> obtainedRelicAnimator;
    ember::Ref<ember::Animator> gemsAddAnimator;
    ember::Ref<ember::Animator> effectsAnimator;
    ember::Ref<ember::Animator> increasedDamageAnimator;
    ember::Ref<ember::SpriteRenderer> _renderer;
    ember::Ref<EnemyBehavior> Enemy;
    ember::Ref<EnemyBehavior> LastEnemy;
    int MaxHealth = 0;  // written only by the hero
    float MaxStamina = 0.0f;
    int CoinsCount = 0;
    int MagicStonesCount = 0;
    ember::Ref<GameManager> _gameManager;
    float _healthFillingDivider = 1.0f;
    float _staminaFillingDivider = 1.0f;
    float _defaultStaminaUseRate = 0.0f;
    bool _isOnStaminaRanOutEventCalled = false;
    bool _isInCombat = false;
    bool _isPlayerDefeated = false;
    bool _isDamageBoosted = false;
    bool _isPlayerStunned = false;
    int _baseHealth = 0;
    int _baseDamage = 0;
    ember::Color _defaultColor = ember::Color::white;
    // What runs on top of the hero's own damage (stored, relic, bought) for a while: the
    // resurrection boost's gain and a weakening debuff's loss. Each ends by taking back only its
    // own share, so once none runs the damage is the hero's own again.
    int _damageBoostGain = 0;
    int _damageWeakeningPercentage = 0;  // 0: nothing weakens the hero
    int _damageWeakeningLoss = 0;

    bool IsPlayerHealthWasted() const { return _currentHealth == 0; }
    // Fallen, by health or stamina, and not resurrected yet.
    bool IsPlayerDefeated() const { return _isPlayerDefeated; }
    int Health() const { return _currentHealth; }
    // Ignored once health or stamina is spent; otherwise clamped to [0, MaxHealth].
    void SetHealth(int value);
    float Stamina() const { return currentStamina; }
    void SetStamina(float value);
    int Damage() const { return _damage; }
    // Changes the hero's own damage: what the boost and a weakening hold stays theirs.
    void SetDamage(int value) { _damage = value; }
    int OwnDamage() const { return _damage - _damageBoostGain + _damageWeakeningLoss; }
    // Takes that percent off the damage, boost included (integers, truncated), until
    // EndDamageWeakening; the share follows the damage when the boost ends meanwhile.
    void WeakenDamage(int percentage);
    void EndDamageWeakening();
    int Armor() const { return _armor; }
    void SetArmor(int value) { _armor = value; }
    int OneHP_Percentage() const { return _oneHP_Percent; }
    float PlayerHitDelay() const { return attackDelay; }
    bool IsStunned() const { return _isPlayerStunned; }
    void SetIsStunned(bool stunned) { _isPlayerStunned = stunned; }
    ember::Animator* PlayerAnimator() const { return playerAnimator.Get(); }
    ember::Animator* GemsAddAnimator() const { return gemsAddAnimator.Get(); }
    ember::Animator* EffectsAnimator() const { return effectsAnimator.Get(); }
    ember::Image* RelicImage() const { return relicImage.Get(); }
    ember::Text* RelicDescription() const { return relicDescription.Get(); }
    ActiveRelics* ActiveRelicsController() const;

    void UpdateHealthBar();
    void UpdateStaminaBar();
    void UpdateDamageText();
    void UpdateArmorText();
    void UpdateAllStats();
    void UpdateHPOnRelicObtained();
    void UpdateDamageOnRelicObtained();
    void SetColor(ember::Color color);
    void ResetColor();
    void LaunchRelicObtainedWindow();
    bool IsGetRelic() const;
    void UnfreezeGemsAddAnimator();

    // The fight.
    void BeginAttackPlayer(float enemyAttackDelay);
    void PlayerGetHit();
    void AttackEnemy();
    void UseVampireRelic();
    // Lowers the flag and does nothing else; no routine is stopped by this call itself.
    void StopCombatRoutine() { _isInCombat = false; }
    // Clears Enemy but leaves LastEnemy as it was.
    void ResetEnemyLink() { Enemy.Reset(); }
    void ResetPlayerAttack();
    void SetPlayerDefeatedStatus() { _isPlayerDefeated = true; }
    void RevivePlayerDefeatedStatus() { _isPlayerDefeated = false; }
    // The normal rate lives in its own field, so stopping twice loses nothing and one
    // ContinueUseStamina restores it.
    void StopUseStamina() { staminaUseRate = 0.0f; }
    void ContinueUseStamina() { staminaUseRate = _defaultStaminaUseRate; }

    // Resurrection.
    void RefillStats();
    void BoostDamage();
    void ReviveStaminaStatus() { _isOnStaminaRanOutEventCalled = false; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFixedStep(float fixedDelta) override;
    void OnDisable() override;

private:
    ember::Routine AttackPlayer(float enemyHitDelay);
    ember::Routine BoostDamageOnRessurection();
    ember::Routine RessurectionTimer();
    void ApplyHealthBuff();
    int BuffedDamage() const;
    // _damage from the hero's own damage and what runs on top of it; refreshes the label.
    void ApplyDamageChanges(int ownDamage);
    void PlayEnemyAttackAnim();
    void StopEnemyRoutinesOfCurrentEnemy();
};

}  // namespace emberpath
