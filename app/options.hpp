#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenes/bootstrap.hpp"

namespace emberpath::app {

struct Options {
    scenes::LaunchOptions launch;
    bool headless = false;
    bool driver = false;
    bool fast = false;                 // headless: no real-time pacing
    std::optional<double> seconds;     // headless: stop after this much play
    bool help = false;

    bool software = false;             // window: the software renderer even where a faster one exists
    bool autoplay = false;             // window and screenshot: the auto player plays
    int width = 540;                   // window or screenshot size
    int height = 960;
    std::optional<std::filesystem::path> screenshot;  // play `after` seconds, write this PNG, end
    std::optional<double> after;
    // An hour of play, played in well under a second; far more would keep the picture waiting for days.
    static constexpr double kMaxAfterSeconds = 3600.0;

    std::optional<std::filesystem::path> record;  // write every input that changes play here
    std::optional<std::filesystem::path> replay;  // play this recording headless and end
    bool replayAnyway = false;         // even when recorded by another build or with other data

    bool exportAnalytics = false;      // write the store's analytics outbox and end
    std::optional<std::filesystem::path> exportFile;  // where to; standard output when unset

    // For developers: append what the store commits to this file (see ember::CommitLog).
    std::optional<std::filesystem::path> commitLog;
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace emberpath::app
