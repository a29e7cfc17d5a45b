/*
 * Starts an encounter when the hero's object touches one tagged "Enemy", and turns the hero's box
 * collider off at game over and on again at resurrection. The hero component is looked up once in
 * OnStart; contacts without it, or with an object lacking EnemyBehavior, are ignored.
 */
#include "game/core/CombatTrigger.hpp"

#include "engine/physics2d.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"

namespace emberpath {

using EM = EventManager;

void CombatTrigger::OnEnable() {
    EM::OnGameOver.Subscribe(this, &CombatTrigger::DisableCollider);
    EM::OnRessurected.Subscribe(this, &CombatTrigger::EnableCollider);
}

void CombatTrigger::OnDisable() {
    EM::OnGameOver.Unsubscribe(this, &CombatTrigger::DisableCollider);
    EM::OnRessurected.Unsubscribe(this, &CombatTrigger::EnableCollider);
}

void CombatTrigger::OnStart() { _player = gameObject().GetComponent<PlayerBehavior>(); }

void CombatTrigger::OnCollisionBegin(ember::GameObject& other) {
    if (!other.CompareTag("Enemy")) return;
    PlayerBehavior* hero = _player.Get();
    EnemyBehavior* enemy = other.GetComponent<EnemyBehavior>();
    if (!hero || !enemy) return;
    // Both references are set before the events go out, so that handlers can already find the
    // opponent through the hero.
    hero->Enemy = enemy;
    hero->LastEnemy = enemy;
    EM::OnCombatStart.Raise();
    // The enemy's delay comes first and travels with OnPlayerMetEnemy; the hero's goes with
    // OnEnemyMetPlayer.
    EM::SendOnEncounterBegin(enemy->EnemyHitDelay(), hero->PlayerHitDelay());
}

void CombatTrigger::SetColliderEnabled(bool enabled) {
    if (auto* collider = gameObject().GetComponent<ember::BoxCollider2D>()) collider->SetEnabled(enabled);
}

void CombatTrigger::DisableCollider() { SetColliderEnabled(false); }
void CombatTrigger::EnableCollider() { SetColliderEnabled(true); }

void CombatTrigger::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("_player", ember::InspectValue(_player));
    d.Operation("DisableCollider", [this] { DisableCollider(); });
    d.Operation("EnableCollider", [this] { EnableCollider(); });
}

}  // namespace emberpath
