#include "game/core/PlayerBehavior.hpp"

namespace emberpath {

thread_local ember::Ref<PlayerBehavior> PlayerBehavior::instance;

}  // namespace emberpath
