#pragma once
#include <cstddef>

#include "engine/world.hpp"
#include "game/ui/LandScenery.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// What the play plane shows behind the creatures, in the run and behind the menu: the camera,
// the sky filling its view, and the background layers that scroll and loop, back to front, all
// showing the land given (an index of data.world.sceneries). The ground starts last, so its
// speed is the one enemies and the merchant walk at.
LandScenery& BuildScenery(ember::World& world, ember::GameObject& parent, const GameData& data,
                          std::size_t land);

// The land of the furthest stage the store has recorded, which the menu is set in.
std::size_t FurthestLand(ember::World& world, const GameData& data);

}  // namespace emberpath::scenes
