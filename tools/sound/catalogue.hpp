#pragma once
#include <string>
#include <vector>

#include "tools/sound/synth.hpp"

namespace emberpath::sound {

// The themes are written at half the effects' rate.
constexpr int kMusicRate = kRate / 2;

struct NamedSound {
    std::string name;  // the clip name the scenes play; the file is <name>.wav
    Samples samples;
    int rate = kRate;
};

// Every effect: the interface's, the shop's, the hero's debuffs, and three for each creature.
std::vector<NamedSound> MakeEffects();
// The creatures that have voices, by sprite name ("hero" first).
std::vector<std::string> CreatureNames();
// The music loops, each a whole number of bars: a theme for each land and the boss's.
std::vector<NamedSound> MakeMusic();

}  // namespace emberpath::sound
