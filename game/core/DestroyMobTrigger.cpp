/*
 * Destroys an object that touches it if that object carries an EnemyBehavior or a SafeZoneNPC;
 * others are left alone.
 */
#include "game/core/DestroyMobTrigger.hpp"

#include "engine/world.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/SafeZoneNPC.hpp"

namespace emberpath {

void DestroyMobTrigger::OnCollisionBegin(ember::GameObject& other) {
    if (other.GetComponent<EnemyBehavior>()) world().Destroy(other);
    else if (other.GetComponent<SafeZoneNPC>()) world().Destroy(other);
}

}  // namespace emberpath
