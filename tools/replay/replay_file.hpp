#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.hpp"

// A recorded session as JSON lines: a header (what the game started from) and then every input
// that changed play, each with the number of frames played before it was applied, with a check of
// what the game printed and where it stood every so often between them.

namespace emberpath::tools {

// What the recorded game was made of: the program's build and the data folder's files, each as a
// digest of 16 hex digits. A replay that plays with others plays another game.
struct ReplayFingerprint {
    std::string build;
    std::string data;
    bool operator==(const ReplayFingerprint&) const = default;
};

struct ReplayHeader {
    std::string mode = "headless";  // "headless", "driver" or "window"
    std::uint32_t seed = 1;
    float frameSeconds = 1.0f / 60.0f;
    std::optional<std::string> dataDir;
    std::optional<std::string> clock;  // "YYYY-MM-DDTHH:MM:SS" at frame 0
    nlohmann::json settings = nlohmann::json::object();
    nlohmann::json prefs = nlohmann::json::object();  // key: whole number or text
    std::optional<double> seconds;
    // Absent in the recordings of version 1, made before replays were checked.
    std::optional<ReplayFingerprint> fingerprint;
};

struct ReplayEntry {
    std::uint64_t frame = 0;  // World::Tick calls done before the input was applied
    std::string kind;         // "driver", "tap", "key", "text", "window", "ad", "check" or "end"
    nlohmann::json value;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayEntry> entries;
};

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ReplayError "line N: <what was expected>" for anything that is not a replay.
Replay ParseReplay(std::string_view text);
// Throws ReplayError naming the file when it cannot be read or is not a replay.
Replay ReadReplayFile(const std::filesystem::path& file);

// Writes a replay line by line, flushing each: a crash keeps every line written before it.
class ReplayWriter {
public:
    // Throws ReplayError when the file cannot be written.
    ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header);
    // Throws ReplayError when the line cannot be written, or is one the reader would refuse (an
    // unknown kind, a value that does not fit it, a frame before the last line's, a line after
    // the end); nothing is written then.
    void Add(std::uint64_t frame, std::string_view kind, const nlohmann::json& value);
    // The last line: the recording ended at this frame.
    void End(std::uint64_t frame);

private:
    void WriteLine(const std::string& line);

    std::filesystem::path _file;
    std::ofstream _out;
    std::uint64_t _lastFrame = 0;
    bool _ended = false;
};

// The settings that change play (the local ad provider's latency, fill rate and countdown) as a
// replay's header holds them, and back onto the defaults. The texts stay out of the file.
nlohmann::json PlaySettings(const ember::Settings& settings);
ember::Settings SettingsFrom(const nlohmann::json& playSettings);

}  // namespace emberpath::tools
