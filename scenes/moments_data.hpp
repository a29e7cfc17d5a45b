#pragma once
#include <array>
#include <string>

namespace emberpath::scenes {

class DataFile;

// How the run's rewards and moments are shown (game.json's "moments" and their texts): the
// flight of coins and stones to the display, the particles of each debuff on the hero, the
// warning of low health, the banner's next land and the record toasts.
struct MomentsData {
    struct Flight {
        float burstSeconds = 0.25f, burstRadius = 140.0f, flightSeconds = 0.6f, stagger = 0.05f;
        int pieces = 6;           // that fly at once to each counter
        float tickSeconds = 0.3f; // the counter's climb to a new total
    } flight;
    struct Particles {
        float rate = 4.0f, seconds = 1.0f;
    };
    std::array<Particles, 5> debuffs;  // by DebuffKind
    float lowHealthThreshold = 0.25f;
    float heartbeatSeconds = 0.9f;
    float toastSeconds = 2.5f;
    // {0}: the next land's name; {0}: the stage reached.
    std::string nextLand, distanceRecord, stageRecord;
};

MomentsData LoadMoments(const DataFile& file);

}  // namespace emberpath::scenes
