#include "game/core/CallPlayerAttacksEnemy.hpp"

#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"

namespace emberpath {

// Does nothing once the fight is over.
void CallPlayerAttacksEnemy::TakeDamageToEnemy() {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (!hero) return;
    if (EnemyBehavior* enemy = hero->Enemy.Get()) enemy->EnemyTakeHit(hero->Damage());
}

}  // namespace emberpath
