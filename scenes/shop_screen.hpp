#pragma once
#include <functional>

#include "engine/world.hpp"
#include "game/monetization/AdManager.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// The menu's shop panel's screen: the stones, the free-gems entry, the entry shown with its
// description, and the offer's claim button or countdown. Answers what to do each time the panel
// shows (the stones are read again).
std::function<void()> BuildShopScreen(ember::World& world, ember::GameObject& screen, AdManager& ads,
                                      const GameData& data);

}  // namespace emberpath::scenes
