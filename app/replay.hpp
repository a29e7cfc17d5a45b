#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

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

// Why the recorded game is another one than this program plays with `dataDir`: the build or the
// data folder's files differ from the recorded ones. Nullopt when both match, or when the
// recording holds no fingerprint (version 1). Throws tools::ReplayError when the folder cannot be
// read.
std::optional<std::string> OtherGame(const tools::ReplayHeader& header, const std::filesystem::path& dataDir);

// Plays the replay on a World launched from ReplayLaunch, with no window, giving each input at
// the frame it was recorded at, and prints on `out` what the recorded session printed: the
// driver's answers for a driver recording, else the headless status and story lines. Stops at the
// first line that the game does not meet as recorded (a frame not reached, a check whose printed
// lines, scene or stored keys differ), says "replay diverged at line N: why" on `err` and returns
// false; true when the game came out as recorded.
bool PlayReplay(const tools::Replay& replay, ember::World& world, std::ostream& out, std::ostream& err);

}  // namespace emberpath::app
