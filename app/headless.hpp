#pragma once
#include <optional>
#include <ostream>

#include "engine/world.hpp"

namespace emberpath::app {

// Plays with no window: the auto player presses Play, shops, moves on and leaves a fallen run,
// as nobody else can. One line per second of play tells the scene, distance, stage and the
// hero's health, stamina, coins and stones, and one line tells each moment that matters (a
// fight, the shop, a fall, the menu). Stops after `seconds` when given.
void RunHeadless(ember::World& world, std::ostream& out, std::optional<double> seconds, bool realTime);

}  // namespace emberpath::app
