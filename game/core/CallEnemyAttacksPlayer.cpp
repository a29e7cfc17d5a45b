/*
 * Passes a strike on to the current PlayerBehavior; with none, nothing happens.
 */
#include "game/core/CallEnemyAttacksPlayer.hpp"

#include "game/core/PlayerBehavior.hpp"

namespace emberpath {

void CallEnemyAttacksPlayer::TakeDamageToPlayer() {
    if (PlayerBehavior* hero = PlayerBehavior::instance.Get()) hero->PlayerGetHit();
}

}  // namespace emberpath
