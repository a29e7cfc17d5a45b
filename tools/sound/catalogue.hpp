#pragma once
#include <string>
#include <vector>

#include "tools/sound/synth.hpp"

namespace emberpath::sound {

struct NamedSound {
    std::string name;  // the clip name the scenes play; the file is <name>.wav
    Samples samples;
};

// Every effect: the interface's, the shop's, the hero's debuffs, and three for each creature.
std::vector<NamedSound> MakeEffects();
// The creatures that have voices, by sprite name ("hero" first).
std::vector<std::string> CreatureNames();
// The two music loops, each a whole number of bars.
std::vector<NamedSound> MakeMusic();

}  // namespace emberpath::sound
