#pragma once
#include "scenes/bootstrap.hpp"

namespace emberpath::testing {

// How a test launches the real game: the shipped data/, the store in memory, the log quiet, and
// the settings' defaults, whatever settings file or environment the machine has.
inline scenes::LaunchOptions TestLaunch() {
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.settings = ember::Settings{};
    options.echoLog = false;
    options.dataDir = EMBERPATH_SOURCE_DIR "/data";
    return options;
}

}  // namespace emberpath::testing
