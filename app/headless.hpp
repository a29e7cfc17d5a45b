#pragma once
#include <optional>
#include <ostream>

#include "engine/world.hpp"

namespace emberpath::app {

// Plays with no window: presses Play in the menu, as nobody else can, and prints one line per
// second of play (scene, distance, stage). Stops after `seconds` when given.
void RunHeadless(ember::World& world, std::ostream& out, std::optional<double> seconds, bool realTime);

}  // namespace emberpath::app
