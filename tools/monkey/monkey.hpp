#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/world.hpp"

// The monkey player: the real game driven through the automation driver by random but legal
// player actions, with the game's invariants checked after every command. A breach stops the
// run and leaves a driver replay of everything sent.

namespace emberpath::tools {

struct MonkeyOptions {
    std::uint64_t commands = 1000;
    std::uint32_t seed = 1;         // of the monkey's choices and of the game's World
    std::filesystem::path dataDir;  // default: the shipped data/
    std::filesystem::path replayFile = "monkey-replay.jsonl";
    // Runs after each command, before its checks; tests use it to break the game on purpose.
    std::function<void(ember::World&, std::uint64_t command)> afterCommand;
};

struct MonkeyResult {
    std::uint64_t commands = 0;  // commands played, the breaking one included
    std::string progress;        // the stored progress it started with: fresh, rich or strong
    std::optional<std::string> breach;   // "invariant broken: ..." when a check failed
    std::optional<std::string> command;  // the command that broke it
    std::filesystem::path replayFile;    // kept only after a breach
    // Commands that ended in each scene or window, and how often each moment of play came.
    std::map<std::string, std::uint64_t> places;
    std::map<std::string, std::uint64_t> moments;
    // The most objects each scene held at once.
    std::map<std::string, std::uint64_t> largestTree;
    // The game's warnings, each text with how often it came.
    std::map<std::string, std::uint64_t> warnings;
};

// Plays until the commands are done or an invariant breaks. Throws ReplayError when the replay
// file cannot be written and scenes::DataError when the data folder is broken.
MonkeyResult RunMonkey(const MonkeyOptions& options);

// What a breach says: which invariant broke with its values, the command that broke it and the
// command line that replays the session. Empty when nothing broke.
std::string BreachReport(const MonkeyResult& result);

}  // namespace emberpath::tools
