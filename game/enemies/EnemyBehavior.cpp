/*
 * Carries an enemy from its scaled start to its payout. It moves left each fixed step until combat
 * or the end of the run zeroes its speed, and meeting the hero starts a routine that times the
 * hero's swings. EnemyTakeHit lowers health and, at 0, starts DelayedCombatEnd, which announces
 * the end, may give a relic and calls DestroyEnemy for the death and the pay. Upgrade has to come
 * before OnStart, which takes the health it finds as the maximum.
 */
#include "game/enemies/EnemyBehavior.hpp"

#include <algorithm>

#include "engine/physics2d.hpp"
#include "engine/world.hpp"
#include "game/core/EnemyAnimatorController.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerAnimatorController.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/FightingEffectBase.hpp"
#include "game/ui/Parallax.hpp"
#include "game/upgrades/RelicsManager.hpp"

namespace emberpath {

using EM = EventManager;

namespace {
// These must stay spelled like the matching keys in SavedKeys.hpp, or they would address different
// entries in the store.
constexpr const char* NecklaceValuePref = "NecklaceValue";
constexpr const char* MagicStonesPref = "MagicStones";
constexpr const char* NecklaceRelicEnabling = "NecklaceRelicEnabling";

// value + trunc(value * coefficient), in single precision.
int Scaled(int value, float coefficient) {
    // 10 with 0.25 gives 10 + 2 = 12; 3 with 0.25 stays 3, since 0.75 is cut to 0.
    return value + static_cast<int>(static_cast<float>(value) * coefficient);
}
}  // namespace

// Defined here because the included headers complete the types that EnemyBehavior.hpp only names.
FightingEffectBase* EnemyBehavior::FightingEffect() const { return fightingEffect.Get(); }
RelicsManager* EnemyBehavior::RelicManager() const { return relicsManager.Get(); }

// Works on the current values, so a second call compounds: 100 health at 0.5 becomes 150, then
// 225. The coin additions are computed afresh from the coefficient instead.
void EnemyBehavior::Upgrade(float hpAndArmorUpgradeCoef, float damageUpgradeCoef, float rewardUpgradeCoef) {
    currentHealth = Scaled(currentHealth, hpAndArmorUpgradeCoef);
    armor = Scaled(armor, hpAndArmorUpgradeCoef);
    damage = Scaled(damage, damageUpgradeCoef);
    // A coefficient of 0.5 gives 37 extra coins for a common mob, cut from 37.5, and 250 for a
    // boss. The 75 and 500 are written out here, so changing the reward constants does not change
    // them.
    commonCoinsAddition = static_cast<int>(75.0f * rewardUpgradeCoef);
    bossCoinsAddition = static_cast<int>(500.0f * rewardUpgradeCoef);
}

void EnemyBehavior::OnStart() {
    _player = PlayerBehavior::instance;
    SubscribeOnEvents();
    if (RelicsManager* relics = relicsManager.Get()) _relicType = relics->relicType;
    _playerAnimator = PlayerAnimatorController::instance;
    _enemyAnimator = EnemyAnimatorController::instance;
    // From here on this is the ceiling for the clamp in EnemyTakeHit, and the divider below is the
    // full length of the health bar.
    _maxHealth = currentHealth;
    _startHealthDivider = static_cast<float>(currentHealth);
    _gameManager = GameManager::instance;
    if (EM::IsGameOver()) moveSpeed = 0.0f;  // created after the run ended: it stands
}

void EnemyBehavior::OnDisable() { UnsubscribeFromEvents(); }

void EnemyBehavior::SubscribeOnEvents() {
    if (_subscribed) return;
    EM::OnEnemyMetPlayer.Subscribe(this, &EnemyBehavior::BeginAttackEnemy);
    EM::OnCombatStart.Subscribe(this, &EnemyBehavior::StopEnemyMovement);
    EM::OnGameOver.Subscribe(this, &EnemyBehavior::StopEnemyMovement);
    EM::OnRessurected.Subscribe(this, &EnemyBehavior::SetSpeedOfParallax);
    _subscribed = true;
}

void EnemyBehavior::UnsubscribeFromEvents() {
    // KillEnemy unsubscribes while the body still exists, and OnDisable asks again later; the flag
    // turns the second call into a no-op.
    if (!_subscribed) return;
    EM::OnEnemyMetPlayer.Unsubscribe(this, &EnemyBehavior::BeginAttackEnemy);
    EM::OnCombatStart.Unsubscribe(this, &EnemyBehavior::StopEnemyMovement);
    EM::OnGameOver.Unsubscribe(this, &EnemyBehavior::StopEnemyMovement);
    EM::OnRessurected.Unsubscribe(this, &EnemyBehavior::SetSpeedOfParallax);
    _subscribed = false;
}

void EnemyBehavior::OnFixedStep(float fixedDelta) {
    ember::Vec3 position = transform().position();
    // Positive speed moves left: 2.0 over a 0.02 second step is 0.04 units. Speed 0 makes the
    // enemy stand.
    position.x -= moveSpeed * fixedDelta;
    position.z = 0.0f;
    transform().SetPosition(position);
}

void EnemyBehavior::SetSpeedOfParallax() {
    // With no Parallax instance the old speed stays.
    if (Parallax* ground = Parallax::instance.Get()) moveSpeed = ground->ParallaxDefaultSpeed();
}

// Meant to run once per fight, as each call starts its own loop and two loops would both trigger
// swings.
void EnemyBehavior::BeginAttackEnemy(float playerAttackDelay) { StartRoutine(AttackEnemy(playerAttackDelay)); }

// Paces the hero's swings; a stun holds them, and a full delay follows the stun.
ember::Routine EnemyBehavior::AttackEnemy(float playerHitDelay) {
    if (enemyType == EnemyType::Boss) EM::SendOnBossEncounterBegin();
    while (true) {
        PlayerBehavior* hero = _player.Get();
        if (hero && hero->IsStunned()) {
            // Gives up the frame while the hero is stunned; looping without a wait here would hang
            // the game.
            co_await ember::NextFrame();
            continue;
        }
        co_await ember::WaitSeconds(playerHitDelay);
        // A stun that began during the wait takes this swing too: set now, the trigger would
        // wait out the stun and swing the moment it ends, not a full delay later.
        if (hero && hero->IsStunned()) continue;
        // Only plays the swing. No health changes here; a blow counts when EnemyTakeHit is called.
        if (PlayerAnimatorController* relay = _playerAnimator.Get()) relay->PlayAttackAnim();
    }
}

void EnemyBehavior::EnemyTakeHit(int heroDamage) {
    // Armor comes off first, the necklace may double the rest, and the cap comes last. A blow of
    // 30 against armor 10 leaves 20, doubled to 40, and with 25 health left both the loss and the
    // number shown are 25. Armor at or above the blow gives 0, which doubling leaves at 0.
    int currentDamage = std::max(0, static_cast<int>(static_cast<float>(heroDamage) - static_cast<float>(armor)));
    if (RelicsManager::IsRelicObtained(NecklaceRelicEnabling)) BuffDamageByNecklaceRelic(currentDamage);
    if (currentDamage > currentHealth) currentDamage = currentHealth;  // the number never exceeds what is left
    currentHealth = std::clamp(currentHealth - currentDamage, 0, _maxHealth);
    UpdateHealthbar();
    if (EnemyAnimatorController* relay = _enemyAnimator.Get()) relay->PlayGotHitAnim();
    UseVampireRelic();
    if (GameManager* manager = _gameManager.Get())
        if (ember::GameObject* at = dmgPosition.Get()) manager->ShowTakenDamageText(currentDamage, at->transform);
    if (IsEnemyHealthWasted()) StartRoutine(DelayedCombatEnd());
}

void EnemyBehavior::BuffDamageByNecklaceRelic(int& currentDamage) {
    // A stored 15 doubles the damage on rolls 0 to 14; a stored 0 never does.
    if (world().random.Range(0, 100) < world().prefs().GetInt(NecklaceValuePref)) {
        if (ember::Animator* effect = effectAnimator.Get()) effect->SetTrigger("OnDamageDoubled");
        currentDamage *= 2;
    }
}

void EnemyBehavior::UseVampireRelic() {
    if (PlayerBehavior* hero = _player.Get()) hero->UseVampireRelic();
}

void EnemyBehavior::UpdateHealthbar() {
    if (ember::Image* bar = healthFilledBar.Get())
        bar->SetFillAmount(static_cast<float>(currentHealth) / _startHealthDivider);
}

// One frame after the fatal blow.
ember::Routine EnemyBehavior::DelayedCombatEnd() {
    co_await ember::WaitSeconds(0.0);
    // Sent before DestroyEnemy, so listeners hear of the encounter's end ahead of the boss's own
    // end event and the pay.
    EM::SendOnEncounterEnd();
    RelicsManager* relics = relicsManager.Get();
    // A boss gives its relic only if the player does not have it yet; without a manager this step
    // is skipped.
    if (enemyType == EnemyType::Boss && relics && !relics->IsRelicObtained(_relicType)) relics->GiveRelic();
    // Has to stay the last step, with nothing awaited after it, because KillEnemy stops all
    // routines on this enemy, this one included.
    DestroyEnemy();
}

void EnemyBehavior::DestroyEnemy() {
    KillEnemy();
    AddReward();
    EM::SendOnHuntingQuestProgressUpdate();
}

void EnemyBehavior::KillEnemy() {
    if (enemyType == EnemyType::Boss) EM::SendOnBossEncounterEnd();
    // Comes before the drift speed is set: a later combat start or game over would otherwise zero
    // it, and a later meeting would start a swing loop on a dead enemy.
    UnsubscribeFromEvents();
    if (EnemyAnimatorController* relay = _enemyAnimator.Get()) relay->PlayDeathAnim();
    SetSpeedOfParallax();  // the body drifts off with the ground
    // Ends the endless loop in AttackEnemy, which has no exit of its own.
    StopAllRoutines();
    TurnOffHealthbar();
    // Takes the body out of collisions for one second, until TurnOnCollider runs.
    TurnOffCollider();
    Invoke(&EnemyBehavior::TurnOnCollider, 1.0f);
}

void EnemyBehavior::TurnOffHealthbar() {
    if (ember::GameObject* bar = healthBarGO.Get()) bar->SetActive(false);
}

void EnemyBehavior::TurnOffCollider() {
    if (auto* collider = gameObject().GetComponent<ember::BoxCollider2D>()) collider->SetEnabled(false);
}

// Enabled again so that the off-screen remover can catch the body.
void EnemyBehavior::TurnOnCollider() {
    if (auto* collider = gameObject().GetComponent<ember::BoxCollider2D>()) collider->SetEnabled(true);
}

void EnemyBehavior::AddReward() {
    const int bonus = world().prefs().GetInt("RewardValue", 0);
    switch (enemyType) {
        case EnemyType::CommonMob: {
            // With a bonus of 10 and an addition of 37, low is 122 and the upper argument is 10 +
            // 37 + 100 + 1 = 148.
            const int low = bonus + commonCoinsAddition + COMMON_MOB_START_REWARD;
            _coinsReward = world().random.Range(low, bonus + commonCoinsAddition + COMMON_MOB_END_REWARD + 1);
            AddCoins();
            break;
        }
        case EnemyType::Boss:
            // A boss pays either stones or coins, not both. A chance of 0 always pays coins, since
            // no roll is below 0.
            if (world().random.Range(0.0f, 1.0f) < magicStoneChance) {
                AddStones();
                // AddCoins sends its own event, but AddStones does not, so it is sent here.
                EM::SendOnStonesAdd();
            } else {
                // A bonus of 10 and an addition of 250 pay 10 + 250 + 500 = 760.
                _coinsReward = bonus + bossCoinsAddition + BOSS_REWARD;
                AddCoins();
            }
            break;
        case EnemyType::None: break;
    }
}

void EnemyBehavior::AddCoins() {
    // Added before the event, so that a listener reading the hero's count finds the new total.
    if (PlayerBehavior* hero = _player.Get()) hero->CoinsCount += _coinsReward;
    EM::SendOnCoinsAdd();
    SetGameplayTrigger("GainCoins");
}

// Stones from a boss are paid double, and stored at once.
void EnemyBehavior::AddStones() {
    ember::Prefs& prefs = world().prefs();
    // A reward of 3 adds 6 to the store and 6 to the hero's count. Both are written before
    // UpdateStonesCount is called.
    prefs.SetInt(MagicStonesPref, prefs.GetInt(MagicStonesPref) + magicStoneReward * 2);
    if (PlayerBehavior* hero = _player.Get()) hero->MagicStonesCount += magicStoneReward * 2;
    if (GameManager* manager = _gameManager.Get()) manager->UpdateStonesCount();
    SetGameplayTrigger("GainStones");
}

void EnemyBehavior::SetGameplayTrigger(std::string_view trigger) {
    if (GameManager* manager = _gameManager.Get())
        if (ember::Animator* display = manager->GameplayAnimator()) display->SetTrigger(trigger);
}

void EnemyBehavior::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("category", Name(category));
    d.Field("currentHealth", currentHealth);
    d.Field("armor", armor);
    d.Field("damage", damage);
    d.Field("attackDelay", attackDelay);
    d.Field("moveSpeed", moveSpeed);
    d.Field("enemyType", Name(enemyType));
    d.Field("magicStoneReward", magicStoneReward);
    d.Field("magicStoneChance", magicStoneChance);
    d.Field("fightingEffect", ember::InspectValue(fightingEffect));
    d.Field("relicsManager", ember::InspectValue(relicsManager));
    d.Field("healthFilledBar", ember::InspectValue(healthFilledBar));
    d.Field("animController", ember::InspectValue(animController));
    d.Field("healthBarGO", ember::InspectValue(healthBarGO));
    d.Field("dmgPosition", ember::InspectValue(dmgPosition));
    d.Field("effectAnimator", ember::InspectValue(effectAnimator));
    d.Field("CoinsReward", _coinsReward);
    d.Field("_player", ember::InspectValue(_player));
    d.Field("_gameManager", ember::InspectValue(_gameManager));
    d.Field("_startHealthDivider", _startHealthDivider);
    d.Field("_maxHealth", _maxHealth);
    d.Field("COMMON_MOB_START_REWARD", COMMON_MOB_START_REWARD);
    d.Field("COMMON_MOB_END_REWARD", COMMON_MOB_END_REWARD);
    d.Field("BOSS_REWARD", BOSS_REWARD);
    d.Field("commonCoinsAddition", commonCoinsAddition);
    d.Field("bossCoinsAddition", bossCoinsAddition);
    d.Field("_relicType", Name(_relicType));
    // DestroyEnemy pays the reward and sends the quest update, while KillEnemy below plays the
    // death without either. Neither gives a relic, as that happens in DelayedCombatEnd.
    d.Operation("DestroyEnemy", [this] { DestroyEnemy(); });
    d.Operation("KillEnemy", [this] { KillEnemy(); });
    d.Operation("StopEnemyRoutines", [this] { StopEnemyRoutines(); });
}

}  // namespace emberpath
