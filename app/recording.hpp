#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/headless.hpp"
#include "engine/world.hpp"
#include "frontend/sdl/player_input.hpp"
#include "tools/replay/replay_check.hpp"
#include "tools/replay/replay_file.hpp"

namespace emberpath::app {

// A window input as a replay line holds it ("tap", "key", "text", "window", "ad") and back;
// nullopt for a line that is no window input ("driver", "end").
std::pair<std::string, nlohmann::json> EntryOf(const frontend::PlayerInput& input);
std::optional<frontend::PlayerInput> InputOf(const tools::ReplayEntry& entry);


// A recording as it is made: the header when the World starts, then each input with the number of
// frames played before it, a check every second of play, then the end. A line that cannot be
// written stops the recording with one warning on `warnings`; play goes on.
class Recorder {
public:
    // mode: "headless", "driver" or "window"; frameSeconds: the length of every frame played;
    // seconds: the headless --seconds; dataDir: --data.
    Recorder(std::filesystem::path file, std::string mode, float frameSeconds, std::optional<double> seconds,
             std::optional<std::string> dataDir, std::ostream& warnings);

    // For scenes::LaunchOptions::beforeScenes: the header from the World as it starts (its seed,
    // clock, settings, every stored key, and the fingerprint of the build and the data folder).
    // Throws tools::ReplayError when the file cannot be written, before anything was played.
    void Start(ember::World& world, std::uint32_t seed);
    // A headless session prints on this: shown on `shown`, and checked.
    std::ostream& Printing(std::ostream& shown);
    // A window session prints nothing: from here on its frames are told as their replay will tell
    // them, and checked. Call once the World is made, before its first frame.
    void TellFrames(ember::World& world);
    // After each frame played: a check when one is due.
    void AfterFrame(ember::World& world);
    // A driver request's answer, checked when a replay gives it again.
    void Answered(const nlohmann::json& request, const std::string& answer);

    void Add(ember::World& world, std::string_view kind, const nlohmann::json& value);
    void Input(ember::World& world, const frontend::PlayerInput& input);
    // The last check, then the end.
    void End(ember::World& world);

private:
    void CheckWhenDue(ember::World& world);
    void Write(const ember::World& world, std::string_view kind, const nlohmann::json& value);

    std::filesystem::path _file;
    tools::ReplayHeader _header;
    std::ostream& _warnings;
    std::optional<tools::ReplayWriter> _writer;
    tools::Checkpoints _checks;
    std::unique_ptr<tools::DigestingStream> _printing;
    std::unique_ptr<tools::DigestingStream> _told;
    std::unique_ptr<HeadlessPlay> _teller;
};

}  // namespace emberpath::app
