#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/sqlite_prefs.hpp"
#include "engine/world.hpp"

namespace emberpath::scenes {

struct LaunchOptions {
    std::optional<std::filesystem::path> prefsFile;  // default: the user's data folder
    bool memoryPrefs = false;
    std::uint32_t seed = 1;
    std::filesystem::path dataDir;  // default: DefaultDataDir()
    bool echoLog = true;            // log lines also go to standard error
    std::optional<std::filesystem::path> logFile;  // and are appended to this file
    // Where the game's clock starts (default: the system's date and time at launch); it moves
    // on with play either way.
    std::optional<ember::LocalDateTime> clockStart;
    // Told of every commit of the store from the first on (the developer's commit log).
    std::shared_ptr<ember::CommitObserver> commitObserver;
};

// A World with the store, the seed and the three scenes, loading the preloader. Throws
// DataError when data/ is broken, and ember::PrefsPathError when the store's path is a folder.
std::unique_ptr<ember::World> CreateGameWorld(const LaunchOptions& options);

}  // namespace emberpath::scenes
