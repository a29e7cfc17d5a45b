#pragma once
#include "engine/animator.hpp"
#include "engine/world.hpp"

namespace emberpath::scenes {

// A full-screen black overlay on its own canvas above everything, animated in real time so that
// it also plays while the game is paused. It lets taps through.
ember::Animator& MakeTransition(ember::World& world, ember::GameObject& sceneRoot, float seconds);

}  // namespace emberpath::scenes
