#include "game/core/DestroyMobTrigger.hpp"

#include "engine/world.hpp"
#include "game/enemies/EnemyBehavior.hpp"

namespace emberpath {

void DestroyMobTrigger::OnCollisionBegin(ember::GameObject& other) {
    if (other.GetComponent<EnemyBehavior>()) world().Destroy(other);
}

}  // namespace emberpath
