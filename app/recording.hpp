#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/world.hpp"
#include "frontend/sdl/player_input.hpp"
#include "tools/replay/replay_file.hpp"

namespace emberpath::app {

// A window input as a replay line holds it ("tap", "key", "text", "window", "ad") and back;
// nullopt for a line that is no window input ("driver", "end").
std::pair<std::string, nlohmann::json> EntryOf(const frontend::PlayerInput& input);
std::optional<frontend::PlayerInput> InputOf(const tools::ReplayEntry& entry);


// A recording as it is made: the header when the World starts, then each input with the number of
// frames played before it, then the end. A line that cannot be written stops the recording with
// one warning on `warnings`; play goes on.
class Recorder {
public:
    // mode: "headless", "driver" or "window"; frameSeconds: the length of every frame played;
    // seconds: the headless --seconds; dataDir: --data.
    Recorder(std::filesystem::path file, std::string mode, float frameSeconds, std::optional<double> seconds,
             std::optional<std::string> dataDir, std::ostream& warnings);

    // For scenes::LaunchOptions::beforeScenes: the header from the World as it starts (its seed,
    // clock, settings and every stored key). Throws tools::ReplayError when the file cannot be
    // written, before anything was played.
    void Start(ember::World& world, std::uint32_t seed);
    void Add(const ember::World& world, std::string_view kind, const nlohmann::json& value);
    void Input(const ember::World& world, const frontend::PlayerInput& input);
    void End(const ember::World& world);

private:
    std::filesystem::path _file;
    tools::ReplayHeader _header;
    std::ostream& _warnings;
    std::optional<tools::ReplayWriter> _writer;
};

}  // namespace emberpath::app
