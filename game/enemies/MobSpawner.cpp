#include "game/enemies/MobSpawner.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/EnemyBehavior.hpp"

namespace emberpath {

using EM = EventManager;

thread_local ember::Ref<MobSpawner> MobSpawner::instance;

void MobSpawner::OnEnable() { SubscribeToEvents(); }
void MobSpawner::OnDisable() { UnsubscribeFromEvents(); }

void MobSpawner::SubscribeToEvents() {
    EM::OnCombatEnd.Subscribe(this, &MobSpawner::SpawnMobInDelay);
    EM::OnGameOver.Subscribe(this, &MobSpawner::StopSpawnerRoutines);
    EM::OnSafeZoneExit.Subscribe(this, &MobSpawner::SpawnMobInDelay);
    EM::OnStageComplete.Subscribe(this, &MobSpawner::IncreaseUpgradeCoefficient);
    EM::OnRessurected.Subscribe(this, &MobSpawner::SpawnMobInDelay);
}

void MobSpawner::UnsubscribeFromEvents() {
    EM::OnCombatEnd.Unsubscribe(this, &MobSpawner::SpawnMobInDelay);
    EM::OnGameOver.Unsubscribe(this, &MobSpawner::StopSpawnerRoutines);
    EM::OnSafeZoneExit.Unsubscribe(this, &MobSpawner::SpawnMobInDelay);
    EM::OnStageComplete.Unsubscribe(this, &MobSpawner::IncreaseUpgradeCoefficient);
    EM::OnRessurected.Unsubscribe(this, &MobSpawner::SpawnMobInDelay);
}

// The first enemy of the run comes spawnDelay seconds after the scene starts.
void MobSpawner::OnStart() {
    instance = this;
    _localHpAndArmorUpgradeCoefficient = 0.0f;
    SpawnMobInDelay();
}

// A delayed call rather than a routine: a spawn asked for before a game over still happens.
void MobSpawner::SpawnMobInDelay() { Invoke(&MobSpawner::InstantiateMob, spawnDelay); }

// A spawn blocked by an enemy (or a body) or the merchant still in the scene is dropped for good;
// only the next request brings another.
void MobSpawner::InstantiateMob() {
    if (IsSceneHaveActiveMob("Enemy")) return;
    if (IsSceneHaveActiveMob("SafeZoneNPC")) return;
    if (!_mobTemplate) return;
    ember::GameObject& copy = world().Instantiate(*_mobTemplate, transform().position());
    UpgradeEnemy(copy);
    EM::SendOnMobDeployed();
}

bool MobSpawner::IsSceneHaveActiveMob(std::string_view mobTag) const {
    return world().FindWithTag(mobTag) != nullptr;
}

// The merchant carries no EnemyBehavior and comes unscaled.
void MobSpawner::UpgradeEnemy(ember::GameObject& enemy) {
    if (auto* behavior = enemy.GetComponent<EnemyBehavior>())
        behavior->Upgrade(_localHpAndArmorUpgradeCoefficient, _localDamageUpgradeCoefficient,
                          _localRewardUpgradeCoefficient);
}

// Plain float additions, never k * c: three steps of 0.35 make 1.0499999, not 1.05.
void MobSpawner::IncreaseUpgradeCoefficient() {
    _localHpAndArmorUpgradeCoefficient += hpAndArmorUpgradeCoef;
    _localDamageUpgradeCoefficient += damageUpgradeCoef;
    _localRewardUpgradeCoefficient += rewardUpgradeCoef;
}

// The spawner runs no routines of its own: pending spawns survive this.
void MobSpawner::StopSpawnerRoutines() { StopAllRoutines(); }

void MobSpawner::ResurrectSpawnerRoutines() { SpawnMobInDelay(); }

void MobSpawner::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("spawnDelay", spawnDelay);
    d.Field("hpAndArmorUpgradeCoef", hpAndArmorUpgradeCoef);
    d.Field("damageUpgradeCoef", damageUpgradeCoef);
    d.Field("rewardUpgradeCoef", rewardUpgradeCoef);
    d.Field("_mobTemplate",
            _mobTemplate ? nlohmann::json(_mobTemplate->name) : nlohmann::json(nullptr));
    d.Field("_localHpAndArmorUpgradeCoefficient", _localHpAndArmorUpgradeCoefficient);
    d.Field("_localDamageUpgradeCoefficient", _localDamageUpgradeCoefficient);
    d.Field("_localRewardUpgradeCoefficient", _localRewardUpgradeCoefficient);
    d.Operation("SpawnMobInDelay", [this] { SpawnMobInDelay(); });
    d.Operation("InstantiateMob", [this] { InstantiateMob(); });
    d.Operation("IncreaseUpgradeCoefficient", [this] { IncreaseUpgradeCoefficient(); });
    d.Operation("StopSpawnerRoutines", [this] { StopSpawnerRoutines(); });
    d.Operation("ResurrectSpawnerRoutines", [this] { ResurrectSpawnerRoutines(); });
}

}  // namespace emberpath
