#pragma once
#include <functional>
#include <memory>
#include <ostream>

#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "scenes/bootstrap.hpp"
#include "tools/replay/replay_file.hpp"

namespace emberpath::app {

// How a replay launches the game: the header's seed, data folder, clock and settings, and a store
// in memory holding the header's keys (never the player's own store, never the settings file or
// the environment). `store` makes the empty store to fill, a MemoryPrefs when unset.
scenes::LaunchOptions ReplayLaunch(const tools::ReplayHeader& header,
                                   std::function<std::unique_ptr<ember::Prefs>()> store = {});

// Plays the replay on a World launched from ReplayLaunch, with no window, giving each input at
// the frame it was recorded at, and prints on `out` what the recorded session printed: the
// driver's answers for a driver recording, else the headless status and story lines. A line whose
// frame the game does not reach as recorded is warned about once on `err`.
void PlayReplay(const tools::Replay& replay, ember::World& world, std::ostream& out, std::ostream& err);

}  // namespace emberpath::app
