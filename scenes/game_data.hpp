#pragma once
#include <filesystem>
#include <string>

namespace emberpath::scenes {

// The tuning values and texts of data/game.json.
struct GameData {
    float distanceUpdateDelay = 0.2f;  // scaled seconds per metre
    float goToMenuDelay = 1.0f;        // real seconds between the transition and the menu
    float preloaderSeconds = 2.0f;
    float transitionSeconds = 0.6f;
    struct Texts {
        std::string title, play, paused, resume, retry, menu;
    } texts;
};

// Throws DataError naming the file, the field and what was expected.
GameData LoadGameData(const std::filesystem::path& dataDir);

}  // namespace emberpath::scenes
