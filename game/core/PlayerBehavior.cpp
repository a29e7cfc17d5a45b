/*
 * Runs the hero's stats and reacts to the run's events. OnCreate builds health, damage and armor
 * from stored values and relic bonuses; from then on OnFixedStep drains stamina, and hits arrive
 * through PlayerGetHit. Either stat reaching 0 sends the game-over event, whose handlers stop the
 * drain and mark the hero defeated until the resurrection handlers undo that. Damage is kept as
 * the hero's own part plus a boost gain minus a weakening loss, so each temporary effect can end
 * without disturbing the others.
 */
#include "game/core/PlayerBehavior.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/number_text.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerAnimatorController.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/FightingEffectBase.hpp"
#include "game/upgrades/ActiveRelics.hpp"
#include "game/upgrades/RelicsManager.hpp"

namespace emberpath {

using EM = EventManager;

thread_local ember::Ref<PlayerBehavior> PlayerBehavior::instance;

void PlayerBehavior::OnCreate() {
    SetText(ressurectionTimerText, "");
    instance = this;
    Enemy.Reset();
    _isPlayerDefeated = false;
    // Remembered before SetColor can tint the material, so ResetColor has something to return to.
    // Without a renderer or material the field keeps its white default.
    if (ember::SpriteRenderer* renderer = _renderer.Get())
        if (renderer->material) _defaultColor = renderer->material->GetColor(ember::Material::kColor);

    ember::Prefs& prefs = world().prefs();
    _baseHealth = _currentHealth = prefs.GetInt("HealthValue");
    MaxHealth = _currentHealth;
    if (RelicsManager::IsRelicObtained(RelicsManager::EnduranceRelicEnabling)) ApplyHealthBuff();
    _baseDamage = _damage = prefs.GetInt("DamageValue");
    // _baseDamage stays without the bonus, so BuffedDamage can be worked out again later without
    // stacking one bonus on another.
    if (RelicsManager::IsRelicObtained(RelicsManager::PowerRelicEnabling)) _damage = BuffedDamage();
    // The scene's starting stamina becomes the ceiling that SetStamina, RefillStats and the drain
    // clamp or refill to.
    MaxStamina = currentStamina;
    _armor = prefs.GetInt("ArmorValue");

    SetText(currentHealthText, std::to_string(MaxHealth));
    SetText(maxHealthText, std::to_string(MaxHealth));
    SetText(damageText, std::to_string(_damage));
    SetText(armorText, std::to_string(_armor));
    EM::SendOnCoinsAdd();
    EM::SendOnStonesAdd();
    EM::SendOnEffectChanged();

    _staminaFillingDivider = MaxStamina;
    // StopUseStamina overwrites the live rate with 0, so ContinueUseStamina needs this copy to
    // bring it back.
    _defaultStaminaUseRate = staminaUseRate;
    // Taken after the relic bonus, so the starting health fills the bar to exactly 1.
    _healthFillingDivider = static_cast<float>(MaxHealth);
    // Integer division: 275 health gives 2, and anything under 100 gives 0, which leaves the
    // vampire relic nothing to heal.
    _oneHP_Percent = _currentHealth / 100;
}

// bonus = trunc(MaxHealth / 100 * EnduranceValue), in single precision.
void PlayerBehavior::ApplyHealthBuff() {
    // Maximum and current health rise by the same amount, so the health missing stays the same.
    // With 120 of 200 and a value of 10, the bonus is 2 * 10 = 20, giving 140 of 220.
    const float percent = static_cast<float>(MaxHealth) / 100.0f;
    const int bonus = static_cast<int>(percent * static_cast<float>(world().prefs().GetInt("EnduranceValue")));
    MaxHealth += bonus;
    _currentHealth += bonus;
}

int PlayerBehavior::BuffedDamage() const {
    // The bonus is cut to a whole number: base 45 with a value of 10 gives 4.5, cut to 4, so the
    // result is 49.
    const float percent = static_cast<float>(_baseDamage) / 100.0f;
    return _baseDamage + static_cast<int>(percent * static_cast<float>(world().prefs().GetInt("PowerValue")));
}

// One event may have several handlers here. Combat end, for example, resumes the drain, ends the
// attack loop, drops the enemy link and clears a pending attack. Game over and resurrection work
// as opposites on the drain and the defeated flag.
void PlayerBehavior::OnEnable() {
    EM::OnSafeZoneEnter.Subscribe(this, &PlayerBehavior::StopUseStamina);
    EM::OnSafeZoneExit.Subscribe(this, &PlayerBehavior::ContinueUseStamina);
    EM::OnGameOver.Subscribe(this, &PlayerBehavior::StopUseStamina);
    EM::OnGameOver.Subscribe(this, &PlayerBehavior::SetPlayerDefeatedStatus);
    EM::OnRelicObtained.Subscribe(this, &PlayerBehavior::LaunchRelicObtainedWindow);
    EM::OnPlayerMetEnemy.Subscribe(this, &PlayerBehavior::BeginAttackPlayer);
    EM::OnCombatEnd.Subscribe(this, &PlayerBehavior::ContinueUseStamina);
    EM::OnCombatEnd.Subscribe(this, &PlayerBehavior::StopCombatRoutine);
    EM::OnCombatEnd.Subscribe(this, &PlayerBehavior::ResetEnemyLink);
    EM::OnCombatEnd.Subscribe(this, &PlayerBehavior::ResetPlayerAttack);
    EM::OnRessurected.Subscribe(this, &PlayerBehavior::RefillStats);
    EM::OnRessurected.Subscribe(this, &PlayerBehavior::BoostDamage);
    EM::OnRessurected.Subscribe(this, &PlayerBehavior::ReviveStaminaStatus);
    EM::OnRessurected.Subscribe(this, &PlayerBehavior::RevivePlayerDefeatedStatus);
    EM::OnRessurected.Subscribe(this, &PlayerBehavior::ContinueUseStamina);
}

// Has to list the same event and method pairs as OnEnable, so that no handler stays attached to a
// disabled hero.
void PlayerBehavior::OnDisable() {
    EM::OnSafeZoneEnter.Unsubscribe(this, &PlayerBehavior::StopUseStamina);
    EM::OnSafeZoneExit.Unsubscribe(this, &PlayerBehavior::ContinueUseStamina);
    EM::OnGameOver.Unsubscribe(this, &PlayerBehavior::StopUseStamina);
    EM::OnGameOver.Unsubscribe(this, &PlayerBehavior::SetPlayerDefeatedStatus);
    EM::OnRelicObtained.Unsubscribe(this, &PlayerBehavior::LaunchRelicObtainedWindow);
    EM::OnPlayerMetEnemy.Unsubscribe(this, &PlayerBehavior::BeginAttackPlayer);
    EM::OnCombatEnd.Unsubscribe(this, &PlayerBehavior::ContinueUseStamina);
    EM::OnCombatEnd.Unsubscribe(this, &PlayerBehavior::StopCombatRoutine);
    EM::OnCombatEnd.Unsubscribe(this, &PlayerBehavior::ResetEnemyLink);
    EM::OnCombatEnd.Unsubscribe(this, &PlayerBehavior::ResetPlayerAttack);
    EM::OnRessurected.Unsubscribe(this, &PlayerBehavior::RefillStats);
    EM::OnRessurected.Unsubscribe(this, &PlayerBehavior::BoostDamage);
    EM::OnRessurected.Unsubscribe(this, &PlayerBehavior::ReviveStaminaStatus);
    EM::OnRessurected.Unsubscribe(this, &PlayerBehavior::RevivePlayerDefeatedStatus);
    EM::OnRessurected.Unsubscribe(this, &PlayerBehavior::ContinueUseStamina);
}

ActiveRelics* PlayerBehavior::ActiveRelicsController() const { return activeRelics.Get(); }

// PlayerGetHit checks this reference at each use, so a scene without a manager loses only the
// popup and the drain animation.
void PlayerBehavior::OnStart() { _gameManager = GameManager::instance; }

void PlayerBehavior::SetHealth(int value) {
    // Healing therefore cannot bring back a fallen hero; RefillStats does so by writing the fields
    // directly. The bar is not redrawn here, so callers follow up with UpdateHealthBar, as
    // UseVampireRelic does.
    if (_currentHealth == 0 || currentStamina == 0.0f) return;
    _currentHealth = std::clamp(value, 0, MaxHealth);
}

void PlayerBehavior::SetStamina(float value) {
    // Comparing a float with exactly 0 works because the clamp yields 0.0f itself at the lower
    // end.
    if (_currentHealth == 0 || currentStamina == 0.0f) return;
    currentStamina = std::clamp(value, 0.0f, MaxStamina);
}

// The cast keeps the division in floating point: 150 health over a divider of 200 fills 0.75,
// where integers would give 0.
void PlayerBehavior::UpdateHealthBar() {
    if (ember::Image* bar = healthFilledBar.Get())
        bar->SetFillAmount(static_cast<float>(_currentHealth) / _healthFillingDivider);
    SetText(currentHealthText, std::to_string(_currentHealth));
}

void PlayerBehavior::UpdateStaminaBar() {
    if (ember::Image* bar = staminaFilledBar.Get()) bar->SetFillAmount(currentStamina / _staminaFillingDivider);
}

void PlayerBehavior::UpdateDamageText() { SetText(damageText, std::to_string(_damage)); }
void PlayerBehavior::UpdateArmorText() { SetText(armorText, std::to_string(_armor)); }

// The maximum-health label is not among these; UpdateHPOnRelicObtained writes that one itself.
void PlayerBehavior::UpdateAllStats() {
    UpdateArmorText();
    UpdateDamageText();
    UpdateHealthBar();
    UpdateStaminaBar();
}

// Drains in fixed steps, so a time scale of 0 stops it too.
void PlayerBehavior::OnFixedStep(float fixedDelta) {
    // The loss is rate times step: at a rate of 1, a full 100 stamina lasts 100 seconds of stepped
    // time. A rate of 0 leaves the value as it is.
    currentStamina = std::clamp(currentStamina - staminaUseRate * fixedDelta, 0.0f, MaxStamina);
    UpdateStaminaBar();
    // Stamina stays at 0 on the following steps, so without the flag game over would be sent again
    // on each of them. ReviveStaminaStatus clears the flag on resurrection.
    if (currentStamina == 0.0f && !_isOnStaminaRanOutEventCalled) {
        EM::SendOnGameOver();
        _isOnStaminaRanOutEventCalled = true;
        StopEnemyRoutinesOfCurrentEnemy();
    }
}

void PlayerBehavior::StopEnemyRoutinesOfCurrentEnemy() {
    // The link is empty between fights, and then there is nothing to stop.
    if (EnemyBehavior* enemy = Enemy.Get()) enemy->StopEnemyRoutines();
}

void PlayerBehavior::UpdateHPOnRelicObtained() {
    // Checks its own relic, so a call made after finding a different one changes nothing unless
    // this one is owned as well.
    if (!RelicsManager::IsRelicObtained(RelicsManager::EnduranceRelicEnabling)) return;
    ApplyHealthBuff();
    SetText(maxHealthText, std::to_string(MaxHealth));
    UpdateHealthBar();
    if (ActiveRelics* row = activeRelics.Get()) row->ActivateImages();
}

// Replaces any damage bought earlier in the run by the buffed base damage; a boost or a
// weakening running now goes on on top of it.
void PlayerBehavior::UpdateDamageOnRelicObtained() {
    if (!RelicsManager::IsRelicObtained(RelicsManager::PowerRelicEnabling)) return;
    // BuffedDamage starts from the stored base and is passed as the hero's own damage; the running
    // boost and weakening are then applied over it.
    ApplyDamageChanges(BuffedDamage());
    if (ActiveRelics* row = activeRelics.Get()) row->ActivateImages();
}

// A second call replaces the first percentage instead of adding to it. With own damage 50 and a
// boost gain of 50, a 20 percent weakening takes 20 from 100 and leaves 80; OwnDamage still gives
// 80 - 50 + 20 = 50.
void PlayerBehavior::WeakenDamage(int percentage) {
    const int own = OwnDamage();
    _damageWeakeningPercentage = percentage;
    ApplyDamageChanges(own);
}

void PlayerBehavior::EndDamageWeakening() {
    const int own = OwnDamage();
    // Zero percent makes the loss 0 in ApplyDamageChanges, while a running boost keeps its gain.
    _damageWeakeningPercentage = 0;
    ApplyDamageChanges(own);
}

// The weakening's share is taken from the boosted damage (64 bits for the product, so that no
// damage overflows it).
void PlayerBehavior::ApplyDamageChanges(int ownDamage) {
    const int boosted = ownDamage + _damageBoostGain;
    const std::int64_t weakened = static_cast<std::int64_t>(boosted) * _damageWeakeningPercentage;
    // Storing the truncated loss, not just the percentage, lets OwnDamage undo it exactly. For 45
    // at 10 percent, 450 / 100 gives 4, the damage becomes 41, and 41 + 4 is 45 again.
    _damageWeakeningLoss = static_cast<int>(weakened / 100);
    _damage = boosted - _damageWeakeningLoss;
    UpdateDamageText();
}

void PlayerBehavior::SetColor(ember::Color color) {
    if (ember::SpriteRenderer* renderer = _renderer.Get())
        if (renderer->material) renderer->material->SetColor(ember::Material::kColor, color);
}

void PlayerBehavior::ResetColor() { SetColor(_defaultColor); }

void PlayerBehavior::LaunchRelicObtainedWindow() {
    // ResetEnemyLink clears Enemy when combat ends, so the relic is looked up through LastEnemy.
    EnemyBehavior* last = LastEnemy.Get();
    RelicsManager* relics = last ? last->RelicManager() : nullptr;
    if (!relics) return;
    const std::string_view key = RelicsManager::KeyOf(relics->Relic());
    // A stored 1 means no window, so the relic's key must not have been written yet when this
    // handler runs. A relic with an empty key skips the test.
    if (!key.empty() && world().prefs().GetInt(key, 0) == 1) return;
    ember::Animator* window = obtainedRelicAnimator.Get();
    if (!window) return;
    window->gameObject().SetActive(true);
    // Time is frozen only after the early returns, so the game never halts here without a window
    // to show. The stamina drain halts with it.
    world().time.timeScale = 0.0f;
    window->SetTrigger("Launch");
}

bool PlayerBehavior::IsGetRelic() const {
    const ember::Animator* window = obtainedRelicAnimator.Get();
    // Reads the window's real state rather than a separate flag, so closing it needs no call back
    // into this class.
    return window && window->gameObject().activeInHierarchy();
}

void PlayerBehavior::UnfreezeGemsAddAnimator() {
    if (ember::Animator* gems = gemsAddAnimator.Get()) {
        gems->gameObject().SetActive(true);
        gems->SetTrigger("Launch");
    }
}

// ---------------------------------------------------------------------------------------------
// The fight

void PlayerBehavior::BeginAttackPlayer(float enemyAttackDelay) { StartRoutine(AttackPlayer(enemyAttackDelay)); }

// The enemy's first swing comes one full enemy delay after contact.
ember::Routine PlayerBehavior::AttackPlayer(float enemyHitDelay) {
    // Set before the loop, whose condition needs it. The flags are looked at only between passes,
    // so a fight that ends during a wait still finishes that pass; with Enemy cleared by then, the
    // attack call does nothing.
    _isInCombat = true;
    while (_isInCombat && !_isPlayerDefeated) {
        co_await ember::WaitSeconds(enemyHitDelay);
        PlayEnemyAttackAnim();
    }
}

void PlayerBehavior::PlayEnemyAttackAnim() {
    // Only starts the swing. Health is taken in PlayerGetHit, which the loop does not call.
    if (EnemyBehavior* enemy = Enemy.Get())
        if (ember::Animator* animator = enemy->AnimController()) animator->SetTrigger("Attack");
}

void PlayerBehavior::PlayerGetHit() {
    EnemyBehavior* enemy = Enemy.Get();
    // A hit that arrives after the link was cleared is dropped whole, with no popup or animation.
    if (!enemy) return;
    // The boss effect runs before armor and health are read, so whatever it changes in them
    // already counts for this hit.
    if (enemy->GetEnemyType() == EnemyType::Boss)
        if (FightingEffectBase* effect = enemy->FightingEffect()) effect->UseFightingEffect();
    // Armor subtracts point for point: 30 against 12 takes 18. The floor of 0 keeps armor of 40
    // from turning the same hit into healing.
    const int damage = std::max(0, static_cast<int>(static_cast<float>(enemy->Damage()) - static_cast<float>(_armor)));
    const int oldHealth = _currentHealth;
    _currentHealth = std::clamp(oldHealth - damage, 0, MaxHealth);
    if (GameManager* manager = _gameManager.Get())
        if (ember::GameObject* at = dmgPosition.Get()) manager->ShowTakenDamageText(std::min(oldHealth, damage), at->transform);
    UpdateHealthBar();
    if (PlayerAnimatorController* relay = animatorController.Get()) relay->PlayGotHitAnim();
    if (GameManager* manager = _gameManager.Get())
        if (ember::Animator* display = manager->GameplayAnimator()) display->SetTrigger("DrainHealth");
    if (_currentHealth == 0) {
        EM::SendOnGameOver();
        // Game over does not clear Enemy in this class, only combat end does, so the attacker can
        // still be reached here.
        StopEnemyRoutinesOfCurrentEnemy();
    }
}

void PlayerBehavior::AttackEnemy() {
    // Sends the final damage, with boost and weakening included.
    if (EnemyBehavior* enemy = Enemy.Get()) enemy->EnemyTakeHit(_damage);
}

void PlayerBehavior::UseVampireRelic() {
    if (!RelicsManager::IsRelicObtained(RelicsManager::VampireRelicEnabling)) return;
    // Heals whole hundredths of the starting health: 250 gives 2 per point, so a value of 5
    // restores 10. SetHealth caps the result at the maximum.
    SetHealth(_currentHealth + _oneHP_Percent * world().prefs().GetInt("VampireValue"));
    UpdateHealthBar();
}

void PlayerBehavior::ResetPlayerAttack() {
    // An attack trigger still pending when the fight ends could otherwise play once there is no
    // enemy.
    if (ember::Animator* animator = playerAnimator.Get()) animator->ResetTrigger("Attack");
}

// ---------------------------------------------------------------------------------------------
// Resurrection

void PlayerBehavior::RefillStats() {
    if (ember::Animator* effects = effectsAnimator.Get()) effects->SetTrigger("Ressurection");
    // Written directly, because SetStamina and SetHealth refuse any change once either stat is 0,
    // which is the state a fallen hero is in.
    currentStamina = MaxStamina;
    _currentHealth = MaxHealth;
    UpdateStaminaBar();
    UpdateHealthBar();
}

// Wraps the coroutine in a plain method, so that it can serve as an event handler.
void PlayerBehavior::BoostDamage() { StartRoutine(BoostDamageOnRessurection()); }

// Boosts never stack. The boost adds to the hero's own damage and takes back only that at its
// end, so damage bought, a relic found or a poison landed meanwhile outlasts it.
ember::Routine PlayerBehavior::BoostDamageOnRessurection() {
    // A resurrection during a running boost leaves it as it is, without restarting or lengthening
    // it.
    if (_isDamageBoosted) co_return;
    _isDamageBoosted = true;
    if (ember::Animator* message = ressurectTextAnimator.Get()) message->SetTrigger("OnRessurected");
    if (ember::Animator* highlight = increasedDamageAnimator.Get()) highlight->SetTrigger("OnDamageIncreased");
    SetText(ressurectBoostText, "damage boosted x" + ember::ShortestText(ressurectionDamageBoost) + "\nfor " +
                                    std::to_string(ressurectionDamageBoostTime) + " seconds!");
    const int own = OwnDamage();
    // The gain is what the factor adds beyond the own damage, after truncation: 25 at 1.5 gives
    // 37, so the gain is 12.
    _damageBoostGain = static_cast<int>(ressurectionDamageBoost * static_cast<float>(own)) - own;
    ApplyDamageChanges(own);
    StartRoutine(RessurectionTimer());
    co_await ember::WaitSeconds(ressurectionDamageBoostTime);
    // Has to be read before the gain is cleared. With own damage 30, a gain of 30 and 10 bought
    // meanwhile, _damage is 70 and this gives 40; cleared first, the gain would pass as own damage
    // and 70 would stay.
    const int ownNow = OwnDamage();
    _damageBoostGain = 0;
    ApplyDamageChanges(ownNow);
    SetText(ressurectionTimerText, "");
    _isDamageBoosted = false;
}

ember::Routine PlayerBehavior::RessurectionTimer() {
    int left = ressurectionDamageBoostTime;
    while (true) {
        co_await ember::WaitSeconds(1.0);
        // Counts down before writing, so a time of 10 first shows 9 after one second.
        --left;
        SetText(ressurectionTimerText, std::to_string(left));
        // The test is for exactly 0, so the boost time has to be at least 1. The label is emptied
        // at once, so the 0 does not remain on it.
        if (left == 0) {
            SetText(ressurectionTimerText, "");
            co_return;
        }
    }
}

void PlayerBehavior::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("attackDelay", attackDelay);
    d.Field("ressurectionDamageBoost", ressurectionDamageBoost);
    d.Field("ressurectionDamageBoostTime", ressurectionDamageBoostTime);
    d.Field("_damage", _damage);
    d.Field("_currentHealth", _currentHealth);
    d.Field("_armor", _armor);
    d.Field("_oneHP_Percent", _oneHP_Percent);
    d.Field("currentStamina", currentStamina);
    d.Field("staminaUseRate", staminaUseRate);
    d.Field("Enemy", ember::InspectValue(Enemy));
    d.Field("LastEnemy", ember::InspectValue(LastEnemy));
    d.Field("MaxHealth", MaxHealth);
    d.Field("MaxStamina", MaxStamina);
    d.Field("CoinsCount", CoinsCount);
    d.Field("MagicStonesCount", MagicStonesCount);
    d.Field("_gameManager", ember::InspectValue(_gameManager));
    d.Field("_healthFillingDivider", _healthFillingDivider);
    d.Field("_staminaFillingDivider", _staminaFillingDivider);
    d.Field("_defaultStaminaUseRate", _defaultStaminaUseRate);
    d.Field("_isOnStaminaRanOutEventCalled", _isOnStaminaRanOutEventCalled);
    d.Field("_isInCombat", _isInCombat);
    d.Field("_isPlayerDefeated", _isPlayerDefeated);
    d.Field("_isDamageBoosted", _isDamageBoosted);
    d.Field("_isPlayerStunned", _isPlayerStunned);
    d.Field("_baseHealth", _baseHealth);
    d.Field("_baseDamage", _baseDamage);
    d.Field("_defaultColor", _defaultColor);
    d.Field("_damageBoostGain", _damageBoostGain);
    d.Field("_damageWeakeningPercentage", _damageWeakeningPercentage);
    d.Field("_damageWeakeningLoss", _damageWeakeningLoss);
    // Worked out at each call from the parts listed above, since no field holds it.
    d.Field("OwnDamage", OwnDamage());
    d.Field("IsPlayerHealthWasted", IsPlayerHealthWasted());
    d.Field("IsGetRelic", IsGetRelic());
    // The first entry spells out std::pair so that the others can be plain braces. Pointers are
    // listed, so the loop reads the members themselves and copies no reference.
    for (const auto& [name, ref] : {std::pair{"currentHealthText", &currentHealthText}, {"maxHealthText", &maxHealthText},
                                    {"damageText", &damageText}, {"armorText", &armorText},
                                    {"ressurectBoostText", &ressurectBoostText},
                                    {"ressurectionTimerText", &ressurectionTimerText}, {"relicDescription", &relicDescription}})
        d.Field(name, ember::InspectValue(*ref));
    d.Field("healthFilledBar", ember::InspectValue(healthFilledBar));
    d.Field("staminaFilledBar", ember::InspectValue(staminaFilledBar));
    d.Field("playerAnimator", ember::InspectValue(playerAnimator));
    d.Field("obtainedRelicAnimator", ember::InspectValue(obtainedRelicAnimator));
    d.Field("dmgPosition", ember::InspectValue(dmgPosition));
    // These run the real methods on the live hero: PlayerGetHit, for one, takes health and can end
    // the run. Each captures this, so it must not be called once the component is gone.
    d.Operation("UpdateHealthBar", [this] { UpdateHealthBar(); });
    d.Operation("UpdateDamageText", [this] { UpdateDamageText(); });
    d.Operation("UpdateAllStats", [this] { UpdateAllStats(); });
    d.Operation("UpdateHPOnRelicObtained", [this] { UpdateHPOnRelicObtained(); });
    d.Operation("UpdateDamageOnRelicObtained", [this] { UpdateDamageOnRelicObtained(); });
    d.Operation("ResetColor", [this] { ResetColor(); });
    d.Operation("LaunchRelicObtainedWindow", [this] { LaunchRelicObtainedWindow(); });
    d.Operation("UnfreezeGemsAddAnimator", [this] { UnfreezeGemsAddAnimator(); });
    d.Operation("PlayerGetHit", [this] { PlayerGetHit(); });
    d.Operation("AttackEnemy", [this] { AttackEnemy(); });
    d.Operation("UseVampireRelic", [this] { UseVampireRelic(); });
    d.Operation("RefillStats", [this] { RefillStats(); });
    d.Operation("BoostDamage", [this] { BoostDamage(); });
}

}  // namespace emberpath
