#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/local_ads.hpp"
#include "engine/services/delivery.hpp"
#include "engine/sqlite_prefs.hpp"
#include "engine/world.hpp"

namespace emberpath::scenes {

struct LaunchOptions {
    std::optional<std::filesystem::path> prefsFile;  // default: the user's data folder
    bool memoryPrefs = false;
    std::uint32_t seed = 1;
    std::filesystem::path dataDir;  // default: DefaultDataDir()
    std::filesystem::path assetsDir;  // default: DefaultAssetsDir(), the game's own
    bool echoLog = true;            // log lines also go to standard error
    std::optional<std::filesystem::path> logFile;  // and are appended to this file
    std::string firstLogLine;  // written before anything else of the launch, when not empty
    // Where the game's clock starts (default: the system's date and time at launch); it moves
    // on with play either way.
    std::optional<ember::LocalDateTime> clockStart;
    // Told of every commit of the store from the first on (the developer's commit log).
    std::shared_ptr<ember::CommitObserver> commitObserver;
    // When set, these and not the settings file and the environment: a replay plays with the
    // settings it was recorded with.
    std::optional<ember::Settings> settings;
    // When set, the store instead of prefsFile and memoryPrefs: a replay's memory filled from its
    // header, a test's store that watches the writes.
    std::function<std::unique_ptr<ember::Prefs>()> openPrefs;
    // Called once the World has its store, seed, settings, clock and services and before any
    // scene is built, so nothing of play has happened yet: where a recording takes its start.
    std::function<void(ember::World&)> beforeScenes;
    // Who answers the local ad provider; default: the build's own (see DefaultAdRunner). Tests
    // play a game with each to hold them to the same play.
    std::optional<ember::LocalAdRunner> adRunner;
    // How the analytics batches travel when an endpoint is set; default: libcurl natively, none
    // in a build with no threads (the page gives the browser's fetch).
    std::function<std::unique_ptr<ember::DeliveryTransport>()> deliveryTransport;
};

// The main loop in a build with no threads (EMBERPATH_NO_THREADS, the web build), else a worker.
ember::LocalAdRunner DefaultAdRunner();

// A World with the store, the seed and the three scenes, loading the preloader. Throws
// DataError when data/ is broken or the assets folder lacks a file, and ember::PrefsPathError when the store's path is a folder.
std::unique_ptr<ember::World> CreateGameWorld(const LaunchOptions& options);

}  // namespace emberpath::scenes
