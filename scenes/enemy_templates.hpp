#pragma once
#include <memory>

#include "engine/scene.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// The object tree of one enemy as its data describes it: tagged "Enemy", with its collider,
// animator and relays, health bar, and for a boss its relic giver and debuff.
std::shared_ptr<const ember::Template> EnemyTemplate(const EnemyData& enemy, const FeelData& feel = {});

}  // namespace emberpath::scenes
