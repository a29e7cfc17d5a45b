#pragma once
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
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace emberpath::app
