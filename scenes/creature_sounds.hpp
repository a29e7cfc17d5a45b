#pragma once
#include <memory>
#include <string>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/world.hpp"

namespace emberpath::scenes {

// The sounds heard most (blows, hits, coins) come in this many takes: "<name>", "<name>_2", ...
constexpr int kTakesOfFrequentSounds = 3;

// A clip with its other takes as variants, named as the sound generator writes them.
std::shared_ptr<const ember::AudioClip> ClipWithTakes(const std::string& name, float length,
                                                      int takes = kTakesOfFrequentSounds);

// An audio source and SFXClipCreatures on the object, bound to the animator's sound events.
// Clip names are "<prefix>_attack", "<prefix>_hit" (each with its takes) and "<prefix>_death".
void AddCreatureSounds(ember::GameObject& object, ember::Animator& animator, const std::string& prefix);

}  // namespace emberpath::scenes
