#pragma once
#include <optional>
#include <ostream>

#include "engine/world.hpp"

namespace emberpath::app {

// Plays with no window: the auto player presses Play, shops and moves on, as nobody else can,
// and one line per second of play tells the scene, distance and stage. Stops after `seconds`
// when given.
void RunHeadless(ember::World& world, std::ostream& out, std::optional<double> seconds, bool realTime);

}  // namespace emberpath::app
