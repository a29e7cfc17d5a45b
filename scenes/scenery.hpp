#pragma once
#include "engine/world.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// What the play plane shows behind the creatures, in the run and behind the menu: the camera,
// the dusk sky filling its view, and the background layers that scroll and loop, back to front.
// The ground starts last, so its speed is the one enemies and the merchant walk at.
void BuildScenery(ember::World& world, ember::GameObject& parent, const GameData& data);

}  // namespace emberpath::scenes
