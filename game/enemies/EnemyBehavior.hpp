/*
 * Holds an enemy's stats, links and pay, and declares the calls that take it through a fight.
 * Upgrade scales the stats, and OnStart then derives the maximum health and the bar's divider from
 * them. BeginAttackEnemy starts the timing of the hero's swings, EnemyTakeHit applies a blow, and
 * DestroyEnemy or KillEnemy ends the enemy with or without pay.
 */
#pragma once
#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class EnemyAnimatorController;
class FightingEffectBase;
class GameManager;
class PlayerAnimatorController;
class PlayerBehavior;
class RelicsManager;

// Every enemy, common mob or boss: scaled once by the stage, walks in, paces the hero's swings,
// takes the hero's blows, and at 0 health ends the fight, pays and drifts away with the ground.
class EnemyBehavior : public ember::Component {
    EMBER_COMPONENT(EnemyBehavior)
public:
    QuestCategory category = QuestCategory::Hunting;
    int currentHealth = 100;
    int armor = 0;
    int damage = 10;
    // The enemy's own delay, handed out by EnemyHitDelay; the loop in AttackEnemy uses the hero's
    // delay instead.
    float attackDelay = 1.5f;
    float moveSpeed = 2.0f;
    EnemyType enemyType = EnemyType::CommonMob;
    int magicStoneReward = 0;
    // A fraction compared with a roll between 0 and 1, so 0.25 means roughly one boss in four pays
    // stones.
    float magicStoneChance = 0.0f;
    ember::Ref<FightingEffectBase> fightingEffect;
    ember::Ref<RelicsManager> relicsManager;
    ember::Ref<ember::Image> healthFilledBar;
    ember::Ref<ember::Animator> animController;
    ember::Ref<ember::GameObject> healthBarGO;
    ember::Ref<ember::GameObject> dmgPosition;
    ember::Ref<ember::Animator> effectAnimator;
    ember::Ref<PlayerBehavior> _player;
    ember::Ref<GameManager> _gameManager;
    ember::Ref<PlayerAnimatorController> _playerAnimator;
    ember::Ref<EnemyAnimatorController> _enemyAnimator;
    // Starts at 1 so that the bar's division is defined even before OnStart sets the real value.
    float _startHealthDivider = 1.0f;
    int _maxHealth = 0;
    static constexpr int COMMON_MOB_START_REWARD = 75;
    static constexpr int COMMON_MOB_END_REWARD = 100;
    static constexpr int BOSS_REWARD = 500;
    int commonCoinsAddition = 0;
    int bossCoinsAddition = 0;
    // Holds a real choice only after OnStart has copied it from relicsManager; until then
    // Endurance is just the default.
    RelicType _relicType = RelicType::Endurance;

    int CoinsReward() const { return _coinsReward; }
    ember::Animator* AnimController() const { return animController.Get(); }
    float EnemyHitDelay() const { return attackDelay; }
    FightingEffectBase* FightingEffect() const;
    EnemyType GetEnemyType() const { return enemyType; }
    RelicsManager* RelicManager() const;
    ember::Animator* EffectAnimator() const { return effectAnimator.Get(); }
    int Health() const { return currentHealth; }
    // A raw write: no clamp, no bar update and no death check. A value above _maxHealth lasts only
    // until the next blow clamps it.
    void SetHealth(int value) { currentHealth = value; }
    int Armor() const { return armor; }
    void SetArmor(int value) { armor = value; }
    int Damage() const { return damage; }
    void SetDamage(int value) { damage = value; }

    // Called by the spawner on a fresh copy, before it first runs.
    void Upgrade(float hpAndArmorUpgradeCoef, float damageUpgradeCoef, float rewardUpgradeCoef);
    // Takes the hero's delay, not this enemy's attackDelay.
    void BeginAttackEnemy(float playerAttackDelay);
    void EnemyTakeHit(int damage);
    void DestroyEnemy();
    void KillEnemy();
    // This also halts the hero's swings, because the loop that triggers them runs on the enemy.
    void StopEnemyRoutines() { StopAllRoutines(); }
    void TurnOnCollider();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void OnFixedStep(float fixedDelta) override;
    void OnDisable() override;

private:
    bool IsEnemyHealthWasted() const { return currentHealth <= 0; }
    void AddReward();
    void AddCoins();
    void AddStones();
    void TurnOffCollider();
    void TurnOffHealthbar();
    void UpdateHealthbar();
    // Changes the caller's number in place when the roll succeeds and leaves it alone otherwise.
    void BuffDamageByNecklaceRelic(int& currentDamage);
    void UseVampireRelic();
    void SetSpeedOfParallax();
    void StopEnemyMovement() { moveSpeed = 0.0f; }
    void SubscribeOnEvents();
    void UnsubscribeFromEvents();
    ember::Routine AttackEnemy(float playerHitDelay);
    ember::Routine DelayedCombatEnd();
    void SetGameplayTrigger(std::string_view trigger);

    // The latest coin payout; it stays unchanged when a boss pays in stones.
    int _coinsReward = 0;
    bool _subscribed = false;
};

}  // namespace emberpath
