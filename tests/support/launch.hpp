#pragma once
#include "scenes/bootstrap.hpp"

namespace emberpath::testing {

// How a test launches the real game: the shipped data/, the store in memory, the log quiet.
inline scenes::LaunchOptions TestLaunch() {
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    options.dataDir = EMBERPATH_SOURCE_DIR "/data";
    return options;
}

}  // namespace emberpath::testing
