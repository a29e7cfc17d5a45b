#pragma once
#include <string>

#include "engine/animator.hpp"
#include "engine/world.hpp"

namespace emberpath::scenes {

// An audio source and SFXClipCreatures on the object, bound to the animator's sound events.
// Clip names are "<prefix>_attack", "<prefix>_hit" and "<prefix>_death".
void AddCreatureSounds(ember::GameObject& object, ember::Animator& animator, const std::string& prefix);

}  // namespace emberpath::scenes
